// Two workstations on one data set: this station opens the file again and
// again while another process writes to it.
#include "db/database.h"
#include "secondstation.h"
#include "testenv.h"

#include <QApplication>
#include <QtTest>

namespace {

const QString kKey = QString::fromUtf8(testenv::kTestPassword);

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
