// Who has a data set open: the use lock that every connection holds and the
// hold of a compaction or a restore; the temporary files of runs and what
// stopped runs leave behind; what a copy that runs out of disk says.
#include "db/compact.h"
#include "db/database.h"
#include "db/filelocks.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cerrno>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>

namespace {

const QString kKey = QString::fromUtf8(testenv::kTestPassword);
const char kChildSwitch[] = "--child";

using Kind = db::UseLock::Kind;

using testenv::readBytes;
using testenv::writeBytes;

qint64 customers(db::Database& conn)
{
    return conn.scalar(QStringLiteral("SELECT count(*) FROM company"))->toLongLong();
}

// The child's jobs, each in a process of its own.
//   hold-run-file <folder>: makes a temporary file of a run, tells its
//     path and keeps it until killed.
//   copy <limit> <bytes|export> <source> <target>: copies under a limit
//     on the size of any file it writes and tells the error.
//   full-disk <source> <folder>: mounts a disk of 256 KB at the folder (in a
//     mount space of its own) and copies there both ways, telling each error.
db::Status copyTo(const QString& kind, const QString& source, const QString& target)
{
    if (kind == QLatin1String("bytes"))
        return db::replaceWithCopy(source, target, true);
    db::Database conn;
    db::Status s = conn.open(source, qEnvironmentVariable("KELN_DB_PASSWORD"));
    if (s)
        s = db::exportCheckedCopy(conn, target, qEnvironmentVariable("KELN_DB_PASSWORD"));
    return s;
}

int runChild(const QStringList& args)
{
    if (args.value(0) == QLatin1String("hold-run-file")) {
        db::RunFile run;
        if (!run.create(args.value(1)))
            return 2;
        std::printf("%s\n", qPrintable(run.path()));
        std::fflush(stdout);
        QThread::sleep(60);
        return 0;
    }
    if (args.value(0) == QLatin1String("copy")) {
        const rlim_t limit = args.value(1).toULongLong();
        const struct rlimit size {limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
            return 2;
        // The write then fails with its error instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const db::Status s = copyTo(args.value(2), args.value(3), args.value(4));
        std::printf("%s\n", s ? "ok" : qPrintable(s.message()));
        std::fflush(stdout);
        return 0;
    }
    if (args.value(0) == QLatin1String("full-disk")) {
        const QByteArray folder = QFile::encodeName(args.value(2));
        if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=256k") != 0)
            return 4;
        for (const char* kind : {"bytes", "export"}) {
            db::RunFile target;
            db::Status s = target.create(args.value(2));
            if (s)
                s = copyTo(QString::fromLatin1(kind), args.value(1), target.path());
            std::printf("%s: %s\n", kind, s ? "ok" : qPrintable(s.message()));
        }
        std::fflush(stdout);
        return 0;
    }
    return 3;
}

} // namespace

class FileLocksTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { db::Database::setOpenBusyTimeout(0); }

    // Any number of users share a data set; a hold needs it alone and
    // waits only as long as it is told.
    void usersShareAHoldIsAlone()
    {
        testenv::ProgramFolder home;
        const QString workSet = home.workSet();
        QCOMPARE(db::UseLock::lockFileOf(workSet), workSet + QStringLiteral(".lock"));

        // A data set that every user of the office may write.
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY(QFile::setPermissions(workSet, everyone));

        db::UseLock first;
        db::UseLock second;
        QVERIFY(first.acquire(workSet, Kind::Shared, 0));
        QVERIFY(second.acquire(workSet, Kind::Shared, 0));
        // Made with the data set's rights, so that any of them may hold it.
        QCOMPARE(QFileInfo(workSet + QStringLiteral(".lock")).permissions() & everyone, everyone);

        db::UseLock hold;
        QElapsedTimer waited;
        waited.start();
        const db::Status refused = hold.acquire(workSet, Kind::Exclusive, 150);
        QVERIFY(!refused);
        QVERIFY(db::isBusy(refused.error()));
        QVERIFY(waited.elapsed() >= 140);
        QVERIFY(!hold.holdsExclusive(workSet));

        first.release();
        QVERIFY(!hold.acquire(workSet, Kind::Exclusive, 0));
        second.release();
        QVERIFY(hold.acquire(workSet, Kind::Exclusive, 0));
        QVERIFY(hold.holdsExclusive(workSet));
        QVERIFY(!hold.holdsExclusive(home.practiceSet()));

        // While it is held, neither a user nor another hold gets in.
        QVERIFY(db::isBusy(first.acquire(workSet, Kind::Shared, 0).error()));
        QVERIFY(db::isBusy(second.acquire(workSet, Kind::Exclusive, 0).error()));
        // Another data set in the same folder is not concerned.
        QVERIFY(first.acquire(home.practiceSet(), Kind::Exclusive, 0));
        hold.release();
        QVERIFY(second.acquire(workSet, Kind::Shared, 0));
        // The lock file stays for the next program.
        QVERIFY(QFileInfo::exists(workSet + QStringLiteral(".lock")));
    }

    // A station's own hold is taken further to hold the data set alone and
    // given back, in place: a refused change keeps what it held.
    void aHoldChangesItsKindInPlace()
    {
        testenv::ProgramFolder home;
        const QString workSet = home.workSet();
        db::UseLock session;
        db::UseLock other;
        QVERIFY(session.acquire(workSet, Kind::Shared, 0));
        QVERIFY(session.holds(workSet));
        QVERIFY(!session.holds(home.practiceSet()));
        QVERIFY(other.acquire(workSet, Kind::Shared, 0));

        QVERIFY(db::isBusy(session.change(Kind::Exclusive, 50).error()));
        QVERIFY(!session.holdsExclusive(workSet));
        other.release();
        QVERIFY(db::isBusy(other.acquire(workSet, Kind::Exclusive, 0).error()));

        QVERIFY(session.change(Kind::Exclusive, 0));
        QVERIFY(session.holdsExclusive(workSet));
        QVERIFY(db::isBusy(other.acquire(workSet, Kind::Shared, 0).error()));

        QVERIFY(session.change(Kind::Shared, 0));
        QVERIFY(session.holds(workSet));
        QVERIFY(other.acquire(workSet, Kind::Shared, 0));
        other.release();
        QVERIFY(db::isBusy(other.acquire(workSet, Kind::Exclusive, 0).error()));
        session.release();
        QVERIFY(!session.change(Kind::Exclusive, 0));
        QVERIFY(other.acquire(workSet, Kind::Exclusive, 0));
    }

    // An open connection holds the data set; a connection to a private
    // copy does not, and one opened under the hold needs the hold.
    void connectionsHoldTheirDataSet()
    {
        testenv::ProgramFolder home;
        db::UseLock hold;
        {
            auto conn = home.open();
            QVERIFY(!hold.acquire(home.workSet(), Kind::Exclusive, 0));
        }
        {
            db::Database copy;
            QVERIFY(copy.open(home.workSet(), kKey, db::Database::OpenMode::ExistingOnly, db::Database::Sharing::Private));
            QVERIFY(hold.acquire(home.workSet(), Kind::Exclusive, 0));
        }
        db::Database under;
        QVERIFY(under.open(home.workSet(), kKey, hold));
        QCOMPARE(customers(under), 1);
        under.close();
        db::UseLock other;
        QVERIFY(!under.open(home.practiceSet(), kKey, hold));
        QVERIFY(!under.open(home.workSet(), kKey, other));
    }

    // A station that opens the data set while it is held waits, then opens
    // the file put in place meanwhile, never the one that was replaced; one
    // that waits longer than its limit is told the data set is busy.
    void anOpenWaitsForTheHoldAndFindsTheNewFile()
    {
        testenv::ProgramFolder home;
        const QString replacement = home.file(QStringLiteral("new.kld"));
        QVERIFY(QFile::copy(home.workSet(), replacement));
        {
            db::Database conn;
            QVERIFY(conn.open(replacement, kKey));
            QVERIFY(conn.exec(QStringLiteral("INSERT INTO company (KH_NO) VALUES ('NEW')")));
        }
        db::UseLock hold;
        QVERIFY(hold.acquire(home.workSet(), Kind::Exclusive, 0));

        db::Database::setOpenBusyTimeout(100);
        db::Database told;
        const db::Status busy = told.open(home.workSet(), kKey);
        QVERIFY(!busy);
        QVERIFY(db::isBusy(busy.error()));
        QVERIFY2(busy.message().contains(QStringLiteral("正在压缩或恢复")), qPrintable(busy.message()));

        db::Database::setOpenBusyTimeout(0);
        std::thread maintenance([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            (void)db::replaceWithCopy(replacement, home.workSet(), true);
            hold.release();
        });
        QElapsedTimer waited;
        waited.start();
        db::Database conn;
        const db::Status opened = conn.open(home.workSet(), kKey);
        const qint64 elapsed = waited.elapsed();
        maintenance.join();
        QVERIFY2(opened, qPrintable(opened.message()));
        QVERIFY(elapsed >= 250);
        QCOMPARE(customers(conn), 2);
    }

    void runFilesHaveNamesOfTheirOwn()
    {
        testenv::ProgramFolder home(false);
        db::RunFile first;
        db::RunFile second;
        QVERIFY(first.create(home.path()));
        QVERIFY(second.create(home.path()));
        QVERIFY(first.path() != second.path());
        for (const db::RunFile* run : {&first, &second}) {
            QVERIFY(QFileInfo(run->path()).isFile());
            QCOMPARE(QFileInfo(run->path()).dir().absolutePath(), QDir(home.path()).absolutePath());
            QVERIFY(QFileInfo(run->path()).fileName().startsWith(QStringLiteral("Tmp-")));
        }
        // Neither is a leftover while its run lasts.
        QVERIFY(db::leftoverRunFiles(home.path()).isEmpty());
        db::removeLeftoverRunFiles(home.path());
        QVERIFY(QFileInfo::exists(first.path()));

        const QString path = first.path();
        QVERIFY(writeBytes(path + QStringLiteral("-journal"), "journal of the copy"));
        first.remove();
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        QVERIFY(QFileInfo::exists(second.path()));
    }

    // A temporary file that another program's run holds is never taken for
    // a leftover; once that program is killed, it is one.
    void leftoversAreTheFilesNoRunHolds()
    {
        testenv::ProgramFolder home(false);
        const QString oldName = home.file(QStringLiteral("Tmp.dat"));
        const QString stopped = home.file(QStringLiteral("Tmp-abcd1234.dat"));
        const QString unrelated = home.file(QStringLiteral("Other.dat"));
        for (const QString& file : {oldName, stopped, unrelated})
            QVERIFY(writeBytes(file, "left behind"));

        QProcess run;
        run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildSwitch), QStringLiteral("hold-run-file"),
                                                          home.path()});
        QVERIFY(run.waitForStarted());
        QVERIFY(run.waitForReadyRead(20000));
        const QString held = QString::fromLocal8Bit(run.readLine()).trimmed();
        QVERIFY(QFileInfo::exists(held));

        QStringList leftovers = db::leftoverRunFiles(home.path());
        leftovers.sort();
        QCOMPARE(leftovers, (QStringList{stopped, oldName}));
        db::removeLeftoverRunFiles(home.path());
        QVERIFY(!QFileInfo::exists(oldName));
        QVERIFY(!QFileInfo::exists(stopped));
        QVERIFY(QFileInfo::exists(unrelated));
        QVERIFY(QFileInfo::exists(held));

        run.kill();
        QVERIFY(run.waitForFinished());
        QCOMPARE(db::leftoverRunFiles(home.path()), QStringList{held});
        db::removeLeftoverRunFiles(home.path());
        QVERIFY(!QFileInfo::exists(held));
    }

    void diskErrorsInWords_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("no space") << ENOSPC << "磁盘已满";
        QTest::newRow("quota") << EDQUOT << "磁盘已满";
        QTest::newRow("file size limit") << EFBIG << "文件超出了磁盘或系统允许的大小";
        QTest::newRow("read-only disk") << EROFS << "磁盘只能读，不能写";
        QTest::newRow("no right") << EACCES << "没有权限";
    }
    void diskErrorsInWords()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        QCOMPARE(db::ioErrorText(error), text);
    }

    // A device that is always full: the copy's own write meets the error.
    void aCopyOntoAFullDiskSaysSo()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
        testenv::ProgramFolder home;
        auto conn = home.open();
        const db::Status s = db::copyOpenDataSet(*conn, QStringLiteral("/dev/full"), db::CopyTarget::InPlace);
        QVERIFY(!s);
        QCOMPARE(s.message(), QStringLiteral("无法写入文件 /dev/full：磁盘已满"));
    }

    // A disk of its own, 256 KB, filled by both kinds of copy. It takes a
    // mount space of the test's own, which not every system grants.
    void aCopyThatFillsTheDiskSaysTheDiskIsFull()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("no unshare here to mount a small disk");
        testenv::ProgramFolder home;
        {
            auto conn = home.open();
            QVERIFY(conn->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                              "INSERT INTO LDKH (DH, DESCRIPT) SELECT i, hex(randomblob(100)) FROM n")));
        }
        const QString small = home.file(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        QProcess copy;
        copy.start(unshare, {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                             QCoreApplication::applicationFilePath(), QString::fromLatin1(kChildSwitch),
                             QStringLiteral("full-disk"), home.workSet(), small});
        QVERIFY(copy.waitForFinished(20000));
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        if (copy.exitCode() != 0)
            QSKIP("a small disk cannot be mounted here");
        const QStringList said = QString::fromUtf8(copy.readAllStandardOutput()).trimmed().split(u'\n');
        QCOMPARE(said.size(), 2);
        for (const QString& line : said)
            QVERIFY2(line.contains(QStringLiteral("磁盘已满")), qPrintable(line));
    }

    // A copy that runs out of room halfway (here: past the size a process
    // may write) says why, and leaves the file it was to replace, and no
    // half-written file beside it.
    void aCopyCutShortLeavesTheTarget_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("byte copy") << "bytes" << "文件超出了磁盘或系统允许的大小";
        QTest::newRow("engine's copy") << "export" << "无法写入磁盘";
    }
    void aCopyCutShortLeavesTheTarget()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        testenv::ProgramFolder home;
        {
            auto conn = home.open();
            QVERIFY(conn->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                              "INSERT INTO LDKH (DH, DESCRIPT) SELECT i, hex(randomblob(100)) FROM n")));
        }
        QVERIFY(QFileInfo(home.workSet()).size() > 256 * 1024);
        const QString target = home.file(QStringLiteral("bak.kld"));
        QVERIFY(writeBytes(target, kind == QLatin1String("bytes") ? QByteArray("the good copy") : QByteArray()));
        const QByteArray before = readBytes(target);

        QProcess copy;
        copy.start(QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(kChildSwitch), QStringLiteral("copy"), QString::number(128 * 1024 + 100), kind,
                    home.workSet(), target});
        QVERIFY(copy.waitForFinished(20000));
        const QString said = QString::fromUtf8(copy.readAllStandardOutput()).trimmed();
        QVERIFY2(said.contains(told), qPrintable(said + QString::fromLocal8Bit(copy.readAllStandardError())));
        QVERIFY2(!said.contains(QStringLiteral("Unknown error")), qPrintable(said));
        if (kind == QLatin1String("bytes")) {
            QCOMPARE(readBytes(target), before);
            QCOMPARE(QDir(home.path()).entryList({QStringLiteral("bak.kld*")}, QDir::Files), QStringList{"bak.kld"});
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kChildSwitch) == 0)
        return runChild(app.arguments().mid(2));
    FileLocksTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_filelocks.moc"
