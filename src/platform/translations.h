#pragma once
// Qt's own texts (the buttons and labels of the file, colour and message
// dialogs) in Chinese, as the rest of the program speaks.
class QCoreApplication;

namespace platform {

// Installs Qt's Simplified Chinese translations from the system's Qt
// translation files (Debian: qt6-translations-l10n). False when they are
// not installed: Qt's texts then stay in English.
bool loadQtTranslations(QCoreApplication& app);

} // namespace platform
