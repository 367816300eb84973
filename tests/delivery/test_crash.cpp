// A closing cut short by the end of its process: this program starts
// itself again as a child that closes an order and stops at a named point
// inside the closing's transaction (or just after its commit); the child
// is killed there, and the data set must hold all of the closing or none.
#include "delivery/closing.h"
#include "deliverytest.h"

#include <QProcess>
#include <QtTest>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

const char kChildFlag[] = "--closing-child";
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

} // namespace

class TestCrash : public QObject {
    Q_OBJECT

    deliverytest::Program m_p;

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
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
};

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return runChild(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    TestCrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash.moc"
