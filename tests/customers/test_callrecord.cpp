// The call records: what a call leaves behind, which call of a number is
// the newest, and the unlisted caller's calls handed to a customer.
#include "cardfixture.h"
#include "customers/callrecord.h"

#include <QtTest>

class CallRecordTest : public QObject {
    Q_OBJECT

    CardFixture f;

private slots:
    // QtTest calls init before and cleanup after every test function, so each test starts from a
    // freshly started fixture; cleanupTestCase runs once, after the last test.
    void init() { f.start(); }
    void cleanup() { f.stop(); }
    void cleanupTestCase() { f.finish(); }

    void callsOfACustomerAndOfAnUnlistedCaller()
    {
        const qint64 customer = f.addCustomer(QStringLiteral("00001"));
        const QDateTime when(QDate(2024, 3, 5), QTime(9, 30, 15));
        // The listed call carries a quantity of 1. The unlisted call below passes std::nullopt,
        // and the checks further down expect that to read back as a NULL sl.
        const auto listed = customers::appendCall(
            *f.db, {when, customer, QStringLiteral("13800000001"), QStringLiteral("液化气15KG"), 1, QStringLiteral("system")});
        // The unlisted caller's call uses the shared kUnlistedCallerId and puts
        // kUnlistedCallerName where a product would go. The checks below therefore expect KH_ID 1
        // and that name in pp.
        const auto unlisted = customers::appendCall(*f.db, {when, customers::kUnlistedCallerId, QStringLiteral("02112345678"),
                                                            QString::fromUtf8(customers::kUnlistedCallerName),
                                                            std::nullopt, QStringLiteral("system")});
        // appendCall returns an optional key. Both keys must be present before they are
        // dereferenced. The call appended second must get the higher key.
        QVERIFY(listed && unlisted);
        QVERIFY(*unlisted > *listed);

        const auto rows = f.db->query(QStringLiteral("select * from LDKH order by LD_ID"));
        QVERIFY(rows);
        QCOMPARE(rows->size(), 2);
        const db::Row& a = rows->at(0);
        // The QDateTime comes back from RQ as text with seconds, in the exact form of the expected
        // string.
        QCOMPARE(a.text(u"RQ"), QStringLiteral("2024-03-05 09:30:15"));
        QCOMPARE(a.toInt(u"KH_ID"), customer);
        QCOMPARE(a.text(u"pp"), QStringLiteral("液化气15KG"));
        QCOMPARE(a.toInt(u"sl"), 1);
        QCOMPARE(a.text(u"JSR"), QStringLiteral("system"));
        // The second argument, 99, differs from the expected 0, so a fallback value cannot satisfy
        // this comparison.
        QCOMPARE(a.toInt(u"CL", 99), 0);  // not handled yet
        const db::Row& b = rows->at(1);
        QCOMPARE(b.toInt(u"KH_ID"), qint64(1));
        QCOMPARE(b.text(u"pp"), QStringLiteral("陌生客户"));
        QVERIFY(b.isNull(u"sl"));
    }

    // The two calls of one number are logged with their times in reverse order. This shows that
    // the newest call is picked by LD_ID and not by RQ.
    void theNewestCallOfANumberHasTheHighestKey()
    {
        const qint64 first = f.addCall(1, QStringLiteral("13800000001"), QStringLiteral("2024-03-05 12:00:00"));
        const qint64 second = f.addCall(1, QStringLiteral("13800000001"), QStringLiteral("2024-03-01 08:00:00"));
        // A call of another number, which must never be picked for the first one.
        f.addCall(1, QStringLiteral("13900000002"));
        auto newest = customers::newestCallOf(*f.db, QStringLiteral("13800000001"));
        QVERIFY(newest);
        QCOMPARE(*newest, std::optional<qint64>(second));  // by key, not by time
        QVERIFY(first < second);

        // A key is never given again after a delete: a call logged later is
        // still the newest.
        QVERIFY(f.db->exec(QStringLiteral("delete from LDKH where LD_ID = ?"), {second}));
        const qint64 third = f.addCall(1, QStringLiteral("13800000001"));
        QVERIFY(third > second);
        newest = customers::newestCallOf(*f.db, QStringLiteral("13800000001"));
        QCOMPARE(*newest, std::optional<qint64>(third));

        // For a number with no calls, the outer optional is still set and only the inner one is
        // empty. This keeps a failed query apart from no match.
        newest = customers::newestCallOf(*f.db, QStringLiteral("110"));
        QVERIFY(newest);
        QVERIFY(!newest->has_value());
    }

    // Each row gives the phone text handed to moveUnlistedCalls and the numbers whose unlisted
    // calls must end up with the customer.
    void handingTheUnlistedCallersCallsToACustomer_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("moved");

        QTest::newRow("one number") << QStringLiteral("13800000001") << QStringList{"13800000001"};
        // Blanks separate numbers in one phone text. 12345678 is moved too, because it appears
        // inside 02112345678: a call moves when its number occurs within the given text.
        QTest::newRow("two numbers in one text")
            << QStringLiteral("13800000001  02112345678") << QStringList{"13800000001", "02112345678", "12345678"};
        QTest::newRow("a number inside a longer one") << QStringLiteral("02112345678") << QStringList{"02112345678", "12345678"};
        QTest::newRow("no match") << QStringLiteral("13700000000") << QStringList{};
        // Neither an empty phone nor any other row moves the unlisted call whose number is empty.
        QTest::newRow("empty phone") << QString() << QStringList{};
    }

    void handingTheUnlistedCallersCallsToACustomer()
    {
        QFETCH(QString, phone);
        QFETCH(QStringList, moved);
        const qint64 other = f.addCustomer(QStringLiteral("00009"));
        const qint64 customer = f.addCustomer(QStringLiteral("00001"));
        // Four calls of the unlisted caller, one of them without a number, all logged at the same
        // old time.
        for (const char* number : {"13800000001", "02112345678", "12345678", ""})
            f.addCall(customers::kUnlistedCallerId, QString::fromLatin1(number), QStringLiteral("2019-01-01 08:00:00"));
        // A call of another customer with a matching number. It must stay where it is.
        f.addCall(other, QStringLiteral("13800000001"));

        // The returned count must equal the number of rows expected to move, so duplicates or
        // extra matches would show here.
        const auto count = customers::moveUnlistedCalls(*f.db, customer, phone, QStringLiteral("液化气15KG"));
        QVERIFY(count);
        QCOMPARE(*count, int(moved.size()));

        const auto rows = f.db->query(QStringLiteral("select * from LDKH order by LD_ID"));
        QVERIFY(rows);
        // Each row is judged by its owner. The other customer's call stays unhandled. Moved calls
        // belong to the customer, with CL -1, sl 1 and the given product. The rest stay with the
        // unlisted caller, unhandled.
        for (const db::Row& row : *rows) {
            const QString number = row.text(u"DH");
            if (row.toInt(u"KH_ID") == other) {
                QVERIFY(!row.toBool(u"CL"));
                continue;
            }
            if (moved.contains(number)) {
                QCOMPARE(row.toInt(u"KH_ID"), customer);
                QCOMPARE(row.toInt(u"CL"), qint64(-1));
                QCOMPARE(row.toInt(u"sl"), qint64(1));
                QCOMPARE(row.text(u"pp"), QStringLiteral("液化气15KG"));
            } else {
                QCOMPARE(row.toInt(u"KH_ID"), customers::kUnlistedCallerId);
                QVERIFY(!row.toBool(u"CL"));
            }
        }
    }
};

QTEST_MAIN(CallRecordTest)
#include "test_callrecord.moc"
