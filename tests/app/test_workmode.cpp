// The work mode window: the stored mode, the share's connection test and
// the save, always on the work set in the program folder.
#include "apptest.h"
#include "app/forms.h"
#include "app/frmNetSet.h"
#include "app/module1.h"
#include "db/schema.h"
#include "platform/msgbox.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// The key the "keyed" rows of connectionTest seal the share's work set with; a set made under any
// other key has to fail the connection test.
const QString kKey = QString::fromUtf8(testenv::kTestPassword);
using apptest::kAdminRights;
// The share text the window falls back to when the stored path is empty and the mode is server,
// standalone or unknown. The C++ escapes leave two leading backslashes and one between the parts.
const QString kDesignShare = QStringLiteral("\\\\tvserver\\zelmo$");

} // namespace

// Each test gets a fresh program folder in init and loses it in cleanup, so rows stored by one
// data row or test never reach the next.
class WorkModeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;

    // Overwrites mode and path in every DriveInfo row of the work set. A failing QVERIFY here
    // returns from this helper only: the test is marked failed, but the caller goes on.
    void store(const QVariant& mode, const QVariant& path)
    {
        QVERIFY(home->open()->exec(QStringLiteral("UPDATE DriveInfo SET workmodel = ?, workpath = ?"), {mode, path}));
    }

    // Reads mode and path back from the work set as text. The double dereference unwraps the query
    // result and then the row, without checking either.
    QPair<QString, QString> stored()
    {
        auto row = home->open()->queryOne(QStringLiteral("SELECT workmodel, workpath FROM DriveInfo"));
        return {(**row).text(u"workmodel"), (**row).text(u"workpath")};
    }

    // Shows the window through the form registry, so the window goes through the same load path
    // and rights check as in the program.
    frmNetSet* openWindow() { return app::forms::show<frmNetSet>(); }

private slots:
    void init()
    {
        // A fresh folder for each test. Its work set starts at mode "3" with an empty path, which
        // optionsEnableTheShareForAWorkstationOnly, workstationWithoutAShareStoresNothing and
        // onlyAnAdministratorOpensOrActs all rely on.
        home = apptest::startProgram();
        // Full rights by default; onlyAnAdministratorOpensOrActs narrows them on purpose.
        app::shared().UserRights = kAdminRights;
        // Logged in to the practice set: the window still works on the work set.
        app::shared().ConnStr = app::connStrFor(home->practiceSet());
    }

    void cleanup() { apptest::endProgram(home); }

    void opensOnTheStoredMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("path");
        // The column holds the number of the option that should be ticked (1 to 3).
        QTest::addColumn<int>("ticked");  // 0 none
        QTest::addColumn<bool>("shareEnabled");
        QTest::addColumn<QString>("shown");
        // Workstation: the stored path is shown as it is, and the share field and its test button
        // are enabled.
        QTest::newRow("workstation") << "1" << "/mnt/srv/zelmo$" << 1 << true << "/mnt/srv/zelmo$";
        // An empty stored path makes the field show kDesignShare, while the share stays disabled.
        QTest::newRow("server") << "2" << "" << 2 << false << kDesignShare;
        QTest::newRow("standalone") << "3" << "" << 3 << false << kDesignShare;
        // A stored path wins over kDesignShare even while the share is disabled, which lets
        // standalone keep an old share.
        QTest::newRow("standalone with an old share") << "3" << "/mnt/old" << 3 << false << "/mnt/old";
        // An unknown mode ticks no option, yet leaves the share enabled.
        QTest::newRow("unknown") << "9" << "" << 0 << true << kDesignShare;
    }

    void opensOnTheStoredMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, path);
        QFETCH(int, ticked);
        QFETCH(bool, shareEnabled);
        QFETCH(QString, shown);
        store(mode, path);
        frmNetSet* w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("工作模式设置"));
        QCOMPARE(w->Option1->isChecked(), ticked == 1);
        QCOMPARE(w->Option2->isChecked(), ticked == 2);
        QCOMPARE(w->Option3->isChecked(), ticked == 3);
        QCOMPARE(w->Text1->isEnabled(), shareEnabled);
        QCOMPARE(w->command1->isEnabled(), shareEnabled);
        QCOMPARE(w->Text1->text(), shown);
        // Opening never raises a message box, not even for the unknown mode "9".
        QCOMPARE(platform::MsgBoxHook::count(), 0);
    }

    void optionsEnableTheShareForAWorkstationOnly()
    {
        frmNetSet* w = openWindow();
        // Standalone is ticked here only because the fresh work set stores mode "3".
        QVERIFY(w->Option3->isChecked());
        apptest::clickOption(w->Option1);
        QVERIFY(w->Option1->isChecked() && !w->Option3->isChecked());
        QVERIFY(w->Text1->isEnabled() && w->command1->isEnabled());
        apptest::clickOption(w->Option2);
        QVERIFY(!w->Option1->isChecked());
        // Switching away from Option1 disables the field and its test button again.
        QVERIFY(!w->Text1->isEnabled() && !w->command1->isEnabled());
    }

    void saveStoresTheModeAndTheTrimmedShare()
    {
        frmNetSet* w = openWindow();
        apptest::clickOption(w->Option1);
        // The blanks around the path are trimmed before storing, as the stored() comparison below
        // shows.
        w->Text1->setText(QStringLiteral("  /mnt/srv/zelmo$ "));
        QTest::mouseClick(w->command2, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("设置成功,重新启动程序后生效！"));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbOKOnly));
        QCOMPARE(stored(), qMakePair(QStringLiteral("1"), QStringLiteral("/mnt/srv/zelmo$")));
        QCOMPARE(app::shared().ConnStr, app::connStrFor(home->practiceSet()));  // counts from the next start

        // Standalone keeps the share; back in workstation mode it shows again.
        apptest::clickOption(w->Option3);
        // Saving standalone with the share disabled still leaves the first save's path in
        // workpath.
        QTest::mouseClick(w->command2, Qt::LeftButton);
        QCOMPARE(stored(), qMakePair(QStringLiteral("3"), QStringLiteral("/mnt/srv/zelmo$")));
        // Unloading every form destroys this window, so the next one reads mode "3" and the kept
        // path from the work set instead of reusing widget state.
        app::forms::unloadAllExcept(nullptr);
        w = openWindow();
        apptest::clickOption(w->Option1);
        QCOMPARE(w->Text1->text(), QStringLiteral("/mnt/srv/zelmo$"));
    }

    void workstationWithoutAShareStoresNothing()
    {
        frmNetSet* w = openWindow();
        apptest::clickOption(w->Option1);
        // Blanks alone count as an empty share once trimmed. There is exactly one warning, and the
        // fresh mode "3" with its empty path stays stored.
        w->Text1->setText(QStringLiteral("   "));
        QTest::mouseClick(w->command2, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("共享目录名称不能为空"));
        QCOMPARE(stored(), qMakePair(QStringLiteral("3"), QString()));
    }

    void unreadableWorkSetTicksNothingAndStoresNothing()
    {
        // Without the work set file the window has no mode to read. Saving must give exactly one
        // message that is not the success prompt, and must not create the file again.
        QFile::remove(home->workSet());
        frmNetSet* w = openWindow();
        QVERIFY(!w->Option1->isChecked() && !w->Option2->isChecked() && !w->Option3->isChecked());
        apptest::clickOption(w->Option2);
        QTest::mouseClick(w->command2, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QVERIFY(platform::MsgBoxHook::last().prompt != QStringLiteral("设置成功,重新启动程序后生效！"));
        QVERIFY(!QFile::exists(home->workSet()));
    }

    void connectionTest_data()
    {
        QTest::addColumn<QString>("content");  // what lies in the share
        QTest::addColumn<QString>("typed");    // %1 stands for the share's folder
        QTest::addColumn<bool>("success");
        QTest::newRow("work set") << "keyed" << "%1" << true;
        QTest::newRow("blanks around") << "keyed" << "  %1 " << true;
        // An empty content makes no file at all, so the share folder stays empty.
        QTest::newRow("no file") << "" << "%1" << false;
        QTest::newRow("other key") << "other key" << "%1" << false;
        QTest::newRow("not a database") << "junk" << "%1" << false;
        // The file is there and correctly keyed, but the typed share is empty, so the test must
        // still fail.
        QTest::newRow("empty") << "keyed" << "" << false;
    }

    void connectionTest()
    {
        QFETCH(QString, content);
        QFETCH(QString, typed);
        QFETCH(bool, success);
        // The share is a local folder named zelmo$ under srv in the program folder, typed as a
        // full path.
        const QString parent = home->file(QStringLiteral("srv"));
        const QString share = QDir(parent).filePath(QStringLiteral("zelmo$"));
        QDir().mkpath(share);
        // The work set the window looks for inside the typed share folder. The "keyed" row passes
        // only if it is found there under this name.
        const QString file = QDir(share).filePath(QStringLiteral("keln.kld"));
        if (content == QLatin1String("keyed"))
            QVERIFY(db::createDataSet(file, kKey, db::DataFile::WorkSet));
        else if (content == QLatin1String("other key"))
            QVERIFY(db::createDataSet(file, QStringLiteral("another"), db::DataFile::WorkSet));
        else if (content == QLatin1String("junk")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain text written where the work set belongs, so the file exists but is no
            // database.
            f.write("not a database at all, just some text that fills a page");
        }

        frmNetSet* w = openWindow();
        apptest::clickOption(w->Option1);
        // %1 is replaced by the share path; "  %1 " keeps two blanks before it and one after. The
        // "empty" row's text has no %1 and goes in unchanged.
        w->Text1->setText(typed.contains(QLatin1String("%1")) ? typed.arg(share) : typed);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, success ? QStringLiteral("测试成功") : QStringLiteral("测试失败"));
        // Success is reported with information style, any failure with critical style, both under
        // the same title.
        QCOMPARE(platform::MsgBoxHook::last().style, int(success ? platform::vbInformation : platform::vbCritical));
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("连接测试"));
        // The test only opens: no file is made where there was none.
        QCOMPARE(QFile::exists(file), !content.isEmpty());
    }

    void onlyAnAdministratorOpensOrActs()
    {
        // Rights without the administrator's: show() posts the refusal, keeps the window hidden
        // and deletes it later. The QPointer nulls itself, and QTRY waits up to 5000 ms for that.
        app::shared().UserRights = QStringLiteral("per=;b_cust=1;");
        QPointer<frmNetSet> refused = app::forms::show<frmNetSet>();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("您无权设置工作模式"));
        QVERIFY(!refused->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(refused.isNull(), 5000);

        app::shared().UserRights = kAdminRights;
        frmNetSet* w = openWindow();
        // Rights are checked again when acting: after lowering them, command2 refuses and the
        // stored mode stays "3".
        app::shared().UserRights = QStringLiteral("per=0;");
        apptest::clickOption(w->Option2);
        QTest::mouseClick(w->command2, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("您无权设置工作模式"));
        QCOMPARE(stored().first, QStringLiteral("3"));
    }
};

// QTEST_MAIN builds a full application object, which the window's widgets need.
QTEST_MAIN(WorkModeTest)
#include "test_workmode.moc"
