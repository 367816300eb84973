// Keln from its start: the log-in hands over to the main window, which
// takes the log-in's place and registers as the other windows' main window.
#include "app/forms.h"
#include "app/frmLogin.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "main/frmMain.h"
#include "main/program.h"
#include "platform/msgbox.h"
#include "testenv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void theLoginOpensTheMainWindowInItsPlace()
    {
        app::resetShared();
        testenv::ProgramFolder folder;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        platform::MsgBoxHook::install();

        mainwin::startAtLogin();
        QPointer<frmLogin> login = app::forms::existing<frmLogin>();
        QVERIFY(login);
        QVERIFY(login->isVisible());
        QVERIFY(!app::mainWindow());

        login->Text1->setEditText(QStringLiteral("system"));
        login->Text2->clear();
        login->command1_Click();
        QTRY_VERIFY_WITH_TIMEOUT(app::forms::existing<frmMain>() != nullptr, 5000);
        frmMain* main = app::forms::existing<frmMain>();
        QVERIFY(login.isNull());
        QVERIFY(main->isVisible());
        // First among the loaded windows: the shutdown closes the others.
        QCOMPARE(app::forms::loaded().value(0), static_cast<QWidget*>(main));
        QCOMPARE(app::mainWindow(), static_cast<app::MainWindowSeam*>(main));

        app::forms::unload(main);
        QVERIFY(!app::mainWindow());
        platform::MsgBoxHook::uninstall();
        app::setLoginHandOver({});
        app::resetShared();
    }
};

QTEST_MAIN(TestProgram)
#include "test_program.moc"
