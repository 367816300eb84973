// The exit backup's copies apart from the window: a new copy is put in
// place only once it opens with the password, and nothing else replaces
// the copy in bak.
#include "db/database.h"
#include "db/writer.h"
#include "main/backup.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

QString testKey()
{
    return QString::fromUtf8(testenv::kTestPassword);
}

using testenv::readBytes;
using testenv::writeBytes;

// The temporary files left in the program folder.
QStringList tempFiles(const testenv::ProgramFolder& folder)
{
    return QDir(folder.path()).entryList({QStringLiteral("Tmp*")}, QDir::Files);
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT


    void bothWays()
    {
        QTest::addColumn<bool>("compacted");
        QTest::newRow("first copy") << false;
        QTest::newRow("compacted copy") << true;
    }

    static db::Status make(bool compacted, const mainwin::ExitBackupFiles& files, const QString& password)
    {
        return compacted ? mainwin::compactWorkSetToBackup(files, password)
                         : mainwin::copyWorkSetToBackup(files, password);
    }

    // A program folder with bak/ holding an older copy of the work set, and
    // a customer added to the work set since.
    struct Setup {
        testenv::ProgramFolder folder;
        mainwin::ExitBackupFiles files = mainwin::exitBackupFiles(folder.path());
        QByteArray old;

        Setup()
        {
            QDir().mkpath(folder.file(QStringLiteral("bak")));
            QFile::copy(files.workSet, files.backup);
            old = readBytes(files.backup);
            auto conn = folder.open();
            QVERIFY(db::insertRow(*conn, QStringLiteral("company"), {{QStringLiteral("KH_NO"), QStringLiteral("NEW")}}));
        }

        qint64 newCustomersInBackup() const
        {
            db::Database conn;
            if (!conn.open(files.backup, testKey()))
                return -1;
            return conn.scalar(QStringLiteral("SELECT count(*) FROM company WHERE KH_NO = 'NEW'"))->toLongLong();
        }
    };

private slots:
    void paths()
    {
        const mainwin::ExitBackupFiles files = mainwin::exitBackupFiles(QStringLiteral("/opt/keln"));
        QCOMPARE(files.workSet, QStringLiteral("/opt/keln/zelmo/keln.kld"));
        QCOMPARE(files.backup, QStringLiteral("/opt/keln/bak/keln.kld"));
        QCOMPARE(files.tempFolder, QStringLiteral("/opt/keln"));
    }

    void aReadOnlyCopyIsReplaced_data() { bothWays(); }
    void aReadOnlyCopyIsReplaced()
    {
        QFETCH(bool, compacted);
        Setup s;
        QVERIFY(QFile::setPermissions(s.files.backup, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        const db::Status status = make(compacted, s.files, testKey());
        QVERIFY2(status.ok(), qPrintable(status.message()));
        QCOMPARE(s.newCustomersInBackup(), 1);
        QVERIFY(tempFiles(s.folder).isEmpty());
    }

    // A work set that does not open with the password given (another key)
    // makes no copy: the old one stays, nothing is left behind.
    void aCopyThatDoesNotOpenIsNotPutInPlace_data() { bothWays(); }
    void aCopyThatDoesNotOpenIsNotPutInPlace()
    {
        QFETCH(bool, compacted);
        Setup s;
        const db::Status status = make(compacted, s.files, QStringLiteral("another key"));
        QVERIFY(!status.ok());
        QVERIFY(!status.message().isEmpty());
        QCOMPARE(readBytes(s.files.backup), s.old);
        QVERIFY(tempFiles(s.folder).isEmpty());
    }

    // A work set emptied to 0 bytes, or a database without the system's
    // tables in its place, is never copied over a good backup.
    void whatIsNoWorkSetIsNotCopied_data()
    {
        QTest::addColumn<bool>("compacted");
        QTest::addColumn<QString>("workSet");
        QTest::addColumn<QString>("told");
        for (const bool compacted : {false, true}) {
            const char* way = compacted ? "compacted copy" : "first copy";
            QTest::addRow("%s, empty file", way) << compacted << "empty" << "空文件";
            QTest::addRow("%s, no tables", way) << compacted << "no tables" << "缺少表";
        }
    }
    void whatIsNoWorkSetIsNotCopied()
    {
        QFETCH(bool, compacted);
        QFETCH(QString, workSet);
        QFETCH(QString, told);
        Setup s;
        if (workSet == QLatin1String("empty")) {
            QVERIFY(writeBytes(s.files.workSet, {}));
        } else {
            QVERIFY(QFile::remove(s.files.workSet));
            db::Database other;
            QVERIFY(other.open(s.files.workSet, testKey(), db::Database::OpenMode::CreateIfMissing));
            QVERIFY(other.execScript(QStringLiteral("CREATE TABLE notes (x)")));
        }
        const QByteArray work = readBytes(s.files.workSet);
        const db::Status status = make(compacted, s.files, testKey());
        QVERIFY(!status.ok());
        QVERIFY2(status.message().contains(told), qPrintable(status.message()));
        QCOMPARE(readBytes(s.files.backup), s.old);
        QCOMPARE(readBytes(s.files.workSet), work);
        QVERIFY(tempFiles(s.folder).isEmpty());
    }

    // What a backup or compaction that was stopped halfway left behind does
    // not hold up the next backup, which clears it away.
    void leftoversOfStoppedRunsAreCleared_data() { bothWays(); }
    void leftoversOfStoppedRunsAreCleared()
    {
        QFETCH(bool, compacted);
        Setup s;
        QVERIFY(writeBytes(s.folder.file(QStringLiteral("Tmp.dat")), "left over by an older run"));
        QVERIFY(writeBytes(s.folder.file(QStringLiteral("Tmp-0a1b2c3d.dat")), "left over by a stopped run"));
        const db::Status status = make(compacted, s.files, testKey());
        QVERIFY2(status.ok(), qPrintable(status.message()));
        QCOMPARE(s.newCustomersInBackup(), 1);
        QVERIFY(tempFiles(s.folder).isEmpty());
    }

    void aMissingWorkSetLeavesTheCopy_data() { bothWays(); }
    void aMissingWorkSetLeavesTheCopy()
    {
        QFETCH(bool, compacted);
        Setup s;
        QVERIFY(QFile::remove(s.files.workSet));
        const db::Status status = make(compacted, s.files, testKey());
        QVERIFY(!status.ok());
        QVERIFY(status.message().contains(QDir::toNativeSeparators(s.files.workSet)));
        QCOMPARE(readBytes(s.files.backup), s.old);
    }

    // The compacted copy holds every row and is keyed like the work set.
    void theCompactedCopyIsWholeAndKeyed()
    {
        Setup s;
        {
            auto conn = s.folder.open();
            for (int i = 0; i < 200; ++i)
                QVERIFY(db::insertRow(*conn, QStringLiteral("LDKH"), {{QStringLiteral("DH"), QString::number(i)}}));
            QVERIFY(conn->exec(QStringLiteral("DELETE FROM LDKH WHERE DH <> '7'")));
        }
        QVERIFY(mainwin::compactWorkSetToBackup(s.files, testKey()));
        QVERIFY(QFileInfo(s.files.backup).size() <= QFileInfo(s.files.workSet).size());
        db::Database copy;
        QVERIFY(!copy.open(s.files.backup, QString()));
        QVERIFY(copy.open(s.files.backup, testKey()));
        auto work = s.folder.open();
        const QStringList tables = {"company", "LDKH", "sys_user", "DriveInfo", "JSQ"};
        for (const QString& table : tables) {
            const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(table);
            QCOMPARE(copy.scalar(count)->toLongLong(), work->scalar(count)->toLongLong());
        }
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
