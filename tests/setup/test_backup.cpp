// The backup window: a keyed, compacted copy in bak, and the restore from
// it with its progress, which replaces nothing unless the copy is sound and
// no other station is using the work set.
#include "../app/apptest.h"
#include "app/forms.h"
#include "app/login.h"
#include "app/module1.h"
#include "db/database.h"
#include "db/filelocks.h"
#include "db/schema.h"
#include "db/writer.h"
#include "mainstandin.h"
#include "platform/msgbox.h"
#include "setup/frmbackup.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

using platform::MsgBoxHook::last;

QString testKey()
{
    return QString::fromUtf8(testenv::kTestPassword);
}

using testenv::readBytes;
using testenv::writeBytes;

// The customer numbers in a data set file; "unreadable" when it does not
// open with the test password.
QString customers(const QString& file)
{
    db::Database conn;
    if (!conn.open(file, testKey()))
        return QStringLiteral("unreadable");
    auto rows = conn.query(QStringLiteral("SELECT KH_NO FROM company WHERE KH_ID <> 1 ORDER BY KH_ID"));
    if (!rows)
        return QStringLiteral("unreadable");
    QStringList numbers;
    for (const db::Row& r : *rows)
        numbers.append(r.text(u"KH_NO"));
    return numbers.join(QLatin1Char(','));
}

const QString kRestoreQuestion =
    QStringLiteral("系统将恢复到你上次备份的状态，如果最新的数据没备份的，将丢失部分数据，真要继续吗？");

} // namespace

class BackupWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;
    std::unique_ptr<MainStandIn> mainWindow;
    QList<int> progress;

    QString bak() { return home->file(QStringLiteral("bak/keln.kld")); }
    // The work sets that restores kept.
    QStringList keptFiles()
    {
        const QDir data(home->file(QStringLiteral("zelmo")));
        QStringList files;
        for (const QString& name : data.entryList({QStringLiteral("keln.*.replaced.kld")}, QDir::Files))
            files.append(data.filePath(name));
        return files;
    }
    // The temporary files left in the program folder.
    QStringList tempFiles() { return QDir(home->path()).entryList({QStringLiteral("Tmp*")}, QDir::Files); }

    void addCustomer(const QString& number)
    {
        auto conn = home->open();
        QVERIFY(db::insertRow(*conn, QStringLiteral("company"), {{QStringLiteral("KH_NO"), number}}));
    }

    frmbackup* openWindow()
    {
        auto* w = app::forms::show<frmbackup>();
        connect(w->ProgressBar2, &QProgressBar::valueChanged, this, [this](int value) { progress.append(value); });
        return w;
    }

    void backUp(frmbackup* w)
    {
        w->command1->click();
        QCOMPARE(last().prompt, QStringLiteral("数据库备份成功完成!"));
        QCOMPARE(last().style, int(platform::vbInformation | platform::vbOKOnly));
        QCOMPARE(last().title, QStringLiteral("数据备份"));
    }

private slots:
    void init()
    {
        home = apptest::startProgram();
        mainWindow = std::make_unique<MainStandIn>();
        progress.clear();
        app::shared().ConnStr = home->connStr();
        QVERIFY(QDir().mkpath(home->file(QStringLiteral("bak"))));
    }

    void cleanup()
    {
        db::Database::setOpenBusyTimeout(0);
        mainWindow.reset();
        apptest::endProgram(home);
    }

    // Back up, go on working, restore: the work set is the backup copy again,
    // byte for byte, and the bar went through every step. In workstation
    // mode the server's file is left alone.
    void backupAndRestoreRoundTrip()
    {
        const QString server = home->file(QStringLiteral("server/keln.kld"));
        QVERIFY(QDir().mkpath(QFileInfo(server).path()));
        QVERIFY(QFile::copy(home->workSet(), server));
        app::shared().ConnStr = app::connStrFor(server);
        app::shared().Conn = home->open();  // a connection left open by another window

        addCustomer(QStringLiteral("A"));
        frmbackup* w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Nimbrel"));
        QVERIFY(!w->ProgressBar2->isVisible());
        backUp(w);
        QVERIFY(!app::shared().Conn);
        QCOMPARE(customers(bak()), QStringLiteral("A"));
        db::Database unkeyed;
        QVERIFY(!unkeyed.open(bak(), QString()));  // keyed like the work set
        QVERIFY(tempFiles().isEmpty());

        addCustomer(QStringLiteral("B"));
        const QByteArray serverBefore = readBytes(server);
        progress.clear();
        w->command3->click();
        QCOMPARE(platform::MsgBoxHook::shown().at(platform::MsgBoxHook::count() - 2).prompt, kRestoreQuestion);
        QCOMPARE(platform::MsgBoxHook::shown().at(platform::MsgBoxHook::count() - 2).style, int(platform::vbOKCancel));
        // Followed by where the work set it replaced was kept.
        QVERIFY2(last().prompt.startsWith(QStringLiteral("数据库恢复成功完成!\n恢复前的数据库已另存为 ")),
                 qPrintable(last().prompt));
        QCOMPARE(w->ProgressBar2->maximum(), 6);
        QCOMPARE(progress, (QList<int>{1, 2, 3, 4, 5, 6, 0}));
        QVERIFY(w->ProgressBar2->isVisible());

        QCOMPARE(customers(home->workSet()), QStringLiteral("A"));
        QCOMPARE(readBytes(home->workSet()), readBytes(bak()));
        QCOMPARE(readBytes(server), serverBefore);
        QCOMPARE(mainWindow->loads, (QStringList{"customers", "calls", "orders", "cash"}));
    }

    // The second backup replaces the first; a temporary file left by an
    // interrupted run never becomes the copy, nor holds the backup up.
    void laterBackupsReplaceTheCopy()
    {
        frmbackup* w = openWindow();
        addCustomer(QStringLiteral("A"));
        backUp(w);
        QVERIFY(writeBytes(home->file(QStringLiteral("Tmp.dat")), QByteArray("left over from an interrupted run")));
        addCustomer(QStringLiteral("B"));
        backUp(w);
        QCOMPARE(customers(bak()), QStringLiteral("A,B"));
        QVERIFY(tempFiles().isEmpty());
    }

    // A failed backup says what failed and leaves the previous copy.
    void failedBackups_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("told");
        QTest::newRow("no bak folder") << "bak" << "备份文件夹";
        QTest::newRow("no work set") << "work set" << "不存在";
        QTest::newRow("empty work set") << "empty" << "空文件";
    }
    void failedBackups()
    {
        QFETCH(QString, broken);
        QFETCH(QString, told);
        frmbackup* w = openWindow();
        if (broken == QLatin1String("bak")) {
            QVERIFY(QDir(home->file(QStringLiteral("bak"))).removeRecursively());
        } else {
            backUp(w);
            if (broken == QLatin1String("empty"))
                QVERIFY(writeBytes(home->workSet(), {}));
            else
                QVERIFY(QFile::remove(home->workSet()));
        }
        const QByteArray old = readBytes(bak());
        w->command1->click();
        QVERIFY2(last().prompt.startsWith(QStringLiteral("数据库备份失败")), qPrintable(last().prompt));
        QVERIFY2(last().prompt.contains(told), qPrintable(last().prompt));
        QCOMPARE(readBytes(bak()), old);
        QCOMPARE(QFileInfo::exists(home->file(QStringLiteral("bak"))), broken != QLatin1String("bak"));
    }

    void cancelledRestoreChangesNothing()
    {
        frmbackup* w = openWindow();
        backUp(w);
        addCustomer(QStringLiteral("B"));
        const QByteArray before = readBytes(home->workSet());
        platform::MsgBoxHook::clear();
        platform::MsgBoxHook::queueAnswer(platform::vbCancel);
        w->command3->click();
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(last().prompt, kRestoreQuestion);
        QVERIFY(w->ProgressBar2->isVisible());
        QVERIFY(progress.isEmpty());
        QCOMPARE(readBytes(home->workSet()), before);
    }

    // A copy that is missing, empty, keyed otherwise or damaged is never
    // put in place: the work set stays as it was, and the operator is told.
    void unsoundCopiesAreRefused_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("told");
        QTest::newRow("missing") << "missing" << "没有找到备份文件";
        QTest::newRow("empty") << "empty" << "空文件";
        QTest::newRow("other key") << "other key" << "别的密码";
        QTest::newRow("damaged") << "damaged" << "已损坏";
        QTest::newRow("damaged at its start") << "damaged start" << "已损坏";
        QTest::newRow("not a database") << "text" << "备份文件不能使用";
        QTest::newRow("without the system's tables") << "no tables" << "缺少表";
    }
    void unsoundCopiesAreRefused()
    {
        QFETCH(QString, copy);
        QFETCH(QString, told);
        if (copy == QLatin1String("other key")) {
            QVERIFY(db::createDataSet(bak(), QStringLiteral("another key"), db::DataFile::WorkSet));
        } else if (copy == QLatin1String("damaged")) {
            // A sound file with pages overwritten past its first one.
            QByteArray bytes = readBytes(home->workSet());
            QVERIFY(bytes.size() > 3 * 4096);
            bytes.replace(4096, 4096 * 2, QByteArray(4096 * 2, '\x5a'));
            QVERIFY(writeBytes(bak(), bytes));
        } else if (copy == QLatin1String("damaged start")) {
            // The first page overwritten past its salt: the password still
            // fits every other page.
            QByteArray bytes = readBytes(home->workSet());
            bytes.replace(16, 1000, QByteArray(1000, '\x5a'));
            QVERIFY(writeBytes(bak(), bytes));
        } else if (copy == QLatin1String("no tables")) {
            db::Database other;
            QVERIFY(other.open(bak(), testKey(), db::Database::OpenMode::CreateIfMissing));
            QVERIFY(other.execScript(QStringLiteral("CREATE TABLE notes (x)")));
        } else if (copy == QLatin1String("empty")) {
            QVERIFY(writeBytes(bak(), {}));
        } else if (copy == QLatin1String("text")) {
            QVERIFY(writeBytes(bak(), QByteArray(8192, 'x')));
        }
        addCustomer(QStringLiteral("A"));
        const QByteArray before = readBytes(home->workSet());
        frmbackup* w = openWindow();
        w->command3->click();
        QVERIFY2(last().prompt.startsWith(QStringLiteral("数据库恢复失败，数据库未改动")), qPrintable(last().prompt));
        QVERIFY2(last().prompt.contains(told), qPrintable(last().prompt));
        // A damaged copy is never taken for one keyed otherwise.
        if (copy.startsWith(QLatin1String("damaged")))
            QVERIFY2(!last().prompt.contains(QStringLiteral("无法用数据库密码打开")), qPrintable(last().prompt));
        QCOMPARE(readBytes(home->workSet()), before);
        QCOMPARE(w->ProgressBar2->value(), 0);
        QVERIFY(!progress.contains(6));
    }

    // While another station has the work set open (reading, writing, or
    // only logged in) the restore waits, then gives up without touching it.
    void aWorkSetInUseIsNotReplaced_data()
    {
        QTest::addColumn<QString>("use");
        QTest::newRow("reading") << "BEGIN; SELECT count(*) FROM company;";
        QTest::newRow("writing") << "BEGIN IMMEDIATE; INSERT INTO PQ (pq) VALUES ('x');";
        QTest::newRow("locked whole") << "BEGIN EXCLUSIVE;";
        QTest::newRow("open between two actions") << "";
    }
    void aWorkSetInUseIsNotReplaced()
    {
        QFETCH(QString, use);
        frmbackup* w = openWindow();
        backUp(w);
        addCustomer(QStringLiteral("B"));
        auto other = home->open();
        if (!use.isEmpty())
            QVERIFY(other->execScript(use));
        db::Database::setOpenBusyTimeout(200);
        w->command3->click();
        QVERIFY2(last().prompt.contains(QStringLiteral("正被其他工作站或程序使用")), qPrintable(last().prompt));
        if (!use.isEmpty())
            QVERIFY(other->rollback());
        other.reset();
        QCOMPARE(customers(home->workSet()), QStringLiteral("B"));
    }

    // A work set that no longer opens is what the restore is for.
    void aDamagedWorkSetIsRestored()
    {
        frmbackup* w = openWindow();
        addCustomer(QStringLiteral("A"));
        backUp(w);
        const QByteArray damaged(8192, 'x');
        QVERIFY(writeBytes(home->workSet(), damaged));
        w->command3->click();
        QVERIFY2(last().prompt.startsWith(QStringLiteral("数据库恢复成功完成!")), qPrintable(last().prompt));
        QCOMPARE(customers(home->workSet()), QStringLiteral("A"));
        // What it replaced is still there to look into.
        const QStringList kept = keptFiles();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readBytes(kept.first()), damaged);
    }

    // Each restore keeps the work set it replaces beside it, under a name
    // that says when, and names it; two in a row keep both.
    void restoresKeepWhatTheyReplace()
    {
        frmbackup* w = openWindow();
        backUp(w);
        QStringList kept;
        QList<QByteArray> replaced;
        for (const QString& number : {QStringLiteral("B"), QStringLiteral("C")}) {
            addCustomer(number);
            replaced.append(readBytes(home->workSet()));
            w->command3->click();
            QStringList added = keptFiles();
            for (const QString& earlier : kept)
                added.removeOne(earlier);
            QCOMPARE(added.size(), 1);
            kept.append(added.first());
            QCOMPARE(last().prompt, QStringLiteral("数据库恢复成功完成!\n恢复前的数据库已另存为 %1")
                                        .arg(QDir::toNativeSeparators(kept.last())));
            QCOMPARE(QFileInfo(kept.last()).absolutePath(), QFileInfo(home->workSet()).absolutePath());
            QVERIFY2(QFileInfo(kept.last()).fileName().startsWith(
                         QStringLiteral("keln.") + QDate::currentDate().toString(u"yyyyMMdd")),
                     qPrintable(kept.last()));
            QCOMPARE(readBytes(home->workSet()), readBytes(bak()));
        }
        QCOMPARE(readBytes(kept[0]), replaced[0]);
        QCOMPARE(readBytes(kept[1]), replaced[1]);
        QCOMPARE(customers(kept[1]), QStringLiteral("C"));
    }

    void ownLogInLendsItsHoldToTheRestore_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("told");
        QTest::newRow("restored") << "sound" << "数据库恢复成功完成!";
        QTest::newRow("copy refused") << "damaged" << "备份文件不能使用";
        QTest::newRow("another station has it open") << "station" << "正被其他工作站或程序使用";
    }

    // The program's own log-in holds the work set; its restore is not shut
    // out by it, and whatever the restore's end the work set is held again
    // as before: shared with other stations, closed to another program's
    // compaction or restore.
    void ownLogInLendsItsHoldToTheRestore()
    {
        QFETCH(QString, what);
        QFETCH(QString, told);
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("system"), QString(), home->path()),
                 app::login::Outcome::LoggedIn);
        frmbackup* w = openWindow();
        backUp(w);
        addCustomer(QStringLiteral("B"));
        if (what == QLatin1String("damaged")) {
            QByteArray bytes = readBytes(bak());
            bytes.replace(4096, 4096, QByteArray(4096, '\x5a'));
            QVERIFY(writeBytes(bak(), bytes));
        }
        std::unique_ptr<db::Database> station;
        if (what == QLatin1String("station")) {
            station = home->open();
            db::Database::setOpenBusyTimeout(200);
        }
        w->command3->click();
        QVERIFY2(last().prompt.contains(told), qPrintable(last().prompt));
        station.reset();
        QCOMPARE(customers(home->workSet()), what == QLatin1String("sound") ? QString() : QStringLiteral("B"));

        db::UseLock other;
        QVERIFY(db::isBusy(other.acquire(home->workSet(), db::UseLock::Kind::Exclusive, 0).error()));
        db::Database reading;
        QVERIFY(reading.open(home->workSet(), testKey()));
        reading.close();
        app::EndSession();
        QVERIFY(other.acquire(home->workSet(), db::UseLock::Kind::Exclusive, 0));
    }
};

QTEST_MAIN(BackupWindowTest)
#include "test_backup.moc"
