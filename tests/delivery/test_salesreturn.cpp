// Sales returns of orders not yet closed: the look-up, the amounts, and the
// save's exact effects on BackStore, BackstoreMX, the order and its lines,
// with stock and balances untouched; closed orders and bad input refused
// with nothing written.
#include "app/lists.h"
#include "db/dates.h"
#include "delivery/backstore.h"
#include "delivery/salesreturn.h"
#include "deliverytest.h"
#include "mainstandin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace MsgBoxHook = platform::MsgBoxHook;

namespace {
// Product names used both to set up the product table and to compare the rows shown by the window
// and written to SalesMX and BackstoreMX, so they must match the names passed to addProduct.
const QString kGas = QStringLiteral("液化气15KG");
const QString kStove = QStringLiteral("灶具");
} // namespace

// Drives the sales return window through its fields and buttons, then checks the prompts shown and
// the tables written; each test starts from a database freshly prepared in init.
class TestSalesReturn : public QObject {
    Q_OBJECT

    deliverytest::Program m_p;
    // Records what the window asks the main window to reload; it is recreated in init and reset in
    // cleanup after finish, so loads only ever holds one test's requests.
    std::unique_ptr<MainStandIn> m_main;

    // Customer 0001 with balances; the gas returnable, the stove not.
    void customerAndProducts()
    {
        // The gas product here is the one whose line may be returned; its spec 15KG is what the
        // look-up shows in the description column.
        m_p.addProduct(kGas, 50, 10, QStringLiteral("1"), QStringLiteral("15KG"));
        m_p.addProduct(kStove, 8, 0, QStringLiteral("0"), QStringLiteral("双眼"));
        // KH_ZJE 500 and KH_ZSL 20 are the starting points and quantity bought that
        // pointsAndBought checks after a save, together with PointsRate 2 set in init.
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"),
                        {{QStringLiteral("KH_KH"), QStringLiteral("张三")}, {QStringLiteral("KH_QK"), 300},
                         {QStringLiteral("KH_ZJE"), 500}, {QStringLiteral("KH_ZSL"), 20}, {QStringLiteral("KH_QT"), 3},
                         {QStringLiteral("KH_QP"), 2}});
    }

    // What a return of an order not closed must never move: stock and the
    // customer's money, cylinder and ticket balances.
    QStringList stockAndBalances()
    {
        // Taken before and after a save and compared whole, so any column of product or of these
        // company columns that a return changes makes the test fail.
        return m_p.dump(QStringLiteral("SELECT * FROM product ORDER BY id"))
               + m_p.dump(QStringLiteral("SELECT KH_ID, KH_QK, KH_QT, KH_QP, KH_WSSP, KH_zhye, KH_YJ, KH_YTSL "
                                         "FROM company ORDER BY KH_ID"));
    }
    // Points and quantity bought of customer 0001, which follow the order.
    QString pointsAndBought()
    {
        // Each row comes back as its fields joined by '|', so this is "points|bought", for example
        // "35|17".
        return m_p.dump(QStringLiteral("SELECT KH_ZJE, KH_ZSL FROM company WHERE KH_NO = '0001'")).value(0);
    }

    QStringList returns()
    {
        // Fields are joined by '|' in the order of the SELECT, and rowid keeps the rows in the
        // order they were inserted, so two returns of one order compare in save order.
        return rows(QStringLiteral("SELECT 单号, 客户, 退库时间, 总金额, 备注 FROM BackStore ORDER BY rowid"));
    }
    QStringList returnLines()
    {
        // The column order here is what the expected strings in the tests follow: name, spec,
        // customer id, price, quantity, amount, time, order number.
        return rows(QStringLiteral(
            "SELECT 产品名, 规格型号, 客户, 单价, 数量, 小计, 退货时间, 单号 FROM BackstoreMX ORDER BY rowid"));
    }
    QStringList orderLines(const QString& no)
    {
        // Lines belong to an order through indexflag, which is "IF" followed by the order number,
        // not through Sal_NO.
        return rows(QStringLiteral("SELECT productname, num, unitprice FROM SalesMX WHERE indexflag = ? ORDER BY rowid"),
                    {QStringLiteral("IF") + no});
    }
    QStringList order(const QString& no)
    {
        // Returns an empty list once the order row has been deleted, which is how a full return is
        // detected.
        return rows(QStringLiteral("SELECT TotalNum, totlemoney, Odstate FROM Sales WHERE Sal_NO = ?"), {no});
    }

    // Every dump returns one string per row with the fields joined by '|'; params are bound in
    // order to the '?' placeholders.
    QStringList rows(const QString& sql, const QVariantList& params = {}) { return m_p.dump(sql, params); }

    // Opens the window, or reuses one already loaded, and types the number; the Return key is what
    // starts the look-up, setting the text alone loads nothing.
    backstore* lookUp(const QString& no)
    {
        // Whatever the look-up fills in is read straight from the window's public fields after
        // this returns.
        backstore* w = app::forms::show<backstore>();
        w->Sal_NO->setText(no);
        QTest::keyClick(w->Sal_NO, Qt::Key_Return);
        return w;
    }

    // Only the first quantities.size() rows are touched; the list must not be longer than the rows
    // the look-up made, or num[i] indexes past the end.
    void setQuantities(backstore* w, const QStringList& quantities)
    {
        for (int i = 0; i < quantities.size(); ++i)
            w->num[i]->setText(quantities[i]);
    }

    // The time and note are fixed so that the BackStore and BackstoreMX rows can be compared as
    // exact strings, for example "2024-03-06 08:00:00|232.5|漏气".
    void save(backstore* w)
    {
        w->Sal_Date->setText(QStringLiteral("2024-03-06 08:00:00"));
        w->Sal_BZ->setText(QStringLiteral("漏气"));
        // command1 is the save button; settle is called before the caller reads prompts or tables.
        QTest::mouseClick(w->command1, Qt::LeftButton);
        deliverytest::settle();
    }

private slots:
    // The database is created once for the whole run and destroyed after the last test.
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    void init()
    {
        m_p.start();
        // Points move at 2 per yuan: returning 232.5 yuan takes 465 points, so 500 becomes 35.
        app::shared().PointsRate = 2;
        // The return tables are emptied here so that returns() and returnLines() start empty in
        // every test.
        m_p.exec(QStringLiteral("DELETE FROM BackStore"));
        m_p.exec(QStringLiteral("DELETE FROM BackstoreMX"));
        m_main = std::make_unique<MainStandIn>();
        // Runs after MainStandIn exists, so the customer and products are added on the freshly
        // started program.
        customerAndProducts();
    }
    void cleanup()
    {
        // Dropped here as well as in the test that creates it, so a failing check there cannot
        // leave Sales refusing updates in the next test.
        m_p.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        m_p.finish();
        m_main.reset();
    }

    // A fresh window shows a number made of "SH", today's date as yyMMdd and "-0000", a readable
    // time, one placeholder row and no customer.
    void theWindowOpensWithTheTemplate()
    {
        backstore* w = app::forms::show<backstore>();
        QCOMPARE(w->windowTitle(), QStringLiteral("销售商品退回入库"));
        QCOMPARE(w->Sal_NO->text(),
                 QStringLiteral("SH") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("-0000"));
        QVERIFY(db::parseDateTime(w->Sal_Date->text()).has_value());
        QCOMPARE(w->product.size(), 1);
        QCOMPARE(w->product[0]->text(), QStringLiteral("点击前面按钮选产品"));
        QVERIFY(w->totalMx->text().isEmpty());
        QVERIFY(w->KH_id->text().isEmpty());

        // Saving with nothing loaded: the empty total first, then no customer.
        QTest::mouseClick(w->command1, Qt::LeftButton);
        w->totalMx->setText(QStringLiteral("10"));
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(deliverytest::prompts(), (QStringList{"退货商品输入有错误，商品数量不能为全部为0", "订单无效"}));
        QVERIFY(returns().isEmpty());
        QVERIFY(w->isVisible());
    }

    void theLookUpFillsTheRows()
    {
        // The third line names a product that is not in the product table, and the stored total
        // 340 differs from the sum of the lines, 330 + 12.5 = 342.5.
        m_p.addOrder(QStringLiteral("SH240305-0001"), QStringLiteral("0001"), QStringLiteral("现金"),
                     {{kGas, 110, 3}, {kStove, 12.5, 1}, {QStringLiteral("已删除的商品"), 5, 1}},
                     {{QStringLiteral("Odstate"), 0}, {QStringLiteral("totlemoney"), 340}});
        m_p.addOrder(QStringLiteral("SH240305-0002"), QStringLiteral("0001"), QStringLiteral("现金"), {{kStove, 12.5, 2}});
        backstore* w = lookUp(QStringLiteral("SH240305-0001"));
        QCOMPARE(MsgBoxHook::count(), 0);
        QCOMPARE(w->Sal_KH->text(), QStringLiteral("张三"));
        QCOMPARE(w->KH_id->text(), m_p.scalar(QStringLiteral("SELECT KH_ID FROM company WHERE KH_NO = '0001'")).toString());
        // A line whose product is gone is not read.
        QCOMPARE(w->SelIndex->text(), QStringLiteral("2"));
        QCOMPARE(w->product.size(), 2);
        QStringList shown;
        for (int i = 0; i < 2; ++i)
            shown.append(QStringList{w->product[i]->text(), w->description[i]->text(), w->Price[i]->text(),
                                     w->num[i]->text(), w->TotalSM[i]->text()}
                             .join(QLatin1Char('|')));
        // The amount column is price times quantity: 110 × 3 = 330.
        QCOMPARE(shown, (QStringList{"液化气15KG|15KG|110|3|330", "灶具|双眼|12.5|1|12.5"}));
        // The stored total, not a sum of the rows.
        QCOMPARE(w->totalMx->text(), QStringLiteral("340"));

        // A shorter order leaves no rows of the first.
        w->Sal_NO->setText(QStringLiteral("SH240305-0002"));
        // The second look-up replaces the rows: one row of 12.5 × 2 = 25, and the second row of
        // the first order is gone.
        QTest::keyClick(w->Sal_NO, Qt::Key_Return);
        QCOMPARE(w->product.size(), 1);
        QCOMPARE(w->num[0]->text(), QStringLiteral("2"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("25"));

        // The number as typed: a blank makes another number.
        w->Sal_NO->setText(QStringLiteral("SH240305-0001 "));
        QTest::keyClick(w->Sal_NO, Qt::Key_Return);
        // A failed look-up leaves the rows and total of the last order that was found.
        QCOMPARE(deliverytest::prompts(), QStringList{"找不到此销售记录，请刷新界面"});
        QCOMPARE(w->product.size(), 1);
        QCOMPARE(w->totalMx->text(), QStringLiteral("25"));
    }

    // Odstate 2 is refused at the look-up with an information box, and the window stays on its
    // template; Odstate 0 and 1 are accepted in the tests below.
    void aClosedOrderIsRefused()
    {
        m_p.addOrder(QStringLiteral("SH240305-0003"), QStringLiteral("0001"), QStringLiteral("现金"), {{kGas, 110, 1}},
                     {{QStringLiteral("Odstate"), 2}});
        const QStringList before = m_p.snapshot();
        backstore* w = lookUp(QStringLiteral("SH240305-0003"));
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt,
                 QStringLiteral("此单已回，退单操作应在回单前做，如果此单有误，请用订单的修改或删除功能！"));
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbInformation));
        QVERIFY(w->Sal_KH->text().isEmpty());
        QCOMPARE(w->product[0]->text(), QStringLiteral("点击前面按钮选产品"));
        w->totalMx->setText(QStringLiteral("110"));
        QTest::mouseClick(w->command1, Qt::LeftButton);
        // With no order loaded, a save with a total typed in fails on the order and the database
        // is unchanged.
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("订单无效"));
        QCOMPARE(m_p.snapshot(), before);
        QVERIFY(returns().isEmpty());
        QVERIFY(returnLines().isEmpty());
    }

    void anOrderClosedAfterTheLookUpIsRefusedAtTheSave()
    {
        m_p.addOrder(QStringLiteral("SH240305-0004"), QStringLiteral("0001"), QStringLiteral("现金"), {{kGas, 110, 2}});
        backstore* w = lookUp(QStringLiteral("SH240305-0004"));
        // The state is checked again at the save: the order read as open is closed behind the
        // window's back, and the save refuses without writing or asking the main window to reload.
        m_p.exec(QStringLiteral("UPDATE Sales SET Odstate = 2 WHERE Sal_NO = 'SH240305-0004'"));
        const QStringList before = m_p.snapshot();
        save(w);
        QCOMPARE(deliverytest::prompts(),
                 QStringList{"此单已回，退单操作应在回单前做，如果此单有误，请用订单的修改或删除功能！"});
        QCOMPARE(m_p.snapshot(), before);
        QVERIFY(returns().isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(m_main->loads.isEmpty());
    }

    void returningEverythingRemovesTheOrder()
    {
        // Odstate 1 still counts as open; every row keeps the quantity the look-up filled in, so
        // the save returns the whole order.
        m_p.addOrder(QStringLiteral("SH240305-0005"), QStringLiteral("0001"), QStringLiteral("现金"),
                     {{kGas, 110, 2}, {kStove, 12.5, 1}}, {{QStringLiteral("Odstate"), 1}});
        const QStringList kept = stockAndBalances();
        backstore* w = lookUp(QStringLiteral("SH240305-0005"));
        // 110 × 2 + 12.5 × 1 = 232.5.
        QCOMPARE(w->totalMx->text(), QStringLiteral("232.5"));
        save(w);
        QCOMPARE(deliverytest::prompts(), QStringList{"退单处理操作成功！"});
        const QString id = m_p.scalar(QStringLiteral("SELECT KH_ID FROM company WHERE KH_NO = '0001'")).toString();
        QCOMPARE(returns(), QStringList{"SH240305-0005|" + id + "|2024-03-06 08:00:00|232.5|漏气"});
        QCOMPARE(returnLines(), (QStringList{"液化气15KG|15KG|" + id + "|110|2|220|2024-03-06 08:00:00|SH240305-0005",
                                             "灶具|双眼|" + id + "|12.5|1|12.5|2024-03-06 08:00:00|SH240305-0005"}));
        // Returning every unit deletes the order row and all its lines rather than leaving them at
        // zero.
        QVERIFY(order(QStringLiteral("SH240305-0005")).isEmpty());
        QVERIFY(orderLines(QStringLiteral("SH240305-0005")).isEmpty());
        QCOMPARE(stockAndBalances(), kept);
        // The order no longer counts: 232.5 yuan at 2 points and 3 units off.
        QCOMPARE(pointsAndBought(), QStringLiteral("35|17"));
        // After the full return the main window is asked to reload in this order, and the return
        // window is closed.
        QCOMPARE(m_main->loads, (QStringList{"orders", "calls"}));
        QVERIFY(!app::forms::isLoaded<backstore>());
    }

    void aPartialReturnLowersTheOrderAndItsLine()
    {
        // Four units for 330 + 12.5 = 342.5 yuan; only two of the three gas units are returned.
        m_p.addOrder(QStringLiteral("SH240305-0006"), QStringLiteral("0001"), QStringLiteral("现金"),
                     {{kGas, 110, 3}, {kStove, 12.5, 1}}, {{QStringLiteral("Odstate"), 0}});
        const QStringList kept = stockAndBalances();
        backstore* w = lookUp(QStringLiteral("SH240305-0006"));
        // Changing a quantity recomputes that row's amount and the total at once: 2 × 110 = 220, 0
        // × 12.5 = 0.
        setQuantities(w, {QStringLiteral("2"), QStringLiteral("0")});
        QCOMPARE(w->TotalSM[0]->text(), QStringLiteral("220"));
        QCOMPARE(w->TotalSM[1]->text(), QStringLiteral("0"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("220"));
        save(w);
        QCOMPARE(deliverytest::prompts(), QStringList{"退单处理操作成功！"});
        QCOMPARE(returnLines().size(), 1);
        QVERIFY(returnLines().first().startsWith(QStringLiteral("液化气15KG|15KG|")));
        // 4 - 2 units, 342.5 - 220 yuan; the line's amount follows the unit
        // left, so the lines add up to the order's total.
        QCOMPARE(order(QStringLiteral("SH240305-0006")), QStringList{"2|122.5|0"});
        // The gas line keeps its unit price and drops to 1 unit; the stove line, returned 0, is
        // untouched.
        QCOMPARE(orderLines(QStringLiteral("SH240305-0006")), (QStringList{"液化气15KG|1|110", "灶具|1|12.5"}));
        QCOMPARE(stockAndBalances(), kept);
        // 500 − 220 × 2 = 60 points, 20 − 2 = 18 bought.
        QCOMPARE(pointsAndBought(), QStringLiteral("60|18"));
    }

    void emptyQuantitiesCountAsNothing()
    {
        // The order holds 1 + 2 + 1 = 4 units for 110 + 25 + 110 = 245 yuan.
        m_p.addOrder(QStringLiteral("SH240305-0007"), QStringLiteral("0001"), QStringLiteral("现金"),
                     {{kGas, 110, 1}, {kStove, 12.5, 2}, {kGas, 110, 1}});
        backstore* w = lookUp(QStringLiteral("SH240305-0007"));
        // The empty first row adds 0 and the rows below it still count.
        setQuantities(w, {QString(), QStringLiteral("2"), QStringLiteral(" ")});
        QCOMPARE(w->TotalSM[0]->text(), QStringLiteral("0"));
        QCOMPARE(w->TotalSM[1]->text(), QStringLiteral("25"));
        QCOMPARE(w->TotalSM[2]->text(), QStringLiteral("0"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("25"));
        // Only the stove row has a quantity, so one return line is written; its line on the order
        // goes entirely, leaving 2 units and 245 − 25 = 220 yuan.
        save(w);
        QCOMPARE(deliverytest::prompts(), QStringList{"退单处理操作成功！"});
        QCOMPARE(returnLines().size(), 1);
        QVERIFY(returnLines().first().startsWith(QStringLiteral("灶具|")));
        QCOMPARE(order(QStringLiteral("SH240305-0007")), QStringList{"2|220|1"});
        QCOMPARE(orderLines(QStringLiteral("SH240305-0007")), (QStringList{"液化气15KG|1|110", "液化气15KG|1|110"}));
    }

    void eachRowLowersItsOwnLine()
    {
        // One product on two lines: the second row returns, only the second
        // line goes.
        m_p.addOrder(QStringLiteral("SH240305-0008"), QStringLiteral("0001"), QStringLiteral("现金"),
                     {{kGas, 110, 2}, {kGas, 100, 1}});
        // Each window row maps to its own order line in order, not to a product name, so two lines
        // of one product stay apart.
        backstore* w = lookUp(QStringLiteral("SH240305-0008"));
        setQuantities(w, {QStringLiteral("0"), QStringLiteral("1")});
        QCOMPARE(w->totalMx->text(), QStringLiteral("100"));
        save(w);
        // The second line (1 at 100) is gone; the first keeps 2 units and amount 220, and the
        // order drops from 3 units and 320 to 2 and 220.
        QCOMPARE(orderLines(QStringLiteral("SH240305-0008")), QStringList{"液化气15KG|2|220"});
        QCOMPARE(order(QStringLiteral("SH240305-0008")), QStringList{"2|220|1"});
        QCOMPARE(returnLines().size(), 1);
        QVERIFY(returnLines().first().contains(QStringLiteral("|100|1|100|")));
    }

    void allZeroIsRefused()
    {
        m_p.addOrder(QStringLiteral("SH240305-0009"), QStringLiteral("0001"), QStringLiteral("现金"), {{kGas, 110, 2}});
        const QStringList before = m_p.snapshot();
        backstore* w = lookUp(QStringLiteral("SH240305-0009"));
        setQuantities(w, {QStringLiteral("0")});
        QCOMPARE(w->totalMx->text(), QStringLiteral("0"));
        // A total of 0 is refused before anything is checked against the order.
        save(w);
        QCOMPARE(deliverytest::prompts(), QStringList{"退货商品输入有错误，商品数量不能为全部为0"});
        QCOMPARE(m_p.snapshot(), before);
        QVERIFY(returns().isEmpty());
        QVERIFY(w->isVisible());
    }

    void moreThanTheLineHoldsIsRefused()
    {
        m_p.addOrder(QStringLiteral("SH240305-0013"), QStringLiteral("0001"), QStringLiteral("现金"),
                     {{kGas, 110, 2}, {kStove, 12.5, 1}});
        const QStringList before = m_p.snapshot();
        backstore* w = lookUp(QStringLiteral("SH240305-0013"));
        // The second row asks for 2 where its line holds 1; the message names the row counting
        // from 1 and its product.
        setQuantities(w, {QStringLiteral("1"), QStringLiteral("2")});
        save(w);
        QCOMPARE(deliverytest::prompts(), QStringList{"第2行 灶具 的退货数量超过了订单数量，请重新输入。"});
        QCOMPARE(m_p.snapshot(), before);
        QVERIFY(returns().isEmpty());
        QVERIFY(returnLines().isEmpty());
        QVERIFY(w->isVisible());

        // Exactly what the line holds is taken.
        setQuantities(w, {QStringLiteral("1"), QStringLiteral("1")});
        save(w);
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("退单处理操作成功！"));
        QCOMPARE(orderLines(QStringLiteral("SH240305-0013")), QStringList{"液化气15KG|1|110"});
    }

    void aQuantityNotAWholeUnitIsRefusedNamingItsRow_data()
    {
        // Each row gives the quantities typed and the one prompt expected; rows are named counting
        // from 1.
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("message");
        QTest::newRow("a fraction") << QStringList{"0.4", "0"} << "第1行退货数量非法";
        QTest::newRow("below nothing") << QStringList{"1", "-1"} << "第2行退货数量非法";
        QTest::newRow("a fraction above one") << QStringList{"0", "1.5"} << "第2行退货数量非法";
        // The total stops before it and comes to 0, yet the row is named.
        QTest::newRow("no number") << QStringList{"0", "x"} << "第2行退货数量非法";
    }
    void aQuantityNotAWholeUnitIsRefusedNamingItsRow()
    {
        // Prices 100 and 12.5 keep every valid row's amount a whole number of yuan.
        QFETCH(QStringList, quantities);
        QFETCH(QString, message);
        m_p.addOrder(QStringLiteral("SH240305-0014"), QStringLiteral("0001"), QStringLiteral("现金"),
                     {{kGas, 100, 2}, {kStove, 12.5, 2}});
        const QStringList before = m_p.snapshot();
        backstore* w = lookUp(QStringLiteral("SH240305-0014"));
        setQuantities(w, quantities);
        save(w);
        QCOMPARE(deliverytest::prompts(), QStringList{message});
        // Nothing is written for any of these inputs, and the main window is not asked to reload.
        QCOMPARE(m_p.snapshot(), before);
        QVERIFY(returns().isEmpty());
        QVERIFY(returnLines().isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(m_main->loads.isEmpty());
    }

    void aQuantityThatIsNoNumberEndsTheTotal()
    {
        m_p.addOrder(QStringLiteral("SH240305-0015"), QStringLiteral("0001"), QStringLiteral("现金"),
                     {{kGas, 110, 1}, {kStove, 12.5, 2}, {kGas, 100, 1}});
        backstore* w = lookUp(QStringLiteral("SH240305-0015"));
        // 110 + 2 × 12.5 + 100 = 235.
        setQuantities(w, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")});
        QCOMPARE(w->totalMx->text(), QStringLiteral("235"));
        // The rows from the second on keep what they showed and add nothing.
        w->num[1]->setText(QStringLiteral("二"));
        QCOMPARE(w->TotalSM[1]->text(), QStringLiteral("25"));
        QCOMPARE(w->TotalSM[2]->text(), QStringLiteral("100"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("110"));
    }

    void twoReturnsOfOneOrder()
    {
        m_p.addOrder(QStringLiteral("SH240305-0010"), QStringLiteral("0001"), QStringLiteral("现金"), {{kGas, 110, 3}});
        // Each pass looks the order up again, so the second return starts from what the first one
        // left on the order.
        for (int i = 0; i < 2; ++i) {
            backstore* w = lookUp(QStringLiteral("SH240305-0010"));
            setQuantities(w, {QStringLiteral("1")});
            save(w);
        }
        QCOMPARE(returns().size(), 2);
        QVERIFY(returns().at(0).startsWith(QStringLiteral("SH240305-0010|")));
        QVERIFY(returns().at(1).startsWith(QStringLiteral("SH240305-0010|")));
        // 3 − 1 − 1 = 1 unit and 330 − 110 − 110 = 110 yuan; each save adds its own BackStore row
        // under the same order number.
        QCOMPARE(order(QStringLiteral("SH240305-0010")), QStringList{"1|110|1"});
        QCOMPARE(orderLines(QStringLiteral("SH240305-0010")), QStringList{"液化气15KG|1|110"});
    }

    void aFailedSaveWritesNothingAndKeepsTheWindow()
    {
        m_p.addOrder(QStringLiteral("SH240305-0011"), QStringLiteral("0001"), QStringLiteral("现金"),
                     {{kGas, 110, 2}, {kStove, 12.5, 1}});
        const QStringList before = m_p.snapshot();
        backstore* w = lookUp(QStringLiteral("SH240305-0011"));
        // The last step fails: everything before it is undone.
        m_p.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Sales BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        setQuantities(w, {QStringLiteral("1"), QStringLiteral("0")});
        save(w);
        QCOMPARE(MsgBoxHook::count(), 1);
        // One box only, carrying the database's error text.
        QVERIFY(MsgBoxHook::last().prompt.contains(QStringLiteral("disk full")));
        QCOMPARE(m_p.snapshot(), before);
        QVERIFY(returns().isEmpty());
        QVERIFY(returnLines().isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(m_main->loads.isEmpty());

        // A time that is no time is not saved either.
        m_p.exec(QStringLiteral("DROP TRIGGER refuse"));
        // A time that cannot be read is refused with a prompt naming the time field, and the
        // window stays open for another try.
        w->Sal_Date->setText(QStringLiteral("明天"));
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(MsgBoxHook::count(), 2);
        QVERIFY(MsgBoxHook::last().prompt.contains(QStringLiteral("退库时间")));
        QCOMPARE(m_p.snapshot(), before);
        QVERIFY(returns().isEmpty());
        QVERIFY(w->isVisible());
    }

    void amounts_data()
    {
        // Each row lists prices and quantities by window row, the amounts expected per row and the
        // total as shown.
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::newRow("plain") << QStringList{"110", "12.5"} << QStringList{"2", "1"} << QStringList{"220", "12.5"}
                               << "232.5";
        // An empty quantity counts as 0 and does not stop the sum.
        QTest::newRow("empty counts 0") << QStringList{"110", "12.5"} << QStringList{"", "1"}
                                        << QStringList{"0", "12.5"} << "12.5";
        // A price that is no number shows "Err" and the sum goes on; a
        // quantity that is no number ends the sum before its row (the
        // first row is always taken), where it once showed "Err" and went
        // on to count the rows below it.
        QTest::newRow("price not a number") << QStringList{"abc", "12.5"} << QStringList{"1", "2"}
                                            << QStringList{"Err", "25"} << "25";
        // The sum stops at the second row, so only the first row's amount comes back: 3 × 1 = 3.
        QTest::newRow("quantity not a number") << QStringList{"3", "12.5", "3"} << QStringList{"1", "x", "2"}
                                               << QStringList{"3"} << "3";
        // A first quantity that is no number shows "Err" instead of ending the sum, and the next
        // row still adds 12.5 × 2 = 25.
        QTest::newRow("first quantity not a number") << QStringList{"3", "12.5"} << QStringList{"x", "2"}
                                                     << QStringList{"Err", "25"} << "25";
        // Amounts round to three places, half to even: 0.0005 gives 0 and 0.0015 gives 0.002.
        QTest::newRow("three places, half to even") << QStringList{"0.0005", "0.0015"} << QStringList{"1", "1"}
                                                    << QStringList{"0", "0.002"} << "0.002";
    }
    void amounts()
    {
        QFETCH(QStringList, prices);
        QFETCH(QStringList, quantities);
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        // Each pair is price then quantity, as typed in a row.
        QList<QPair<QString, QString>> rows;
        for (int i = 0; i < prices.size(); ++i)
            rows.append({prices[i], quantities[i]});
        // The amount arithmetic is checked on its own, without opening a window or touching the
        // database.
        const delivery::ReturnAmounts got = delivery::returnAmounts(rows);
        QCOMPARE(got.amounts, amounts);
        QCOMPARE(got.total, total);
    }

    void aTotalTypedByHandIsSavedAsTyped()
    {
        m_p.addOrder(QStringLiteral("SH240305-0012"), QStringLiteral("0001"), QStringLiteral("现金"), {{kGas, 110, 2}});
        backstore* w = lookUp(QStringLiteral("SH240305-0012"));
        setQuantities(w, {QStringLiteral("1")});
        // The total field is typed over after the quantity has set it to 110.
        w->totalMx->setText(QStringLiteral("0.0"));
        save(w);
        QCOMPARE(deliverytest::prompts(), QStringList{"退单处理操作成功！"});
        // The total is stored as 0, not as the 110 the row sums to.
        QVERIFY(returns().first().contains(QStringLiteral("|0|漏气")));
        // The total as typed; the line at what is left of it.
        QCOMPARE(order(QStringLiteral("SH240305-0012")), QStringList{"1|220|1"});
        QCOMPARE(orderLines(QStringLiteral("SH240305-0012")), QStringList{"液化气15KG|1|110"});
    }
};

// Runs every private slot in turn, calling init before each test and cleanup after it.
QTEST_MAIN(TestSalesReturn)
#include "test_salesreturn.moc"
