// Keln: the office program. It starts at the log-in window; a successful
// log-in opens the main window, and the program ends when that closes.
#include "app/frmLogin.h"
#include "main/program.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "platform/translations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(platform::kProgramTitle));
    platform::loadQtTranslations(app);

    // Held for the whole run: a second copy on the same program folder
    // is refused before it opens any data.
    platform::SingleInstance instance(platform::instanceName(QStringLiteral("Keln"), platform::programFolder()));
    if (app::refuseSecondCopy(instance))
        return 0;

    mainwin::startAtLogin();
    return app.exec();
}
