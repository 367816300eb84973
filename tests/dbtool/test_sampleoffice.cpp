// The sample office of a new practice set: something to practise on in
// every list, and written only where nothing of the office's own is.
#include "app/lists.h"
#include "calls/incoming.h"
#include "db/schema.h"
#include "dbtool/generated.h"
#include "dbtool/sampleoffice.h"
#include "fixtures.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace fixtures;

namespace {

const QString kKey = QString::fromUtf8(testenv::kTestPassword);
const QDate kToday(2024, 3, 10);

std::unique_ptr<db::Database> openFile(const QString& path)
{
    auto conn = std::make_unique<db::Database>();
    if (!conn->open(path, kKey))
        qFatal("cannot open %s", qPrintable(path));
    return conn;
}

qint64 ownRows(db::Database& conn)
{
    return count(conn, QStringLiteral("SELECT (SELECT count(*) FROM company WHERE KH_ID <> 1) + "
                                      "(SELECT count(*) FROM Sales) + (SELECT count(*) FROM SalesMX) + "
                                      "(SELECT count(*) FROM product) + (SELECT count(*) FROM YWY)"));
}

} // namespace

class SampleOfficeTest : public QObject {
    Q_OBJECT

private slots:
    void everyListHasSomethingToPractiseOn()
    {
        testenv::ProgramFolder folder;
        auto conn = openFile(folder.practiceSet());
        const db::Result<sample::Office> office = sample::writeSampleOffice(*conn, kToday);
        QVERIFY2(office, qPrintable(office.error().message));

        // Goods with prices and stock, the returnable gas among them.
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM product")), qint64(office->products));
        QVERIFY(office->products >= 5);
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM product WHERE price > 0 AND kcl > 0")),
                 qint64(office->products));
        QVERIFY(count(*conn, QStringLiteral("SELECT count(*) FROM product WHERE isHP = '1' AND KPS > 0")) >= 2);
        // Staff who deliver, and districts.
        QVERIFY(count(*conn, QStringLiteral("SELECT count(*) FROM YWY WHERE SS = -1")) >= 2);
        QVERIFY(count(*conn, QStringLiteral("SELECT count(*) FROM PQ")) >= 3);

        // A few dozen customers, each with an address and a telephone.
        QVERIFY(office->customers >= 24 && office->customers <= 60);
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM company WHERE KH_ID <> 1 AND TRIM(KH_DZ) <> '' "
                                             "AND TRIM(KH_DH) <> ''")),
                 qint64(office->customers));
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(DISTINCT KH_NO) FROM company WHERE KH_ID <> 1")),
                 qint64(office->customers));
        // A ring from the shared number finds two customers (the address
        // chooser), one from any other number finds one.
        const QString findCaller = QStringLiteral("SELECT count(*) FROM company WHERE KH_DH LIKE '%' || ? || '%'");
        QCOMPARE(count(*conn, findCaller, {QString::fromLatin1(sample::kSharedPhone)}), qint64(2));
        const QString other = conn->scalar(QStringLiteral("SELECT KH_DH FROM company WHERE KH_NO = '0010'"))->toString();
        QCOMPARE(count(*conn, findCaller, {other}), qint64(1));
        // One customer with a second address.
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM KH_DZ a JOIN company b ON a.KH_NO = b.KH_NO "
                                             "WHERE a.KH_NO = ?"),
                       {QString::fromLatin1(sample::kCustomerWithTwoAddresses)}),
                 qint64(1));

        // The last three days of orders, in every state, each with its line.
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(DISTINCT substr(Sal_DATE, 1, 10)) FROM Sales")), qint64(3));
        QCOMPARE(count(*conn, QStringLiteral("SELECT min(Sal_DATE) >= '2024-03-08' AND max(Sal_DATE) < '2024-03-11' "
                                             "FROM Sales")),
                 qint64(1));
        for (int state = 0; state <= 2; ++state)
            QVERIFY2(count(*conn, QStringLiteral("SELECT count(*) FROM Sales WHERE Odstate = ?"), {state}) > 0,
                     qPrintable(QString::number(state)));
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM Sales s WHERE EXISTS (SELECT 1 FROM SalesMX m "
                                             "WHERE m.indexflag = s.indexflag AND m.KH_NO = s.KH_NO "
                                             "AND m.unitprice = s.totlemoney)")),
                 qint64(office->orders));
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(DISTINCT indexflag) FROM Sales")), qint64(office->orders));
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(DISTINCT Sal_NO) FROM Sales")), qint64(office->orders));

        // The main window's lists show them: today's orders and every customer.
        const db::Result<app::OrderList> today = app::readOrderList(
            *conn, app::standardOrderSelect(), app::dateRangeParams(kToday, kToday), 0, 0);
        QVERIFY(today);
        const qint64 todays = count(*conn, QStringLiteral("SELECT count(*) FROM Sales WHERE Sal_DATE >= '2024-03-10'"));
        QVERIFY(todays > 0);
        QCOMPARE(qint64(today->rows.rowCount()), todays);
        QVERIFY(today->totals.sales > 0);
        // Today's next order number follows the sample's.
        QCOMPARE(conn->scalar(QStringLiteral("SELECT Today FROM JSQ"))->toString(), QStringLiteral("2024-03-10"));
        QCOMPARE(count(*conn, QStringLiteral("SELECT LSH FROM JSQ")), todays);
    }

    void aSetWithItsOwnDataIsLeftAlone()
    {
        testenv::ProgramFolder folder;
        auto conn = openFile(folder.practiceSet());
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO company (KH_NO, KH_KH) VALUES ('9001', '真实客户')")));
        const qint64 before = ownRows(*conn);
        QVERIFY(!sample::writeSampleOffice(*conn, kToday));
        QCOMPARE(ownRows(*conn), before);
    }

    // The data-set tool writes the sample into a practice set it makes, and
    // only there: the work set starts empty, and a data set that exists is
    // never touched.
    void theToolWritesItIntoANewPracticeSetOnly()
    {
        const QString tool = QDir(qEnvironmentVariable("KELN_PROGRAM_DIR")).filePath(QStringLiteral("keln-mkdata"));
        QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));
        testenv::ProgramFolder folder(false);
        auto run = [&](const QStringList& options) {
            QProcess mkdata;
            mkdata.start(tool, QStringList{QStringLiteral("--home"), folder.path()} + options);
            return mkdata.waitForFinished(60000) && mkdata.exitStatus() == QProcess::NormalExit
                   && mkdata.exitCode() == 0;
        };
        QVERIFY(run({QStringLiteral("--sample-practice-set")}));
        QVERIFY(ownRows(*openFile(folder.practiceSet())) > 0);
        QCOMPARE(ownRows(*openFile(folder.workSet())), qint64(0));

        const QByteArray practice = readAll(folder.practiceSet());
        QVERIFY(run({QStringLiteral("--sample-practice-set")}));
        QCOMPARE(readAll(folder.practiceSet()), practice);

        // Without the option a new practice set is as empty as the work set.
        QVERIFY(QFile::remove(folder.practiceSet()));
        QVERIFY(run({}));
        QCOMPARE(ownRows(*openFile(folder.practiceSet())), qint64(0));
    }

    // The work set of a chosen size: generated customers, orders and their
    // lines, and the phone index built over the customers.
    void theToolWritesAWorkSetOfTheGivenSize()
    {
        const QString tool = QDir(qEnvironmentVariable("KELN_PROGRAM_DIR")).filePath(QStringLiteral("keln-mkdata"));
        testenv::ProgramFolder folder(false);
        auto run = [&](const QStringList& options) {
            QProcess mkdata;
            mkdata.start(tool, QStringList{QStringLiteral("--home"), folder.path()} + options);
            if (!mkdata.waitForFinished(60000) || mkdata.exitStatus() != QProcess::NormalExit)
                return -1;
            return mkdata.exitCode();
        };
        QCOMPARE(run({QStringLiteral("--customers"), QStringLiteral("many")}), 2);
        QCOMPARE(run({QStringLiteral("--orders"), QStringLiteral("10")}), 2);
        QVERIFY(!QFileInfo::exists(folder.workSet()));

        QCOMPARE(run({QStringLiteral("--customers"), QStringLiteral("500"), QStringLiteral("--orders"),
                      QStringLiteral("40")}),
                 0);
        auto conn = openFile(folder.workSet());
        QCOMPARE(conn->scalar(QStringLiteral("SELECT count(*) FROM company WHERE KH_ID <> 1"))->toInt(), 500);
        QCOMPARE(conn->scalar(QStringLiteral("SELECT count(*) FROM Sales"))->toInt(), 40);
        QCOMPARE(conn->scalar(QStringLiteral("SELECT count(*) FROM SalesMX"))->toInt(), 120);
        for (const QString& number : {sample::generatedMobile(250), sample::generatedLocalNumber(250)}) {
            const auto found = calls::findCallers(*conn, number);
            QVERIFY(found);
            QCOMPARE(found->size(), 1);
            QCOMPARE(conn->scalar(QStringLiteral("SELECT KH_DH FROM company WHERE KH_ID = ?"), {found->first().customerId})
                         ->toString(),
                     sample::generatedPhone(250));
        }
        // The triggers are back after the bulk load.
        QVERIFY(conn->exec(QStringLiteral("UPDATE company SET KH_DH = '13312345678' WHERE KH_NO = '000001'")));
        QCOMPARE(calls::findCallers(*conn, QStringLiteral("13312345678"))->size(), 1);
        QCOMPARE(ownRows(*openFile(folder.practiceSet())), qint64(0));
    }
};

QTEST_MAIN(SampleOfficeTest)
#include "test_sampleoffice.moc"
