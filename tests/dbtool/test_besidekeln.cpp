// Maintenance beside a real Keln: the office program started headless on
// the test's program folder, an operator at its windows, and the station
// left idle between two actions. The compaction and the restores run here,
// in another program, as another station's would: while Keln only shows
// its log-in window they run; once it is logged in they are refused with a
// message that the work set is in use and change nothing, while backups,
// which only read, go on; once it has ended, they run again.
#include "db/filelocks.h"
#include "dbtool/Form1.h"
#include "fixtures.h"
#include "main/backup.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runningkeln.h"
#include "setup/backupcopy.h"
#include "setup/frmbackup.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

using namespace fixtures;
using namespace platform;

namespace {

const QString kKey = QString::fromUtf8(testenv::kTestPassword);

qint64 brokenRows(const QString& path)
{
    db::Database conn;
    if (!conn.open(path, kKey))
        qFatal("cannot open %s", qPrintable(path));
    return count(conn, QStringLiteral("SELECT (SELECT count(*) FROM Sales WHERE Sal_NO IS NULL) + "
                                      "(SELECT count(*) FROM SalesMX WHERE productname IS NULL)"));
}

// What a job told the operator.
QString lastTold()
{
    return MsgBoxHook::count() ? MsgBoxHook::last().prompt : QString();
}

bool saysInUse(const QString& message)
{
    return message.contains(QStringLiteral("正被其他工作站或程序使用"));
}

// The files that restores set aside in the data folder.
QStringList setAside(const testenv::ProgramFolder& home)
{
    return QDir(home.file(QStringLiteral("zelmo"))).entryList({QStringLiteral("*.replaced.*")}, QDir::Files);
}

} // namespace

class BesideKelnTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;
    std::unique_ptr<Form1> vostrel;
    std::unique_ptr<frmbackup> kelnBackup;
    QString saved;  // the file Vostrel's restore is given

    // Runs the job through its window's buttons and tells what it said.
    QString run(const QString& job)
    {
        if (job == QLatin1String("Vostrel compaction")) {
            vostrel->Command1->click();
        } else if (job == QLatin1String("Vostrel restore")) {
            DialogHook::queueFileName(saved);
            vostrel->Command4->click();
        } else {
            MsgBoxHook::queueAnswer(vbOK);  // the restore's question
            kelnBackup->command3->click();
        }
        return lastTold();
    }

    // Backups only read: a logged-in station does not hold them back.
    void backUpBothWays()
    {
        DialogHook::queueFileName(home->file(QStringLiteral("copy.kld")));
        vostrel->Command3->click();
        QCOMPARE(lastTold(), QStringLiteral("数据库已成功备份"));
        kelnBackup->command1->click();
        QCOMPARE(lastTold(), QStringLiteral("数据库备份成功完成!"));
    }

private slots:
    void init()
    {
        MsgBoxHook::install();
        MsgBoxHook::clear();
        DialogHook::install();
        DialogHook::clear();
        home = std::make_unique<testenv::ProgramFolder>();
        // Refusals come after a short wait rather than the stations' own.
        db::Database::setOpenBusyTimeout(300);
        QVERIFY(QDir().mkpath(home->file(QStringLiteral("bak"))));
        QVERIFY(setup::backupWorkSet(mainwin::exitBackupFiles(home->path()), kKey));
        saved = home->file(QStringLiteral("saved.kld"));
        QVERIFY(QFile::copy(home->workSet(), saved));
        {
            db::Database conn;
            QVERIFY(conn.open(home->workSet(), kKey));
            addOrder(conn, QVariant(), QStringLiteral("2024-03-01 09:00:00"));
            addLine(conn, QVariant(), QStringLiteral("2024-03-01 09:00:00"));
        }
        // The tool is open before Keln logs in, as an office may have it.
        vostrel = std::make_unique<Form1>();
        kelnBackup = std::make_unique<frmbackup>();
    }

    void cleanup()
    {
        kelnBackup.reset();
        vostrel.reset();
        home.reset();
        db::Database::setOpenBusyTimeout(0);
        DialogHook::uninstall();
        MsgBoxHook::uninstall();
    }

    void refusedWhileKelnIsLoggedIn_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("done");
        QTest::newRow("Vostrel compaction") << "Vostrel compaction" << "数据已成功压缩和修复。";
        QTest::newRow("Vostrel restore") << "Vostrel restore" << "数据库已成功恢复";
        QTest::newRow("Keln restore") << "Keln restore" << "数据库恢复成功完成!";
    }

    void refusedWhileKelnIsLoggedIn()
    {
        QFETCH(QString, job);
        QFETCH(QString, done);
        testenv::RunningKeln keln;
        QVERIFY2(keln.start(), qPrintable(keln.error()));
        // A station that is only starting holds nothing.
        QVERIFY2(run(job).contains(done), qPrintable(lastTold()));

        QVERIFY2(keln.logIn(QStringLiteral("system")), qPrintable(keln.error()));
        // Up without a complaint: its lists read the work set and let it go.
        QVERIFY2(keln.boxes().isEmpty(), qPrintable(keln.boxes().join(u'\n')));
        {
            db::Database conn;
            QVERIFY(conn.open(home->workSet(), kKey));
            addOrder(conn, QVariant(), QStringLiteral("2024-03-02 09:00:00"));
        }
        const QStringList asideBefore = setAside(*home);
        const QByteArray before = readAll(home->workSet());
        const QString refused = run(job);
        QVERIFY2(saysInUse(refused), qPrintable(refused));
        QVERIFY(!refused.contains(done));
        QCOMPARE(readAll(home->workSet()), before);
        QCOMPARE(setAside(*home), asideBefore);
        QCOMPARE(brokenRows(home->workSet()), 1);
        backUpBothWays();

        QCOMPARE(keln.quit(), 0);
        const QString ran = run(job);
        QVERIFY2(ran.contains(done), qPrintable(ran));
        if (job == QLatin1String("Vostrel compaction"))
            QCOMPARE(brokenRows(home->workSet()), 0);
        else if (job == QLatin1String("Vostrel restore"))
            QCOMPARE(readAll(home->workSet()), readAll(saved));
        else
            QCOMPARE(readAll(home->workSet()), readAll(home->file(QStringLiteral("bak/keln.kld"))));
    }

    // A station logged in on the practice set holds that, not the work set
    // that the tool compacts.
    void aStationOnThePracticeSetHoldsThat()
    {
        testenv::RunningKeln keln;
        QVERIFY2(keln.start(), qPrintable(keln.error()));
        QVERIFY2(keln.logIn(QStringLiteral("system"), QString(), true), qPrintable(keln.error()));
        db::UseLock hold;
        const db::Status held = hold.acquire(home->practiceSet(), db::UseLock::Kind::Exclusive, 300);
        QVERIFY(db::isBusy(held.error()));
        QVERIFY2(run(QStringLiteral("Vostrel compaction")).contains(QStringLiteral("数据已成功压缩和修复。")),
                 qPrintable(lastTold()));
        QCOMPARE(keln.quit(), 0);
        QVERIFY(hold.acquire(home->practiceSet(), db::UseLock::Kind::Exclusive, 0));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    BesideKelnTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_besidekeln.moc"
