// Opening keyed files, statements, transactions and the busy timeout.
#include "db/database.h"
#include "db/schema.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <optional>
#include <sqlite3.h>

namespace {

// SHA-256 of the whole file, or an empty array when it cannot be opened; used to show that a
// refused open changed no byte.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class DatabaseTest : public QObject {
    Q_OBJECT

private slots:
    // Only the exact key opens the work set: no key and the key in upper case are refused like a
    // wrong one.
    void opensWithItsKeyOnly_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right key") << QString::fromUtf8(testenv::kTestPassword) << true;
        QTest::newRow("wrong key") << QStringLiteral("not-the-key") << false;
        QTest::newRow("no key") << QString() << false;
        QTest::newRow("key with other case") << QString::fromUtf8(testenv::kTestPassword).toUpper() << false;
    }

    void opensWithItsKeyOnly()
    {
        QFETCH(QString, key);
        QFETCH(bool, opens);
        testenv::ProgramFolder home;
        // Hashed before the open so any write made by a refused attempt would show.
        const QByteArray before = fileHash(home.workSet());
        db::Database conn;
        const db::Status s = conn.open(home.workSet(), key);
        QCOMPARE(s.ok(), opens);
        QCOMPARE(conn.isOpen(), opens);
        if (opens) {
            // A working open can read; the prepared work set holds one company row.
            auto n = conn.scalar(QStringLiteral("SELECT count(*) FROM company"));
            QVERIFY(n);
            QCOMPARE(n->toInt(), 1);
        } else {
            // A refused key is reported as SQLITE_NOTADB, the code SQLite gives for a file it
            // cannot read as a database.
            QCOMPARE(s.error().code, SQLITE_NOTADB);
            conn.close();
            // A refused key writes nothing into the file.
            QCOMPARE(fileHash(home.workSet()), before);
        }
    }

    void reopeningChecksTheKeyEveryTime()
    {
        testenv::ProgramFolder home;
        const QString right = QString::fromUtf8(testenv::kTestPassword);
        // Each pass opens and drops a connection with the right key, so the checks that follow run
        // after repeated successful opens of the same path.
        for (int i = 0; i < 3; ++i) {
            db::Database conn;
            QVERIFY(conn.open(home.workSet(), right));
            QCOMPARE(conn.scalar(QStringLiteral("SELECT count(*) FROM sys_user"))->toInt(), 1);
        }
        // A key that fitted before does not let a wrong password in.
        db::Database wrong;
        QVERIFY(!wrong.open(home.workSet(), QStringLiteral("other")));
        // Nor does it open another file that happens to lie at the same path.
        QVERIFY(QFile::remove(home.workSet()));
        // The new file gets its own key, and only that key opens it.
        QVERIFY(db::createDataSet(home.workSet(), QStringLiteral("second key"), db::DataFile::WorkSet));
        db::Database old;
        QVERIFY(!old.open(home.workSet(), right));
        QVERIFY(old.open(home.workSet(), QStringLiteral("second key")));
    }

    // The SMS file has no key: an empty key opens it, and offering a key afterwards fails instead
    // of being ignored.
    void unkeyedFileRefusesAKey()
    {
        testenv::ProgramFolder home;
        db::Database conn;
        QVERIFY(conn.open(home.smsFile(), QString()));
        conn.close();
        QVERIFY(!conn.open(home.smsFile(), QStringLiteral("some-key")));
    }

    // A missing file makes open fail and is not created, unlike a plain sqlite3_open; home(false)
    // must leave zelmo/keln.kld absent for the last check to hold.
    void missingFileIsNotCreated()
    {
        testenv::ProgramFolder home(false);
        const QString path = home.file(QStringLiteral("zelmo/keln.kld"));
        db::Database conn;
        const db::Status s = conn.open(path, QStringLiteral("k"));
        QVERIFY(!s);
        QVERIFY(!QFile::exists(path));
    }

    // A file emptied to 0 bytes is refused, not taken for a new database:
    // nothing is written into it, whatever the key.
    void anEmptyFileIsNoDatabase()
    {
        testenv::ProgramFolder home;
        QFile emptied(home.workSet());
        QVERIFY(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
        emptied.close();
        // The right key and no key must fail the same way.
        for (const QString& key : {QString::fromUtf8(testenv::kTestPassword), QString()}) {
            db::Database conn;
            const db::Status s = conn.open(home.workSet(), key);
            QVERIFY(!s);
            // The error is classed as an empty file and as not a database, but not as busy, so it
            // is not mistaken for a lock.
            QVERIFY(db::isEmptyFile(s.error()));
            QVERIFY(db::isNotADatabase(s.error()));
            QVERIFY(!db::isBusy(s.error()));
            QVERIFY(!conn.isOpen());
        }
        QCOMPARE(QFileInfo(home.workSet()).size(), 0);
    }

    // createDataSet fails on an existing file and leaves it as it was: the row added before is
    // still there.
    void createDataSetNeverOverwrites()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO PQ (pq) VALUES ('东区')")));
        conn->close();
        QVERIFY(!db::createDataSet(home.workSet(), QString::fromUtf8(testenv::kTestPassword), db::DataFile::WorkSet));
        conn = home.open();
        QCOMPARE(conn->scalar(QStringLiteral("SELECT count(*) FROM PQ"))->toInt(), 1);
    }

    // A bound value is stored as text and not run as SQL: it reads back unchanged and the company
    // table still exists.
    void boundParametersAreData()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        const QString hostile = QStringLiteral("x'); DROP TABLE company; --");
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO PQ (pq) VALUES (?)"), {hostile}));
        auto back = conn->queryOne(QStringLiteral("SELECT pq FROM PQ WHERE pq = ?"), {hostile});
        QVERIFY(back && back->has_value());
        QCOMPARE((*back)->text(u"PQ"), hostile);  // read by name in other letter case
        QVERIFY(conn->tableExists(QStringLiteral("company")));
    }

    // SQLite binds a parameter left unset as NULL and would insert a row, so the wrapper itself
    // rejects too few and too many values; nothing is inserted either way.
    void wrongParameterCountIsAnError()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        QVERIFY(!conn->exec(QStringLiteral("INSERT INTO PQ (pq) VALUES (?)"), {}));
        QVERIFY(!conn->exec(QStringLiteral("INSERT INTO PQ (pq) VALUES (?)"), {1, 2}));
        QCOMPARE(conn->scalar(QStringLiteral("SELECT count(*) FROM PQ"))->toInt(), 0);
    }

    // Row reads by column name with type conversion: a NULL reads as empty text, and an unknown
    // column gives the default passed in, here -5.
    void typedReadsByColumnName()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        // Reads the first seeded DriveInfo row.
        auto row = conn->queryOne(QStringLiteral("SELECT * FROM DriveInfo ORDER BY rowid LIMIT 1"));
        QVERIFY(row && row->has_value());
        const db::Row& r = **row;
        QCOMPARE(r.text(u"WORKMODEL"), QStringLiteral("3"));
        QCOMPARE(r.toInt(u"OrderSX"), 60);
        QCOMPARE(r.toDouble(u"JFDW"), 1.0);
        QVERIFY(r.isNull(u"ZX_location"));
        QCOMPARE(r.text(u"ZX_location"), QString());
        QCOMPARE(r.toInt(u"no_such_column", -5), -5);
    }

    // A failed statement inside a Transaction does not end it; leaving scope without commit rolls
    // back both earlier inserts.
    void failedTransactionLeavesNothing()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        {
            db::Transaction tx(*conn);
            QVERIFY(tx.ok());
            QVERIFY(conn->exec(QStringLiteral("INSERT INTO Sales (Sal_NO, indexflag) VALUES ('SH1', 'f1')")));
            QVERIFY(conn->exec(QStringLiteral("INSERT INTO SalesMX (productname, indexflag) VALUES ('15KG', 'f1')")));
            // The third statement fails: a text in a number column.
            QVERIFY(!conn->exec(QStringLiteral("INSERT INTO SalesMX (num) VALUES ('abc')")));
            // Leaving the scope without commit rolls everything back.
        }
        // The destructor leaves no transaction open on the connection.
        QVERIFY(!conn->inTransaction());
        QCOMPARE(conn->scalar(QStringLiteral("SELECT count(*) FROM Sales"))->toInt(), 0);
        QCOMPARE(conn->scalar(QStringLiteral("SELECT count(*) FROM SalesMX"))->toInt(), 0);

        // A committed Transaction keeps its insert: one Sales row, SH2.
        db::Transaction tx(*conn);
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO Sales (Sal_NO, indexflag) VALUES ('SH2', 'f2')")));
        QVERIFY(tx.commit());
        QCOMPARE(conn->scalar(QStringLiteral("SELECT count(*) FROM Sales"))->toInt(), 1);
    }

    // The second connection waits up to 150 ms; requiring at least 100 leaves slack for timer
    // precision. begin fails while the first holds its Transaction, so both take the write lock
    // when they start rather than on the first write.
    void secondWriterWaitsThenGivesUp()
    {
        testenv::ProgramFolder home;
        auto first = home.open();
        auto second = home.open();
        second->setBusyTimeout(150);
        db::Transaction hold(*first);
        QVERIFY(hold.ok());
        QElapsedTimer timer;
        timer.start();
        const db::Status s = second->begin();
        QVERIFY(!s);
        QCOMPARE(s.error().code, SQLITE_BUSY);
        // It waited for the lock instead of failing at once.
        QVERIFY(timer.elapsed() >= 100);
        // Once the first rolls back, the lock is free and the second can begin.
        hold.rollback();
        QVERIFY(second->begin());
        QVERIFY(second->rollback());
    }

    // Keys are not handed out again: after LDKH is emptied, the next insert gets a key above the
    // deleted one, where a plain rowid table would start again from 1.
    void keysAreNeverReused()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO LDKH (DH) VALUES ('1')")));
        const qint64 first = conn->lastInsertId();
        QVERIFY(conn->exec(QStringLiteral("DELETE FROM LDKH")));
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO LDKH (DH) VALUES ('2')")));
        QVERIFY(conn->lastInsertId() > first);
        // The unlisted caller holds key 1, so the first customer gets 2.
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO company (KH_NO) VALUES ('00001')")));
        QCOMPARE(conn->lastInsertId(), 2);
    }

    // A connection closed as it was opened is taken up by the next open of
    // the file; one closed in any other state is closed for good, so the
    // next open starts fresh and nothing of the old state carries over. A
    // taken-up connection still knows the row it inserted last; a fresh one
    // knows none.
    void onlyACleanConnectionIsTakenUpAgain_data()
    {
        // Each row names what the first connection leaves behind before close; statement stands
        // for a prepared query stepped once and not finished.
        QTest::addColumn<QString>("leftBehind");
        QTest::addColumn<bool>("takenUp");
        QTest::newRow("nothing") << QString() << true;
        QTest::newRow("an open transaction") << QStringLiteral("BEGIN IMMEDIATE; INSERT INTO PQ (pq) VALUES ('x')") << false;
        QTest::newRow("a temporary table") << QStringLiteral("CREATE TEMP TABLE t (a)") << false;
        QTest::newRow("an attached file") << QStringLiteral("ATTACH ':memory:' AS other") << false;
        QTest::newRow("reads only") << QStringLiteral("PRAGMA query_only = ON") << false;
        QTest::newRow("writes unsynced") << QStringLiteral("PRAGMA synchronous = OFF") << false;
        QTest::newRow("a statement not finished") << QStringLiteral("statement") << false;
    }
    void onlyACleanConnectionIsTakenUpAgain()
    {
        QFETCH(QString, leftBehind);
        QFETCH(bool, takenUp);
        testenv::ProgramFolder home;
        const QString key = QString::fromUtf8(testenv::kTestPassword);
        // Drops connections kept from earlier tests, so only the one opened below can be taken up.
        db::Database::closeIdleConnections();
        qint64 inserted = 0;
        {
            db::Database first;
            QVERIFY(first.open(home.workSet(), key));
            QVERIFY(first.exec(QStringLiteral("INSERT INTO PQ (pq) VALUES ('东区')")));
            inserted = first.lastInsertId();
            QVERIFY(inserted > 0);
            // Declared inside the scope so the stepped statement is still alive when first.close
            // runs.
            std::optional<db::Result<db::Statement>> unfinished;
            if (leftBehind == QLatin1String("statement")) {
                unfinished = first.prepare(QStringLiteral("SELECT pq FROM PQ"));
                QVERIFY(*unfinished && (*unfinished)->step());
            } else if (!leftBehind.isEmpty()) {
                QVERIFY(first.execScript(leftBehind));
            }
            first.close();
        }
        db::Database next;
        QVERIFY(next.open(home.workSet(), key));
        // lastInsertId tells the two cases apart: a taken-up connection reports the row first
        // inserted, a fresh one 0.
        QCOMPARE(next.lastInsertId(), takenUp ? inserted : 0);
        // Whatever the first left behind is gone: its transaction rolled
        // back, its settings those of a fresh open, and another connection
        // can write at once.
        QCOMPARE(next.scalar(QStringLiteral("SELECT count(*) FROM PQ"))->toInt(), 1);
        QCOMPARE(next.scalar(QStringLiteral("PRAGMA query_only"))->toInt(), 0);
        // 2 is SQLite's FULL, the default, so a synchronous setting left behind did not carry
        // over.
        QCOMPARE(next.scalar(QStringLiteral("PRAGMA synchronous"))->toInt(), 2);
        QCOMPARE(next.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master"))->toInt(), 0);
        // Only main and temp may be listed; any attached database is gone.
        const auto attachedFiles = next.query(QStringLiteral("PRAGMA database_list"));
        QVERIFY(attachedFiles);
        for (const db::Row& attached : *attachedFiles)
            QVERIFY2(QStringList({"main", "temp"}).contains(attached.text(u"name")), qPrintable(attached.text(u"name")));
        // A third connection with a short busy timeout can write, so no lock from the first's open
        // transaction remains.
        db::Database writer;
        QVERIFY(writer.open(home.workSet(), key));
        writer.setBusyTimeout(100);
        QVERIFY(writer.exec(QStringLiteral("INSERT INTO PQ (pq) VALUES ('西区')")));
    }

    // A file put in place of the one a kept connection read (a restore, a
    // compaction) is opened afresh, with its own key.
    void aFileReplacedIsOpenedAfresh()
    {
        testenv::ProgramFolder home;
        const QString key = QString::fromUtf8(testenv::kTestPassword);
        {
            db::Database old;
            QVERIFY(old.open(home.workSet(), key));
            QVERIFY(old.exec(QStringLiteral("INSERT INTO PQ (pq) VALUES ('旧')")));
        }
        const QString other = home.file(QStringLiteral("other.kld"));
        // A fresh work set with the same key is built elsewhere and renamed over the old path.
        QVERIFY(db::createDataSet(other, key, db::DataFile::WorkSet));
        QVERIFY(QFile::remove(home.workSet()));
        QVERIFY(QFile::rename(other, home.workSet()));
        db::Database conn;
        QVERIFY(conn.open(home.workSet(), key));
        // A zero last id and an empty PQ show the replacement was read, not the kept connection.
        QCOMPARE(conn.lastInsertId(), 0);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT count(*) FROM PQ"))->toInt(), 0);
    }

    // openCount counts open connections: two opens add two, a refused open adds none, and both are
    // released when a and b leave scope.
    void openCountFollowsConnections()
    {
        testenv::ProgramFolder home;
        const int before = db::Database::openCount();
        {
            auto a = home.open();
            auto b = home.open();
            QCOMPARE(db::Database::openCount(), before + 2);
            db::Database refused;
            QVERIFY(!refused.open(home.workSet(), QStringLiteral("bad")));
            QCOMPARE(db::Database::openCount(), before + 2);
        }
        QCOMPARE(db::Database::openCount(), before);
    }
};

// No window is needed, so no GUI application is created.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "test_database.moc"
