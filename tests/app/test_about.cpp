// The about window and the desktop hand-over behind its link.
#include "apptest.h"
#include "app/forms.h"
#include "app/frmabout.h"
#include "app/module1.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "testenv.h"

#include <QLabel>
#include <QSettings>
#include <QtTest>

// Window tests of the about window, and of the shell hook, which records desktop hand-overs
// instead of making them.
class AboutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;

    // Writes one key to the program's settings file and syncs it, so a window shown afterwards
    // reads the value.
    void setSetting(const QString& key, const QString& value)
    {
        QSettings ini(platform::settingsFile(), QSettings::IniFormat);
        ini.setValue(key, value);
        ini.sync();
    }

private slots:
    // The hook is installed once for the whole run; init only clears the calls it has recorded.
    void initTestCase() { platform::ShellHook::install(); }

    void init()
    {
        platform::ShellHook::clear();
        // Each test starts from a fresh program state and a folder of its own, here without data
        // sets.
        home = apptest::startProgram(false);
    }

    void cleanup() { apptest::endProgram(home); }

    void showsTheFixedTitleAndVersionAndTheMakersData()
    {
        // The settings are written before the window is shown, so the window's labels can show
        // them.
        setSetting(QStringLiteral("About/Company"), QStringLiteral("某某软件有限公司"));
        setSetting(QStringLiteral("About/Phone"), QStringLiteral("0571-0000000"));
        setSetting(QStringLiteral("Web/HomePage"), QStringLiteral("https://example.com/"));
        frmabout* w = app::forms::show<frmabout>();
        QCOMPARE(w->windowTitle(), QStringLiteral("关于"));
        QCOMPARE(w->lblTitle->text(), QStringLiteral("Talvo液化气配送管理系统"));
        QCOMPARE(w->lblVersion->text(), QStringLiteral("版本：20.0.0"));
        QCOMPARE(w->Label3->text(), QStringLiteral("公司主页："));
        QCOMPARE(w->Label2->text(), QStringLiteral("某某软件有限公司"));
        QCOMPARE(w->Label1->text(), QStringLiteral("https://example.com/"));
        QVERIFY(w->Label6->text().contains(QStringLiteral("0571-0000000")));
        QVERIFY(!w->lblDescription->text().isEmpty());
    }

    void openingTwiceShowsTheSameWindow()
    {
        frmabout* first = app::forms::show<frmabout>();
        frmabout* second = app::forms::show<frmabout>();
        // show hands back the window already loaded instead of a second one, and only one window
        // stays loaded.
        QCOMPARE(first, second);
        QCOMPARE(app::forms::loaded().size(), 1);
        QVERIFY(second->isVisible());
    }

    void linkOpensOnlyAWebAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");  // empty: nothing opened
        // The rows expect blanks to be trimmed and the scheme lower-cased. Any scheme other than
        // http or https, an address with no host, or no address at all opens nothing.
        QTest::newRow("https") << "https://example.com/talvo" << "https://example.com/talvo";
        QTest::newRow("http with blanks") << "  http://example.com " << "http://example.com";
        QTest::newRow("upper-case scheme") << "HTTP://example.com/" << "http://example.com/";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("program path") << "/usr/bin/xterm" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("no host") << "https://" << "";
        QTest::newRow("not set") << "" << "";
    }

    void linkOpensOnlyAWebAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        setSetting(QStringLiteral("Web/HomePage"), address);
        frmabout* w = app::forms::show<frmabout>();
        // A click on the link label is what hands the address to the shell.
        QTest::mouseClick(w->Label1, Qt::LeftButton);
        const QList<platform::ShellHook::Call> calls = platform::ShellHook::calls();
        if (opened.isEmpty()) {
            // Nothing opened means no call of any kind was recorded, not merely no URL call.
            QVERIFY(calls.isEmpty());
            return;
        }
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, platform::ShellHook::Call::OpenUrl);
        QCOMPARE(calls[0].url, QUrl(opened));
    }

    void hookRecordsProgramsInsteadOfStartingThem()
    {
        // Under the hook, startDetached reports success and records the program, its arguments and
        // its working folder without starting the program.
        QVERIFY(platform::startDetached(QStringLiteral("/bin/false"), {QStringLiteral("-x")}, QStringLiteral("/tmp")));
        const QList<platform::ShellHook::Call> calls = platform::ShellHook::calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, platform::ShellHook::Call::StartDetached);
        QCOMPARE(calls[0].program, QStringLiteral("/bin/false"));
        QCOMPARE(calls[0].arguments, QStringList{"-x"});
        QCOMPARE(calls[0].workingDirectory, QStringLiteral("/tmp"));
    }
};

QTEST_MAIN(AboutTest)
#include "test_about.moc"
