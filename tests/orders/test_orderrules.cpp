// The rules of order entry on a work set: the day's numbers, the customer's
// defaults and last prices, line amounts, and the save with its refusals,
// rows, customer update and dispatch message.
#include "orders/orderentry.h"
#include "orders/ordersave.h"
#include "orderstest.h"

#include <QHash>
#include <QtTest>

using namespace orders;

namespace {

// Builds an order line whose description is always "15KG"; the amount is left null unless given,
// so tests of orderAmounts pass only product, price and quantity.
OrderLine line(const QString& product, const QString& price, const QString& num, const QString& amount = QString())
{
    return {product, QStringLiteral("15KG"), price, num, amount};
}

// The order fits the customer that addCustomer stores (number 00012, same name and address). Its
// total 257.5 is 220 + 37.5. The third line is blank, so its empty quantity ends the listed lines.
// The preview number 0003 is what a save yields when the day's counter stands at 2.
NewOrder anOrder()
{
    NewOrder o;
    o.customerName = QStringLiteral("王先生");
    o.customerNumber = QStringLiteral("00012");
    o.previewNumber = QStringLiteral("SH240305-0003");
    o.date = QStringLiteral("2024-03-05 08:07:09");
    o.total = QStringLiteral("257.5");
    o.received = QStringLiteral("0");
    o.remark = QStringLiteral("下午送");
    // The blanks around the name are trimmed on save, as theOrderAndItsLinesAreStored checks
    // against Sal_YWY.
    o.deliveryPerson = QStringLiteral(" 张三 ");
    o.address = QStringLiteral("幸福路12号");
    o.printOption = kNarrowPrint;
    o.lines = {line(QStringLiteral("15KG液化气"), QStringLiteral("110"), QStringLiteral("2"), QStringLiteral("220")),
               line(QStringLiteral("5KG液化气"), QStringLiteral("12.5"), QStringLiteral("3"), QStringLiteral("37.5")),
               line(QString(), QString(), QString())};
    return o;
}

// Draws 12345, 12346, ... unless told otherwise.
SaveContext context(goods::FiveDigitDraw draw = {})
{
    // The default draw is a mutable counter held inside the lambda, so each call returns the next
    // value: 12345 first, then 12346. Tests that pass their own draw fix the five-digit part of
    // the row key.
    if (!draw)
        draw = [next = 12345]() mutable { return next++; };
    return {QStringLiteral("小李"), 1, orderstest::fixedMoment(), std::move(draw)};
}

} // namespace

// initTestCase and cleanupTestCase run once around the whole class; init and cleanup run around
// each test function. The assertions expect each test to start from the same data: day counter LSH
// at 2, and, once addCustomer has run, KH_ZSL 10, KH_ZJE 100 and KH_WSSP 3 for customer 00012.
class TestOrderRules : public QObject {
    Q_OBJECT

    orderstest::Program m_p;

    // Stores customer 00012 with the given payment method; a null method stores no value, which
    // theCustomerByPaymentMethod relies on.
    void addCustomer(const QString& method = QStringLiteral("现金"))
    {
        m_p.addCustomer({QStringLiteral("00012"), QStringLiteral("王先生"), QStringLiteral("幸福路12号"), method,
                         QString(), QVariant(), QString()});
    }

    // JSQ is read as a single row; LSH is the last order sequence handed out today.
    int lsh() { return m_p.scalar(QStringLiteral("SELECT LSH FROM JSQ")).toInt(); }

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    void init() { m_p.start(); }
    void cleanup() { m_p.finish(); }

    // Numbers are "SH", the date as yymmdd, "-" and the sequence zero-padded to at least four
    // digits. Longer sequences are not cut: 10000 gives five digits.
    void orderNumbers_data()
    {
        QTest::addColumn<qint64>("sequence");
        QTest::addColumn<QString>("number");
        QTest::newRow("first") << qint64(1) << "SH240305-0001";
        QTest::newRow("9") << qint64(9) << "SH240305-0009";
        QTest::newRow("10") << qint64(10) << "SH240305-0010";
        QTest::newRow("1000") << qint64(1000) << "SH240305-1000";
        QTest::newRow("10000") << qint64(10000) << "SH240305-10000";
    }
    void orderNumbers()
    {
        QFETCH(qint64, sequence);
        QFETCH(QString, number);
        QCOMPARE(orderNumber(QStringLiteral("2024-03-05"), sequence), number);
        // A date text that does not parse gives an empty number rather than a malformed one.
        QCOMPARE(orderNumber(QStringLiteral("不是日期"), sequence), QString());
    }

    // openOrderDay compares JSQ.Today with the given date. On a new day it writes that date and
    // resets LSH to 0, returning 0 as lastNumber; PrintOpt is returned unchanged.
    void theFirstOpeningOfADayStartsItsCount()
    {
        m_p.exec(QStringLiteral("UPDATE JSQ SET Today = '2024-03-04', LSH = 17, PrintOpt = '宽行打印'"));
        db::Result<OrderDay> day = openOrderDay(*m_p.db, QDate(2024, 3, 5));
        QVERIFY(day && day->found);
        QCOMPARE(day->today, QStringLiteral("2024-03-05"));
        QCOMPARE(day->lastNumber, qint64(0));
        QCOMPARE(day->printOption, QStringLiteral("宽行打印"));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Today FROM JSQ")).toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(lsh(), 0);

        // Later the same day the count stays, whoever raised it.
        m_p.exec(QStringLiteral("UPDATE JSQ SET LSH = 8"));
        // The same date a second time finds Today equal, so LSH, raised here to 8 outside
        // openOrderDay, is neither reset nor changed.
        day = openOrderDay(*m_p.db, QDate(2024, 3, 5));
        QVERIFY(day);
        QCOMPARE(day->lastNumber, qint64(8));
        QCOMPARE(lsh(), 8);
    }

    void amountsAndTotal()
    {
        QList<OrderLine> lines = {line(QStringLiteral("A"), QStringLiteral("12.5"), QStringLiteral("3")),
                                  line(QStringLiteral("B"), QStringLiteral("110"), QStringLiteral("2")),
                                  line(QString(), QString(), QString())};
        // Each amount is price × quantity as text: 12.5 × 3 = 37.5 and 110 × 2 = 220. The blank
        // third line is not listed, so it adds no amount.
        OrderAmounts a = orderAmounts(lines);
        QCOMPARE(a.lineAmounts, (QStringList{QStringLiteral("37.5"), QStringLiteral("220")}));
        QCOMPARE(a.total, QStringLiteral("257.5"));

        // Four places, a half to the even digit; the total sums unrounded amounts.
        lines = {line(QStringLiteral("A"), QStringLiteral("1.23445"), QStringLiteral("1")),
                 line(QStringLiteral("B"), QStringLiteral("1.23455"), QStringLiteral("1")),
                 line(QStringLiteral("C"), QStringLiteral("0.00003"), QStringLiteral("3"))};
        // Traced: 1.23445 rounds to 1.2344 because 4 is even, and 1.23455 rounds to 1.2346.
        // 0.00003 × 3 = 0.00009 rounds to 0.0001. The total is 1.23445 + 1.23455 + 0.00009 =
        // 2.46909, shown as 2.4691, not the sum of the rounded amounts.
        a = orderAmounts(lines);
        QCOMPARE(a.lineAmounts,
                 (QStringList{QStringLiteral("1.2344"), QStringLiteral("1.2346"), QStringLiteral("0.0001")}));
        QCOMPARE(a.total, QStringLiteral("2.4691"));

        // A price that is no number: "Err", nothing counted.
        lines = {line(QStringLiteral("A"), QStringLiteral("贵"), QStringLiteral("2")),
                 line(QStringLiteral("B"), QStringLiteral("110"), QStringLiteral("2"))};
        a = orderAmounts(lines);
        QCOMPARE(a.lineAmounts, (QStringList{QStringLiteral("Err"), QStringLiteral("220")}));
        // The "Err" line adds nothing, so the total is B's 220 alone.
        QCOMPARE(a.total, QStringLiteral("220"));

        // Letters as the quantity of line 1 end the list there.
        lines = {line(QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("1")),
                 line(QStringLiteral("B"), QStringLiteral("20"), QStringLiteral("两")),
                 line(QStringLiteral("C"), QStringLiteral("30"), QStringLiteral("1"))};
        // listedLineCount stops at the first line whose quantity is not a number, so line C is
        // dropped although it is filled.
        QCOMPARE(listedLineCount(lines), 1);
        a = orderAmounts(lines);
        QCOMPARE(a.lineAmounts, QStringList{QStringLiteral("10")});
        QCOMPARE(a.total, QStringLiteral("10"));

        // Line 0 counts whatever it holds.
        a = orderAmounts({line(QString(), QString(), QString())});
        QCOMPARE(a.lineAmounts, QStringList{QStringLiteral("Err")});
        QCOMPARE(a.total, QStringLiteral("0"));
    }

    void thePreviousOrderIsProposed()
    {
        // The brand 15KG液化气 at 55 is stored but must not be used, since earlier orders exist.
        m_p.addCustomer({QStringLiteral("00012"), QStringLiteral("王先生"), QStringLiteral("幸福路12号"),
                         QStringLiteral("现金"), QStringLiteral("15KG液化气"), 55, QString()});
        // Extra addresses come from KH_DZ for this customer only; the row of 00013 must not
        // appear.
        m_p.exec(QStringLiteral("INSERT INTO KH_DZ (KH_DZ, KH_NO) VALUES ('幸福路12号', '00012'), ('仓库', '00012'), "
                                "('别人家', '00013')"));
        // An older order, the newest order with three lines above 0.2 and a
        // free line, and a later order of giveaways only.
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-02-01 09:00:00"), QStringLiteral("旧"), 100, 1, 100);
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("15KG液化气"),
                           110, 2, 200);
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("赠品"), 0, 1, 0);
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("5KG液化气"),
                           45, 1, 45);
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("灶具"), 0.25,
                           1, 0.25);
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-03-03 10:00:00"), QStringLiteral("赠品"), 0.2, 1,
                           0.2);
        m_p.addEarlierLine(QStringLiteral("00013"), QStringLiteral("2024-03-04 10:00:00"), QStringLiteral("别人的"), 99, 1,
                           99);

        // customerDefaults takes the newest order that has lines priced above 0.2. The 2024-03-03
        // order holds only a 0.2 giveaway, so the 2024-03-01 order is proposed. The other
        // customer's later order is ignored.
        db::Result<std::optional<CustomerDefaults>> d = customerDefaults(*m_p.db, QStringLiteral("00012"));
        QVERIFY(d && d->has_value());
        QCOMPARE((*d)->number, QStringLiteral("00012"));
        // The main address first; an extra address equal to it shows twice.
        QCOMPARE((*d)->addresses,
                 (QStringList{QStringLiteral("幸福路12号"), QStringLiteral("幸福路12号"), QStringLiteral("仓库")}));
        QVERIFY((*d)->linesFromPreviousOrder);
        // Three of that order's four lines remain: the giveaway at price 0 is dropped and 灶具 at
        // 0.25 is kept.
        QCOMPARE((*d)->lines.size(), 3);
        QCOMPARE((*d)->lines[0].product, QStringLiteral("15KG液化气"));
        QCOMPARE((*d)->lines[0].price, QStringLiteral("110"));
        QCOMPARE((*d)->lines[0].num, QStringLiteral("2"));
        // The stored amount, not price x quantity.
        QCOMPARE((*d)->lines[0].amount, QStringLiteral("200"));
        QCOMPARE((*d)->lines[1].product, QStringLiteral("5KG液化气"));
        QCOMPARE((*d)->lines[2].price, QStringLiteral("0.25"));

        // Two orders at the same moment: the lines of both.
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-03-04 18:30:00"), QStringLiteral("A"), 10, 1, 10,
                           QStringLiteral("x"));
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-03-04 18:30:00"), QStringLiteral("B"), 20, 1, 20,
                           QStringLiteral("y"));
        // Both lines stamped 2024-03-04 18:30:00 count as the newest order; they come back in
        // insertion order, A then B.
        d = customerDefaults(*m_p.db, QStringLiteral("00012"));
        QVERIFY(d && d->has_value());
        QCOMPARE((*d)->lines.size(), 2);
        QCOMPARE((*d)->lines[1].product, QStringLiteral("B"));

        // No customer of that number.
        d = customerDefaults(*m_p.db, QStringLiteral("99999"));
        // An unknown number is a successful query with no value, not an error.
        QVERIFY(d && !d->has_value());
    }

    void aCustomerWithoutOrdersGetsTheBrand()
    {
        m_p.addCustomer({QStringLiteral("00020"), QStringLiteral("新客户"), QStringLiteral("东路1号"),
                         QStringLiteral("现金"), QStringLiteral("15KG液化气"), 55, QString()});
        m_p.addCustomer({QStringLiteral("00021"), QStringLiteral("空客户"), QStringLiteral("东路2号"),
                         QStringLiteral("现金"), QString(), QVariant(), QString()});
        // Without earlier orders, the stored brand and price become one line of quantity 1, whose
        // amount equals the price: 55 × 1.
        db::Result<std::optional<CustomerDefaults>> d = customerDefaults(*m_p.db, QStringLiteral("00020"));
        QVERIFY(d && d->has_value());
        QVERIFY(!(*d)->linesFromPreviousOrder);
        QCOMPARE((*d)->lines.size(), 1);
        const OrderLine& l = (*d)->lines.first();
        QCOMPARE(l.product, QStringLiteral("15KG液化气"));
        QCOMPARE(l.description, QStringLiteral("15KG"));
        QCOMPARE(l.price, QStringLiteral("55"));
        QCOMPARE(l.num, QStringLiteral("1"));
        QCOMPARE(l.amount, QStringLiteral("55"));
        // Only the main address, since KH_DZ has no rows for 00020.
        QCOMPARE((*d)->addresses, QStringList{QStringLiteral("东路1号")});

        // With neither brand nor price stored, defaults are still found but propose no lines.
        d = customerDefaults(*m_p.db, QStringLiteral("00021"));
        QVERIFY(d && d->has_value());
        QVERIFY((*d)->lines.isEmpty());
    }

    void theLastPriceIsTheNewestAboveTwoTenths()
    {
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-01-01 09:00:00"), QStringLiteral("15KG液化气"),
                           105, 1, 105);
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-02-01 09:00:00"), QStringLiteral("15KG液化气"),
                           110, 3, 300);
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-03-01 09:00:00"), QStringLiteral("15KG液化气"),
                           0.2, 1, 0.2);
        // lastPriceLine skips the newest line because its price 0.2 is not above 0.2. It returns
        // February's line with its stored quantity and amount: 110, 3 and 300, not 110 × 3.
        db::Result<std::optional<OrderLine>> last =
            lastPriceLine(*m_p.db, QStringLiteral("00012"), QStringLiteral("15KG液化气"));
        QVERIFY(last && last->has_value());
        QCOMPARE((*last)->price, QStringLiteral("110"));
        QCOMPARE((*last)->num, QStringLiteral("3"));
        QCOMPARE((*last)->amount, QStringLiteral("300"));
        // A product never bought before gives an empty optional inside a successful result.
        last = lastPriceLine(*m_p.db, QStringLiteral("00012"), QStringLiteral("5KG液化气"));
        QVERIFY(last && !last->has_value());
    }

    void quickRemarks()
    {
        // Adding a quick remark prefixes it with two blanks, even to an empty remark.
        QCOMPARE(withQuickRemark(QString(), QStringLiteral("带发票")), QStringLiteral("  带发票"));
        QCOMPARE(withoutQuickRemark(QStringLiteral("  带发票"), QStringLiteral("带发票"), false), QString());
        // Every occurrence is removed together with its two blanks, and the blanks left after "急"
        // go too.
        QCOMPARE(withoutQuickRemark(QStringLiteral("急  带发票  带发票"), QStringLiteral("带发票"), false),
                 QStringLiteral("急"));
        // "送前联系" goes without its two blanks.
        QCOMPARE(withoutQuickRemark(QStringLiteral("  送前联系"), QStringLiteral("送前联系"), true), QStringLiteral("  "));
    }

    void theRefusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // The box names are the keys of the pointer map in theRefusalsWriteNothing; each row must
        // use one of them.
        QTest::newRow("no name") << "name" << "  " << "客户没选定";
        // A name with no stored customer is refused like a blank one.
        QTest::newRow("the unlisted caller") << "name" << "  陌生客户 " << "客户没选定";
        QTest::newRow("no number") << "number" << " " << "公司名没指定";
        QTest::newRow("a number no customer has") << "number" << "00099" << "公司名没指定";
        // Each of these was stored without its value, the order then out of
        // the lists or at another total than it showed.
        QTest::newRow("no date") << "date" << "2024-13-45 08:07" << "日期非法";
        QTest::newRow("no total") << "total" << " " << "总金额非法";
        QTest::newRow("received in words") << "received" << "五十" << "收款金额非法";
        QTest::newRow("a line's amount Err") << "amount" << "Err" << "第2行小计非法";
        // A 256-character address is refused with a message naming the field, instead of being
        // written.
        QTest::newRow("an address longer than an order holds")
            << "address" << QString(256, QLatin1Char('x')) << "以下内容无法保存：配送地址";
    }
    void theRefusalsWriteNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        addCustomer();
        NewOrder o = anOrder();
        const QHash<QString, QString*> boxes = {
            {QStringLiteral("name"), &o.customerName}, {QStringLiteral("number"), &o.customerNumber},
            {QStringLiteral("date"), &o.date},         {QStringLiteral("total"), &o.total},
            {QStringLiteral("received"), &o.received}, {QStringLiteral("amount"), &o.lines[1].amount},
            {QStringLiteral("address"), &o.address},
        };
        *boxes.value(box) = value;
        const SavedOrder saved = saveNewOrder(*m_p.db, o, context());
        // Neither Saved nor Failed means a refusal, told apart from a database error that sets
        // Failed.
        QVERIFY(saved.outcome != SaveOutcome::Saved && saved.outcome != SaveOutcome::Failed);
        QTEST(saved.refusal, "message");
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales")), 0);
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM SalesMX")), 0);
        // The counter still at 2 shows that a refusal takes no sequence number and leaves the
        // customer's quantity unchanged.
        QCOMPARE(lsh(), 2);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_ZSL FROM company WHERE KH_NO = '00012'")).toInt(), 10);
    }

    void aBlankReceivedIsNothingReceivedAndABlankLineNoGoods()
    {
        addCustomer();
        NewOrder o = anOrder();
        // A blank received sum is stored as NULL, not as 0.
        o.received = QStringLiteral(" ");
        o.total = QStringLiteral("0");
        o.lines = {line(QString(), QString(), QString())};
        // A lone blank line with amount "Err" still saves as one SalesMX row whose price, quantity
        // and amount are all NULL.
        o.lines[0].amount = QStringLiteral("Err");
        const SavedOrder saved = saveNewOrder(*m_p.db, o, context());
        QCOMPARE(int(saved.outcome), int(SaveOutcome::Saved));
        QVERIFY(m_p.scalar(QStringLiteral("SELECT receivemoney FROM Sales")).isNull());
        const db::Row line = m_p.row(QStringLiteral("SELECT price, num, unitprice FROM SalesMX"));
        QVERIFY(line.isNull(u"price") && line.isNull(u"num") && line.isNull(u"unitprice"));
    }

    void theOrderAndItsLinesAreStored()
    {
        addCustomer();
        NewOrder o = anOrder();
        // safetyCheck is what makes the save set KH_ZJXJ to the order date, checked below.
        o.safetyCheck = true;
        // Line 3 is filled, but the empty quantity of line 2 ends the order.
        o.lines.append(line(QStringLiteral("灶具"), QStringLiteral("200"), QStringLiteral("1"), QStringLiteral("200")));
        const SavedOrder saved = saveNewOrder(*m_p.db, o, context());
        QCOMPARE(int(saved.outcome), int(SaveOutcome::Saved));
        // The counter went from 2 to 3, so the number matches the preview here.
        QCOMPARE(saved.number, QStringLiteral("SH240305-0003"));
        // The row key is a fixed prefix followed by the first draw, 12345.
        QCOMPARE(saved.indexflag, QStringLiteral("202435879") + QStringLiteral("12345"));
        QCOMPARE(lsh(), 3);

        const db::Row h = m_p.row(QStringLiteral("SELECT * FROM Sales"));
        QCOMPARE(h.toInt(u"Sal_ID"), saved.id);
        QCOMPARE(h.text(u"Sal_NO"), QStringLiteral("SH240305-0003"));
        QCOMPARE(h.text(u"KH_NO"), QStringLiteral("00012"));
        QCOMPARE(h.text(u"Sal_DATE"), QStringLiteral("2024-03-05 08:07:09"));
        QCOMPARE(h.toDouble(u"totlemoney"), 257.5);
        QCOMPARE(h.toDouble(u"receivemoney"), 0.0);
        QCOMPARE(h.text(u"indexflag"), saved.indexflag);
        QCOMPARE(h.text(u"description"), QStringLiteral("下午送"));
        QCOMPARE(h.text(u"Sal_YWY"), QStringLiteral("张三"));
        // Sal_XJ comes back true here.
        QVERIFY(h.toBool(u"Sal_XJ"));
        QCOMPARE(h.text(u"Sal_SKFS"), QStringLiteral("现金"));
        QCOMPARE(h.text(u"KH_DZ"), QStringLiteral("幸福路12号"));
        QCOMPARE(h.text(u"operater"), QStringLiteral("小李"));
        QCOMPARE(h.text(u"PrintTime"), QStringLiteral("2024-03-05 08:07:09"));
        // Odstate 1 and a set PrintTime follow from the narrow print option of anOrder.
        QCOMPARE(h.toInt(u"Odstate"), 1);
        // TotalNum sums only the listed quantities, 2 + 3 = 5; 灶具 after the empty quantity is not
        // counted.
        QCOMPARE(h.toDouble(u"TotalNum"), 5.0);
        QCOMPARE(h.toDouble(u"HT"), 0.0);

        db::Result<QList<db::Row>> lines = m_p.db->query(
            QStringLiteral("SELECT * FROM SalesMX WHERE indexflag = ? ORDER BY rowid"), {saved.indexflag});
        QVERIFY(lines);
        QCOMPARE(lines->size(), 2);
        const db::Row& first = lines->at(0);
        QCOMPARE(first.text(u"productname"), QStringLiteral("15KG液化气"));
        QCOMPARE(first.text(u"description"), QStringLiteral("15KG"));
        QCOMPARE(first.text(u"KH_NO"), QStringLiteral("00012"));
        QCOMPARE(first.toDouble(u"price"), 110.0);
        QCOMPARE(first.toDouble(u"num"), 2.0);
        // unitprice holds the line amount, 110 × 2 = 220, not the unit price.
        QCOMPARE(first.toDouble(u"unitprice"), 220.0);
        QCOMPARE(first.text(u"Sal_DATE"), QStringLiteral("2024-03-05 08:07:09"));
        QVERIFY(first.isNull(u"Hpnum") && first.isNull(u"SalTc") && first.isNull(u"Tc"));
        QCOMPARE(lines->at(1).toDouble(u"unitprice"), 37.5);

        const db::Row c = m_p.row(QStringLiteral("SELECT * FROM company WHERE KH_NO = '00012'"));
        // Points grow by the total at the rate that context() gives: 100 + 257.5 = 357.5.
        QCOMPARE(c.toDouble(u"KH_ZJE"), 100 + 257.5);
        // Quantity grows by the listed 5: 10 + 5 = 15.
        QCOMPARE(c.toInt(u"KH_ZSL"), 15);
        // KH_Last is the date followed by product(quantity) for each listed line, with no
        // separators.
        QCOMPARE(c.text(u"KH_Last"), QStringLiteral("2024-03-0515KG液化气(2)5KG液化气(3)"));
        QCOMPARE(c.text(u"KH_ZJXJ"), QStringLiteral("2024-03-05 08:07:09"));
        // Saving moves no stock and touches no other balance.
        QCOMPARE(c.toInt(u"KH_WSSP"), 3);

        // The message is built as time, "--", the last four digits of the number, address, (name),
        // phone, then each product with price×quantity, the remark and the method in 【】, with "/"
        // between the parts.
        QCOMPARE(saved.dispatchMessage,
                 QStringLiteral("08:07--0003幸福路12号(王先生)/13900001111/15KG液化气110×25KG液化气12.5×3/下午送/【现金】"));
        // The saved result carries the composed receipt and the header, so the caller can print
        // without a second query.
        QVERIFY(saved.receipt.narrow.contains(QStringLiteral("单号:SH240305-0003\n")));
        QCOMPARE(saved.receiptHeader.kh_name, QStringLiteral("顺达液化气站"));
    }

    // Two stations open the window before either saves: both previews show
    // the same number, the orders get consecutive ones.
    void twoOrdersOnTheSamePreviewGetTheirOwnNumbers()
    {
        addCustomer();
        // Both saves start from the same preview 0003. The number comes from the counter at save
        // time, 3 and then 4, so the second order's number differs from its preview.
        const SavedOrder first = saveNewOrder(*m_p.db, anOrder(), context([] { return 11111; }));
        const SavedOrder second = saveNewOrder(*m_p.db, anOrder(), context([] { return 22222; }));
        QCOMPARE(first.number, QStringLiteral("SH240305-0003"));
        QCOMPARE(second.number, QStringLiteral("SH240305-0004"));
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(DISTINCT Sal_NO) FROM Sales")), 2);
        QVERIFY(second.dispatchMessage.startsWith(QStringLiteral("08:07--0004")));

        // Without a counter the preview is kept.
        m_p.exec(QStringLiteral("DELETE FROM JSQ"));
        // With no JSQ row there is no counter to raise, so the preview number is stored as it is.
        const SavedOrder third = saveNewOrder(*m_p.db, anOrder(), context([] { return 33333; }));
        QCOMPARE(third.number, QStringLiteral("SH240305-0003"));
        // Puts a counter row back with LSH 0 and the narrow print option.
        m_p.exec(QStringLiteral("INSERT INTO JSQ (Today, LSH, PrintOpt, OrderAlertflag) VALUES ('', 0, '窄行打印', '0')"));
    }

    void aKeyInUseIsDrawnAgain()
    {
        addCustomer();
        // The first draw's key is already taken in Sales and the second in SalesMX, so a key must
        // be free in both tables.
        m_p.exec(QStringLiteral("INSERT INTO Sales (Sal_NO, indexflag) VALUES ('old', '20243587912345')"));
        m_p.exec(QStringLiteral("INSERT INTO SalesMX (productname, indexflag) VALUES ('old', '20243587923456')"));
        QList<int> draws = {12345, 23456, 34567};
        // Three draws are supplied: 12345 and 23456 are taken, so 34567 becomes the key.
        const SavedOrder saved = saveNewOrder(*m_p.db, anOrder(), context([&draws] { return draws.takeFirst(); }));
        QCOMPARE(saved.indexflag, QStringLiteral("20243587934567"));
        // Both listed lines carry the key that was finally chosen.
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM SalesMX WHERE indexflag = '20243587934567'")), 2);
    }

    void aFailureLeavesNothingBehind()
    {
        addCustomer();
        // The trigger aborts only the second line's insert, after the header and first line were
        // written.
        m_p.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON SalesMX WHEN NEW.productname = '5KG液化气' "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        const SavedOrder saved = saveNewOrder(*m_p.db, anOrder(), context());
        // The whole save is undone: no header, no lines, counter still 2 and quantity still 10,
        // while the message keeps the database's text.
        QCOMPARE(int(saved.outcome), int(SaveOutcome::Failed));
        QVERIFY(saved.error.message.contains(QStringLiteral("disk full")));
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales")), 0);
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM SalesMX")), 0);
        QCOMPARE(lsh(), 2);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_ZSL FROM company WHERE KH_NO = '00012'")).toInt(), 10);
    }

    void printOptionsAndTheOrderState_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("state");
        // "不打印" and no option leave the order unprinted (Odstate 0, no PrintTime); either print
        // layout marks it printed.
        QTest::newRow("不打印") << kNoPrint << 0;
        QTest::newRow("none chosen") << QString() << 0;
        QTest::newRow("窄行打印") << kNarrowPrint << 1;
        QTest::newRow("宽行打印") << kWidePrint << 1;
    }
    void printOptionsAndTheOrderState()
    {
        QFETCH(QString, option);
        QFETCH(int, state);
        addCustomer();
        NewOrder o = anOrder();
        o.printOption = option;
        const SavedOrder saved = saveNewOrder(*m_p.db, o, context());
        QCOMPARE(saved.markedPrinted, state == 1);
        const db::Row h = m_p.row(QStringLiteral("SELECT Odstate, PrintTime FROM Sales"));
        QCOMPARE(h.toInt(u"Odstate"), state);
        QCOMPARE(h.isNull(u"PrintTime"), state == 0);

        // markUnprinted sets Odstate back to 0 and clears PrintTime for the saved id.
        QVERIFY(markUnprinted(*m_p.db, saved.id).ok());
        QCOMPARE(m_p.count(QStringLiteral("SELECT Odstate FROM Sales")), 0);
        QVERIFY(m_p.scalar(QStringLiteral("SELECT PrintTime FROM Sales")).isNull());
    }

    void theCustomerByPaymentMethod_data()
    {
        QTest::addColumn<QString>("method");  // null: no value stored
        QTest::addColumn<QString>("orderMethod");
        QTest::addColumn<QString>("customerAfter");
        QTest::addColumn<QString>("dispatchEnd");
        QTest::newRow("现金") << "现金" << "现金" << "现金" << "【现金】";
        QTest::newRow("月结") << "月结" << "月结" << "月结" << "【月结】";
        QTest::newRow("气票") << "气票" << "气票" << "气票" << "【气票】";
        QTest::newRow("储值") << "储值" << "储值" << "储值" << "【储值】";
        // A blank method is stored on the order as it is and shows blank in the message, but the
        // customer's method becomes 现金. A null method stays null on both and shows as an empty 【】.
        QTest::newRow("blank") << " " << " " << "现金" << "【 】";
        QTest::newRow("no value") << QString() << QString() << QString() << "【】";
    }
    void theCustomerByPaymentMethod()
    {
        QFETCH(QString, method);
        QFETCH(QString, orderMethod);
        QFETCH(QString, customerAfter);
        QFETCH(QString, dispatchEnd);
        addCustomer(method);
        const SavedOrder saved = saveNewOrder(*m_p.db, anOrder(), context());
        QCOMPARE(int(saved.outcome), int(SaveOutcome::Saved));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Sal_SKFS FROM Sales")).toString(), orderMethod);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_SKFS FROM company WHERE KH_NO = '00012'")).toString(),
                 customerAfter);
        QVERIFY(saved.dispatchMessage.endsWith(dispatchEnd));
        // Points and quantity move the same way for every method.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_ZJE FROM company WHERE KH_NO = '00012'")).toDouble(), 357.5);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_ZSL FROM company WHERE KH_NO = '00012'")).toInt(), 15);
        // The ticket line shows the customer's KH_WSSP 3 and appears only for 气票 customers.
        QCOMPARE(saved.receipt.narrow.contains(QStringLiteral("剩票:3 上期欠票:1  收票:   回桶:")), method == "气票");
    }

    void whenTheCustomerIsUpdated()
    {
        addCustomer();
        // A NULL KH_ZJE means no points are kept; an old KH_ZJXJ shows whether the save touches
        // it.
        m_p.exec(QStringLiteral("UPDATE company SET KH_ZJE = NULL, KH_ZJXJ = '2024-01-01 00:00:00' "
                                "WHERE KH_NO = '00012'"));
        app::shared().PointsRate = 2;
        NewOrder o = anOrder();
        o.remark.clear();
        o.lines = {line(QStringLiteral("15KG液化气"), QStringLiteral("110"), QStringLiteral("2"), QStringLiteral("220"))};
        o.total = QStringLiteral("220");
        SaveContext ctx = context();
        // The rate is set both in the shared settings and in the context passed to the save.
        ctx.pointsRate = 2;
        SavedOrder saved = saveNewOrder(*m_p.db, o, ctx);
        const db::Row c = m_p.row(QStringLiteral("SELECT * FROM company WHERE KH_NO = '00012'"));
        // No points kept stays so; no safety check keeps the last one.
        QVERIFY(c.isNull(u"KH_ZJE"));
        // With KH_ZJE NULL no points are added even at rate 2, but quantity still grows: 10 + 2 =
        // 12. KH_ZJXJ keeps its old value because safetyCheck is false.
        QCOMPARE(c.toInt(u"KH_ZSL"), 12);
        QCOMPARE(c.text(u"KH_ZJXJ"), QStringLiteral("2024-01-01 00:00:00"));
        // No remark: straight from the goods to the method.
        QVERIFY(saved.dispatchMessage.endsWith(QStringLiteral("/15KG液化气110×2【现金】")));

        // Nothing ordered and nothing owed: the customer stays as it is.
        o.lines = {line(QString(), QString(), QString())};
        o.total = QStringLiteral("0");
        o.received = QStringLiteral("0");
        saved = saveNewOrder(*m_p.db, o, ctx);
        QCOMPARE(int(saved.outcome), int(SaveOutcome::Saved));
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM SalesMX WHERE indexflag = ?"), {saved.indexflag}), 1);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_Last FROM company WHERE KH_NO = '00012'")).toString(),
                 QStringLiteral("2024-03-0515KG液化气(2)"));
        // Nothing ordered but a charge: the customer gets its points.
        m_p.exec(QStringLiteral("UPDATE company SET KH_ZJE = 0 WHERE KH_NO = '00012'"));
        o.total = QStringLiteral("30");
        saved = saveNewOrder(*m_p.db, o, ctx);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_ZJE FROM company WHERE KH_NO = '00012'")).toDouble(), 60.0);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_Last FROM company WHERE KH_NO = '00012'")).toString(),
                 QStringLiteral("2024-03-05()"));
    }
};

QTEST_MAIN(TestOrderRules)
#include "test_orderrules.moc"
