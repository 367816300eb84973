// Vostrel: the maintenance tool. It takes no command line and works on the
// data folder beside itself while the main program is closed.
#include "app/module1.h"
#include "dbtool/Form1.h"
#include "platform/translations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vostrel"));
    platform::loadQtTranslations(app);
    // Dates read and shown as the main program sets them.
    app::SetDateFormats();
    Form1 window;
    window.show();
    return app.exec();
}
