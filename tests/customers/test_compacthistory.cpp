// The compact card's history tabs: the deliveries with their colours and
// totals (each order counted once, empty values adding nothing), the owed
// cylinders, the cash journal, the ticket top-ups and the calls in the
// compact card's columns, the marker over the chosen tab or the stored-value
// caption, and two cards each listing only their own customer.
#include "app/lists.h"
#include "app/tablemodel.h"
#include "cardfixture.h"
#include "orders/SalesDetail.h"
#include "platform/units.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

// Checks the compact card's history grid through CardFixture. Each slot seeds orders, cash rows,
// charges or calls, opens a card, then clicks a tab label or calls its click slot. It then
// compares captions, cell texts, row colours, column widths, the three total labels and the
// Label34 marker's x position. headings, rows and widths turn the model and view into plain lists,
// and pixels converts the expected twip widths with platform::twipsToPixels. Each marker check
// expects Label34 at the chosen tab's x plus four tenths of its width.
QStringList headings(const app::TableModel* model)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts.append(model->caption(c));
    return texts;
}

QList<QStringList> rows(const app::TableModel* model)
{
    QList<QStringList> all;
    // Every cell is read as text, so an empty grid gives an empty list.
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c)
            texts.append(model->text(r, c));
        all.append(texts);
    }
    return all;
}

QList<int> widths(const QTableView* grid, int columns)
{
    QList<int> w;
    // Only the first columns views are read, so the caller passes the count the tab should have.
    for (int c = 0; c < columns; ++c)
        w.append(grid->columnWidth(c));
    return w;
}

QList<int> pixels(std::initializer_list<int> twips)
{
    QList<int> w;
    // The values are converted one by one in order, so the result lines up with widths() column
    // for column.
    for (int t : twips)
        w.append(platform::twipsToPixels(t));
    return w;
}

} // namespace

class CompactHistoryTest : public QObject {
    Q_OBJECT

    CardFixture f;
    // cardWithOrders fills these fields; id is also reassigned by some slots.
    qint64 id = 0;
    qint64 firstOrder = 0;
    qint64 secondOrder = 0;

    // For 00001 it seeds a closed order in state 2 with one line, an open order in state 1 with
    // three lines whose returned values are NULL, an order in state 0 with no lines and an order
    // in state 7 with one line. One more order belongs to 00002.
    KHEdit* cardWithOrders()
    {
        id = f.addCustomer(QStringLiteral("00001"));
        f.addCustomer(QStringLiteral("00002"));
        firstOrder = f.addOrder(QStringLiteral("SH240305-0001"), QStringLiteral("00001"),
                                {{"Sal_ywy", "张三"}, {"totlemoney", 240}, {"receivemoney", 200.5}, {"HT", 2}, {"SP", 1},
                                 {"TotalNum", 2}, {"operater", "system"}, {"description", "后门"}, {"Odstate", 2}},
                                {{"液化气15KG", 2, 2}});
        // Three lines, not yet closed: no returned empties, no tickets.
        secondOrder = f.addOrder(QStringLiteral("SH240306-0001"), QStringLiteral("00001"),
                                 {{"Sal_ywy", "李四"}, {"totlemoney", 130.1}, {"receivemoney", 0},
                                  {"TotalNum", 3}, {"operater", "system"}, {"Odstate", 1}},
                                 {{"液化气15KG", 1, QVariant()}, {"液化气5KG", 1, QVariant()}, {"灶具", 1, QVariant()}});
        f.addOrder(QStringLiteral("SH240307-0001"), QStringLiteral("00001"), {{"totlemoney", 999}, {"Odstate", 0}}, {});
        f.addOrder(QStringLiteral("SH240307-0002"), QStringLiteral("00002"), {{"totlemoney", 50}, {"Odstate", 1}},
                   {{"液化气15KG", 1, QVariant()}});
        f.addOrder(QStringLiteral("SH240308-0001"), QStringLiteral("00001"), {{"totlemoney", 10}, {"Odstate", 7}},
                   {{"配件", 1, QVariant()}});
        return f.openCard<KHEdit>(id);
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }
    void cleanupTestCase() { f.finish(); }

    void theCardOpensOnTheDeliveriesWithTheirTotals()
    {
        KHEdit* card = cardWithOrders();
        QVERIFY(card);
        const app::TableModel* grid = card->historyModel();
        QCOMPARE(headings(grid), (QStringList{"", "Sal_id", "时间", "商品", "送货员", "总金额", "收款金额", "回瓶",
                                              "收票", "数量", "操作者", "备注"}));
        // There are five rows: SH240308-0001, three lines of SH240306-0001 and SH240305-0001. The
        // order without lines and 00002's order are absent.
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->text(0, 2), QStringLiteral("SH240308-0001"));
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(grid->text(r, 2), QStringLiteral("SH240306-0001"));
            // Each line of an order repeats that order's total, which is why the totals must count
            // orders and not rows.
            QCOMPARE(grid->text(r, 5), QStringLiteral("130.1"));
            // State 1 gives kPrintedColor and state 2 gives kClosedColor.
            QCOMPARE(grid->rowColorNumber(r), quint32(app::kPrintedColor));
        }
        QCOMPARE(grid->text(4, 2), QStringLiteral("SH240305-0001"));
        QCOMPARE(grid->rowColorNumber(4), quint32(app::kClosedColor));
        // A state that is none of the three leaves the row untinted.
        QVERIFY(!grid->data(grid->index(0, 3), Qt::BackgroundRole).isValid()
                || grid->data(grid->index(0, 3), Qt::BackgroundRole).value<QColor>() != QColor(255, 224, 192));
        // Cells in columns 0 and 1 of a tinted row get their own fixed colours instead of the row
        // colour.
        QCOMPARE(grid->data(grid->index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 255));
        QCOMPARE(grid->data(grid->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(220, 244, 248));
        QCOMPARE(widths(card->datagrid3, 12),
                 pixels({160, 16, 1600, 800, 800, 800, 800, 640, 640, 800, 800, 1600}));
        // Each order once; the empty values of the open order add nothing.
        QCOMPARE(card->SalesNun->text(), QStringLiteral("3 条订气记录  总销售额:￥380.1"));
        // Cash is 200.5 + 0; the other orders have no receivemoney. Tickets are 1, from SP of the
        // closed order only.
        QCOMPARE(card->SalesRec->text(), QStringLiteral("总现金: ￥200.5  总收票 1 张"));
        // The quantity is 2 + 3, since the state-7 order has no TotalNum. Returned empties are 2,
        // from HT.
        QCOMPARE(card->SalesHP->text(), QStringLiteral("总数量 5  回空瓶 2"));
        QCOMPARE(card->Label34->x(), card->Label30->x() + card->Label30->width() * 4 / 10);
    }

    void aCustomerWithoutRecordsShowsHeadingsAndZeros()
    {
        KHEdit* card = f.openCard<KHEdit>(f.addCustomer(QStringLiteral("00003")));
        QVERIFY(card);
        QCOMPARE(card->historyModel()->rowCount(), 0);
        QCOMPARE(card->historyModel()->columnCount(), 12);
        QCOMPARE(card->SalesNun->text(), QStringLiteral("0 条订气记录  总销售额:￥0"));
        QCOMPARE(card->SalesRec->text(), QStringLiteral("总现金: ￥0  总收票 0 张"));
        QCOMPARE(card->SalesHP->text(), QStringLiteral("总数量 0  回空瓶 0"));
        // Every tab with nothing to list still shows an empty grid.
        for (QLabel* tab : {card->xjcr, card->Command6, card->Command7, card->Label35}) {
            QTest::mouseClick(tab, Qt::LeftButton);
            QCOMPARE(card->historyModel()->rowCount(), 0);
        }
    }

    void owedCylindersPerReturnableProduct()
    {
        for (const auto& [product, returnable] :
             {std::pair{"液化气15KG", "1"}, {"液化气5KG", "1"}, {"液化气50KG", "1"}, {"灶具", "0"}})
            f.insert(QStringLiteral("product"), {{"product", QString::fromUtf8(product)}, {"isHP", returnable}});
        id = f.addCustomer(QStringLiteral("00004"));
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("00004"), {{"Odstate", 2}},
                   {{"液化气15KG", 3, 2}, {"灶具", 1, 0}, {"液化气5KG", 1, 2}});
        f.addOrder(QStringLiteral("SH2"), QStringLiteral("00004"), {{"Odstate", 1}},
                   {{"液化气15KG", 2, 1}, {"液化气50KG", 1, 1}, {"旧瓶", 2, 0}});
        f.addOrder(QStringLiteral("SH3"), QStringLiteral("00009"), {{"Odstate", 2}}, {{"液化气15KG", 5, 0}});
        KHEdit* card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        const QString totals = card->SalesNun->text();
        QTest::mouseClick(card->Label35, Qt::LeftButton);
        const app::TableModel* grid = card->historyModel();
        QCOMPARE(headings(grid), (QStringList{"", "商品名称", "欠瓶数量"}));
        QList<QStringList> shown = rows(grid);
        std::sort(shown.begin(), shown.end());
        // Sorting makes row order irrelevant. Worked: 液化气15KG owes 3−2 + 2−1 = 2 and 液化气5KG owes
        // 1−2 = −1. The other three rows come back blank, and SH3 belongs to 00009.
        QCOMPARE(shown, (QList<QStringList>{{"", "", ""}, {"", "", ""}, {"", "", ""},
                                            {"", "液化气15KG", "2"}, {"", "液化气5KG", "-1"}}));
        QCOMPARE(widths(card->datagrid3, 3), pixels({160, 2560, 1280}));
        // Switching tabs leaves the delivery totals as they were.
        QCOMPARE(card->SalesNun->text(), totals);
        QCOMPARE(card->Label34->x(), card->Label35->x() + card->Label35->width() * 4 / 10);

        // The number as typed, without its blanks, unsaved.
        card->KH_NO->setText(QStringLiteral(" 00009 "));
        // The click slot trims the typed, unsaved number and lists 00009's owed cylinders: the 5
        // from SH3.
        card->Label35_Click();
        QCOMPARE(rows(card->historyModel()), (QList<QStringList>{{"", "液化气15KG", "5"}}));
    }

    void cashJournalTicketsAndCallsInTheCompactColumns()
    {
        id = f.addCustomer(QStringLiteral("00005"));
        const qint64 other = f.addCustomer(QStringLiteral("00006"));
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "00005"}, {"FSDate", "2024-03-01"}, {"XJitemName", "收押金"},
                                          {"XJJE", 200}, {"XJBZ", "两只瓶"}, {"XJCZZ", "system"}});
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "00005"}, {"FSDate", "2024-03-04 10:20:00"}, {"XJitemName", "退押金"},
                                          {"XJJE", 100}, {"XJTT", "液化气15KG"}, {"XJTTSL", 1}, {"XJCZZ", "system"}});
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "00006"}, {"FSDate", "2024-03-02"}, {"XJitemName", "收押金"}});
        const qint64 t1 = f.insert(QStringLiteral("charge"),
                                   {{"companyid", id}, {"chr_time", "2024-02-01"}, {"chr_product", "液化气15KG"},
                                    {"TotalNum", 11}, {"Chr_times", 10}, {"Chr_Stimes", 1}, {"Chr_price", "100"},
                                    {"chr_JE", 1000}, {"chr_SkJE", 1000}, {"description", "年卡"},
                                    {"star_NUM", "0001"}, {"end_NUM", "0011"}});
        f.insert(QStringLiteral("charge"), {{"companyid", other}, {"chr_time", "2024-03-01"}});
        f.insert(QStringLiteral("LDKH"), {{"KH_ID", id}, {"RQ", "2024-03-05 09:00:01"}, {"DH", "13800000001"},
                                          {"CL", true}, {"Jsr", "system"}, {"WavFile", "a.wav"}});
        f.insert(QStringLiteral("LDKH"), {{"KH_ID", id}, {"RQ", "2024-03-06 10:00:00"}, {"DH", "13800000001"},
                                          {"CL", false}, {"Jsr", "小王"}});
        f.addCall(other, QStringLiteral("13900000002"));

        KHEdit* card = f.openCard<KHEdit>(id);
        QVERIFY(card);

        QTest::mouseClick(card->xjcr, Qt::LeftButton);
        const app::TableModel* grid = card->historyModel();
        QCOMPARE(headings(grid), (QStringList{"", "发生时间", "费用项目", "发生金额", "退空瓶", "退瓶数量", "备注", "操作者"}));
        // Newest first. The 00006 row is not listed, and fields never set show as empty text.
        QCOMPARE(rows(grid), (QList<QStringList>{
            {"", "2024-03-04 10:20:00", "退押金", "100", "液化气15KG", "1", "", "system"},
            {"", "2024-03-01", "收押金", "200", "", "", "两只瓶", "system"},
        }));
        QCOMPARE(widths(card->datagrid3, 8), pixels({160, 960, 1280, 800, 800, 800, 3200, 800}));

        QTest::mouseClick(card->Command6, Qt::LeftButton);
        grid = card->historyModel();
        // The first column holds the charge row's id, not a blank.
        QCOMPARE(rows(grid), (QList<QStringList>{
            {QString::number(t1), "2024-02-01", "液化气15KG", "11", "10", "1", "100", "1000", "1000", "年卡", "0001",
             "0011"},
        }));
        QCOMPARE(widths(card->datagrid3, 12),
                 pixels({160, 960, 1280, 640, 480, 480, 480, 640, 640, 1280, 640, 640}));

        QTest::mouseClick(card->Command7, Qt::LeftButton);
        grid = card->historyModel();
        QCOMPARE(headings(grid), (QStringList{"", "来电时间", "来电号码", "处理", "接线人", "录音文件名"}));
        // A handled call shows √ and an unhandled one shows nothing. Only this customer's calls
        // are listed, newest first.
        QCOMPARE(rows(grid), (QList<QStringList>{
            {"", "2024-03-06 10:00:00", "13800000001", "", "小王", ""},
            {"", "2024-03-05 09:00:01", "13800000001", "√", "system", "a.wav"},
        }));
        QCOMPARE(widths(card->datagrid3, 6), pixels({160, 1920, 1280, 800, 800, 2240}));
        QCOMPARE(card->Label34->x(), card->Command7->x() + card->Command7->width() * 4 / 10);
    }

    void twoCardsListTheirOwnCustomers()
    {
        const qint64 a = f.addCustomer(QStringLiteral("00007"));
        const qint64 b = f.addCustomer(QStringLiteral("00008"));
        f.addOrder(QStringLiteral("SA"), QStringLiteral("00007"), {{"totlemoney", 1}}, {{"液化气15KG", 1, QVariant()}});
        f.addOrder(QStringLiteral("SB"), QStringLiteral("00008"), {{"totlemoney", 2}}, {{"液化气15KG", 1, QVariant()}});
        f.addCall(a, QStringLiteral("111"));
        f.addCall(b, QStringLiteral("222"));
        KHEdit* first = f.popUpCard<KHEdit>(a);
        KHEdit* second = f.popUpCard<KHEdit>(b);
        QVERIFY(first && second);
        QCOMPARE(first->historyModel()->text(0, 2), QStringLiteral("SA"));
        QCOMPARE(second->historyModel()->text(0, 2), QStringLiteral("SB"));
        // Switching tabs on one card leaves the other card's grid on its deliveries.
        first->Command7_Click();
        QCOMPARE(first->historyModel()->text(0, 2), QStringLiteral("111"));
        QCOMPARE(second->historyModel()->text(0, 2), QStringLiteral("SB"));
    }

    void theStoredValueCaptionMovesOnlyTheMarker()
    {
        KHEdit* card = cardWithOrders();
        QVERIFY(card);
        card->resize(card->size());
        card->show();
        const QList<QStringList> before = rows(card->historyModel());
        const int top = card->Label34->y();
        QTest::mouseClick(card->Label47, Qt::LeftButton);
        // Label47's position is mapped into Label34's parent, since the two labels can sit in
        // different widgets.
        const int expected = card->Label34->parentWidget()->mapFrom(card, card->Label47->mapTo(card, QPoint(0, 0))).x()
                             + card->Label47->width() * 4 / 10;
        QCOMPARE(card->Label34->x(), expected);
        QCOMPARE(card->Label34->y(), top);
        // The grid keeps the deliveries; only the marker moves.
        QCOMPARE(rows(card->historyModel()), before);
    }

    void aDoubleClickOpensNothing()
    {
        KHEdit* card = cardWithOrders();
        QVERIFY(card);
        QTableView* grid = card->datagrid3;
        const QModelIndex cell = grid->model()->index(1, 3);
        grid->setCurrentIndex(cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QVERIFY(!app::forms::isLoaded<SalesDetail>());
        // The double-click leaves the cell text as it was and opens no SalesDetail window.
        QCOMPARE(card->historyModel()->text(1, 3), grid->model()->index(1, 3).data().toString());
    }
};

QTEST_MAIN(CompactHistoryTest)
#include "test_compacthistory.moc"
