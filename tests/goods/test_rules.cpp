// The goods rules without windows: purchase numbering and keys, the line
// list with its amounts and returned empties, the purchase save with its
// stock and supplier moves, supplier totals and edits, categories.
#include "goods/categories.h"
#include "goods/purchases.h"
#include "goods/suppliers.h"
#include "goodstest.h"

#include <QHash>
#include <QtTest>
#include <limits>

using goods::PurchaseLine;

// Lets QList<PurchaseLine> be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(QList<goods::PurchaseLine>)

namespace {

PurchaseLine line(const QString& product, const QString& price, const QString& num, const QString& amount = {},
                  const QString& returned = {})
{
    // Fields in aggregate order: product, a fixed description "15KG", price, quantity, line amount
    // and returned empties, all as box text.
    return {product, QStringLiteral("15KG"), price, num, amount, returned};
}

// A draw that answers from a list, then repeats its last answer.
goods::FiveDigitDraw draws(QList<int> answers)
{
    // The shared_ptr makes copies of the returned std::function share one queue, so each call
    // consumes an answer.
    auto next = std::make_shared<QList<int>>(std::move(answers));
    // With {11111, 22222, 33333} the calls give 11111, then 22222, then 33333 every time after.
    return [next] { return next->size() > 1 ? next->takeFirst() : next->first(); };
}

} // namespace

class TestRules : public QObject {
    Q_OBJECT

    goodstest::Program m_p;

    // Builds a purchase the way the window would, every box as a string, with the number taken
    // from the fixed moment and a fixed date and remark.
    goods::Purchase purchase(const QString& supplier, const QList<PurchaseLine>& lines, const QString& returned,
                             const QString& total, const QString& paid)
    {
        goods::Purchase p;
        p.number = goods::purchaseNumber(goodstest::fixedMoment());
        p.supplier = supplier;
        p.date = QStringLiteral("2024-03-05");
        p.total = total;
        p.paid = paid;
        p.remark = QStringLiteral("备注");
        p.returned = returned;
        p.lines = lines;
        return p;
    }

    double number(const QString& sql, const QVariantList& params = {})
    {
        // Reads one scalar through the harness and converts it to double, for money and stock
        // figures.
        return m_p.scalar(sql, params).toDouble();
    }

    int count(const QString& table) { return m_p.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    // Unlike the window tests, init seeds nothing; each test adds the products and suppliers it
    // needs.
    void init() { m_p.start(); }
    void cleanup() { m_p.finish(); }

    void purchaseNumbersAndKeysRunTheDigitsTogether()
    {
        QCOMPARE(goods::purchaseNumber(goodstest::fixedMoment()), QStringLiteral("JH2435879"));
        // Not unique: 11 January and 1 November read alike.
        const QDateTime january(QDate(2024, 1, 11), QTime(1, 2, 3));
        const QDateTime november(QDate(2024, 11, 1), QTime(1, 2, 3));
        // The digits are year (two, zero-padded), then month, day, hour, minute and second without
        // padding: 24, 1, 11, 1, 2, 3.
        QCOMPARE(goods::purchaseNumber(january), QStringLiteral("JH24111123"));
        QCOMPARE(goods::purchaseNumber(november), goods::purchaseNumber(january));
        // 2005-12-31 23:59:00 gives 05, 12, 31, 23, 59, 0, so the year keeps its leading zero
        // while the seconds field is a single 0.
        QCOMPARE(goods::purchaseNumber(QDateTime(QDate(2005, 12, 31), QTime(23, 59, 0))), QStringLiteral("JH05123123590"));
        // The key is the four-digit year, then the same digits the number carries after its year,
        // then the five-digit draw.
        QCOMPARE(goods::indexflag(goodstest::fixedMoment(), 12345), QStringLiteral("20243587912345"));
        // Two hundred draws must all have exactly five digits, so every key has a fixed length.
        for (int i = 0; i < 200; ++i) {
            const int r = goods::drawFiveDigits();
            QVERIFY2(r >= 10000 && r <= 99999, qPrintable(QString::number(r)));
        }
    }

    void lineAmountsTotalsAndReturnedEmpties_data()
    {
        QTest::addColumn<QList<PurchaseLine>>("lines");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("returned");

        QTest::newRow("one line") << QList<PurchaseLine>{line("A", "12.5", "3", {}, "1"), line({}, {}, {})}
                                  << QStringList{"37.5"} << "37.5" << "3" << "1";
        QTest::newRow("two lines") << QList<PurchaseLine>{line("A", "12.5", "3", {}, "2"), line("B", "110", "2", {}, "1"),
                                                          line({}, {}, {})}
                                   << QStringList{"37.5", "220"} << "257.5" << "5" << "3";
        QTest::newRow("letters as price still count their quantity")
            << QList<PurchaseLine>{line("A", "abc", "2", {}, "x"), line("B", "10", "1", {}, "1")}
            << QStringList{"Err", "10"} << "10" << "3" << "1";
        QTest::newRow("a cleared quantity ends the list")
            << QList<PurchaseLine>{line("A", "10", "1", {}, "1"), line("B", "20", " ", {}, "5"), line("C", "30", "3", {}, "7")}
            << QStringList{"10"} << "10" << "1" << "1";
        QTest::newRow("empty line 0 alone") << QList<PurchaseLine>{line({}, {}, {})} << QStringList{"Err"} << "0" << "0"
                                            << "0";
        // Line amounts round half to even at three places, the total sums
        // the unrounded amounts.
        QTest::newRow("three places, half to even")
            << QList<PurchaseLine>{line("A", "0.0625", "1"), line("B", "0.0625", "1"), line("C", "1.0005", "1")}
            << QStringList{"0.062", "0.062", "1"} << "1.126" << "3" << "0";
        QTest::newRow("blanks around the numbers")
            << QList<PurchaseLine>{line("A", " 12.5 ", " 2 ", {}, " 2 ")} << QStringList{"25"} << "25" << "2" << "2";
    }
    void lineAmountsTotalsAndReturnedEmpties()
    {
        QFETCH(QList<PurchaseLine>, lines);
        QFETCH(QStringList, amounts);
        // purchaseAmounts returns the per-line amounts and the total and quantity as text; the
        // returned empties come from a separate function.
        const goods::PurchaseAmounts computed = goods::purchaseAmounts(lines);
        QCOMPARE(computed.lineAmounts, amounts);
        QTEST(computed.total, "total");
        QTEST(computed.quantity, "quantity");
        QTEST(goods::returnedEmptiesSum(lines), "returned");
    }

    void savingMovesStockAndTheSuppliersFigures_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<PurchaseLine>>("lines");
        QTest::addColumn<QString>("returned");  // HT
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("paid");
        // Returnable A starts at 10 full and 20 empties, B (not returnable)
        // at 5 and 0; the supplier at owed 1, unpaid 100, purchases 1000,
        // quantity 50.
        QTest::addColumn<double>("aFull");
        QTest::addColumn<double>("aEmpty");
        QTest::addColumn<double>("bFull");
        QTest::addColumn<double>("bEmpty");
        QTest::addColumn<int>("owed");
        QTest::addColumn<double>("unpaid");
        QTest::addColumn<double>("purchases");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<int>("lineRows");

        const PurchaseLine end = line({}, {}, {});
        QTest::newRow("cash: ten returnable, eight empties back")
            << "现金" << QList<PurchaseLine>{line("A", "95", "10", "950", "8"), end} << "8" << "950" << "600"
            << 20.0 << 12.0 << 5.0 << 0.0 << 3 << 450.0 << 1950.0 << 60 << 1;
        QTest::newRow("monthly: as many back as bought, header total typed over")
            << "月结" << QList<PurchaseLine>{line("A", "95", "10", "950", "10"), end} << "10" << "100" << "60"
            << 20.0 << 10.0 << 5.0 << 0.0 << 1 << 140.0 << 1100.0 << 60 << 1;
        QTest::newRow("another payment method keeps the unpaid amount")
            << "签单" << QList<PurchaseLine>{line("A", "10", "10", "100", "10"), end} << "10" << "100" << "60"
            << 20.0 << 10.0 << 5.0 << 0.0 << 1 << 100.0 << 1100.0 << 60 << 1;
        QTest::newRow("not returnable: empties alone, computed HT lowers the owed")
            << "现金" << QList<PurchaseLine>{line("B", "10", "3", "30", "3"), end} << "3" << "30" << "30"
            << 10.0 << 20.0 << 8.0 << 0.0 << -2 << 100.0 << 1030.0 << 53 << 1;
        QTest::newRow("HT 2.5 counts as 2")
            << "现金" << QList<PurchaseLine>{line("A", "1", "5", "5"), end} << "2.5" << "5" << "5"
            << 15.0 << 20.0 << 5.0 << 0.0 << 4 << 100.0 << 1005.0 << 55 << 1;
        QTest::newRow("HT 3.5 counts as 4")
            << "现金" << QList<PurchaseLine>{line("A", "1", "5", "5"), end} << "3.5" << "5" << "5"
            << 15.0 << 20.0 << 5.0 << 0.0 << 2 << 100.0 << 1005.0 << 55 << 1;
        QTest::newRow("lines after a cleared quantity are left out")
            << "现金" << QList<PurchaseLine>{line("A", "1", "2", "2", "0"), line("B", "1", "", ""), line("A", "1", "5", "5", "5")}
            << "0" << "2" << "2" << 12.0 << 20.0 << 5.0 << 0.0 << 3 << 100.0 << 1002.0 << 52 << 1;
        QTest::newRow("no product picked: the empty line is stored, nothing moves")
            << "现金" << QList<PurchaseLine>{end} << "0" << "0" << "0"
            << 10.0 << 20.0 << 5.0 << 0.0 << 1 << 100.0 << 1000.0 << 50 << 1;
        QTest::newRow("a product name in other letter case")
            << "现金" << QList<PurchaseLine>{line("a", "1", "4", "4", "1"), end} << "1" << "4" << "4"
            << 14.0 << 19.0 << 5.0 << 0.0 << 4 << 100.0 << 1004.0 << 54 << 1;
    }
    void savingMovesStockAndTheSuppliersFigures()
    {
        QFETCH(QString, method);
        QFETCH(QList<PurchaseLine>, lines);
        QFETCH(QString, returned);
        QFETCH(QString, total);
        QFETCH(QString, paid);
        m_p.addProduct(QStringLiteral("A"), 95, 120, 10, 20, QStringLiteral("1"));
        m_p.addProduct(QStringLiteral("B"), 10, 15, 5, 0, QVariant());
        // The payment method comes from each row, since unpaid is handled differently per method.
        m_p.addSupplier(QStringLiteral("气源公司"), method, 1, 100, 1000, 50);

        const goods::PurchaseResult saved =
            goods::savePurchase(*m_p.db, purchase(QStringLiteral("气源公司"), lines, returned, total, paid),
                                goodstest::fixedMoment());
        QCOMPARE(saved.outcome, goods::PurchaseOutcome::Saved);
        // %1 takes the column name while the product name is bound as a parameter.
        const QString productFigure = QStringLiteral("SELECT %1 FROM product WHERE product = ?");
        QTEST(number(productFigure.arg("kcl"), {"A"}), "aFull");
        QTEST(number(productFigure.arg("KPS"), {"A"}), "aEmpty");
        QTEST(number(productFigure.arg("kcl"), {"B"}), "bFull");
        QTEST(number(productFigure.arg("KPS"), {"B"}), "bEmpty");
        QTEST(m_p.scalar("SELECT GYS_QT FROM GYS").toInt(), "owed");
        QTEST(number("SELECT GYS_WFJE FROM GYS"), "unpaid");
        QTEST(number("SELECT GYS_ZJE FROM GYS"), "purchases");
        QTEST(m_p.scalar("SELECT GYS_ZSL FROM GYS").toInt(), "quantity");
        QCOMPARE(count("Jhd"), 1);
        QTEST(count("JhMX"), "lineRows");
    }

    void theStoredPurchaseHoldsTheBoxesAsTheyWere()
    {
        m_p.addProduct(QStringLiteral("A"), 95, 120, 10, 20, QStringLiteral("1"));
        m_p.addSupplier(QStringLiteral("气源公司"), QStringLiteral("现金"), 0, 0, 0, 0);
        const goods::PurchaseResult saved = goods::savePurchase(
            *m_p.db,
            purchase(QStringLiteral("气源公司"), {line("A", "95", "2", "190", "2"), line("C", "1.5", "4", "6", ""), line({}, {}, {})},
                     "2", "196", "100"),
            goodstest::fixedMoment(), draws({12345}));
        QCOMPARE(saved.outcome, goods::PurchaseOutcome::Saved);
        QCOMPARE(saved.indexflag, QStringLiteral("20243587912345"));

        const auto header = m_p.db->queryOne(QStringLiteral("SELECT * FROM Jhd"));
        QVERIFY(header && header->has_value());
        const db::Row& h = **header;
        QCOMPARE(h.text(u"JHD_NO"), QStringLiteral("JH2435879"));
        QCOMPARE(h.text(u"GYS_MC"), QStringLiteral("气源公司"));
        // The date box is stored with a midnight time added.
        QCOMPARE(h.text(u"JHD_DATE"), QStringLiteral("2024-03-05 00:00:00"));
        QCOMPARE(h.toDouble(u"JHD_JE"), 196.0);
        QCOMPARE(h.toDouble(u"JHD_SKJE"), 100.0);
        QCOMPARE(h.text(u"indexflag"), saved.indexflag);
        QCOMPARE(h.text(u"JHD_BZ"), QStringLiteral("备注"));
        QCOMPARE(h.toDouble(u"JHD_HP"), 2.0);

        const auto lines = m_p.db->query(QStringLiteral("SELECT * FROM JhMX ORDER BY rowid"));
        QVERIFY(lines);
        QCOMPARE(lines->size(), 2);
        const db::Row& first = lines->at(0);
        QCOMPARE(first.text(u"productname"), QStringLiteral("A"));
        QCOMPARE(first.text(u"GYS_ID"), QStringLiteral("气源公司"));  // the name, not the key
        QCOMPARE(first.toDouble(u"price"), 95.0);
        QCOMPARE(first.toDouble(u"num"), 2.0);
        // unitprice holds the line amount 2 × 95 = 190, not the unit price.
        QCOMPARE(first.toDouble(u"unitprice"), 190.0);
        QCOMPARE(first.toDouble(u"Hpnum"), 2.0);
        QCOMPARE(first.text(u"JH_DATE"), QStringLiteral("2024-03-05 00:00:00"));
        QCOMPARE(first.text(u"indexflag"), saved.indexflag);
        QVERIFY(first.isNull(u"JH_BZ"));
        // A product of no product row: stored, moving nothing; a blank box
        // stores no value.
        const db::Row& second = lines->at(1);
        QCOMPARE(second.text(u"productname"), QStringLiteral("C"));
        QCOMPARE(second.toDouble(u"unitprice"), 6.0);
        QVERIFY(second.isNull(u"Hpnum"));
        // Quantity counts all stored lines, 2 + 4 = 6, including the product that has no product
        // row.
        QCOMPARE(number("SELECT GYS_ZSL FROM GYS"), 6.0);
        QCOMPARE(number("SELECT GYS_QT FROM GYS"), 0.0);  // 2 returnable less HT 2
    }

    void aProductNameHeldTwiceMovesBothRows()
    {
        m_p.addProduct(QStringLiteral("双"), 1, 1, 0, 10, QStringLiteral("1"));
        m_p.addProduct(QStringLiteral("双"), 1, 1, 3, 10, QStringLiteral("1"));
        m_p.addSupplier(QStringLiteral("S"), QStringLiteral("现金"), 0, 0, 0, 0);
        const goods::PurchaseResult saved = goods::savePurchase(
            *m_p.db, purchase(QStringLiteral("S"), {line("双", "1", "4", "4", "1")}, "4", "4", "4"), goodstest::fixedMoment());
        QCOMPARE(saved.outcome, goods::PurchaseOutcome::Saved);
        const auto rows = m_p.db->query(QStringLiteral("SELECT kcl, KPS FROM product ORDER BY id"));
        QVERIFY(rows);
        // Both rows of the name gain the line's 4 full (0 → 4, 3 → 7) and lose its 1 empty (10 →
        // 9).
        QCOMPARE(rows->at(0).toDouble(u"kcl"), 4.0);
        QCOMPARE(rows->at(1).toDouble(u"kcl"), 7.0);
        QCOMPARE(rows->at(0).toDouble(u"KPS"), 9.0);
        QCOMPARE(rows->at(1).toDouble(u"KPS"), 9.0);
        // Each returnable row counts the line's quantity: 8 less HT 4.
        QCOMPARE(m_p.scalar("SELECT GYS_QT FROM GYS").toInt(), 4);
        // The quantity counts the line once even though two product rows moved.
        QCOMPARE(m_p.scalar("SELECT GYS_ZSL FROM GYS").toInt(), 4);
    }

    void theFirstSupplierOfTheNameMovesAndEmptyFiguresCountAsNothing()
    {
        // The first supplier has null figures; the second, of the same name, has 7 in each.
        m_p.addSupplier(QStringLiteral("同名"), QStringLiteral("现金"), QVariant(), QVariant(), QVariant(), QVariant());
        m_p.addSupplier(QStringLiteral("同名"), QStringLiteral("现金"), 7, 7, 7, 7);
        const goods::PurchaseResult saved = goods::savePurchase(
            *m_p.db, purchase(QStringLiteral("同名"), {line("X", "10", "3", "30")}, "1", "30", "10"), goodstest::fixedMoment());
        QCOMPARE(saved.outcome, goods::PurchaseOutcome::Saved);
        const auto rows = m_p.db->query(QStringLiteral("SELECT * FROM GYS ORDER BY GYS_ID"));
        QVERIFY(rows);
        // toInt with default 99 would expose a null left behind; X has no product row, so owed is
        // 0 − HT 1 = −1; unpaid 30 − 10 = 20.
        QCOMPARE(rows->at(0).toInt(u"GYS_QT", 99), -1);
        QCOMPARE(rows->at(0).toDouble(u"GYS_WFJE", 99), 20.0);
        QCOMPARE(rows->at(0).toDouble(u"GYS_ZJE", 99), 30.0);
        QCOMPARE(rows->at(0).toInt(u"GYS_ZSL", 99), 3);
        for (const char* column : {"GYS_QT", "GYS_WFJE", "GYS_ZJE", "GYS_ZSL"})
            QCOMPARE(rows->at(1).toInt(QString::fromLatin1(column)), 7);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        // The expected outcome distinguishes the missing-supplier and bad-HT cases from the
        // general Refused.
        QTest::addColumn<goods::PurchaseOutcome>("outcome");
        QTest::addColumn<QString>("message");
        const auto refused = goods::PurchaseOutcome::Refused;
        QTest::newRow("no supplier") << "supplier" << "" << goods::PurchaseOutcome::NoSupplier << "供应商不能为空";
        QTest::newRow("blank supplier") << "supplier" << "  " << goods::PurchaseOutcome::NoSupplier << "供应商不能为空";
        QTest::newRow("empty HT") << "returned" << "" << goods::PurchaseOutcome::BadReturned << "回瓶数非法";
        QTest::newRow("letters as HT") << "returned" << "两个" << goods::PurchaseOutcome::BadReturned << "回瓶数非法";
        // Stored once without the value, the purchase counted in no report
        // or not on the supplier: now refused, naming the box.
        QTest::newRow("no date") << "date" << "2024-02-30" << refused << "日期非法";
        QTest::newRow("a time alone") << "date" << "9:05" << refused << "日期非法";
        QTest::newRow("total no number") << "total" << "abc" << refused << "总金额非法";
        QTest::newRow("paid no number") << "paid" << "x" << refused << "付款金额非法";
        QTest::newRow("paid blank") << "paid" << " " << refused << "付款金额非法";
        // "Err" is what purchaseAmounts writes for a line whose price is not a number.
        QTest::newRow("a line amount Err") << "amount" << "Err" << refused << "第1行小计非法";
        QTest::newRow("letters as a line's empties")
            << "lineReturned" << "abc" << refused << "以下内容无法保存：第1行回瓶数";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        m_p.addProduct(QStringLiteral("A"), 95, 120, 10, 20, QStringLiteral("1"));
        m_p.addSupplier(QStringLiteral("S"), QStringLiteral("现金"), 0, 0, 0, 0);
        goods::Purchase p = purchase(QStringLiteral("S"), {line("A", "1", "1", "1", "1")}, "1", "1", "1");
        // Maps each row's box name to the field it stands for in p, so a row changes exactly one
        // field before the save.
        const QHash<QString, QString*> boxes = {
            {QStringLiteral("supplier"), &p.supplier}, {QStringLiteral("returned"), &p.returned},
            {QStringLiteral("date"), &p.date},         {QStringLiteral("total"), &p.total},
            {QStringLiteral("paid"), &p.paid},         {QStringLiteral("amount"), &p.lines[0].amount},
            {QStringLiteral("lineReturned"), &p.lines[0].returned},
        };
        *boxes.value(box) = value;
        const goods::PurchaseResult saved = goods::savePurchase(*m_p.db, p, goodstest::fixedMoment());
        QTEST(saved.outcome, "outcome");
        QTEST(saved.refusal, "message");
        QCOMPARE(count("Jhd"), 0);
        QCOMPARE(count("JhMX"), 0);
        // Seeded figures are unchanged: 10 full, 20 empties, quantity 0.
        QCOMPARE(number("SELECT kcl FROM product"), 10.0);
        QCOMPARE(number("SELECT KPS FROM product"), 20.0);
        QCOMPARE(number("SELECT GYS_ZSL FROM GYS"), 0.0);
    }

    void aKeyInUseIsDrawnAgain()
    {
        // Key 11111 is already taken in the header table.
        m_p.exec(QStringLiteral("INSERT INTO Jhd (indexflag) VALUES ('20243587911111')"));
        // A line left behind by an older purchase holds the key as well.
        m_p.exec(QStringLiteral("INSERT INTO JhMX (indexflag) VALUES ('20243587922222')"));
        const goods::PurchaseResult saved = goods::savePurchase(
            *m_p.db, purchase(QStringLiteral("S"), {line("A", "1", "1", "1")}, "0", "1", "1"), goodstest::fixedMoment(),
            draws({11111, 22222, 33333}));
        QCOMPARE(saved.outcome, goods::PurchaseOutcome::Saved);
        QCOMPARE(saved.indexflag, QStringLiteral("20243587933333"));
        // The draw skipped both 11111 (taken in Jhd) and 22222 (taken in JhMX) and settled on
        // 33333.
        QCOMPARE(m_p.scalar("SELECT COUNT(*) FROM JhMX WHERE indexflag = '20243587933333'").toInt(), 1);

        // A draw that never finds a free key gives up and writes nothing.
        const goods::PurchaseResult stuck = goods::savePurchase(
            *m_p.db, purchase(QStringLiteral("S"), {line("A", "1", "1", "1")}, "0", "1", "1"), goodstest::fixedMoment(),
            draws({33333}));
        QCOMPARE(stuck.outcome, goods::PurchaseOutcome::Failed);
        // The header inserted by hand plus the first save; the stuck save added nothing.
        QCOMPARE(count("Jhd"), 2);
    }

    void aFailedPurchaseLeavesNothingWritten_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("owed");
        // The second line cannot be stored: the header, the first line and
        // its stock are already written by then.
        QTest::newRow("a line refused") << "CREATE TRIGGER refuse BEFORE INSERT ON JhMX WHEN NEW.productname = 'B' "
                                           "BEGIN SELECT RAISE(ABORT, 'line refused'); END"
                                        << 0;
        // Owed cylinders past the column's range are an error, not a
        // figure left unchanged.
        QTest::newRow("owed cylinders overflow") << "" << std::numeric_limits<qint32>::max() - 5;
    }
    void aFailedPurchaseLeavesNothingWritten()
    {
        QFETCH(QString, setup);
        QFETCH(int, owed);
        m_p.addProduct(QStringLiteral("A"), 95, 120, 10, 20, QStringLiteral("1"));
        // B is returnable here, so both lines add to owed cylinders.
        m_p.addProduct(QStringLiteral("B"), 10, 15, 5, 0, QStringLiteral("1"));
        m_p.addSupplier(QStringLiteral("S"), QStringLiteral("现金"), owed, 100, 1000, 50);
        // The overflow row has no setup SQL and fails on the figures alone.
        if (!setup.isEmpty())
            m_p.exec(setup);
        const goods::PurchaseResult saved = goods::savePurchase(
            *m_p.db, purchase(QStringLiteral("S"), {line("A", "1", "10", "10", "1"), line("B", "1", "2", "2", "1")}, "2", "12", "0"),
            goodstest::fixedMoment());
        QCOMPARE(saved.outcome, goods::PurchaseOutcome::Failed);
        QVERIFY(!saved.error.message.isEmpty());
        QCOMPARE(count("Jhd"), 0);
        QCOMPARE(count("JhMX"), 0);
        QCOMPARE(number("SELECT kcl FROM product WHERE product = 'A'"), 10.0);
        QCOMPARE(number("SELECT KPS FROM product WHERE product = 'A'"), 20.0);
        QCOMPARE(number("SELECT kcl FROM product WHERE product = 'B'"), 5.0);
        QCOMPARE(m_p.scalar("SELECT GYS_QT FROM GYS").toInt(), owed);
        QCOMPARE(number("SELECT GYS_WFJE FROM GYS"), 100.0);
        QCOMPARE(number("SELECT GYS_ZJE FROM GYS"), 1000.0);
        QCOMPARE(m_p.scalar("SELECT GYS_ZSL FROM GYS").toInt(), 50);
        // The failure must leave no transaction open on the connection.
        QVERIFY(!m_p.db->inTransaction());
    }

    void supplierTotals_data()
    {
        QTest::addColumn<QList<QVariantList>>("suppliers");  // owed, unpaid, purchases, quantity
        QTest::addColumn<QStringList>("totals");
        // With no supplier rows, each total reads "0".
        QTest::newRow("no supplier") << QList<QVariantList>{} << QStringList{"0", "0", "0", "0"};
        QTest::newRow("empty figures add nothing")
            << QList<QVariantList>{{QVariant(), QVariant(), QVariant(), QVariant()}, {3, 12.5, 100.25, 40},
                                   {QVariant(), 0.1, QVariant(), 2}}
            << QStringList{"3", "12.6", "100.25", "42"};
        // 0.1 + 0.2 must print as 0.3 and 0.0001 + 0.0002 as 0.0003, with no binary remainder
        // shown.
        QTest::newRow("money sums exactly") << QList<QVariantList>{{0, 0.1, 0.0001, 0}, {0, 0.2, 0.0002, 0}}
                                            << QStringList{"0", "0.3", "0.0003", "0"};
        QTest::newRow("past 32767 and past 32 bits")
            << QList<QVariantList>{{2000000000, 0, 0, 40000}, {2000000000, 0, 0, 2147483647}, {-5, 0, 0, 1}}
            << QStringList{"3999999995", "0", "0", "2147523648"};
    }
    void supplierTotals()
    {
        QFETCH(QList<QVariantList>, suppliers);
        QFETCH(QStringList, totals);
        for (const QVariantList& s : suppliers)
            m_p.addSupplier(QStringLiteral("S"), QStringLiteral("现金"), s[0], s[1], s[2], s[3]);
        const db::Result<goods::SupplierTotals> read = goods::readSupplierTotals(*m_p.db);
        QVERIFY(read);
        QCOMPARE((QStringList{read->owedCylindersText(), read->unpaidText(), read->purchasesText(), read->quantityText()}),
                 totals);
    }

    void supplierAddAndEditTakeOnlyNumbersAsFigures()
    {
        goods::SupplierFields f;
        f.number = QStringLiteral(" 001 ");
        f.name = QStringLiteral("  气源公司 ");
        f.paymentMethod = QStringLiteral("月结");
        f.owedCylinders = QStringLiteral("十");
        f.unpaid = QStringLiteral(" 12.5 ");
        f.purchases = QStringLiteral("");
        // Number and name get trimmed; "十" is not a number, so owed cylinders is not written; the
        // blank purchases box stays unset.
        f.quantity = QStringLiteral("2.5");
        const goods::SupplierResult added = goods::addSupplier(*m_p.db, f);
        QCOMPARE(added.outcome, goods::SupplierOutcome::Done);
        auto read = goods::readSupplier(*m_p.db, added.id);
        QVERIFY(read && read->has_value());
        QCOMPARE((*read)->name, QStringLiteral("气源公司"));
        QCOMPARE((*read)->number, QStringLiteral("001"));
        QCOMPARE((*read)->owedCylinders, QStringLiteral("0"));  // not written: the column's 0
        QCOMPARE((*read)->unpaid, QStringLiteral("12.5"));
        QCOMPARE((*read)->quantity, QStringLiteral("2"));       // a whole number, half to even

        goods::SupplierFields edit = **read;
        edit.name = QStringLiteral("新名");
        edit.owedCylinders = QStringLiteral("7");
        // On an edit, a figure that is not a number leaves the stored value as it was.
        edit.unpaid = QStringLiteral("abc");  // keeps 12.5
        QCOMPARE(goods::saveSupplier(*m_p.db, added.id, edit).outcome, goods::SupplierOutcome::Done);
        read = goods::readSupplier(*m_p.db, added.id);
        QCOMPARE((*read)->name, QStringLiteral("新名"));
        QCOMPARE((*read)->owedCylinders, QStringLiteral("7"));
        QCOMPARE((*read)->unpaid, QStringLiteral("12.5"));

        edit.name = QStringLiteral("   ");
        // A blank name is refused both on edit and on add, and the row count stays at 1.
        QCOMPARE(goods::saveSupplier(*m_p.db, added.id, edit).outcome, goods::SupplierOutcome::EmptyName);
        QCOMPARE(goods::addSupplier(*m_p.db, edit).outcome, goods::SupplierOutcome::EmptyName);
        QCOMPARE(count("GYS"), 1);

        // Deleted at another station meanwhile: said so, nothing written.
        QCOMPARE(goods::deleteSupplier(*m_p.db, added.id), goods::SupplierOutcome::Done);
        edit.name = QStringLiteral("再改");
        // Once the row is gone, an edit and a second delete both report NotFound.
        QCOMPARE(goods::saveSupplier(*m_p.db, added.id, edit).outcome, goods::SupplierOutcome::NotFound);
        QCOMPARE(goods::deleteSupplier(*m_p.db, added.id), goods::SupplierOutcome::NotFound);
        QCOMPARE(count("GYS"), 0);
    }

    void categoriesAreFoundByName()
    {
        QCOMPARE(goods::addCategory(*m_p.db, QStringLiteral(" 液化气 ")), goods::CategoryOutcome::Done);
        // The same name after trimming is added again: categories allow duplicates.
        QCOMPARE(goods::addCategory(*m_p.db, QStringLiteral("液化气")), goods::CategoryOutcome::Done);
        QCOMPARE(goods::addCategory(*m_p.db, QStringLiteral("桶装水")), goods::CategoryOutcome::Done);
        // A name of blanks alone is refused.
        QCOMPARE(goods::addCategory(*m_p.db, QStringLiteral("   ")), goods::CategoryOutcome::EmptyName);
        auto names = [this] {
            QStringList out;
            const db::Result<QList<goods::CategoryRow>> rows = goods::listCategories(*m_p.db);
            // valueOr({}) turns a failed read into an empty list, so the compare fails instead of
            // crashing.
            for (const goods::CategoryRow& row : rows.valueOr({}))
                out.append(row.name);
            return out;
        };
        QCOMPARE(names(), (QStringList{"液化气", "液化气", "桶装水"}));

        m_p.addProduct(QStringLiteral("A"), 1, 1, 0, 0, QVariant());
        m_p.exec(QStringLiteral("UPDATE product SET category = '液化气'"));
        // One row per delete; products keep the name.
        QCOMPARE(goods::deleteCategory(*m_p.db, QStringLiteral("液化气")), goods::CategoryOutcome::Done);
        QCOMPARE(names(), (QStringList{"液化气", "桶装水"}));
        QCOMPARE(goods::deleteCategory(*m_p.db, QStringLiteral("液化气")), goods::CategoryOutcome::Done);
        // Each delete removed one row, so once both are gone the third finds nothing.
        QCOMPARE(goods::deleteCategory(*m_p.db, QStringLiteral("液化气")), goods::CategoryOutcome::NotFound);
        // Deleting a category leaves the product's category text as it was.
        QCOMPARE(m_p.scalar("SELECT category FROM product").toString(), QStringLiteral("液化气"));

        // After both deletes the only row left is the other category, renamed by its rowid.
        const qint64 water = goods::listCategories(*m_p.db)->first().rowid;
        QCOMPARE(goods::renameCategory(*m_p.db, water, QStringLiteral("矿泉水")), goods::CategoryOutcome::Done);
        QCOMPARE(names(), QStringList{"矿泉水"});
        // No row has this rowid, so the rename reports NotFound.
        QCOMPARE(goods::renameCategory(*m_p.db, water + 100, QStringLiteral("x")), goods::CategoryOutcome::NotFound);
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestRules)
#include "test_rules.moc"
