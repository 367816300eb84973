// Changes cut short by the end of their process: this program starts
// itself again as a child that runs a change and stops at a named point
// inside its transaction (or just after its commit); the child is killed
// there. A closing must then be in the data set whole or not at all; and
// after any change of the books (order save, modify, closing, batch
// closing, return, redate, delete, top-up and its correction and delete,
// cash journal entry, purchase) killed at a write of one of its tables,
// every balance must still be its sum over the stored rows.
#include "delivery/closing.h"
#include "deliverytest.h"
#include "ledgercheck.h"
#include "ledgerworld.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <thread>

namespace {

const char kChildFlag[] = "--closing-child";
const char kLedgerChildFlag[] = "--ledger-child";
constexpr double kRate = 0.5;
const QString kGas = QStringLiteral("15KG液化气");

// The child: closes order `id` of the work set at `path` (one order, or a
// batch of it and the order after it) and stops for good at the `count`-th
// time the closing reaches `step`, after telling the parent.
[[noreturn]] void stopHere()
{
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

int runChild(const QStringList& args)
{
    const QString kind = args.value(0);
    const QString path = args.value(1);
    const qint64 id = args.value(2).toLongLong();
    const QString step = args.value(3);
    const int count = args.value(4).toInt();
    db::Database conn;
    if (!conn.open(path, qEnvironmentVariable("KELN_DB_PASSWORD")))
        return 2;
    int reached = 0;
    delivery::setClosingStepHook([&](QStringView s) {
        if (s == step && ++reached == count)
            stopHere();
    });
    bool done = false;
    if (kind == QLatin1String("single")) {
        delivery::Closing c = deliverytest::closingAsOpened(conn, id);
        c.SK = QStringLiteral("150");
        c.pointsRate = 1;
        done = delivery::closeOrder(conn, c).outcome == delivery::ClosingOutcome::Closed;
    } else {
        done = delivery::closeBatch(conn, {id, id + 1}, 1).closed == 2;
    }
    if (!done)
        return 3;
    if (step == QLatin1String("done"))
        stopHere();
    return 0;
}

// The child of the books: runs the operation `op` (drawn with `seed`) on
// the work set at `path` again and again until one of them writes `table`
// for the `count`-th time, and stops for good inside that write; with the
// table "done" it stops after the first run. A change that never writes
// the table ends the child with 4.
int runLedgerChild(const QStringList& args)
{
    const QString path = args.value(0);
    const QString op = args.value(1);
    const quint32 seed = args.value(2).toUInt();
    const QString table = args.value(3);
    static int count = 0;
    count = args.value(4).toInt();
    db::Database conn;
    if (!conn.open(path, qEnvironmentVariable("KELN_DB_PASSWORD")))
        return 2;
    if (table != QLatin1String("done")) {
        const auto stop = [](sqlite3_context* context, int, sqlite3_value**) {
            if (--count == 0)
                stopHere();
            sqlite3_result_null(context);
        };
        if (sqlite3_create_function(conn.handle(), "keln_stop", 0, SQLITE_UTF8, nullptr, stop, nullptr, nullptr)
            != SQLITE_OK)
            return 2;
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            if (!conn.execScript(QStringLiteral("CREATE TEMP TRIGGER keln_stop_%1 AFTER %1 ON %2 "
                                                "BEGIN SELECT keln_stop(); END")
                                     .arg(QString::fromLatin1(event), table)))
                return 2;
        }
    }
    ledgerworld::Operations ops(conn, seed, kRate);
    ops.takeNoDeposits();
    for (int i = 0; i < 100; ++i) {
        ops.run(op);
        if (!ops.failure.isEmpty())
            return 3;
        if (table == QLatin1String("done"))
            stopHere();
    }
    return 4;
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT

    deliverytest::Program m_p;
    std::unique_ptr<testenv::ProgramFolder> m_office;
    ledgercheck::Books m_books;

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase()
    {
        m_office.reset();
        m_p.destroy();
    }
    void init()
    {
        m_p.start();
        m_p.addProduct(kGas, 50, 10, QStringLiteral("1"));
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("月结"), {{QStringLiteral("KH_QK"), 100}});
    }
    void cleanup() { m_p.finish(); }

    void aKilledClosingLeavesAllOrNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("count");
        // Orders closed when the child is killed, and their customer's
        // arrears then.
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QString>("arrears");
        QTest::newRow("one order, after its lines") << "single" << "lines" << 1 << QStringList{"1", "1"} << "100";
        QTest::newRow("one order, after its customer") << "single" << "customer" << 1 << QStringList{"1", "1"} << "100";
        QTest::newRow("one order, before its commit") << "single" << "order" << 1 << QStringList{"1", "1"} << "100";
        QTest::newRow("one order, committed") << "single" << "done" << 1 << QStringList{"2", "1"} << "150";
        QTest::newRow("a batch, inside its second order")
            << "batch" << "customer" << 2 << QStringList{"2", "1"} << "300";
    }
    void aKilledClosingLeavesAllOrNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, step);
        QFETCH(int, count);
        QFETCH(QStringList, states);
        QFETCH(QString, arrears);
        const qint64 first = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("月结"),
                                          {{kGas, 100, 2}});
        const qint64 second = m_p.addOrder(QStringLiteral("SH2"), QStringLiteral("0001"), QStringLiteral("月结"),
                                           {{kGas, 100, 1}});
        QCOMPARE(second, first + 1);
        const QStringList before = m_p.snapshot();

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChildFlag), kind, m_p.folder->workSet(), QString::number(first), step,
                     QString::number(count)});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY2(child.waitForReadyRead(20000), qPrintable(child.readAllStandardError()));
        QCOMPARE(child.readAllStandardOutput(), QByteArray("ready\n"));
        child.kill();  // SIGKILL: no clean-up of any kind
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // A fresh connection finds what the killed process left.
        std::unique_ptr<db::Database> after = m_p.folder->open();
        QStringList found;
        for (qint64 id : {first, second})
            found.append(after->scalar(QStringLiteral("SELECT Odstate FROM Sales WHERE Sal_ID = ?"), {id})->toString());
        QCOMPARE(found, states);
        QCOMPARE(QString::number(after->scalar(QStringLiteral("SELECT KH_QK FROM company WHERE KH_NO = '0001'"))->toDouble()),
                 arrears);
        const double kcl = after->scalar(QStringLiteral("SELECT kcl FROM product"))->toDouble();
        if (states.first() == QLatin1String("1")) {
            QCOMPARE(m_p.snapshot(), before);
        } else {
            // The whole of the first closing: its stock and its lines.
            QCOMPARE(kcl, 48.0);
            QCOMPARE(after->scalar(QStringLiteral("SELECT KPS FROM product"))->toDouble(), 12.0);
            QCOMPARE(after->scalar(QStringLiteral("SELECT Hpnum FROM SalesMX WHERE indexflag = 'IFSH1'"))->toDouble(), 2.0);
            QCOMPARE(after->scalar(QStringLiteral("SELECT Hpnum FROM SalesMX WHERE indexflag = 'IFSH2'"))->isNull(), true);
        }
    }

    void aKilledChangeLeavesTheBooksBalanced_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("count");
        // Each change, killed at a write of its rows and at the move of the
        // balances it makes, or after its commit.
        const struct {
            const char* op;
            const char* table;
            int count;
        } cases[] = {
            {"save", "SalesMX", 1},     {"save", "company", 1},   {"save", "done", 0},
            {"modify", "SalesMX", 1},   {"modify", "company", 1}, {"close", "SalesMX", 1},
            {"close", "product", 1},    {"close", "done", 0},     {"batch", "product", 2},
            {"return", "BackstoreMX", 1}, {"return", "company", 1}, {"redate", "SalesMX", 1},
            {"delete", "Sales", 1},     {"delete", "company", 1}, {"topup", "charge", 1},
            {"correct", "company", 2},  {"untopup", "company", 1}, {"journal", "company", 1},
            {"purchase", "product", 1}, {"purchase", "GYS", 1},
        };
        for (const auto& c : cases)
            QTest::addRow("%s, %s %d", c.op, c.table, c.count) << QString::fromLatin1(c.op)
                                                                << QString::fromLatin1(c.table) << c.count;
    }
    void aKilledChangeLeavesTheBooksBalanced()
    {
        QFETCH(QString, op);
        QFETCH(QString, table);
        QFETCH(int, count);
        // An office with orders in every state, top-ups, journal entries
        // and purchases, written once for all the cases; each case works on
        // a copy of it.
        if (!m_office) {
            m_office = std::make_unique<testenv::ProgramFolder>();
            std::unique_ptr<db::Database> conn = m_office->open();
            ledgerworld::populate(*conn);
            m_books.open(*conn, kRate);
            ledgerworld::Operations setup(*conn, 11, kRate, &m_books);
            setup.takeNoDeposits();
            for (int i = 0; i < 6; ++i)
                setup.run(QStringLiteral("save"));
            for (const char* name : {"close", "batch", "topup", "topup", "journal", "purchase", "save", "save"})
                setup.run(QString::fromLatin1(name));
            QVERIFY2(setup.failure.isEmpty(), qPrintable(setup.failure));
            QCOMPARE(m_books.differences(*conn), QStringList());
        }
        const QString copy = QFileInfo(m_office->workSet()).absolutePath() + QStringLiteral("/case.kld");
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
        QVERIFY(QFile::copy(m_office->workSet(), copy));

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kLedgerChildFlag), copy, op, QStringLiteral("29"), table,
                     QString::number(count)});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY2(child.waitForReadyRead(20000),
                 qPrintable(QStringLiteral("the child ended with %1").arg(child.exitCode())));
        QCOMPARE(child.readAllStandardOutput(), QByteArray("ready\n"));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        db::Database after;
        QVERIFY(after.open(copy, qEnvironmentVariable("KELN_DB_PASSWORD")));
        const QStringList off = m_books.differences(after);
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return runChild(app.arguments().mid(2));
    }
    if (argc > 1 && qstrcmp(argv[1], kLedgerChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return runLedgerChild(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    TestCrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash.moc"
