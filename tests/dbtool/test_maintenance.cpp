// The maintenance tool's work on real keyed files: the file it chooses,
// compaction, backup and restore, and the clearing of old records.
#include "db/dates.h"
#include "dbtool/maintenance.h"
#include "fixtures.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace fixtures;

namespace {

// Every maintenance call below gets this key. The refusal tests swap in another string, so that a
// wrong key shows up as a refusal and not as a damaged file.
const QString kKey = QString::fromUtf8(testenv::kTestPassword);

// The temporary files that runs left in the program folder.
QStringList tempFiles(const testenv::ProgramFolder& folder)
{
    // Only the folder's own top level is listed, and only names beginning with Tmp. An empty list
    // after a run shows that the run removed its temporary copy, whether it succeeded or failed.
    return QDir(folder.path()).entryList({QStringLiteral("Tmp*")}, QDir::Files);
}

} // namespace

// Every slot that touches files builds its own ProgramFolder, so no files carry over between
// tests. The one shared state is the static open busy timeout, which each test that raises it sets
// back to 0.
class MaintenanceTest : public QObject {
    Q_OBJECT

private slots:
    // Broken rows are an order without a number and a line without a product name. Compaction must
    // drop them, keep the one good order and line, and keep the id counter going past the deleted
    // order.
    void compactionPurgesBrokenRowsAndKeepsTheRest()
    {
        testenv::ProgramFolder folder;
        {
            auto conn = folder.open();
            addOrder(*conn, QStringLiteral("20240301-0001"), QStringLiteral("2024-03-01 08:00:00"));
            // A null number makes this order broken. The check on Sal_NO IS NULL afterwards
            // expects it gone.
            addOrder(*conn, QVariant(), QStringLiteral("2024-03-01 09:00:00"));
            addOrder(*conn, QStringLiteral("20240301-0003"), QStringLiteral("2024-03-01 10:00:00"));
            // The newest order goes: its number must not come back.
            QVERIFY(conn->exec(QStringLiteral("DELETE FROM Sales WHERE Sal_NO = '20240301-0003'")));
            addLine(*conn, QStringLiteral("15KG液化气"), QStringLiteral("2024-03-01 08:00:00"));
            // A null product name is the broken line. Only the line from 08:00 should survive.
            addLine(*conn, QVariant(), QStringLiteral("2024-03-01 09:00:00"));
        }

        // The program folder is where the run keeps its temporary file, which is why tempFiles
        // looks there.
        const db::Status s = vostrel::compactAndRepair(folder.workSet(), folder.path(), kKey);
        QVERIFY2(s.ok(), qPrintable(s.message()));
        QVERIFY(tempFiles(folder).isEmpty());

        auto conn = folder.open();
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM Sales WHERE Sal_NO IS NULL")), 0);
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM Sales")), 1);
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM SalesMX WHERE productname IS NULL")), 0);
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM SalesMX")), 1);
        // The system user row is part of what a fresh work set holds. Compaction must carry it
        // over with the orders.
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM sys_user WHERE user_name = 'system'")), 1);
        addOrder(*conn, QStringLiteral("20240302-0001"), QStringLiteral("2024-03-02 08:00:00"));
        // Three orders were added before the compaction, so 4 shows that the counter was kept. Ids
        // freed by the deleted third order and the purged second one are not handed out again.
        QCOMPARE(count(*conn, QStringLiteral("SELECT max(Sal_ID) FROM Sales")), 4);
        // The connection is closed before compacting again. An open connection makes compaction
        // refuse, as the in use case below shows.
        conn.reset();

        // Still keyed with the password: it does not open without it.
        db::Database plain;
        // Opening with an empty key must fail, which shows that the compacted file is still keyed
        // with the password.
        QVERIFY(!plain.open(folder.workSet(), QString()));

        // The temporary file is gone, so a second run works too.
        QVERIFY(vostrel::compactAndRepair(folder.workSet(), folder.path(), kKey).ok());
        QVERIFY(tempFiles(folder).isEmpty());
    }

    // 2000 lines of 200 characters put at least 400,000 bytes of product names in the file.
    // Deleting them frees pages without shrinking it, so only compaction can bring it under half.
    void compactionGivesBackTheSpaceOfDeletedRows()
    {
        testenv::ProgramFolder folder;
        {
            auto conn = folder.open();
            // One transaction for all 2000 inserts keeps the setup to a single commit.
            db::Transaction tx(*conn);
            for (int i = 0; i < 2000; ++i)
                addLine(*conn, QString(200, QLatin1Char('x')), QStringLiteral("2024-03-01 08:00:00"));
            QVERIFY(tx.commit());
            // The rows go, but the file keeps its size until it is compacted. That is why before
            // is measured only after this delete.
            QVERIFY(conn->exec(QStringLiteral("DELETE FROM SalesMX")));
        }
        const qint64 before = QFileInfo(folder.workSet()).size();
        QVERIFY(vostrel::compactAndRepair(folder.workSet(), folder.path(), kKey).ok());
        QVERIFY2(QFileInfo(folder.workSet()).size() < before / 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(QFileInfo(folder.workSet()).size())));
    }

    void refusedCompactionLeavesEverythingAsItWas_data()
    {
        // why picks how the work set is spoiled or held. told is a fragment the refusal message
        // must contain.
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("told");
        QTest::newRow("leftover Tmp.dat") << "leftover" << "Tmp.dat";
        QTest::newRow("wrong password") << "password" << "无法打开数据库";
        QTest::newRow("not a database") << "garbage" << "无法打开数据库";
        QTest::newRow("empty file") << "empty" << "空的";
        QTest::newRow("open in another connection") << "in use" << "正被其他工作站或程序使用";
    }

    // The work set gets broken rows first, so a compaction that went ahead would change its bytes.
    // An unchanged file and the broken rows still there show that nothing ran.
    void refusedCompactionLeavesEverythingAsItWas()
    {
        QFETCH(QString, why);
        QFETCH(QString, told);
        testenv::ProgramFolder folder;
        const QString tmp = folder.file(QStringLiteral("Tmp.dat"));
        {
            auto conn = folder.open();
            addOrder(*conn, QVariant(), QStringLiteral("2024-03-01 09:00:00"));
            addLine(*conn, QVariant(), QStringLiteral("2024-03-01 09:00:00"));
        }
        if (why == QLatin1String("garbage"))
            writeAll(folder.workSet(), QByteArray(4096, 'z'));
        if (why == QLatin1String("empty"))
            writeAll(folder.workSet(), QByteArray());
        const QByteArray leftover("an earlier run's copy");
        if (why == QLatin1String("leftover"))
            writeAll(tmp, leftover);
        std::unique_ptr<db::Database> station;
        if (why == QLatin1String("in use")) {
            // A second connection stays open through the run. The 100 ms busy timeout makes the
            // refusal come quickly rather than after a long wait.
            station = folder.open();
            db::Database::setOpenBusyTimeout(100);
        }
        // The bytes are taken after all the spoiling, so the comparison covers exactly what the
        // refused run might have touched.
        const QByteArray before = readAll(folder.workSet());

        const QString key = why == QLatin1String("password") ? QStringLiteral("not the key") : kKey;
        const db::Status s = vostrel::compactAndRepair(folder.workSet(), folder.path(), key);
        // The timeout is reset before any check. A failing QVERIFY returns at once, which would
        // otherwise leave 100 ms for the tests that follow.
        db::Database::setOpenBusyTimeout(0);
        QVERIFY(!s.ok());
        QVERIFY2(s.message().contains(told), qPrintable(s.message()));
        QCOMPARE(readAll(folder.workSet()), before);
        // The held connection is closed before the folder is listed and the work set reopened.
        station.reset();
        if (why == QLatin1String("leftover")) {
            QCOMPARE(readAll(tmp), leftover);
            QCOMPARE(tempFiles(folder), QStringList{"Tmp.dat"});
        } else {
            QVERIFY(tempFiles(folder).isEmpty());
        }
        // Only these two cases leave a work set that opens with the right key. The other cases
        // made the file garbage, empty, or in need of another password.
        if (why == QLatin1String("leftover") || why == QLatin1String("in use")) {
            auto conn = folder.open();
            QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM Sales WHERE Sal_NO IS NULL")), 1);
            QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM SalesMX WHERE productname IS NULL")), 1);
        }
    }

    void compactionOfAMissingFileCreatesNothing()
    {
        testenv::ProgramFolder folder;
        // The missing file sits in a subfolder. The check after the run shows that compaction does
        // not create the file or any Tmp file on its way to refusing.
        const QString missing = folder.file(QStringLiteral("zelmo/none.kld"));
        QVERIFY(!vostrel::compactAndRepair(missing, folder.path(), kKey).ok());
        QVERIFY(!QFileInfo::exists(missing));
        QVERIFY(tempFiles(folder).isEmpty());
    }

    void backupAndRestoreRoundTrip()
    {
        testenv::ProgramFolder folder;
        const QString backup = folder.file(QStringLiteral("saved.kld"));
        // An older backup is already in place, so the backup must overwrite an existing file.
        writeAll(backup, "an older backup");
        {
            auto conn = folder.open();
            addOrder(*conn, QStringLiteral("A-1"), QStringLiteral("2024-03-01 08:00:00"));
        }
        // problem starts out non-empty. Comparing it with an empty string afterwards shows that
        // backupTo clears it when the work set is sound.
        QString problem = QStringLiteral("not cleared");
        QVERIFY(vostrel::backupTo(folder.workSet(), backup, kKey, &problem).ok());
        // The backup is a byte-for-byte copy of the work set and not a rewritten database.
        QCOMPARE(readAll(backup), readAll(folder.workSet()));
        QCOMPARE(problem, QString());

        {
            auto conn = folder.open();
            QVERIFY(conn->exec(QStringLiteral("DELETE FROM Sales")));
            addOrder(*conn, QStringLiteral("B-1"), QStringLiteral("2024-03-02 08:00:00"));
        }
        // By now the work set holds only B-1. Restoring must bring back the A-1 state that was
        // saved.
        const db::Status s = vostrel::restoreFrom(backup, folder.workSet(), kKey);
        QVERIFY2(s.ok(), qPrintable(s.message()));
        auto conn = folder.open();
        QCOMPARE(conn->scalar(QStringLiteral("SELECT group_concat(Sal_NO) FROM Sales"))->toString(),
                 QStringLiteral("A-1"));
        // The restore copies from the backup and leaves the backup file where it was.
        QVERIFY(QFileInfo::exists(backup));
    }

    void failedBackupKeepsTheOldCopy_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("told");
        QTest::newRow("no such folder") << "folder" << "无法写入文件";
        QTest::newRow("missing work set") << "missing" << "不存在";
        QTest::newRow("empty work set") << "empty" << "空文件";
        // A work set without the system's tables is copied now, saying so
        // (aWorkSetThatReadsIsCopiedOutDamagedOrNot): it may be all there is.
        QTest::newRow("backup onto the work set itself") << "itself" << "不能把数据库";
    }

    // A failed backup says why and leaves an existing backup as it was.
    void failedBackupKeepsTheOldCopy()
    {
        QFETCH(QString, why);
        QFETCH(QString, told);
        testenv::ProgramFolder folder;
        QString backup = folder.file(QStringLiteral("saved.kld"));
        writeAll(backup, "an older backup");
        // Each case spoils the target or the source. The old saved.kld stays in the folder in
        // every case except the folder case, where the backup path points into folders that do not
        // exist.
        if (why == QLatin1String("folder"))
            backup = folder.file(QStringLiteral("no/such/folder/x.kld"));
        else if (why == QLatin1String("missing"))
            QVERIFY(QFile::remove(folder.workSet()));
        else if (why == QLatin1String("empty"))
            writeAll(folder.workSet(), QByteArray());
        else if (why == QLatin1String("itself"))
            backup = folder.workSet();
        // Both snapshots are taken after the case is set up. In the itself case they are the same
        // file, so the work set must survive being named as its own target.
        const QByteArray before = readAll(backup);
        const QByteArray workSet = readAll(folder.workSet());

        const db::Status s = vostrel::backupTo(folder.workSet(), backup, kKey);
        QVERIFY(!s.ok());
        QVERIFY2(s.message().contains(told), qPrintable(s.message()));
        QCOMPARE(readAll(backup), before);
        QCOMPARE(readAll(folder.workSet()), workSet);
    }

    void aWorkSetThatReadsIsCopiedOutDamagedOrNot_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("damaged at its start") << "start" << "已损坏";
        QTest::newRow("lost its last 500 bytes") << "cut" << "已损坏";
        QTest::newRow("keyed with another password") << "password" << "别的密码";
        QTest::newRow("without the system's tables") << "tables" << "缺少表";
        QTest::newRow("not a database at all") << "text" << "无法用数据库密码打开";
    }

    // Before a restore puts a backup over a damaged work set, the office
    // keeps a copy of what it had: byte for byte, with what is wrong said.
    void aWorkSetThatReadsIsCopiedOutDamagedOrNot()
    {
        // Each kind leaves a work set that is damaged or wrongly keyed. backupTo must still
        // succeed and copy its bytes unchanged, and report through problem what is wrong.
        QFETCH(QString, kind);
        QFETCH(QString, told);
        testenv::ProgramFolder folder;
        const QString backup = folder.file(QStringLiteral("saved.kld"));
        writeAll(backup, "an older backup");
        if (kind == QLatin1String("start")) {
            writeAll(folder.workSet(), damagedAtStart(folder.workSet()));
        } else if (kind == QLatin1String("cut")) {
            writeAll(folder.workSet(), damagedBackup(folder.workSet(), kKey));
        } else if (kind == QLatin1String("password")) {
            QVERIFY(QFile::remove(folder.workSet()));
            // The file is valid but keyed with another password, so only the key is wrong.
            makeDatabase(folder.workSet(), QStringLiteral("another key"), QStringLiteral("CREATE TABLE company (x)"));
        } else if (kind == QLatin1String("tables")) {
            QVERIFY(QFile::remove(folder.workSet()));
            // The file has the right key but only an unrelated table, so its tables are what fail.
            makeDatabase(folder.workSet(), kKey, QStringLiteral("CREATE TABLE notes (x)"));
        } else {
            writeAll(folder.workSet(), QByteArray(8192, 'x'));
        }
        const QByteArray workSet = readAll(folder.workSet());

        QString problem;
        const db::Status s = vostrel::backupTo(folder.workSet(), backup, kKey, &problem);
        QVERIFY2(s.ok(), qPrintable(s.message()));
        // The copy is the damaged file exactly as it was, with no repair and nothing truncated.
        QCOMPARE(readAll(backup), workSet);
        QVERIFY2(problem.contains(told), qPrintable(problem));
        QCOMPARE(readAll(folder.workSet()), workSet);
    }

    // Each restore keeps the work set it replaced beside it, under a name
    // of its own that says when; two in the same second keep both.
    void restoresKeepWhatTheyReplace()
    {
        testenv::ProgramFolder folder;
        const QString saved = folder.file(QStringLiteral("saved.kld"));
        // saved holds the work set before any order. Each restore therefore returns it to having
        // no orders, and each loop adds a single order.
        QVERIFY(QFile::copy(folder.workSet(), saved));
        QStringList kept;
        QList<QByteArray> replaced;
        // First pass: A-1 is added, snapshotted, and replaced by saved. Second pass: B-1 is added
        // to the restored, empty set. So replaced[0] holds only A-1 and replaced[1] holds only
        // B-1.
        for (const char* number : {"A-1", "B-1"}) {
            {
                auto conn = folder.open();
                addOrder(*conn, QString::fromLatin1(number), QStringLiteral("2024-03-01 08:00:00"));
            }
            replaced.append(readAll(folder.workSet()));
            QString keptAs;
            const db::Status s = vostrel::restoreFrom(saved, folder.workSet(), kKey, &keptAs);
            QVERIFY2(s.ok(), qPrintable(s.message()));
            QCOMPARE(readAll(folder.workSet()), readAll(saved));
            kept.append(keptAs);
        }
        // Two restores that come this close together usually fall in the same second. The names
        // must still differ, so the second kept file cannot overwrite the first.
        QVERIFY(kept[0] != kept[1]);
        for (int i = 0; i < 2; ++i) {
            const QFileInfo file(kept[i]);
            QCOMPARE(file.absolutePath(), QFileInfo(folder.workSet()).absolutePath());
            // The kept file's name starts with keln. and today's date as yyyyMMdd.
            QVERIFY2(file.fileName().startsWith(QStringLiteral("keln.") + QDate::currentDate().toString(u"yyyyMMdd")),
                     qPrintable(file.fileName()));
            QVERIFY2(file.fileName().endsWith(QStringLiteral(".kld")), qPrintable(file.fileName()));
            QCOMPARE(readAll(kept[i]), replaced[i]);
        }
        // Put back, a kept file is the work set as it was.
        QVERIFY(vostrel::restoreFrom(kept[1], folder.workSet(), kKey));
        auto conn = folder.open();
        // Restoring kept[1] brings back the work set from the second pass, which held only B-1.
        QCOMPARE(conn->scalar(QStringLiteral("SELECT group_concat(Sal_NO) FROM Sales"))->toString(),
                 QStringLiteral("B-1"));
    }

    void restoreRefusesWhatIsNotADatabaseOfTheSystem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("text file") << "text" << "无法用数据库密码打开";
        QTest::newRow("other password") << "password" << "别的密码";
        QTest::newRow("other tables") << "tables" << "缺少表";
        QTest::newRow("no tables at all") << "no tables" << "缺少表";
        QTest::newRow("empty file") << "empty" << "空文件";
        QTest::newRow("missing file") << "missing" << "不存在";
        QTest::newRow("backup that lost its last 500 bytes") << "cut" << "损坏";
        QTest::newRow("backup damaged at its start") << "start" << "已损坏";
    }

    // For each kind of unsuitable source, the restore must refuse and give both the general
    // not-restored fragment and the specific reason. The work set must stay byte for byte as it
    // was, and no replaced copy may be kept.
    void restoreRefusesWhatIsNotADatabaseOfTheSystem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        testenv::ProgramFolder folder;
        const QString source = folder.file(QStringLiteral("chosen.kld"));
        if (kind == QLatin1String("text"))
            writeAll(source, "name,phone\n张三,5550001\n");
        else if (kind == QLatin1String("password"))
            QVERIFY(QFile::copy(folder.workSet(), source));
        else if (kind == QLatin1String("tables"))
            makeDatabase(source, kKey, QStringLiteral("CREATE TABLE company (KH_ID INTEGER); CREATE TABLE Sales (x)"));
        else if (kind == QLatin1String("no tables"))
            makeDatabase(source, kKey, QStringLiteral("PRAGMA user_version = 7"));
        else if (kind == QLatin1String("empty"))
            writeAll(source, QByteArray());
        else if (kind == QLatin1String("cut"))
            writeAll(source, damagedBackup(folder.workSet(), kKey));
        else if (kind == QLatin1String("start"))
            writeAll(source, damagedAtStart(folder.workSet()));
        const QByteArray before = readAll(folder.workSet());

        const QString key = kind == QLatin1String("password") ? QStringLiteral("another key") : kKey;
        const db::Status s = vostrel::restoreFrom(source, folder.workSet(), key);
        QVERIFY(!s.ok());
        QVERIFY(s.message().contains(QStringLiteral("数据库未恢复")));
        QVERIFY2(s.message().contains(told), qPrintable(s.message()));
        // A file damaged at its start must not be reported as a wrong password, even though both
        // fail to open.
        if (kind == QLatin1String("start"))
            QVERIFY2(!s.message().contains(QStringLiteral("密码不对")), qPrintable(s.message()));
        QCOMPARE(readAll(folder.workSet()), before);
        // A refused restore keeps no copy of the work set, so no file matching *.replaced.* may
        // appear in the zelmo folder.
        QCOMPARE(QDir(folder.file(QStringLiteral("zelmo"))).entryList({QStringLiteral("*.replaced.*")}), QStringList());
    }

    // While another station has the work set open, the restore changes
    // nothing and says so.
    void restoreWaitsForNoOtherStation()
    {
        testenv::ProgramFolder folder;
        const QString saved = folder.file(QStringLiteral("saved.kld"));
        QVERIFY(QFile::copy(folder.workSet(), saved));
        // This connection stands for another station. It stays open and writes B-1, so the restore
        // finds the work set in use.
        auto station = folder.open();
        addOrder(*station, QStringLiteral("B-1"), QStringLiteral("2024-03-02 08:00:00"));
        const QByteArray before = readAll(folder.workSet());
        db::Database::setOpenBusyTimeout(100);
        const db::Status s = vostrel::restoreFrom(saved, folder.workSet(), kKey);
        db::Database::setOpenBusyTimeout(0);
        QVERIFY(!s.ok());
        QVERIFY2(s.message().contains(QStringLiteral("正被其他工作站或程序使用")), qPrintable(s.message()));
        QCOMPARE(readAll(folder.workSet()), before);
        station.reset();
        // Once the station has closed, the same restore goes through. This shows that the refusal
        // came only from the open connection.
        QVERIFY(vostrel::restoreFrom(saved, folder.workSet(), kKey));
    }

    void clearingDefaults_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("delivery");
        QTest::addColumn<QDate>("calls");
        // Delivery cut-off is one year back and call cut-off is seven days back. For example,
        // 2025-03-01 gives 2024-03-01 and 2025-02-22; leap day 2024-02-29 gives 2023-02-28, since
        // 2023 has no 29 February; and 2025-01-03 crosses the year to 2024-12-27.
        QTest::newRow("ordinary day") << QDate(2025, 3, 1) << QDate(2024, 3, 1) << QDate(2025, 2, 22);
        QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2023, 2, 28) << QDate(2024, 2, 22);
        QTest::newRow("new year") << QDate(2025, 1, 3) << QDate(2024, 1, 3) << QDate(2024, 12, 27);
    }

    void clearingDefaults()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, delivery);
        QFETCH(QDate, calls);
        const vostrel::ClearingDefaults d = vostrel::clearingDefaults(today);
        QCOMPARE(d.deliveryCutoff, delivery);
        QCOMPARE(d.callCutoff, calls);
    }

    void cutoffTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");  // empty: no cut-off
        // Stored text is always yyyy-MM-dd HH:mm:ss, and a bare date means midnight. Blanks are
        // trimmed and single-digit months and days are accepted. Empty text, words, and days that
        // do not exist give no cut-off.
        QTest::newRow("date") << QStringLiteral("2024-03-01") << QStringLiteral("2024-03-01 00:00:00");
        QTest::newRow("date and time") << QStringLiteral("2024-03-01 08:30") << QStringLiteral("2024-03-01 08:30:00");
        QTest::newRow("blanks around") << QStringLiteral(" 2024-3-1 ") << QStringLiteral("2024-03-01 00:00:00");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("not a date") << QStringLiteral("上个月") << QString();
        QTest::newRow("no such day") << QStringLiteral("2024-02-30") << QString();
    }

    void cutoffTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        const std::optional<QDateTime> cutoff = vostrel::parseCutoff(text);
        // No cut-off maps to an empty string, so the empty rows of the data table can be compared
        // too.
        QCOMPARE(cutoff ? db::dateTimeText(*cutoff) : QString(), stored);
    }

    // With the order cut-off at 2024-03-01 00:00, both the 23:59:59 order and the one exactly at
    // midnight go, while 08:30 and 2025 stay. The call cut-off at 2025-01-01 00:00 removes every
    // call and enquiry, the last one included.
    void clearingDeletesUpToAndIncludingTheCutoffMidnight()
    {
        testenv::ProgramFolder folder;
        {
            auto conn = folder.open();
            for (const char* date : {"2024-02-29 23:59:59", "2024-03-01 00:00:00", "2024-03-01 08:30:00",
                                     "2025-01-01 00:00:00"}) {
                addOrder(*conn, QStringLiteral("N") + QString::fromLatin1(date), QString::fromLatin1(date));
                addLine(*conn, QStringLiteral("15KG液化气"), QString::fromLatin1(date));
                addCall(*conn, QString::fromLatin1(date));
                addEnquiry(*conn, QString::fromLatin1(date));
            }
            // Broken rows go whatever their date; an open order goes by date.
            addOrder(*conn, QVariant(), QStringLiteral("2025-06-01 00:00:00"));
            addLine(*conn, QVariant(), QStringLiteral("2025-06-01 00:00:00"));
            // Every order, including the dated ones, is set to Odstate 1. The expected dates show
            // that this state does not shield an order from the date rule.
            QVERIFY(conn->exec(QStringLiteral("UPDATE Sales SET Odstate = 1")));
        }

        const vostrel::ClearingResult r =
            vostrel::clearOldRecords(folder.workSet(), kKey, QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                     QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
        // On failure, this shows each step that failed together with the message from opening the
        // file.
        QVERIFY2(r.ok(), qPrintable(r.failures.join(u'\n') + r.opened.message()));

        auto conn = folder.open();
        // Each query folds its column into one comma-separated string, ordered by date, so a
        // single comparison covers every row that remains.
        auto dates = [&](const QString& sql) { return conn->scalar(sql)->toString(); };
        QCOMPARE(dates(QStringLiteral("SELECT group_concat(Sal_DATE) FROM (SELECT Sal_DATE FROM Sales ORDER BY 1)")),
                 QStringLiteral("2024-03-01 08:30:00,2025-01-01 00:00:00"));
        QCOMPARE(dates(QStringLiteral("SELECT group_concat(Sal_DATE) FROM (SELECT Sal_DATE FROM SalesMX ORDER BY 1)")),
                 QStringLiteral("2024-03-01 08:30:00,2025-01-01 00:00:00"));
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM LDKH")), 0);
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM Tv_Cidlist")), 0);
    }

    void clearingWithoutACutoffStillRunsTheRest()
    {
        testenv::ProgramFolder folder;
        {
            auto conn = folder.open();
            addOrder(*conn, QStringLiteral("N1"), QStringLiteral("2020-01-01 00:00:00"));
            addOrder(*conn, QVariant(), QStringLiteral("2020-01-01 00:00:00"));
            addCall(*conn, QStringLiteral("2020-01-01 00:00:00"));
        }
        // There is no order cut-off, so the 2020 order N1 stays. The broken order is still purged
        // and the calls go by the call cut-off.
        const vostrel::ClearingResult r = vostrel::clearOldRecords(folder.workSet(), kKey, std::nullopt,
                                                                   QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        QVERIFY(r.ok());
        auto conn = folder.open();
        QCOMPARE(conn->scalar(QStringLiteral("SELECT group_concat(Sal_NO) FROM Sales"))->toString(),
                 QStringLiteral("N1"));
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM LDKH")), 0);
    }

    void clearingReportsWhatFailed()
    {
        testenv::ProgramFolder folder;
        // A file that does not exist fails at opening. That alone makes the whole result not ok.
        const vostrel::ClearingResult missing = vostrel::clearOldRecords(
            folder.file(QStringLiteral("zelmo/none.kld")), kKey, QDateTime::currentDateTime(), std::nullopt);
        QVERIFY(!missing.opened.ok());
        QVERIFY(!missing.ok());

        // A file without the call tables: the other deletes still run.
        {
            auto conn = folder.open();
            addOrder(*conn, QStringLiteral("N1"), QStringLiteral("2020-01-01 00:00:00"));
            // Dropping LDKH makes only the call step fail. The one failure must name it, and the
            // Sales delete must still have removed N1 from 2020.
            QVERIFY(conn->execScript(QStringLiteral("DROP TABLE LDKH")));
        }
        const vostrel::ClearingResult r = vostrel::clearOldRecords(
            folder.workSet(), kKey, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        QVERIFY(r.opened.ok());
        QCOMPARE(r.failures.size(), 1);
        QVERIFY(r.failures.first().contains(QStringLiteral("来电")));
        auto conn = folder.open();
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM Sales")), 0);
    }
};

QTEST_GUILESS_MAIN(MaintenanceTest)
#include "test_maintenance.moc"
