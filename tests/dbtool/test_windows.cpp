// The maintenance tool's windows, headless: its buttons, the file dialogs
// and message boxes answered by the platform's hooks, on real keyed files.
#include "app/module1.h"
#include "db/connstr.h"
#include "dbtool/Form1.h"
#include "dbtool/Form2.h"
#include "dbtool/maintenance.h"
#include "fixtures.h"
#include "main/backup.h"
#include "platform/dateformats.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <cstdio>

using namespace fixtures;
using namespace platform;

namespace {

const QString kKey = QString::fromUtf8(testenv::kTestPassword);

// Builds the path of Keln.mdb inside the zelmo folder. When that file is present, the tool works
// on it instead of the work set, as startupChoosesTheDatabaseFile checks.
QString mdbOf(const testenv::ProgramFolder& folder)
{
    return folder.file(QStringLiteral("zelmo/Keln.mdb"));
}

// Opens a file with the shared test key. A file that does not open ends the whole test program
// through qFatal, not just the current case. The caller owns the returned connection, so it is
// dropped at the end of the caller's scope.
std::unique_ptr<db::Database> openFile(const QString& path)
{
    auto conn = std::make_unique<db::Database>();
    if (!conn->open(path, kKey))
        qFatal("cannot open %s", qPrintable(path));
    return conn;
}

// Adds one order with no number and one line with no product name, both passed as a null QVariant.
// On a work set without such rows, brokenRows then reports 2. The connection is released on
// return, before any window opens the file.
void addBrokenRows(const QString& path)
{
    auto conn = openFile(path);
    addOrder(*conn, QVariant(), QStringLiteral("2024-03-01 09:00:00"));
    addLine(*conn, QVariant(), QStringLiteral("2024-03-01 09:00:00"));
}

// Sums two counts in one query: orders with a null Sal_NO plus lines with a null productname. For
// example, one addBrokenRows call on a clean file gives 1 + 1 = 2, and a successful compact and
// repair brings it to 0.
qint64 brokenRows(const QString& path)
{
    auto conn = openFile(path);
    return count(*conn, QStringLiteral("SELECT (SELECT count(*) FROM Sales WHERE Sal_NO IS NULL) + "
                                       "(SELECT count(*) FROM SalesMX WHERE productname IS NULL)"));
}

// Joins the order numbers in Sal_ID order with commas. The inner ORDER BY sets the group_concat
// order, so two orders A-1 then B-1 give "A-1,B-1". With no orders the aggregate is NULL and the
// text is empty.
QString orderNumbers(const QString& path)
{
    auto conn = openFile(path);
    return conn->scalar(QStringLiteral("SELECT group_concat(Sal_NO) FROM (SELECT Sal_NO FROM Sales ORDER BY Sal_ID)"))
        ->toString();
}

} // namespace

// Every case builds its own ProgramFolder with a fresh work set. The message-box and file-dialog
// hooks are installed before each case and removed after it, so the windows never show a real
// dialog.
class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The date formats are set once for the whole run. Form2's date boxes are compared against
        // yyyy-MM-dd text.
        app::SetDateFormats();
        // Without this, hiding the last shown window could quit the application while later cases
        // still need it. The exit button, Form2's Command2 and the modal guard all hide or close
        // windows.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        MsgBoxHook::install();
        DialogHook::install();
    }

    void cleanup()
    {
        MsgBoxHook::uninstall();
        DialogHook::uninstall();
    }

    void startupChoosesTheDatabaseFile_data()
    {
        QTest::addColumn<bool>("withMdb");
        QTest::newRow("only keln.kld") << false;
        QTest::newRow("Keln.mdb beside it") << true;
    }

    // With only keln.kld, the connection string names the work set. With Keln.mdb copied beside
    // it, the string names Keln.mdb instead. The key is the same in both cases.
    void startupChoosesTheDatabaseFile()
    {
        QFETCH(bool, withMdb);
        testenv::ProgramFolder folder;
        if (withMdb)
            QVERIFY(QFile::copy(folder.workSet(), mdbOf(folder)));
        // The bytes are read before the window is built, so the later comparison catches any write
        // made while the form starts.
        const QByteArray before = readAll(folder.workSet());
        Form1 w;
        QCOMPARE(w.windowTitle(), QStringLiteral("压缩和修复数据库"));
        const db::ConnectionInfo info = db::parseConnStr(w.connStr());
        QCOMPARE(info.dataSource, withMdb ? mdbOf(folder) : folder.workSet());
        QCOMPARE(info.password, kKey);
        // Starting changes nothing and asks nothing.
        QCOMPARE(MsgBoxHook::count(), 0);
        QCOMPARE(readAll(folder.workSet()), before);
    }

    // Both files get two broken rows. Only Keln.mdb, the file the tool chose, must come out
    // repaired, while the work set keeps its 2. The message opens with that file's path in native
    // separators.
    void compactAndRepairWorksOnTheChosenFile()
    {
        testenv::ProgramFolder folder;
        QVERIFY(QFile::copy(folder.workSet(), mdbOf(folder)));
        addBrokenRows(mdbOf(folder));
        addBrokenRows(folder.workSet());
        Form1 w;
        w.Command1->click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt,
                 QDir::toNativeSeparators(mdbOf(folder)) + QStringLiteral("数据已成功压缩和修复。"));
        QCOMPARE(brokenRows(mdbOf(folder)), 0);
        QCOMPARE(brokenRows(folder.workSet()), 2);
        // A successful run leaves no Tmp* file in the program folder's root.
        QVERIFY(QDir(folder.path()).entryList({QStringLiteral("Tmp*")}, QDir::Files).isEmpty());
    }

    // A compaction killed mid-way leaves its copy in a temporary file. The
    // tool does not remove it, but says what it is and how to go on; a
    // backup is not held up by it.
    void aLeftoverOfAnInterruptedCompactionIsExplained()
    {
        // The work set gets broken rows before the run, so the test can show that neither the
        // interrupted compaction nor the tool's refusal repaired it.
        testenv::ProgramFolder folder;
        addBrokenRows(folder.workSet());
        const QByteArray before = readAll(folder.workSet());
        {
            // The compaction, another process, gets as far as its checked
            // copy and stops there; then it is killed.
            QProcess compaction;
            // Starts this same test binary with --compact, the work set and the folder. main then
            // runs a real compaction whose step hook blocks forever after reporting its first
            // step.
            compaction.start(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--compact"), folder.workSet(), folder.path()});
            QVERIFY(compaction.waitForStarted());
            // Waits up to 20 seconds for the child's first step line. On timeout, the child's
            // standard error becomes the failure message.
            QVERIFY2(compaction.waitForReadyRead(20000), qPrintable(compaction.readAllStandardError()));
            // The first reported step must be "copied". The child is now blocked right after
            // writing its checked copy.
            QCOMPARE(compaction.readAllStandardOutput(), QByteArray("copied\n"));
            // A kill gives the child no chance to remove its temporary file, which is the leftover
            // the rest of the case works with.
            compaction.kill();
            QVERIFY(compaction.waitForFinished());
        }
        // Exactly one Tmp*.dat must remain. Its bytes are kept to prove later that the tool did
        // not touch it.
        const QStringList left = QDir(folder.path()).entryList({QStringLiteral("Tmp*.dat")}, QDir::Files);
        QCOMPARE(left.size(), 1);
        const QString tmp = folder.file(left.first());
        const QByteArray leftover = readAll(tmp);
        QCOMPARE(readAll(folder.workSet()), before);

        Form1 w;
        w.Command1->click();
        QCOMPARE(MsgBoxHook::count(), 1);
        const QString prompt = MsgBoxHook::last().prompt;
        // The prompt must contain every one of these parts. They include the leftover's path, the
        // work set's path and the words telling that the run was interrupted, that the file is no
        // database, and that it can be deleted.
        for (const QString& part : {QDir::toNativeSeparators(tmp), QStringLiteral("中断"), QStringLiteral("不是数据库"),
                                    QStringLiteral("删除"), QDir::toNativeSeparators(folder.workSet())})
            QVERIFY2(prompt.contains(part), qPrintable(prompt));
        // The prompt must not contain the success word, and the work set, the leftover and the
        // broken rows all stay as they were.
        QVERIFY(!prompt.contains(QStringLiteral("成功")));
        QCOMPARE(readAll(folder.workSet()), before);
        QCOMPARE(readAll(tmp), leftover);
        QCOMPARE(brokenRows(folder.workSet()), 2);

        // Keln's backup is not held up by it, and clears it away.
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("bak"))));
        // The exit backup succeeds despite the leftover. It copies the broken rows unrepaired (2
        // in bak/keln.kld) and removes the temporary file.
        const db::Status backedUp = mainwin::compactWorkSetToBackup(mainwin::exitBackupFiles(folder.path()), kKey);
        QVERIFY2(backedUp, qPrintable(backedUp.message()));
        QCOMPARE(brokenRows(folder.file(QStringLiteral("bak/keln.kld"))), 2);
        QVERIFY(!QFileInfo::exists(tmp));

        // With the file gone, as the message says, the compaction runs.
        w.Command1->click();
        QCOMPARE(MsgBoxHook::count(), 2);
        QVERIFY(MsgBoxHook::last().prompt.endsWith(QStringLiteral("数据已成功压缩和修复。")));
        QCOMPARE(brokenRows(folder.workSet()), 0);
        QVERIFY(QDir(folder.path()).entryList({QStringLiteral("Tmp*")}, QDir::Files).isEmpty());
    }

    void backupCopiesTheWorkSet()
    {
        // Keln.mdb is made as a different database with only an 'other' table. A backup taken from
        // it would therefore not match the work set's bytes.
        testenv::ProgramFolder folder;
        // Backup copies keln.kld even where Keln.mdb is the tool's file.
        makeDatabase(mdbOf(folder), kKey, QStringLiteral("CREATE TABLE other (x)"));
        const QString target = folder.file(QStringLiteral("备份.kld"));
        // The hook answers the next file dialog with this name. Its non-ASCII characters also
        // exercise the copy to such a path.
        DialogHook::queueFileName(target);
        Form1 w;
        w.Command3->click();

        // Exactly one Save dialog is asked for, with the kld filter, flags 4096 and no name filled
        // in beforehand. The target then holds the work set's exact bytes.
        QCOMPARE(DialogHook::count(), 1);
        const DialogHook::Asked asked = DialogHook::last();
        QCOMPARE(int(asked.kind), int(DialogHook::Kind::Save));
        QCOMPARE(asked.filter, QStringLiteral("Access Files(*.kld)|*.kld"));
        QCOMPARE(asked.flags, 4096);
        QCOMPARE(asked.fileName, QString());
        QCOMPARE(readAll(target), readAll(folder.workSet()));
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("数据库已成功备份"));
    }

    void restoreReplacesTheWorkSet()
    {
        // The saved copy holds only order A-1, and the work set goes on to get B-1. A restore of
        // the copy can therefore be told apart from the replaced state.
        testenv::ProgramFolder folder;
        const QString saved = folder.file(QStringLiteral("saved.kld"));
        {
            // Each connection lives only inside its braces, so it is dropped before the file is
            // copied or the window restores it.
            auto conn = folder.open();
            addOrder(*conn, QStringLiteral("A-1"), QStringLiteral("2024-03-01 08:00:00"));
        }
        QVERIFY(QFile::copy(folder.workSet(), saved));
        {
            auto conn = folder.open();
            addOrder(*conn, QStringLiteral("B-1"), QStringLiteral("2024-03-02 08:00:00"));
        }
        DialogHook::queueFileName(saved);
        Form1 w;
        w.Command4->click();
        QCOMPARE(int(DialogHook::last().kind), int(DialogHook::Kind::Open));
        QCOMPARE(DialogHook::last().filter, QStringLiteral("Access Files(*.kld)|*.kld"));
        // The message goes on to say where the replaced work set was kept.
        const QStringList kept =
            QDir(folder.file(QStringLiteral("zelmo"))).entryList({QStringLiteral("*.replaced.kld")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString keptFile = folder.file(QStringLiteral("zelmo/") + kept.first());
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("数据库已成功恢复\n恢复前的数据库已另存为 %1")
                                                .arg(QDir::toNativeSeparators(keptFile)));
        // The work set now holds only A-1, while the kept file still holds both orders in entry
        // order.
        QCOMPARE(orderNumbers(folder.workSet()), QStringLiteral("A-1"));
        QCOMPARE(orderNumbers(keptFile), QStringLiteral("A-1,B-1"));
    }

    // The backup copies a work set that no longer opens, and says so.
    void backupOfADamagedWorkSetSaysSo()
    {
        testenv::ProgramFolder folder;
        // The work set is overwritten with a copy damaged at its start. The backup still has to
        // copy its bytes unchanged.
        writeAll(folder.workSet(), damagedAtStart(folder.workSet()));
        const QString target = folder.file(QStringLiteral("damaged.kld"));
        DialogHook::queueFileName(target);
        Form1 w;
        w.Command3->click();
        QCOMPARE(MsgBoxHook::count(), 1);
        const QString prompt = MsgBoxHook::last().prompt;
        // The message opens with the "backed up, but damaged" text and names the damaged work set.
        QVERIFY2(prompt.startsWith(QStringLiteral("数据库已备份，但数据库已损坏")), qPrintable(prompt));
        QVERIFY2(prompt.contains(QDir::toNativeSeparators(folder.workSet())), qPrintable(prompt));
        QCOMPARE(readAll(target), readAll(folder.workSet()));
    }

    void restoreRefusesAFileThatIsNoDatabase_data()
    {
        QTest::addColumn<bool>("damagedBackup");
        QTest::newRow("a text file") << false;
        QTest::newRow("a backup that lost its end") << true;
    }

    void restoreRefusesAFileThatIsNoDatabase()
    {
        QFETCH(bool, damagedBackup);
        testenv::ProgramFolder folder;
        const QString chosen = folder.file(QStringLiteral("notes.kld"));
        // The chosen file is either plain text or a real backup cut short at its end. Restore must
        // refuse both, with a message containing "not restored" and the work set's bytes
        // unchanged.
        writeAll(chosen, damagedBackup ? fixtures::damagedBackup(folder.workSet(), kKey) : QByteArray("not a database"));
        const QByteArray before = readAll(folder.workSet());
        DialogHook::queueFileName(chosen);
        Form1 w;
        w.Command4->click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QVERIFY(MsgBoxHook::last().prompt.contains(QStringLiteral("数据库未恢复")));
        QCOMPARE(readAll(folder.workSet()), before);
    }

    void cancelInAFileDialogDoesNothing_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }

    void cancelInAFileDialogDoesNothing()
    {
        QFETCH(bool, restore);
        testenv::ProgramFolder folder;
        // A copy of the work set stands in as the name chosen in an earlier dialog.
        const QString stale = folder.file(QStringLiteral("last-time.kld"));
        QVERIFY(QFile::copy(folder.workSet(), stale));
        const QByteArray before = readAll(folder.workSet());
        Form1 w;
        // A name from an earlier choice must not be used after a cancel.
        w.CommonDialog1.FileName = stale;
        DialogHook::queueCancel();
        (restore ? w.Command4 : w.Command3)->click();
        QCOMPARE(DialogHook::count(), 1);
        QCOMPARE(int(DialogHook::last().kind), int(restore ? DialogHook::Kind::Open : DialogHook::Kind::Save));
        QCOMPARE(MsgBoxHook::count(), 0);
        QCOMPARE(readAll(folder.workSet()), before);
        QCOMPARE(readAll(stale), before);
        // The folder's root must still hold only the stale copy, so no backup or kept file was
        // written there.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    }

    void clearingWindowStartsFromTheDefaultDates()
    {
        testenv::ProgramFolder folder;
        Form2 dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Form2"));
        const QDate today = QDate::currentDate();
        // Text1 starts one year before today and Text2 seven days before today, both in yyyy-MM-dd
        // form.
        QCOMPARE(dialog.Text1->text(), today.addYears(-1).toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(dialog.Text2->text(), today.addDays(-7).toString(QStringLiteral("yyyy-MM-dd")));
    }

    void clearingAsksFirstAndWorksOnTheChosenFile()
    {
        testenv::ProgramFolder folder;
        QVERIFY(QFile::copy(folder.workSet(), mdbOf(folder)));
        // Both files get the same orders: "old" at midnight of 2024-03-01, "kept" at 08:30 that
        // day, and one call record from 2020. Any change to the work set would then show against
        // Keln.mdb.
        for (const QString& file : {mdbOf(folder), folder.workSet()}) {
            auto conn = openFile(file);
            addOrder(*conn, QStringLiteral("old"), QStringLiteral("2024-03-01 00:00:00"));
            addOrder(*conn, QStringLiteral("kept"), QStringLiteral("2024-03-01 08:30:00"));
            addCall(*conn, QStringLiteral("2020-01-01 00:00:00"));
        }
        Form2 dialog;
        dialog.show();
        dialog.Text1->setText(QStringLiteral("2024-03-01"));
        // Text1 is set to the cut-off day and Text2 is left empty for this run.
        dialog.Text2->clear();

        // The first click is answered with Cancel. Only the confirmation appears, its low four
        // style bits give the OK/Cancel button set, and no order is removed.
        MsgBoxHook::queueAnswer(vbCancel);
        dialog.Command1->click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("清除将无法恢复，你真要清除数据吗？"));
        QCOMPARE(MsgBoxHook::last().style & 0xF, int(vbOKCancel));
        QCOMPARE(orderNumbers(mdbOf(folder)), QStringLiteral("old,kept"));

        MsgBoxHook::queueAnswer(vbOK);
        dialog.Command1->click();
        // The OK run shows two more messages, the confirmation and the success text. That makes 3
        // in total.
        QCOMPARE(MsgBoxHook::count(), 3);
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("数据已成功清理"));
        QVERIFY(dialog.isVisible());
        // Only the midnight order of the entered day is removed. The 08:30 order and the single
        // LDKH row remain, and the work set keeps both orders.
        QCOMPARE(orderNumbers(mdbOf(folder)), QStringLiteral("kept"));
        {
            auto conn = openFile(mdbOf(folder));
            QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM LDKH")), 1);
        }
        QCOMPARE(orderNumbers(folder.workSet()), QStringLiteral("old,kept"));

        // Command2 hides the dialog.
        dialog.Command2->click();
        QVERIFY(!dialog.isVisible());
    }

    void clearingTellsWhenTheFileCannotBeOpened()
    {
        testenv::ProgramFolder folder;
        // With the file removed, the confirmed clearing shows a second message that is not the
        // success text. No file is created at the work set's path.
        QVERIFY(QFile::remove(folder.workSet()));
        Form2 dialog;
        MsgBoxHook::queueAnswer(vbOK);
        dialog.Command1->click();
        QCOMPARE(MsgBoxHook::count(), 2);
        QVERIFY(MsgBoxHook::last().prompt != QStringLiteral("数据已成功清理"));
        QVERIFY(!QFileInfo::exists(folder.workSet()));
    }

    void clearingButtonOpensTheWindowModally()
    {
        testenv::ProgramFolder folder;
        Form1 w;
        w.show();
        QString seenTitle;
        QString seenText1;
        // A zero-time timer fires inside the event loop of the modal window that the click opens,
        // because the click returns only once that window closes. It records the title and Text1,
        // then closes the window through its own Command2 handler.
        QTimer::singleShot(0, [&] {
            if (auto* modal = qobject_cast<Form2*>(QApplication::activeModalWidget())) {
                seenTitle = modal->windowTitle();
                seenText1 = modal->Text1->text();
                modal->Command2_Click();
            }
        });
        // Never wait for ever when the window did not come up as expected.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        guard.start(5000);
        w.Command5->click();
        QCOMPARE(seenTitle, QStringLiteral("Form2"));
        QCOMPARE(seenText1, QDate::currentDate().addYears(-1).toString(QStringLiteral("yyyy-MM-dd")));
        // Opening and closing the clearing window leaves the main window shown.
        QVERIFY(w.isVisible());
    }

    void upgradeFromTheWindow()
    {
        testenv::ProgramFolder folder;
        {
            auto conn = folder.open();
            // Winsize is set to '1' first, so the upgrade's reset to '0' can be seen.
            QVERIFY(conn->exec(QStringLiteral("UPDATE sys_user SET Winsize = '1'")));
        }
        Form1 w;
        w.Command6->click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("升级完毕！"));
        QCOMPARE(MsgBoxHook::last().style, int(vbOKOnly));
        // The upgrade also creates the ajpic folder and reports with an OK-only message box.
        QVERIFY(QFileInfo(folder.file(QStringLiteral("ajpic"))).isDir());
        auto conn = folder.open();
        QCOMPARE(conn->scalar(QStringLiteral("SELECT Winsize FROM sys_user"))->toString(), QStringLiteral("0"));
    }

    void upgradeTellsWhenTheFileIsMissing()
    {
        testenv::ProgramFolder folder;
        // The work set is removed before the upgrade. The only message must say it was not
        // upgraded, and no file may be created.
        QVERIFY(QFile::remove(folder.workSet()));
        Form1 w;
        w.Command6->click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QVERIFY(MsgBoxHook::last().prompt != QStringLiteral("升级完毕！"));
        QVERIFY(MsgBoxHook::last().prompt.contains(QStringLiteral("未升级")));
        QVERIFY(!QFileInfo::exists(folder.workSet()));
    }

    void exitClosesTheWindow()
    {
        testenv::ProgramFolder folder;
        Form1 w;
        w.show();
        // Command2 hides the window without asking anything.
        w.Command2->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(MsgBoxHook::count(), 0);
    }
};

int main(int argc, char** argv)
{
    // Started again by a test as a compaction to be killed halfway: it
    // stops for good once its copy is made.
    if (argc == 4 && qstrcmp(argv[1], "--compact") == 0) {
        // In the child started by the interrupted-compaction case, each step name is printed and
        // flushed, then the hook sleeps forever. The parent therefore reads one line and kills a
        // process blocked right after that step.
        vostrel::setCompactionStepHook([](QStringView step) {
            std::printf("%s\n", qPrintable(step.toString()));
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        });
        // The child compacts argv[2] using the folder argv[3], with the key taken from
        // KELN_DB_PASSWORD. The exit status is 0 on success and 1 on failure, and is reached only
        // if no step is reported.
        return vostrel::compactAndRepair(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]),
                                         qEnvironmentVariable("KELN_DB_PASSWORD"))
                   .ok()
                   ? 0
                   : 1;
    }
    // Any other command line runs the test cases with Qt's own argument handling.
    QApplication app(argc, argv);
    WindowsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_windows.moc"
