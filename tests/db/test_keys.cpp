// Keyed files: the key derived once per file and password, the page sizes of
// new and older files, and opens beside another connection's lock.
#include "db/compact.h"
#include "db/database.h"
#include "db/gridrows.h"
#include "testenv.h"

#include <QFile>
#include <QtTest>
#include <sqlite3.h>
#include <thread>

namespace {

// The password the tests open their sets with; an open of home.workSet() with it succeeds, so it
// serves as the right password throughout.
const QString kKey = QString::fromUtf8(testenv::kTestPassword);

// A keyed file as earlier versions wrote it: 1 KB pages.
bool writeOldFile(const QString& path, const QByteArray& key)
{
    sqlite3* h = nullptr;
    // Each step runs only if the one before returned SQLITE_OK. cipher_page_size is set before the
    // first table is written, so the whole file gets 1 KB pages instead of the 4096 that new files
    // get in newFilesHave4KPages.
    bool ok = sqlite3_open(path.toUtf8().constData(), &h) == SQLITE_OK
              && sqlite3_key(h, key.constData(), int(key.size())) == SQLITE_OK
              && sqlite3_exec(h,
                              "PRAGMA cipher_page_size = 1024;"
                              "CREATE TABLE company (KH_ID INTEGER PRIMARY KEY, KH_KH TEXT);"
                              "INSERT INTO company (KH_KH) VALUES ('老客户');",
                              nullptr, nullptr, nullptr)
                     == SQLITE_OK;
    // Reached on every path, also after a failed open or key, because sqlite3_open may hand back a
    // handle even when it fails.
    sqlite3_close(h);
    return ok;
}

int pageSizeOf(db::Database& conn)
{
    auto n = conn.scalar(QStringLiteral("PRAGMA page_size"));
    return n ? n->toInt() : -1;
}

} // namespace

class KeysTest : public QObject {
    Q_OBJECT

private slots:
    // Resets the limit that aFileStillLockedIsBusyNotAWrongKey lowers, so the tests after it open
    // with the setting they start from.
    void cleanup() { db::Database::setOpenBusyTimeout(0); }

    void aFileIsKeyedOnceThenReopenedWithoutDerivation()
    {
        testenv::ProgramFolder home;
        // The count is shared by every open in the process, so it is read relative to its value
        // here rather than compared to zero.
        const int start = db::Database::keyDerivationCount();
        db::Database conn;
        QVERIFY(conn.open(home.workSet(), kKey));
        // The first open of this file derives its key exactly once.
        QCOMPARE(db::Database::keyDerivationCount(), start + 1);
        conn.close();
        // Three more opens of the same file with the same password: the count must stay at start +
        // 1, because each reopen takes the cached key.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(conn.open(home.workSet(), kKey));
            conn.close();
        }
        QCOMPARE(db::Database::keyDerivationCount(), start + 1);

        // A wrong password is still refused, and costs the right one nothing.
        const db::Status wrong = conn.open(home.workSet(), QStringLiteral("not-the-key"));
        QVERIFY(!wrong);
        QVERIFY(db::isNotADatabase(wrong.error()));
        // Taken after the wrong try, so it no longer matters whether that try derived a key; the
        // right password must then open without another derivation.
        const int afterWrong = db::Database::keyDerivationCount();
        QVERIFY(conn.open(home.workSet(), kKey));
        QCOMPARE(db::Database::keyDerivationCount(), afterWrong);
    }

    void anotherFileAtTheSamePathIsNotOpenedWithTheCachedKey()
    {
        testenv::ProgramFolder home;
        db::Database conn;
        QVERIFY(conn.open(home.workSet(), kKey));
        conn.close();
        // The practice set, keyed with another password, moved in its place.
        {
            db::Database other;
            QVERIFY(other.open(home.practiceSet(), kKey));
            // The practice set is rekeyed before it is copied, so the file that lands at the work
            // set's path no longer takes kKey, even though kKey was cached for that path.
            QVERIFY(other.execScript(QStringLiteral("PRAGMA rekey = 'another'")));
        }
        QVERIFY(QFile::remove(home.workSet()));
        QVERIFY(QFile::copy(home.practiceSet(), home.workSet()));
        QVERIFY(!conn.open(home.workSet(), kKey));
        QVERIFY(conn.open(home.workSet(), QStringLiteral("another")));
    }

    void newFilesHave4KPages()
    {
        testenv::ProgramFolder home;
        db::Database conn;
        QVERIFY(conn.open(home.workSet(), kKey));
        QCOMPARE(conn.cipherPageSize(), 4096);
        QCOMPARE(pageSizeOf(conn), 4096);
        // Every page is 4096 bytes, so the file's size is a whole number of pages.
        QCOMPARE(QFileInfo(home.workSet()).size() % 4096, 0);
    }

    void anOlderFileOpensWithItsPagesAndConvertsAtCompaction()
    {
        testenv::ProgramFolder home(false);
        const QString old = home.file(QStringLiteral("old.kld"));
        QVERIFY(writeOldFile(old, kKey.toUtf8()));
        db::Database conn;
        QVERIFY(conn.open(old, kKey));
        QCOMPARE(conn.cipherPageSize(), 1024);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT KH_KH FROM company"))->toString(), QStringLiteral("老客户"));
        // A second open takes the cached key and the page size with it.
        conn.close();
        const int before = db::Database::keyDerivationCount();
        QVERIFY(conn.open(old, kKey));
        QCOMPARE(db::Database::keyDerivationCount(), before);
        QCOMPARE(conn.cipherPageSize(), 1024);

        // exportCheckedCopy is given an existing, empty file as its target, and its copy comes out
        // with 4 KB pages even though the source keeps 1 KB pages.
        const QString copy = home.file(QStringLiteral("Tmp.dat"));
        QFile empty(copy);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(db::exportCheckedCopy(conn, copy, kKey));
        db::Database compacted;
        QVERIFY(compacted.open(copy, kKey));
        QCOMPARE(compacted.cipherPageSize(), 4096);
        QCOMPARE(pageSizeOf(compacted), 4096);
        QCOMPARE(compacted.scalar(QStringLiteral("SELECT KH_KH FROM company"))->toString(), QStringLiteral("老客户"));
    }

    // A keyed file that does not open: the codes of its later pages tell a
    // file damaged at its start from one keyed with another password, and
    // the check of a copy says which.
    void aDamagedFileIsNotTakenForAnotherPassword_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("fit");
        QTest::addColumn<QString>("told");
        const int fits = int(db::KeyFit::Fits);
        const int not_ = int(db::KeyFit::DoesNotFit);
        // `told` is a text that the check's message must contain, and an empty `told` means the
        // check must pass. The rows with a damaged first page and the right key expect Fits,
        // because the fit is judged from the later pages.
        QTest::newRow("sound, right key") << "sound" << "right" << fits << "";
        QTest::newRow("sound, another key") << "sound" << "other" << not_ << "别的密码";
        QTest::newRow("first page damaged, right key") << "start" << "right" << fits << "已损坏";
        QTest::newRow("first page damaged, another key") << "start" << "other" << not_ << "别的密码";
        QTest::newRow("later pages damaged, right key") << "middle" << "right" << fits << "已损坏";
        QTest::newRow("older 1 KB pages, first damaged") << "old start" << "right" << fits << "已损坏";
    }
    void aDamagedFileIsNotTakenForAnotherPassword()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(int, fit);
        QFETCH(QString, told);
        testenv::ProgramFolder home;
        QString path = home.workSet();
        if (file.startsWith(QLatin1String("old"))) {
            path = home.file(QStringLiteral("old.kld"));
            QVERIFY(writeOldFile(path, kKey.toUtf8()));
            db::Database grow;
            QVERIFY(grow.open(path, kKey));
            // Fifty rows of 400 hex characters each add about 20 KB, some twenty 1 KB pages, so
            // the old file has pages past the first for the fit to be judged from.
            QVERIFY(grow.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                                             "INSERT INTO company (KH_KH) SELECT hex(randomblob(200)) FROM n")));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Bytes 16 to 915 are overwritten, which lies inside the first page for both 1 KB and 4 KB
        // pages. The "middle" case overwrites bytes 4096 to 12287, the second and third 4 KB
        // pages.
        if (file.endsWith(QLatin1String("start")))
            bytes.replace(16, 900, QByteArray(900, '\x5a'));  // past the salt
        else if (file == QLatin1String("middle"))
            bytes.replace(4096, 2 * 4096, QByteArray(2 * 4096, '\x5a'));
        QVERIFY(f.seek(0));
        // The write has the same length as the read, so the file keeps its size and only its
        // contents change.
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();

        const QString password = key == QLatin1String("right") ? kKey : QStringLiteral("another key");
        QCOMPARE(int(db::keyFitsPages(path, password)), fit);
        const db::Status checked = db::checkDatabaseFile(path, password);
        // The check passes exactly when no text is expected; the contains() test after it holds
        // trivially for an empty `told`.
        QCOMPARE(checked.ok(), told.isEmpty());
        QVERIFY2(checked.message().contains(told), qPrintable(checked.message()));
        // When the key fits, the message may call the file damaged but must never blame the
        // password.
        if (fit == int(db::KeyFit::Fits))
            QVERIFY2(!checked.message().contains(QStringLiteral("密码不对")), qPrintable(checked.message()));
    }

    void anOpenWaitsForAWriterInsteadOfFailing()
    {
        testenv::ProgramFolder home;
        db::Database first;
        QVERIFY(first.open(home.workSet(), kKey));
        first.close();  // the key is cached: the second open takes the fast way
        db::Database writer;
        QVERIFY(writer.open(home.workSet(), kKey));
        // The writer's exclusive transaction locks the file until the thread commits it 300 ms
        // later.
        QVERIFY(writer.execScript(QStringLiteral("BEGIN EXCLUSIVE")));
        std::thread release([&writer] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            (void)writer.execScript(QStringLiteral("COMMIT"));
        });
        db::Database reader;
        // The open has to get past the writer's lock, with the limit as cleanup left it, and
        // succeed once the commit is made.
        const db::Status s = reader.open(home.workSet(), kKey);
        // Joined before the check, so the thread ends before `writer` goes out of scope.
        release.join();
        QVERIFY2(s, qPrintable(s.message()));
    }

    void aFileStillLockedIsBusyNotAWrongKey()
    {
        testenv::ProgramFolder home;
        db::Database first;
        QVERIFY(first.open(home.workSet(), kKey));
        first.close();
        // 200 ms is shorter than the writer's hold, which lasts until the COMMIT further down, so
        // the open has to give up while the file is still locked.
        db::Database::setOpenBusyTimeout(200);
        db::Database writer;
        QVERIFY(writer.open(home.workSet(), kKey));
        QVERIFY(writer.execScript(QStringLiteral("BEGIN EXCLUSIVE")));
        db::Database reader;
        const db::Status s = reader.open(home.workSet(), kKey);
        QVERIFY(!s);
        // The open must report the lock as busy, not treat the locked file as one keyed with
        // another password.
        QVERIFY2(db::isBusy(s.error()), qPrintable(s.message()));
        QVERIFY(writer.execScript(QStringLiteral("COMMIT")));
        // The cached key still fits once the lock is gone.
        const int before = db::Database::keyDerivationCount();
        QVERIFY(reader.open(home.workSet(), kKey));
        // The failed open left the cached key in use: the reopen does not derive it again.
        QCOMPARE(db::Database::keyDerivationCount(), before);
    }

    void gridsBindValuesAsStatementsDo()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        QVERIFY(conn->execScript(QStringLiteral("CREATE TABLE pics (b BLOB)")));
        // The length is given as 9, so the leading bytes 0x01 and 0x02 are part of the value that
        // is bound.
        const QByteArray bytes("\x01\x02picture", 9);
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO pics VALUES (?)"), {bytes}));
        const QString sql = QStringLiteral("SELECT count(*) AS n FROM pics WHERE b = ?");
        QCOMPARE(conn->scalar(sql, {bytes})->toInt(), 1);
        // The grid binds the blob the way scalar() does, so it finds the same one row and shows
        // its count as the text "1".
        db::Result<db::GridRows> rows = db::GridRows::fromSelect(*conn, sql, {bytes});
        QVERIFY(rows);
        QCOMPARE(rows->text(0, 0), QStringLiteral("1"));
    }
};

QTEST_MAIN(KeysTest)
#include "test_keys.moc"
