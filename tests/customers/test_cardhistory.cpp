// The customer card's history tabs: the deliveries with their colours and
// totals, the owed cylinders, the cash journal, the ticket top-ups and the
// calls, the marker over the chosen tab, and the double-click that opens
// the order under it.
#include "app/lists.h"
#include "app/tablemodel.h"
#include "cardfixture.h"
#include "orders/SalesDetail.h"
#include "platform/units.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

// Collects the caption of every column in order, so a tab's headings can be compared as one list.
QStringList headings(const app::TableModel* model)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts.append(model->caption(c));
    return texts;
}

// Collects the shown text of each column of row r, left to right.
QStringList row(const app::TableModel* model, int r)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts.append(model->text(r, c));
    return texts;
}

// Collects every row as text, top to bottom, in the order the grid presents them.
QList<QStringList> rows(const app::TableModel* model)
{
    QList<QStringList> all;
    for (int r = 0; r < model->rowCount(); ++r)
        all.append(row(model, r));
    return all;
}

} // namespace

class CardHistoryTest : public QObject {
    Q_OBJECT

    CardFixture f;
    // Set by cardWithOrders so that tests can compare the order keys shown in the grid and the key
    // a double-click picks.
    qint64 id = 0;
    qint64 firstOrder = 0;
    qint64 secondOrder = 0;

    // Customer 00001 with three orders (one without lines) and one order of
    // another customer.
    KHedit_big* cardWithOrders()
    {
        id = f.addCustomer(QStringLiteral("00001"));
        f.addCustomer(QStringLiteral("00002"));
        // The first order has Odstate 2 and one line whose third value is 2. Its figures feed the
        // totals below.
        firstOrder = f.addOrder(QStringLiteral("SH240305-0001"), QStringLiteral("00001"),
                                {{"Sal_ywy", "张三"}, {"totlemoney", 240}, {"receivemoney", 200.5}, {"HT", 2}, {"SP", 1},
                                 {"TotalNum", 2}, {"operater", "system"}, {"description", "后门"}, {"Odstate", 2}},
                                {{"液化气15KG", 2, 2}});
        // The second order has two lines and Odstate 0. It is newer by order number, so its lines
        // are listed first.
        secondOrder = f.addOrder(QStringLiteral("SH240306-0001"), QStringLiteral("00001"),
                                 {{"Sal_ywy", "李四"}, {"totlemoney", 130.1}, {"receivemoney", 0}, {"HT", 0},
                                  {"SP", 0.5}, {"TotalNum", 3}, {"operater", "system"}, {"Odstate", 0}},
                                 {{"液化气15KG", 1, QVariant()}, {"液化气5KG", 2, QVariant()}});
        // An order with no lines. It yields no row and is left out of the totals.
        f.addOrder(QStringLiteral("SH240307-0001"), QStringLiteral("00001"),
                   {{"totlemoney", 999}, {"Odstate", 1}}, {});
        // An order of the other customer, which must not appear on this card.
        f.addOrder(QStringLiteral("SH240307-0002"), QStringLiteral("00002"),
                   {{"totlemoney", 50}, {"Odstate", 1}}, {{"液化气15KG", 1, QVariant()}});
        return f.openCard(id);
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }
    void cleanupTestCase() { f.finish(); }

    void deliveriesListEveryLineWithItsOrderAndTotals()
    {
        KHedit_big* card = cardWithOrders();
        QVERIFY(card);
        const app::TableModel* grid = card->historyModel();
        QCOMPARE(headings(grid), (QStringList{"", "Sal_id", "时间", "商品", "送货员", "总金额", "收款金额", "回瓶",
                                              "收票", "数量", "操作者", "备注"}));
        const QString second = QString::number(secondOrder);
        const QString first = QString::number(firstOrder);
        // One row per order line, newest order first. The order's own fields repeat on each of its
        // lines, and column 1 carries the order key.
        QCOMPARE(rows(grid), (QList<QStringList>{
            {"", second, "SH240306-0001", "液化气15KG", "李四", "130.1", "0", "0", "0.5", "3", "system", ""},
            {"", second, "SH240306-0001", "液化气5KG", "李四", "130.1", "0", "0", "0.5", "3", "system", ""},
            {"", first, "SH240305-0001", "液化气15KG", "张三", "240", "200.5", "2", "1", "2", "system", "后门"},
        }));
        // The two lines of secondOrder, with Odstate 0, get kUnprintedColor. The line of
        // firstOrder, with Odstate 2, gets kClosedColor.
        QCOMPARE(grid->rowColorNumber(0), quint32(app::kUnprintedColor));
        QCOMPARE(grid->rowColorNumber(1), quint32(app::kUnprintedColor));
        QCOMPARE(grid->rowColorNumber(2), quint32(app::kClosedColor));
        // Column 0 and the data columns of the same row report different backgrounds.
        QCOMPARE(grid->data(grid->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(220, 244, 248));
        QCOMPARE(grid->data(grid->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(255, 224, 192));
        // Column widths are set in twips and converted to pixels, so the expectation converts too.
        QCOMPARE(card->datagrid3->columnWidth(2), platform::twipsToPixels(1600));
        QVERIFY(card->datagrid3->columnWidth(1) <= 1);  // the key rides along, practically unseen
        // Each order counts once, however many lines it has; the order
        // without lines not at all.
        QCOMPARE(card->SalesNun->text(), QStringLiteral("2 条订气记录  总销售额:￥370.1"));
        // The sums are taken per order, not per line. Cash is 200.5 + 0 = 200.5. Tickets (SP) are
        // 1 + 0.5 = 1.5. TotalNum is 2 + 3 = 5. HT is 2 + 0 = 2.
        QCOMPARE(card->SalesRec->text(), QStringLiteral("总现金: ￥200.5  总收票 1.5 张"));
        QCOMPARE(card->SalesHP->text(), QStringLiteral("总数量 5  回空瓶 2"));
    }

    // A customer with no orders still gets all twelve headings, no rows, and totals that read
    // zero.
    void aCustomerWithoutOrdersShowsHeadingsAndZeros()
    {
        const qint64 lonely = f.addCustomer(QStringLiteral("00003"));
        KHedit_big* card = f.openCard(lonely);
        QVERIFY(card);
        QCOMPARE(card->historyModel()->rowCount(), 0);
        QCOMPARE(card->historyModel()->columnCount(), 12);
        QCOMPARE(card->SalesNun->text(), QStringLiteral("0 条订气记录  总销售额:￥0"));
        QCOMPARE(card->SalesRec->text(), QStringLiteral("总现金: ￥0  总收票 0 张"));
        QCOMPARE(card->SalesHP->text(), QStringLiteral("总数量 0  回空瓶 0"));
    }

    void owedCylindersPerReturnableProduct()
    {
        // Three products are marked returnable through isHP and one is not. The product 旧瓶 used
        // below is not entered at all.
        for (const auto& [product, returnable] :
             {std::pair{"液化气15KG", "1"}, {"液化气5KG", "1"}, {"液化气50KG", "1"}, {"灶具", "0"}})
            f.insert(QStringLiteral("product"), {{"product", QString::fromUtf8(product)}, {"isHP", returnable}});
        id = f.addCustomer(QStringLiteral("00004"));
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("00004"), {{"Odstate", 2}},
                   {{"液化气15KG", 3, 2}, {"灶具", 1, 0}, {"液化气5KG", 1, 2}});
        f.addOrder(QStringLiteral("SH2"), QStringLiteral("00004"), {{"Odstate", 2}},
                   {{"液化气15KG", 2, 1}, {"液化气50KG", 1, 1}, {"旧瓶", 2, 0}});
        // An order of customer 00009. It shows on this card only after that number is typed in the
        // number box.
        f.addOrder(QStringLiteral("SH3"), QStringLiteral("00009"), {{"Odstate", 2}}, {{"液化气15KG", 5, 0}});
        KHedit_big* card = f.openCard(id);
        QVERIFY(card);
        const QString totals = card->SalesNun->text();
        // Switching to the owed tab rebuilds the grid from the product lines of the customer's
        // orders.
        card->Label35_Click();
        const app::TableModel* grid = card->historyModel();
        QCOMPARE(headings(grid), (QStringList{"", "商品名称", "欠瓶数量"}));
        // One row per product group; the groups with nothing owed, or of no
        // returnable product, stay empty.
        QList<QStringList> shown = rows(grid);
        // Sorted, because the test does not pin down the order of the groups.
        std::sort(shown.begin(), shown.end());
        // The owed count is quantity minus the line's third value, summed per returnable product.
        // 15KG gives (3 − 2) + (2 − 1) = 2, and 5KG gives 1 − 2 = −1. 50KG gives 1 − 1 = 0 and so
        // stays blank, as do the non-returnable 灶具 and the unlisted 旧瓶.
        QCOMPARE(shown, (QList<QStringList>{{"", "", ""}, {"", "", ""}, {"", "", ""},
                                            {"", "液化气15KG", "2"}, {"", "液化气5KG", "-1"}}));
        QCOMPARE(card->SalesNun->text(), totals);  // the totals stay

        // The number typed in the number box counts here, unsaved.
        card->KH_NO->setText(QStringLiteral(" 00009 "));
        card->Label35_Click();
        QCOMPARE(rows(card->historyModel()), (QList<QStringList>{{"", "液化气15KG", "5"}}));
        card->Label30_Click();
        // Six rows: three lines each from SH1 and SH2 of the stored customer 00004.
        QCOMPARE(card->historyModel()->rowCount(), 6);  // the deliveries still by the stored number
    }

    void cashJournalTicketsAndCalls()
    {
        id = f.addCustomer(QStringLiteral("00005"));
        const qint64 other = f.addCustomer(QStringLiteral("00006"));
        // Two cash entries of this customer, one with a time and one without, plus one of the
        // other customer that must not show.
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "00005"}, {"FSDate", "2024-03-01"}, {"XJitemName", "收押金"},
                                          {"XJJE", 200}, {"XJBZ", "两只瓶"}, {"XJCZZ", "system"}});
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "00005"}, {"FSDate", "2024-03-04 10:20:00"}, {"XJitemName", "退押金"},
                                          {"XJJE", 100}, {"XJTT", "液化气15KG"}, {"XJTTSL", 1}, {"XJCZZ", "system"}});
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "00006"}, {"FSDate", "2024-03-02"}, {"XJitemName", "收押金"}});
        // One full top-up and one sparse one, whose empty columns must show as empty cells. The
        // other customer's top-up stays off the card.
        const qint64 t1 = f.insert(QStringLiteral("charge"),
                                   {{"companyid", id}, {"chr_time", "2024-02-01"}, {"chr_product", "液化气15KG"},
                                    {"TotalNum", 11}, {"Chr_times", 10}, {"Chr_Stimes", 1}, {"Chr_price", "100"},
                                    {"chr_JE", 1000}, {"chr_SkJE", 1000}, {"description", "年卡"},
                                    {"star_NUM", "0001"}, {"end_NUM", "0011"}});
        const qint64 t2 = f.insert(QStringLiteral("charge"), {{"companyid", id}, {"chr_time", "2024-03-01"},
                                                              {"chr_product", "液化气5KG"}, {"TotalNum", 2}});
        f.insert(QStringLiteral("charge"), {{"companyid", other}, {"chr_time", "2024-03-01"}});
        f.insert(QStringLiteral("LDKH"), {{"KH_ID", id}, {"RQ", "2024-03-05 09:00:01"}, {"DH", "13800000001"},
                                          {"CL", true}, {"Jsr", "system"}, {"WavFile", "240305090001-13800000001-0.wav"}});
        f.insert(QStringLiteral("LDKH"), {{"KH_ID", id}, {"RQ", "2024-03-06 10:00:00"}, {"DH", "13800000001"},
                                          {"CL", false}, {"Jsr", "小王"}});
        // CL is written as an explicit NULL, which the calls tab must show as an empty cell, just
        // like false.
        QVERIFY(f.db->exec(QStringLiteral("insert into LDKH (KH_ID, RQ, DH, CL) values (?, ?, ?, NULL)"),
                           {id, QStringLiteral("2024-03-07 11:00:00"), QStringLiteral("02112345678")}));
        f.addCall(other, QStringLiteral("13900000002"));

        KHedit_big* card = f.openCard(id);
        QVERIFY(card);

        card->xjcr_Click();
        const app::TableModel* grid = card->historyModel();
        QCOMPARE(headings(grid), (QStringList{"", "发生时间", "费用项目", "发生金额", "退空瓶", "退瓶数量", "备注", "操作者"}));
        // Newest first. FSDate is shown exactly as stored, with or without a time.
        QCOMPARE(rows(grid), (QList<QStringList>{
            {"", "2024-03-04 10:20:00", "退押金", "100", "液化气15KG", "1", "", "system"},
            {"", "2024-03-01", "收押金", "200", "", "", "两只瓶", "system"},
        }));
        QCOMPARE(card->datagrid3->columnWidth(6), platform::twipsToPixels(3600));

        card->Command6_Click();
        grid = card->historyModel();
        QCOMPARE(headings(grid), (QStringList{"", "充票日期", "商品", "总充票", "充票", "送票", "单价", "总金额",
                                              "收款金额", "备注", "票号从", "票号至"}));
        // Column 0 carries the charge key here, newest top-up first.
        QCOMPARE(rows(grid), (QList<QStringList>{
            {QString::number(t2), "2024-03-01", "液化气5KG", "2", "", "", "", "", "", "", "", ""},
            {QString::number(t1), "2024-02-01", "液化气15KG", "11", "10", "1", "100", "1000", "1000", "年卡", "0001",
             "0011"},
        }));
        // The key column of this tab is 180 twips wide.
        QCOMPARE(card->datagrid3->columnWidth(0), platform::twipsToPixels(180));

        card->Command7_Click();
        grid = card->historyModel();
        QCOMPARE(headings(grid), (QStringList{"", "来电时间", "来电号码", "处理", "接线人", "录音文件名"}));
        // A true CL shows as √, while false and NULL show as empty. The other customer's call is
        // absent.
        QCOMPARE(rows(grid), (QList<QStringList>{
            {"", "2024-03-07 11:00:00", "02112345678", "", "", ""},
            {"", "2024-03-06 10:00:00", "13800000001", "", "小王", ""},
            {"", "2024-03-05 09:00:01", "13800000001", "√", "system", "240305090001-13800000001-0.wav"},
        }));
        QCOMPARE(card->datagrid3->columnWidth(0), platform::twipsToPixels(200));
    }

    void aTabThatCannotBeReadShowsItsHeadingsOverEmptyRows()
    {
        KHedit_big* card = cardWithOrders();
        QVERIFY(card);
        QCOMPARE(card->historyModel()->rowCount(), 3);
        const QString totals = card->SalesNun->text();
        // The connection string now points at a file the test never creates, so the next tab's
        // read fails.
        app::shared().ConnStr = app::connStrFor(f.folder->file(QStringLiteral("zelmo/gone.kld")));
        card->Command7_Click();
        const app::TableModel* grid = card->historyModel();
        QCOMPARE(headings(grid), (QStringList{"", "来电时间", "来电号码", "处理", "接线人", "录音文件名"}));
        // The three rows of the previous tab remain, each blanked across the new six columns.
        QCOMPARE(rows(grid), QList<QStringList>(3, QStringList(6, QString())));
        // The marker still moves over the calls tab although its read failed.
        QCOMPARE(card->Label34->x(), platform::twipsToPixels(5454));
        QCOMPARE(card->SalesNun->text(), totals);
        QCOMPARE(f.prompts().size(), 1);  // the operator hears why, once
    }

    void theMarkerStandsOverTheChosenTab_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("markerTwips");
        // Expected x position of the marker Label34, in twips, once each named caption is clicked.
        QTest::newRow("deliveries") << "Label30" << 558;
        QTest::newRow("cash") << "xjcr" << 2238;
        QTest::newRow("tickets") << "Command6" << 3894;
        QTest::newRow("calls") << "Command7" << 5454;
        QTest::newRow("owed") << "Label35" << 7014;
    }

    void theMarkerStandsOverTheChosenTab()
    {
        QFETCH(QString, tab);
        QFETCH(int, markerTwips);
        KHedit_big* card = cardWithOrders();
        QVERIFY(card);
        card->Label35_Click();  // away from the deliveries first
        // The caption is found by object name and clicked with a real mouse event. This covers the
        // click wiring, not just the slot.
        auto* caption = card->findChild<QLabel*>(tab);
        QVERIFY(caption);
        QTest::mouseClick(caption, Qt::LeftButton);
        QCOMPARE(card->Label34->x(), platform::twipsToPixels(markerTwips));
    }

    void aDoubleClickedDeliveryOpensThatOrder()
    {
        KHedit_big* card = cardWithOrders();
        QVERIFY(card);
        app::shared().SelectedOrderId = 0;
        QTableView* grid = card->datagrid3;
        // Row 2 is firstOrder's line. Column 3 is an arbitrary cell, because the row decides which
        // order opens.
        grid->setCurrentIndex(grid->model()->index(2, 3));
        card->datagrid3_DblClick();
        QCOMPARE(app::shared().SelectedOrderId, firstOrder);
        // The order window must be open and visible. It is unloaded so the later check can expect
        // it absent.
        SalesDetail* order = app::forms::existing<SalesDetail>();
        QVERIFY(order && order->isVisible());
        app::forms::unload(order);

        // Any other tab: a double-click does nothing.
        app::shared().SelectedOrderId = 0;
        // A cash entry, so that the cash tab has a row 0 to select.
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "00001"}, {"FSDate", "2024-03-01"}});
        card->xjcr_Click();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        card->datagrid3_DblClick();
        QCOMPARE(app::shared().SelectedOrderId, qint64(0));
        QVERIFY(!app::forms::isLoaded<SalesDetail>());
    }
};

QTEST_MAIN(CardHistoryTest)
#include "test_cardhistory.moc"
