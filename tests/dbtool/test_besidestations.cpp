// Maintenance while the office works: compactions, restores and backups run
// by one program while another program saves orders or compacts the same
// work set. Nothing that a station was told was saved may be lost, no file
// may be damaged, and what is refused is refused with a clear message.
#include "db/database.h"
#include "dbtool/maintenance.h"
#include "fixtures.h"
#include "main/backup.h"
#include "secondstation.h"
#include "setup/backupcopy.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <QtTest>

using namespace fixtures;

namespace {

const QString kKey = QString::fromUtf8(testenv::kTestPassword);
// How long each side keeps at it.
constexpr int kRunMs = 1000;
// Orders a work set holds before the stations start.
constexpr int kSeeded = 2000;
const char kCompactorSwitch[] = "--compactor";

// What a data set file holds: the numbers of the stations' orders, the
// orders it was seeded with, or why it cannot be read.
struct Contents {
    QString problem;
    QList<int> numbers;  // of the orders S1, S2, ..., ascending
    qint64 seeded = 0;
};

Contents inspect(const QString& file)
{
    Contents c;
    db::Database conn;
    if (db::Status s = conn.open(file, kKey); !s) {
        c.problem = QStringLiteral("%1 (%2 bytes): %3").arg(file).arg(QFileInfo(file).size()).arg(s.message());
        return c;
    }
    auto check = conn.scalar(QStringLiteral("PRAGMA integrity_check"));
    if (!check || check->toString() != QLatin1String("ok")) {
        c.problem = check ? check->toString() : check.error().message;
        return c;
    }
    auto rows = conn.query(QStringLiteral("SELECT Sal_NO, (SELECT count(*) FROM SalesMX m WHERE m.indexflag = s.indexflag) "
                                          "AS lines FROM Sales s WHERE Sal_NO LIKE 'S%'"));
    auto seeded = conn.scalar(QStringLiteral("SELECT count(*) FROM Sales WHERE Sal_NO LIKE 'B-%'"));
    if (!rows || !seeded) {
        c.problem = QStringLiteral("cannot read %1").arg(file);
        return c;
    }
    for (const db::Row& r : *rows) {
        if (r.value(u"lines").toInt() != 1)
            c.problem = QStringLiteral("order %1 has %2 lines").arg(r.text(u"Sal_NO")).arg(r.value(u"lines").toInt());
        c.numbers.append(r.text(u"Sal_NO").mid(1).toInt());
    }
    std::sort(c.numbers.begin(), c.numbers.end());
    c.seeded = seeded->toLongLong();
    return c;
}

QList<int> range(int first, int last)
{
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.append(n);
    return numbers;
}

// A work set of kSeeded orders and its backup in bak.
void seedAndBackUp(const testenv::ProgramFolder& home, const mainwin::ExitBackupFiles& files)
{
    {
        auto conn = home.open();
        QVERIFY(conn->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                          "INSERT INTO Sales (Sal_NO, KH_NO, Sal_DATE, Odstate, description) "
                                          "SELECT 'B-' || i, 'K1', '2024-03-01 08:00:00', 2, hex(randomblob(100)) FROM n")
                               .arg(kSeeded)));
    }
    QVERIFY(QDir().mkpath(QFileInfo(files.backup).path()));
    QVERIFY(setup::backupWorkSet(files, kKey));
}

// A refusal that says the work set is in use elsewhere.
bool saysInUse(const QString& message)
{
    return message.contains(QStringLiteral("正被其他工作站")) || message.contains(QStringLiteral("正被其他程序"));
}

// The compaction of the other program: compacts the work set again and
// again until told to stop, and tells how each run ended.
int runCompactor(const QString& workSet, const QString& programFolder, const QString& stopFile)
{
    const QString key = qEnvironmentVariable("KELN_DB_PASSWORD");
    QElapsedTimer alive;
    alive.start();
    QString last;
    int done = 0;
    while (!QFileInfo::exists(stopFile) && !alive.hasExpired(60000)) {
        const db::Status s = vostrel::compactAndRepair(workSet, programFolder, key);
        if (s)
            ++done;
        const QString line = s ? QStringLiteral("ok") : QStringLiteral("refused ") + s.message().replace(u'\n', u' ');
        if (line != last || done == 1)
            std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        last = line;
        // A moment between two runs, as the test leaves between its own: a
        // run that takes the work set again at once would never let a
        // backup in.
        QThread::msleep(20);
    }
    std::printf("done %d\n", done);
    std::fflush(stdout);
    return 0;
}

} // namespace

class BesideStationsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { db::Database::setOpenBusyTimeout(0); }
    void cleanup() { db::Database::setOpenBusyTimeout(0); }

    // The backup window's backup and the exit backup, again and again
    // while another program compacts the work set: every backup either
    // makes a whole copy or says the work set is in use, and neither the
    // work set nor the copy in bak ever loses a row.
    void backupsDuringCompactions()
    {
        testenv::ProgramFolder home;
        const mainwin::ExitBackupFiles files = mainwin::exitBackupFiles(home.path());
        seedAndBackUp(home, files);
        if (QTest::currentTestFailed())
            return;

        const QString stopFile = home.file(QStringLiteral("stop-compactor"));
        QProcess compactor;
        compactor.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(kCompactorSwitch), home.workSet(), home.path(), stopFile});
        QVERIFY(compactor.waitForStarted());
        QVERIFY2(compactor.waitForReadyRead(20000), qPrintable(compactor.readAllStandardError()));

        QStringList refused;
        int made = 0;
        QElapsedTimer running;
        running.start();
        while (!running.hasExpired(kRunMs)) {
            for (const bool atExit : {false, true}) {
                const db::Status s = atExit ? mainwin::compactWorkSetToBackup(files, kKey)
                                            : setup::backupWorkSet(files, kKey);
                if (!s) {
                    refused.append(s.message());
                    continue;
                }
                ++made;
                const Contents copy = inspect(files.backup);
                QVERIFY2(copy.problem.isEmpty(), qPrintable(copy.problem));
                QCOMPARE(copy.seeded, qint64(kSeeded));
            }
        }
        (void)QFile(stopFile).open(QIODevice::WriteOnly);
        QVERIFY(compactor.waitForFinished(30000));
        const QStringList told = QString::fromUtf8(compactor.readAllStandardOutput()).trimmed().split(u'\n');
        QVERIFY2(told.last().startsWith(QStringLiteral("done ")), qPrintable(told.join(u'\n')));
        const int compactions = told.last().mid(5).toInt();
        qInfo("%d backups made, %d refused, %d compactions", made, int(refused.size()), compactions);

        for (const Contents& c : {inspect(home.workSet()), inspect(files.backup)}) {
            QVERIFY2(c.problem.isEmpty(), qPrintable(c.problem));
            QCOMPARE(c.seeded, qint64(kSeeded));
        }
        for (const QString& message : refused)
            QVERIFY2(saysInUse(message), qPrintable(message));
        for (const QString& line : told) {
            if (line.startsWith(QStringLiteral("refused ")))
                QVERIFY2(saysInUse(line), qPrintable(line));
        }
        QVERIFY2(made > 0 && compactions > 0,
                 qPrintable(QStringLiteral("%1 backups, %2 compactions; %3").arg(made).arg(compactions).arg(refused.value(0))));
    }

    void besideASavingStation_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<int>("role");
        const int held = int(testenv::SecondStation::Role::Orders);
        const int each = int(testenv::SecondStation::Role::OrdersOpeningEach);
        for (const char* job : {"Vostrel compaction", "Vostrel restore", "Keln restore"}) {
            QTest::addRow("%s, station logged in", job) << QString::fromLatin1(job) << held;
            QTest::addRow("%s, station opening for each order", job) << QString::fromLatin1(job) << each;
        }
    }

    // A compaction keeps every order the station was told was saved; a
    // restore keeps every order saved after it. The station is only ever
    // told to wait, never that the file is damaged.
    void besideASavingStation()
    {
        QFETCH(QString, job);
        QFETCH(int, role);
        testenv::ProgramFolder home;
        const mainwin::ExitBackupFiles files = mainwin::exitBackupFiles(home.path());
        seedAndBackUp(home, files);
        if (QTest::currentTestFailed())
            return;
        const QString saved = home.file(QStringLiteral("saved.kld"));
        QVERIFY(QFile::copy(files.backup, saved));
        const bool restoring = job.endsWith(QStringLiteral("restore"));

        testenv::SecondStation station;
        QVERIFY2(station.start(testenv::SecondStation::Role(role), home.workSet(), kKey), qPrintable(station.error()));
        // A refusal comes after a short wait, not after the stations' own.
        db::Database::setOpenBusyTimeout(300);

        QStringList refused;
        int done = 0;
        QElapsedTimer running;
        running.start();
        while (!running.hasExpired(kRunMs)) {
            db::Status s;
            if (job == QLatin1String("Vostrel compaction"))
                s = vostrel::compactAndRepair(home.workSet(), home.path(), kKey);
            else if (job == QLatin1String("Vostrel restore"))
                s = vostrel::restoreFrom(saved, home.workSet(), kKey);
            else
                s = setup::restoreWorkSet(files, kKey);
            if (s)
                ++done;
            else
                refused.append(s.message());
            QThread::msleep(20);
        }
        const int told = station.stop();
        QVERIFY2(told > 0, qPrintable(station.error()));

        const Contents work = inspect(home.workSet());
        qInfo("%s: %d done, %d refused, %d orders told saved, %d in the work set", qPrintable(job), done,
              int(refused.size()), told, int(work.numbers.size()));
        QVERIFY2(work.problem.isEmpty(), qPrintable(work.problem));
        QCOMPARE(work.seeded, qint64(kSeeded));
        if (restoring && done > 0) {
            // What was saved since the last restore, up to the last order.
            const int first = work.numbers.isEmpty() ? told + 1 : work.numbers.first();
            QCOMPARE(work.numbers, range(first, told));
        } else {
            QCOMPARE(work.numbers, range(1, told));
        }
        for (const QString& failure : station.failures())
            QVERIFY2(failure.startsWith(QStringLiteral("5 ")), qPrintable(failure));
        for (const QString& message : refused)
            QVERIFY2(saysInUse(message), qPrintable(message));
    }
};

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], kCompactorSwitch) == 0)
        return runCompactor(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), QFile::decodeName(argv[4]));
    if (const int station = testenv::runAsSecondStation(argc, argv); station >= 0)
        return station;
    QApplication app(argc, argv);
    BesideStationsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_besidestations.moc"
