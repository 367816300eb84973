// The stock report: the four views over a fixture of products, order lines
// and purchase lines around the edges of the range, their totals lines, and
// what each view exports.
#include "reportfixture.h"
#include "reports/repKC.h"

#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;
namespace DialogHook = platform::DialogHook;
using Rows = QList<QStringList>;

namespace {

// Product names shared by the fixture and the expected rows. k15 has order and purchase lines on
// both sides of the range, and k5 has them only inside it.
const QString k15 = QStringLiteral("15KG液化气");
const QString k5 = QStringLiteral("5KG液化气");

} // namespace

class TestStockReport : public QObject {
    Q_OBJECT

    ReportFixture m_fx;

    // Adds a product row, where kcl is the stock, KPS the empty bottles and inprice the price the
    // stock is valued at. A null QVariant leaves the field without a value, which the
    // current-stock view shows as an empty cell and leaves out of the worth.
    void stockItem(const QString& name, const QString& spec, const QVariant& stock, const QVariant& empties,
                   const QVariant& inPrice)
    {
        m_fx.insert(QStringLiteral("product"), {{QStringLiteral("product"), name},
                                                {QStringLiteral("description"), spec},
                                                {QStringLiteral("kcl"), stock},
                                                {QStringLiteral("KPS"), empties},
                                                {QStringLiteral("inprice"), inPrice}});
    }

    // Adds a purchase line to JhMX. The amount goes into unitprice, and the stock-in views add it
    // up as the purchase sum, so 800 and 400.25 give 1200.25 for k15. A null empties value shows
    // blank in the detail view and adds nothing to the empties total.
    void purchaseLine(const QString& product, const QString& supplier, double amount, double num,
                      const QVariant& empties, const char* when)
    {
        m_fx.insert(QStringLiteral("JhMX"), {{QStringLiteral("productname"), product},
                                             {QStringLiteral("GYS_ID"), supplier},
                                             {QStringLiteral("unitprice"), amount},
                                             {QStringLiteral("num"), num},
                                             {QStringLiteral("Hpnum"), empties},
                                             {QStringLiteral("JH_DATE"), QString::fromLatin1(when)}});
    }

    // Goods out and in on 10 to 12 May 2024, and just outside on either
    // side: a second before the first day, and midnight after the last.
    void fixture()
    {
        stockItem(k15, QStringLiteral("YSP35.5"), 40, 12, 80);
        stockItem(k5, QStringLiteral("YSP12"), 10, 3, 30.5);
        stockItem(QStringLiteral("灶具"), QStringLiteral("双眼"), 5, QVariant(), QVariant());  // no price, no empties

        // Records an order line of num units of the product at the given time through the fixture,
        // and the report counts these as goods out.
        const auto sold = [this](const QString& product, double num, const char* when) {
            m_fx.line(QStringLiteral("L"), product, 100, num, QString::fromLatin1(when));
        };
        sold(k15, 3, "2024-05-10 00:00:00");
        sold(k15, 2, "2024-05-12 23:59:59");
        // Midnight after 12 May and the last second of 9 May fall outside a 10 to 12 May range, so
        // only 3 + 2 = 5 of k15 count as out.
        sold(k15, 9, "2024-05-13 00:00:00");
        sold(k15, 9, "2024-05-09 23:59:59");
        sold(k5, 1, "2024-05-11 10:00:00");
        sold(QStringLiteral("停售气"), 4, "2024-05-11 10:00:00");  // no longer a product: still out

        const QString east = QStringLiteral("东方气站");
        purchaseLine(k15, east, 800, 10, 10, "2024-05-10 08:00:00");
        purchaseLine(k15, east, 400.25, 5, QVariant(), "2024-05-12 23:59:59");
        purchaseLine(k5, QStringLiteral("西山"), 300, 10, 2, "2024-05-11 09:00:00");
        // These two 99-unit lines sit just outside the range. If either were counted, the k15
        // stock-in row would no longer read 1200.25 and 15.
        purchaseLine(k15, east, 999, 99, 9, "2024-05-13 00:00:00");
        purchaseLine(k15, east, 999, 99, 9, "2024-05-09 23:59:59");
    }

    // The selector must be set before the form is shown, because it picks the first view: 6 opens
    // current stock, 7 stock out, 8 stock in and 9 the detail, and the data rows show 10 falling
    // back to current stock.
    repKC* open(const QString& selector)
    {
        shared().ReportSelector = selector;
        return app::forms::show<repKC>();
    }

    static void setRange(repKC* w, const QDate& from, const QDate& to)
    {
        // Only sets the pickers. No query runs until command1 or a view button is clicked.
        w->Text1->setDate(from);
        w->Text2->setDate(to);
    }

private slots:
    void initTestCase() { m_fx.startProgram(); }
    void cleanupTestCase() { m_fx.stopProgram(); }
    void init()
    {
        // JhMX is emptied here as well, so each test sees only the purchase lines its own fixture
        // adds.
        m_fx.reset();
        QVERIFY(m_fx.db->exec(QStringLiteral("DELETE FROM JhMX")).ok());
    }

    void views_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("totals");
        // The stock's worth counts the products with a price: 40 x 80 + 10 x 30.5.
        const Rows stock{{"1", k15, "YSP35.5", "40", "12"}, {"2", k5, "YSP12", "10", "3"}, {"3", "灶具", "双眼", "5", ""}};
        const QStringList stockTitles{"序号", "产品名", "规格型号", "库存量", "空瓶数"};
        const QString stockTotals = QStringLiteral("总金额:3505  总数量:55  空瓶总数:15");
        // Current stock ignores the range. Every product row shows, numbered from 1, with 40 + 10
        // + 5 = 55 units and 12 + 3 = 15 empties.
        QTest::newRow("current stock") << "6" << 0 << stockTitles << stock << stockTotals;
        QTest::newRow("any other selector") << "10" << 0 << stockTitles << stock << stockTotals;
        // Goods out are 3 + 2 = 5 of k15, 1 of k5 and 4 of a name no longer in product, for a
        // subtotal of 10.
        QTest::newRow("stock out") << "7" << 1 << QStringList{"序号", "产品名", "出库量"}
                                   << Rows{{"1", k15, "5"}, {"2", k5, "1"}, {"3", "停售气", "4"}} << "小计：10";
        // Stock in sums per product: k15 has 800 + 400.25, 10 + 5 units and 10 empties, and k5 has
        // 300, 10 and 2. The totals add both rows.
        QTest::newRow("stock in") << "8" << 2 << QStringList{"序号", "产品名", "进货金额", "进货量", "回瓶"}
                                  << Rows{{"1", k15, "1200.25", "15", "10"}, {"2", k5, "300", "10", "2"}}
                                  << "总金额:1500.25  总数量:25  空瓶总数:12";
        // The detail lists each purchase line in the range newest first, with its time as stored.
        QTest::newRow("stock-in detail")
            << "9" << 3 << QStringList{"序号", "日期", "供应商", "产品", "总金额", "进货量", "回瓶数"}
            << Rows{{"1", "2024-05-12 23:59:59", "东方气站", k15, "400.25", "5", ""},
                    {"2", "2024-05-11 09:00:00", "西山", k5, "300", "10", "2"},
                    {"3", "2024-05-10 08:00:00", "东方气站", k15, "800", "10", "10"}}
            << "总金额:1500.25  总数量:25  空瓶总数:12";
    }
    void views()
    {
        QFETCH(QString, selector);
        QFETCH(int, option);
        QFETCH(QStringList, titles);
        QFETCH(Rows, rows);
        QFETCH(QString, totals);
        fixture();
        repKC* w = open(selector);
        QCOMPARE(w->windowTitle(), QStringLiteral("库存报表"));
        // Option1 is indexed by view: 0 current stock, 1 out, 2 in, 3 detail.
        QVERIFY(w->Option1[option]->isChecked());
        QCOMPARE(w->Text1->date(), QDate::currentDate());
        QCOMPARE(w->Text2->date(), QDate::currentDate());
        setRange(w, QDate(2024, 5, 10), QDate(2024, 5, 12));
        // The list and totals line are compared only after the query button, and no message box
        // may have been shown.
        w->command1->click();
        QCOMPARE(ReportFixture::titles(w->ListView3), titles);
        QCOMPARE(ReportFixture::rows(w->ListView3), rows);
        QCOMPARE(w->Label3->text(), totals);
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void nothingInTheRange_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("totals");
        // A total that starts empty shows nothing after its caption.
        QTest::newRow("current stock, no product") << 0 << QDate(2024, 5, 10) << QDate(2024, 5, 12)
                                                   << "总金额:  总数量:0  空瓶总数:";
        QTest::newRow("stock out, other days") << 1 << QDate(2020, 1, 1) << QDate(2020, 1, 31) << "小计：0";
        // A start after the end matches no purchase line, and every stock-in total then reads 0.
        QTest::newRow("stock in, start after end") << 2 << QDate(2024, 5, 12) << QDate(2024, 5, 10)
                                                   << "总金额:0  总数量:0  空瓶总数:0";
        QTest::newRow("stock-in detail, other days") << 3 << QDate(2020, 1, 1) << QDate(2020, 1, 31)
                                                     << "总金额:0  总数量:0  空瓶总数:";
    }
    void nothingInTheRange()
    {
        QFETCH(int, option);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, totals);
        fixture();
        // Emptying product affects only the current-stock view. The other views read order and
        // purchase lines, so the dates alone must leave them empty.
        QVERIFY(m_fx.db->exec(QStringLiteral("DELETE FROM product")).ok());
        repKC* w = open(QStringLiteral("6"));
        setRange(w, from, to);
        // Clicking a view runs its query straight away, as the next test shows.
        w->Option1[option]->click();
        // The headers are set even when no row comes back.
        QVERIFY(ReportFixture::titles(w->ListView3).size() >= 3);
        QCOMPARE(w->ListView3->topLevelItemCount(), 0);
        QCOMPARE(w->Label3->text(), totals);
    }

    void aChosenViewRunsAtOnceAndKeepsItsList()
    {
        fixture();
        repKC* w = open(QStringLiteral("9"));
        setRange(w, QDate(2024, 5, 10), QDate(2024, 5, 12));
        // Switching from the detail to stock out runs the query with the pickers' range, which
        // gives its three rows.
        w->Option1[1]->click();
        QCOMPARE(ReportFixture::rows(w->ListView3).size(), 3);
        // A changed date waits for the query; another menu item while the
        // window is open brings it forward unchanged.
        setRange(w, QDate(2020, 1, 1), QDate(2020, 1, 1));
        // open returns the same window and leaves the chosen view and its rows in place, even
        // though selector 6 would open current stock on a new window.
        QCOMPARE(open(QStringLiteral("6")), w);
        QVERIFY(w->Option1[1]->isChecked());
        QCOMPARE(ReportFixture::rows(w->ListView3).size(), 3);
        // Only the explicit query picks up the 2020 range, which has no goods out.
        w->command1_Click();
        QCOMPARE(ReportFixture::rows(w->ListView3).size(), 0);
    }

    void exportsTheListAsItShows_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headers");
        // The export headers are their own texts with three trailing spaces, and they can differ
        // from the list's, as with 产品 against 产品名.
        QTest::newRow("current stock") << "6" << "   库存报表 "
                                       << QStringList{"序号   ", "产品   ", "规格型号   ", "库存量   ", "空瓶数   "};
        QTest::newRow("stock out") << "7" << "   出库报表 " << QStringList{"序号   ", "产品名   ", "出库量   "};
        QTest::newRow("stock in") << "8" << "   入库报表 "
                                  << QStringList{"序号   ", "产品名   ", "进货金额   ", "进货数量   ", "回瓶   "};
        QTest::newRow("stock-in detail") << "9" << "   入库明细表 "
                                         << QStringList{"序号   ", "日期   ", "供应商   ", "产品   ", "总金额   ",
                                                        "进货量   ", "回瓶数   "};
    }
    void exportsTheListAsItShows()
    {
        QFETCH(QString, selector);
        QFETCH(QString, title);
        QFETCH(QStringList, headers);
        fixture();
        repKC* w = open(selector);
        setRange(w, QDate(2024, 5, 10), QDate(2024, 5, 12));
        // Calls the handler directly rather than through the button, which runs the same query.
        w->command1_Click();
        const Rows shown = ReportFixture::rows(w->ListView3);
        // The period line shows the pickers' dates of the moment, the rows
        // those of the last query.
        setRange(w, QDate(2024, 6, 1), QDate(2024, 6, 30));
        const QString path = m_fx.folder->file(QStringLiteral("库存.xlsx"));
        DialogHook::queueFileName(path);
        // The export asks for its file name through the dialog hook, which hands back the queued
        // path.
        w->Image1->click();
        const platform::Worksheet* sheet = m_fx.workbook(path);
        QVERIFY(sheet);
        // Row 0 holds the title in column C, and row 1 holds the period line built from the
        // pickers' current dates.
        QCOMPARE(sheet->text(0, 2), title);
        QCOMPARE(sheet->text(1, 0), QStringLiteral("从 2024-06-01到 2024-06-30为止: "));
        // The header row has one cell more than the headers, and that last cell is left empty.
        QCOMPARE(ReportFixture::sheetRows(sheet, 2, headers.size() + 1).first(), headers + QStringList{""});
        // The rows alone: the totals line stays in the window.
        QCOMPARE(ReportFixture::sheetRows(sheet, 3, headers.size()), shown);
        // Three lines sit above the data (title, period and headers), and nothing follows the last
        // data row.
        QCOMPARE(sheet->rowCount(), 3 + shown.size());
    }
};

QTEST_MAIN(TestStockReport)
#include "test_stockreport.moc"
