// Format changes reach the windows as the machine's settings broadcast did:
// a SettingChange event to every top-level window. Installed as soon as the
// window layer is loaded.
#include "platform/dateformats.h"

#include <QApplication>
#include <QWidget>

namespace {

void announceToWindows()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        QCoreApplication::postEvent(w, new QEvent(platform::settingChangeEventType()));
}

const bool g_installed = [] {
    platform::setDateFormatAnnouncer(&announceToWindows);
    return true;
}();

} // namespace
