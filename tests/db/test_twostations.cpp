// Two workstations on one data set: this station opens the file again and
// again while another process writes to it.
#include "db/database.h"
#include "secondstation.h"
#include "testenv.h"

#include <QApplication>
#include <QtTest>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kKey = QString::fromUtf8(testenv::kTestPassword);

// Whether another process would find the engine's write reservation on
// `file` taken (the byte after its pending byte, 0x40000000): asked from a
// child, since a process never conflicts with its own locks.
bool reservationSeenByAnotherProcess(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000001;
        probe.l_len = 1;
        const bool taken = fd >= 0 && fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        _exit(taken ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class TwoStationsTest : public QObject {
    Q_OBJECT

private slots:
    void opensBesideAnotherStationsWrites_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("opens");
        QTest::newRow("one save after another") << int(testenv::SecondStation::Role::Writer) << 100;
        QTest::newRow("saves locking the whole file") << int(testenv::SecondStation::Role::Bursts) << 10;
    }

    // Every open succeeds and reads: a file another station is writing is
    // waited for, never reported as locked or as a wrong password.
    void opensBesideAnotherStationsWrites()
    {
        QFETCH(int, role);
        QFETCH(int, opens);
        testenv::ProgramFolder home;
        {
            // The key is derived once, before the other station starts.
            db::Database first;
            QVERIFY(first.open(home.workSet(), kKey));
        }
        testenv::SecondStation other;
        QVERIFY2(other.start(testenv::SecondStation::Role(role), home.workSet(), kKey), qPrintable(other.error()));

        QStringList failures;
        qint64 lastSeen = -1;
        for (int i = 0; i < opens; ++i) {
            db::Database conn;
            const db::Status opened = conn.open(home.workSet(), kKey);
            if (!opened) {
                failures << opened.message();
                continue;
            }
            auto rows = conn.scalar(QStringLiteral("SELECT count(*) FROM Tv_Cidlist"));
            if (!rows) {
                failures << rows.error().message;
                continue;
            }
            lastSeen = rows->toLongLong();
        }
        const int written = other.stop();
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 of %2 opens failed: %3")
                                                    .arg(failures.size())
                                                    .arg(opens)
                                                    .arg(failures.value(0))));
        QVERIFY2(written > 0, qPrintable(other.error()));
        // The reads saw the other station's rows as they came.
        QVERIFY(lastSeen >= 1);
        QCOMPARE(home.open()->scalar(QStringLiteral("SELECT count(*) FROM Tv_Cidlist"))->toLongLong(), qint64(written));
    }

    // Opening the data set again while a save of this program is under way
    // keeps the save's lock: the locks belong to the whole program, and a
    // look at the file's header through a descriptor of its own would end
    // them when closed, letting another station write into the save.
    void anotherOpenKeepsThisProgramsWriteLock()
    {
        testenv::ProgramFolder home;
        db::Database saving;
        QVERIFY(saving.open(home.workSet(), kKey));
        QVERIFY(saving.execScript(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(reservationSeenByAnotherProcess(home.workSet()));
        // A connection kept from an earlier open would be taken up without
        // reading the header: the second open must be a fresh one.
        db::Database::closeIdleConnections();
        {
            db::Database second;
            QVERIFY(second.open(home.workSet(), kKey));
            QVERIFY(second.scalar(QStringLiteral("SELECT count(*) FROM Tv_Cidlist")));
        }
        QVERIFY(reservationSeenByAnotherProcess(home.workSet()));
        QVERIFY(saving.rollback());
    }

    // A connection this station closed and keeps for its next open holds no
    // lock: the other station takes the whole file at once. Taken up again,
    // it reads what the other station committed meanwhile.
    void aKeptConnectionHoldsNothingAndSeesTheOtherStation()
    {
        testenv::ProgramFolder home;
        qint64 before = -1;
        qint64 kept = 0;
        {
            db::Database conn;
            QVERIFY(conn.open(home.workSet(), kKey));
            QVERIFY(conn.exec(QStringLiteral("INSERT INTO PQ (pq) VALUES ('东区')")));
            kept = conn.lastInsertId();
            before = conn.scalar(QStringLiteral("SELECT count(*) FROM Tv_Cidlist"))->toLongLong();
        }
        {
            testenv::SecondStation holder;
            QVERIFY2(holder.start(testenv::SecondStation::Role::Holder, home.workSet(), kKey), qPrintable(holder.error()));
            QCOMPARE(holder.stop(), 0);
        }
        testenv::SecondStation writer;
        QVERIFY2(writer.start(testenv::SecondStation::Role::Writer, home.workSet(), kKey), qPrintable(writer.error()));
        const int written = writer.stop();
        QVERIFY2(written > 0, qPrintable(writer.error()));

        db::Database conn;
        QVERIFY(conn.open(home.workSet(), kKey));
        QCOMPARE(conn.lastInsertId(), kept);  // the kept connection, taken up
        QCOMPARE(conn.scalar(QStringLiteral("SELECT count(*) FROM Tv_Cidlist"))->toLongLong(), before + written);
    }

    // A file locked for longer than the wait is busy, not a wrong password,
    // and opens again once the other station lets it go.
    void aFileLockedPastTheWaitIsBusy()
    {
        testenv::ProgramFolder home;
        testenv::SecondStation other;
        QVERIFY2(other.start(testenv::SecondStation::Role::Holder, home.workSet(), kKey), qPrintable(other.error()));
        db::Database::setOpenBusyTimeout(200);
        db::Database conn;
        const db::Status locked = conn.open(home.workSet(), kKey);
        QVERIFY(!locked);
        QVERIFY2(db::isBusy(locked.error()), qPrintable(locked.message()));
        QVERIFY(!db::isNotADatabase(locked.error()));
        QCOMPARE(other.stop(), 0);
        QVERIFY(conn.open(home.workSet(), kKey));
        db::Database::setOpenBusyTimeout(0);
    }
};

KELN_TEST_MAIN_WITH_SECOND_STATION(TwoStationsTest)
#include "test_twostations.moc"
