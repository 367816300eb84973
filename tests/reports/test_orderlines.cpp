// The sales detail and the salesperson commission: the order lines of a
// range under their filters, the totals row, and the exports read back.
#include "reportfixture.h"
#include "reports/repSalMx.h"
#include "reports/repTCMX.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;
namespace DialogHook = platform::DialogHook;
using Rows = QList<QStringList>;

namespace {

const QString k15 = QStringLiteral("15KG液化气");
const QString k5 = QStringLiteral("5KG液化气");

// The rows' order numbers (column 2 in both windows), top to bottom.
QStringList orderNumbers(const QTreeWidget* list)
{
    // Column 2 of the totals row is blank, so every expected order list in the filter tests ends
    // with an empty string.
    QStringList numbers;
    for (const QStringList& row : ReportFixture::rows(list))
        numbers.append(row.value(2));
    return numbers;
}

void choose(QComboBox* box, const QString& text)
{
    // An empty text leaves the box with no selection, which the data tables use for a filter left
    // untouched; a non-empty text must be one of the box's items, otherwise findText gives -1 and
    // the check fails.
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text));
    QVERIFY(text.isEmpty() || box->currentText() == text);
}

} // namespace

// Each test builds its own data through the fixture, opens one or both order-line windows, sets
// the date pickers and filters, runs the query and compares the list or the exported workbook with
// fixed expected rows.
class TestOrderLines : public QObject {
    Q_OBJECT

    ReportFixture m_fx;

    // Lines of 10 to 13 May 2024 and around it: the unlisted caller's, one
    // whose order's customer number matches no customer, one without its
    // order, one of an order whose date was changed after entry, and lines
    // at the edges of the range.
    void fixture()
    {
        // The two flags decide the choice lists: the second puts a person in the commission
        // window's salesperson list and the third in the detail window's delivery-person list, as
        // opensEmptyWithItsChoiceLists expects.
        m_fx.staff(QStringLiteral("王师傅"), false, true);
        m_fx.staff(QStringLiteral("赵业务"), true, false);
        m_fx.staff(QStringLiteral("李师傅"), false, true);
        m_fx.staff(QStringLiteral("钱业务"), true, true);
        m_fx.product(k15, 80);
        m_fx.product(k5, 30);
        // KH_SSY and KH_YWTC give the customer's salesperson and commission rate; the commission
        // window reads both at query time, not when the line was entered.
        m_fx.customer(QStringLiteral("0012"), QStringLiteral("张三"),
                      {{QStringLiteral("KH_SSY"), QStringLiteral("赵业务")}, {QStringLiteral("KH_YWTC"), 0.05}});
        m_fx.customer(QStringLiteral("1203"), QStringLiteral("李四"),
                      {{QStringLiteral("KH_SSY"), QStringLiteral("钱业务")}, {QStringLiteral("KH_YWTC"), 0.1}});
        // The underscore and percent sign in this name let the name filter show that they match
        // only themselves.
        m_fx.customer(QStringLiteral("0099"), QStringLiteral("王_五%"));
        // Adds one order and its single line under the same flag; the line's time is the order's
        // unless lineWhen is given, and Sal_YWY becomes the delivery person in the detail window's
        // last column.
        const auto sale = [this](const char* flag, const QString& customer, const char* when, const QVariant& ywy,
                                 const QString& product, double price, double num, const db::FieldValues& line = {},
                                 const char* lineWhen = nullptr) {
            const QString f = QString::fromLatin1(flag);
            m_fx.order(f, customer, QString::fromLatin1(when), {{QStringLiteral("Sal_YWY"), ywy}});
            m_fx.line(f, product, price, num, QString::fromLatin1(lineWhen ? lineWhen : when), line);
        };
        const QString wang = QStringLiteral("王师傅");
        const QString li = QStringLiteral("李师傅");
        // Hpnum, SalTc and Tc show in the detail window as the 回瓶, 提成 and 退残 columns (2, 2, 5);
        // Hpname fills the commission window's 回瓶名 column, and only this line sets it.
        sale("A", "0012", "2024-05-10 09:00:00", wang, k15, 120, 3,
             {{QStringLiteral("Hpnum"), 2}, {QStringLiteral("SalTc"), 2}, {QStringLiteral("Tc"), 5},
              {QStringLiteral("Hpname"), k15}});
        sale("A2", "0012", "2024-05-10 09:30:00", li, k5, 45, 1);
        sale("B", "1203", "2024-05-11 10:00:00", li, k15, 120, 1,
             {{QStringLiteral("Hpnum"), 1}, {QStringLiteral("SalTc"), 2}, {QStringLiteral("Tc"), 0}});
        // The customer field holds a name instead of a number; the line is still listed, and the
        // commission window puts that text in both its number and name columns with no rate.
        sale("C", QStringLiteral("陌生客户"), "2024-05-12 11:00:00", wang, k15, 120, 2, {{QStringLiteral("SalTc"), 1.5}});
        // This customer number matches no customer, and the line appears in neither window.
        sale("D", "9999", "2024-05-12 12:00:00", wang, k15, 120, 1);
        // The range goes by the line's time (13 May), while both windows show the order's time, 20
        // June.
        sale("E", "0099", "2024-06-20 08:00:00", wang, k5, 45, 2, {}, "2024-05-13 08:00:00");
        sale("F", "0012", "2024-05-14 00:00:00", wang, k15, 120, 1);  // midnight after the end: listed
        // One second past midnight after the end and, below, one second before the start are both
        // left out, so the range runs from 10 May 00:00:00 to 14 May 00:00:00 inclusive.
        sale("G", "0012", "2024-05-14 00:00:01", wang, k15, 120, 1);
        sale("H", "0012", "2024-05-09 23:59:59", wang, k15, 120, 1);
        // A line without any order row appears in neither window.
        m_fx.line(QStringLiteral("Z"), k15, 120, 1, QStringLiteral("2024-05-11 10:00:00"));  // no order
    }

    template <class Window>
    Window* open(const QString& from = QStringLiteral("2024-05-10"), const QString& to = QStringLiteral("2024-05-13"))
    {
        // Showing the window only sets it up; no query runs until command3 is clicked.
        Window* w = app::forms::show<Window>();
        w->Text1->setDate(QDate::fromString(from, Qt::ISODate));
        w->Text2->setDate(QDate::fromString(to, Qt::ISODate));
        return w;
    }

    // Rows run newest line time first, numbered from 1, with the totals row last; a blank cell
    // means the field was never set, while B's Tc of 0 shows as "0". Quantities total 1+2+2+1+1+3
    // = 10 and amounts 120+90+240+120+45+360 = 975.
    static Rows detailRows()
    {
        return {
            {"1", "2024-05-14", "SHF", "张三", "15KG液化气", "120", "1", "120", "", "", "", "王师傅"},
            {"2", "2024-06-20 08:00:00", "SHE", "王_五%", "5KG液化气", "45", "2", "90", "", "", "", "王师傅"},
            {"3", "2024-05-12 11:00:00", "SHC", "陌生客户", "15KG液化气", "120", "2", "240", "", "1.5", "", "王师傅"},
            {"4", "2024-05-11 10:00:00", "SHB", "李四", "15KG液化气", "120", "1", "120", "1", "2", "0", "李师傅"},
            {"5", "2024-05-10 09:30:00", "SHA2", "张三", "5KG液化气", "45", "1", "45", "", "", "", "李师傅"},
            {"6", "2024-05-10 09:00:00", "SHA", "张三", "15KG液化气", "120", "3", "360", "2", "2", "5", "王师傅"},
            // The commission total is money: 2 x 3 + 2 x 1 + 1.5 x 2.
            {"7", "", "", "", "", "  总计:", "10", "975", "3", "11", "5", ""},
        };
    }

    // The commission subtotal is amount times the customer's rate: 120 x 0.05 = 6, 120 x 0.1 = 12,
    // 45 x 0.05 = 2.25 and 360 x 0.05 = 18, totalling 38.25. Lines whose customer has no rate
    // leave rate, subtotal and salesperson blank.
    static Rows commissionRows()
    {
        return {
            {"1", "2024-05-14", "SHF", "0012", "张三", "15KG液化气", "120", "1", "120", "", "", "0.05", "6", "赵业务"},
            {"2", "2024-06-20", "SHE", "0099", "王_五%", "5KG液化气", "45", "2", "90", "", "", "", "", ""},
            {"3", "2024-05-12", "SHC", "陌生客户", "陌生客户", "15KG液化气", "120", "2", "240", "", "", "", "", ""},
            {"4", "2024-05-11", "SHB", "1203", "李四", "15KG液化气", "120", "1", "120", "", "1", "0.1", "12", "钱业务"},
            {"5", "2024-05-10", "SHA2", "0012", "张三", "5KG液化气", "45", "1", "45", "", "", "0.05", "2.25", "赵业务"},
            {"6", "2024-05-10", "SHA", "0012", "张三", "15KG液化气", "120", "3", "360", "15KG液化气", "2", "0.05", "18",
             "赵业务"},
            {"7", "", "", "", "", "", "  总计:", "10", "975", "", "3", "", "38.25", ""},
        };
    }

private slots:
    // The program starts once for the whole class; init resets the data before every test, so each
    // test calls fixture() itself.
    void initTestCase() { m_fx.startProgram(); }
    void cleanupTestCase() { m_fx.stopProgram(); }
    void init() { m_fx.reset(); }

    void opensEmptyWithItsChoiceLists()
    {
        fixture();
        repSalMx* detail = app::forms::show<repSalMx>();
        repTCMX* commission = app::forms::show<repTCMX>();
        // Both windows share the OrderLinesWindow base, so one set of checks covers each.
        for (OrderLinesWindow* w : {static_cast<OrderLinesWindow*>(detail), static_cast<OrderLinesWindow*>(commission)}) {
            // Both pickers start on today's date, and the list has no columns or rows until a
            // query runs.
            QCOMPARE(w->Text1->date(), QDate::currentDate());
            QCOMPARE(w->Text2->date(), QDate::currentDate());
            QCOMPARE(w->ListView1->columnCount(), 0);
            QCOMPARE(w->ListView1->topLevelItemCount(), 0);
            QCOMPARE(w->product->currentIndex(), -1);
            QCOMPARE(w->ywy->currentIndex(), -1);
            QVERIFY(w->KH_KH->text().isEmpty());
            QStringList products;
            for (int i = 0; i < w->product->count(); ++i)
                products.append(w->product->itemText(i));
            QCOMPARE(products, (QStringList{"全部", "15KG液化气", "5KG液化气"}));
        }
        QStringList deliveryPeople;
        QStringList salespeople;
        for (int i = 0; i < detail->ywy->count(); ++i)
            deliveryPeople.append(detail->ywy->itemText(i));
        for (int i = 0; i < commission->ywy->count(); ++i)
            salespeople.append(commission->ywy->itemText(i));
        // The delivery-person list follows the staff's third flag and the salesperson list the
        // second, each after the "all" entry.
        QCOMPARE(deliveryPeople, (QStringList{"全部", "王师傅", "李师傅", "钱业务"}));
        QCOMPARE(salespeople, (QStringList{"全部", "赵业务", "钱业务"}));
    }

    void detailListsEveryLineOfTheRange()
    {
        fixture();
        auto* w = open<repSalMx>();
        // Clicking the button runs the query through the same path a user takes; a successful
        // query shows no message box.
        w->command3->click();
        QCOMPARE(ReportFixture::titles(w->ListView1),
                 (QStringList{"序号", "销售时间", "单号", "客户", "商品名", "单价", "数量", "小计", "回瓶", "提成", "退残",
                              "配送员"}));
        QCOMPARE(ReportFixture::rows(w->ListView1), detailRows());
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void commissionListsEveryLineOfTheRange()
    {
        fixture();
        auto* w = open<repTCMX>();
        w->command3->click();
        QCOMPARE(ReportFixture::titles(w->ListView1),
                 (QStringList{"序号", "销售时间", "单号", "编号", "客户", "商品名", "单价", "数量", "小计", "回瓶名",
                              "回瓶", "提成系数", "提成小计", "业务员"}));
        QCOMPARE(ReportFixture::rows(w->ListView1), commissionRows());
    }

    void detailFilters_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("ywy");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("orders");
        // An empty product or person leaves the box unselected and "全部" picks the "all" entry;
        // both apply no filter.
        QTest::newRow("everything") << "全部" << "全部" << "" << QStringList{"SHF", "SHE", "SHC", "SHB", "SHA2", "SHA", ""};
        QTest::newRow("product") << "5KG液化气" << "" << "" << QStringList{"SHE", "SHA2", ""};
        QTest::newRow("delivery person") << "" << "李师傅" << "" << QStringList{"SHB", "SHA2", ""};
        // The name filter is trimmed and matches anywhere in the customer name, so "  三 " finds
        // the three lines of that customer.
        QTest::newRow("name, blanks around") << "" << "" << "  三 " << QStringList{"SHF", "SHA2", "SHA", ""};
        QTest::newRow("the unlisted caller") << "" << "" << "陌生" << QStringList{"SHC", ""};
        QTest::newRow("an underscore is itself") << "" << "" << "_" << QStringList{"SHE", ""};
        QTest::newRow("a percent sign is itself") << "" << "" << "%" << QStringList{"SHE", ""};
        QTest::newRow("all three") << "15KG液化气" << "王师傅" << "张" << QStringList{"SHF", "SHA", ""};
    }
    void detailFilters()
    {
        QFETCH(QString, product);
        QFETCH(QString, ywy);
        QFETCH(QString, name);
        QFETCH(QStringList, orders);
        fixture();
        auto* w = open<repSalMx>();
        choose(w->product, product);
        choose(w->ywy, ywy);
        w->KH_KH->setText(name);
        w->command3_Click();
        QCOMPARE(orderNumbers(w->ListView1), orders);
    }

    void commissionFilters_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("ywy");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("orders");
        QTest::newRow("salesperson") << "" << "赵业务" << "" << QStringList{"SHF", "SHA2", "SHA", ""};
        // The commission window's text filter matches the customer number anywhere: "12" finds
        // both 0012 and 1203.
        QTest::newRow("number anywhere") << "" << "" << "12" << QStringList{"SHF", "SHB", "SHA2", "SHA", ""};
        // No customer number contains an underscore, so only the totals row is left.
        QTest::newRow("an underscore is itself") << "" << "" << "_" << QStringList{""};
        QTest::newRow("product") << "15KG液化气" << "全部" << "" << QStringList{"SHF", "SHC", "SHB", "SHA", ""};
    }
    void commissionFilters()
    {
        QFETCH(QString, product);
        QFETCH(QString, ywy);
        QFETCH(QString, number);
        QFETCH(QStringList, orders);
        fixture();
        auto* w = open<repTCMX>();
        choose(w->product, product);
        choose(w->ywy, ywy);
        w->KH_KH->setText(number);
        w->command3_Click();
        QCOMPARE(orderNumbers(w->ListView1), orders);
    }

    void aCustomersNewRateAppliesToOldLines()
    {
        fixture();
        auto* w = open<repTCMX>();
        // The window is already open; the update lands before the query, so the rows show the
        // customer's record as it is now.
        QVERIFY(m_fx.db->exec(QStringLiteral("UPDATE company SET KH_YWTC = 0.1, KH_SSY = '孙业务' WHERE KH_NO = '0012'")).ok());
        w->command3_Click();
        const Rows rows = ReportFixture::rows(w->ListView1);
        // Row 5 is order A: its rate becomes 0.1, the subtotal 360 x 0.1 = 36, and the salesperson
        // the new one.
        QCOMPARE(rows[5].mid(11), (QStringList{"0.1", "36", "孙业务"}));
        QCOMPARE(rows.last()[12], QStringLiteral("64.5"));  // 12 + 12 + 4.5 + 36
    }

    void noMatchLeavesTheTotalsRowAlone()
    {
        fixture();
        // A range with no lines, and below a range whose start is after its end, each leave only
        // the totals row with zeros; the commission window's text columns in that row stay blank.
        auto* detail = open<repSalMx>(QStringLiteral("2020-01-01"), QStringLiteral("2020-01-31"));
        detail->command3_Click();
        QCOMPARE(ReportFixture::rows(detail->ListView1),
                 (Rows{{"1", "", "", "", "", "  总计:", "0", "0", "0", "0", "0", ""}}));
        auto* commission = open<repTCMX>(QStringLiteral("2024-05-13"), QStringLiteral("2024-05-10"));
        commission->command3_Click();
        QCOMPARE(ReportFixture::rows(commission->ListView1),
                 (Rows{{"1", "", "", "", "", "", "  总计:", "0", "0", "", "0", "", "0", ""}}));
    }

    void totalsAddUpToTheirDecimals()
    {
        m_fx.customer(QStringLiteral("0012"), QStringLiteral("张三"));
        m_fx.order(QStringLiteral("A"), QStringLiteral("0012"), QStringLiteral("2024-05-10 09:00:00"));
        {
            // The thousand lines are committed together in one transaction before the window
            // opens.
            db::Transaction tx(*m_fx.db);
            for (int i = 0; i < 1000; ++i)
                m_fx.line(QStringLiteral("A"), k15, 0.1, 1, QStringLiteral("2024-05-10 09:00:00"));
            QVERIFY(tx.commit().ok());
        }
        auto* w = open<repSalMx>();
        w->command3_Click();
        // A thousand 0.1 amounts summed as doubles one by one come to just under 100, so the
        // totals row must come out exactly 100.
        QCOMPARE(ReportFixture::rows(w->ListView1).last().mid(6, 2), (QStringList{"1000", "100"}));
    }

    void aFailedQueryIsToldAndTheListKept()
    {
        fixture();
        auto* w = open<repSalMx>();
        w->command3_Click();
        // Renaming the lines table makes the next query fail while the list still holds the first
        // query's rows.
        QVERIFY(m_fx.db->exec(QStringLiteral("ALTER TABLE SalesMX RENAME TO SalesMX_away")).ok());
        // The guard restores the table even when a check below fails, so the next test's reset
        // finds it.
        const auto putBack = qScopeGuard([this] {
            QVERIFY(m_fx.db->exec(QStringLiteral("ALTER TABLE SalesMX_away RENAME TO SalesMX")).ok());
        });
        w->command3_Click();
        QCOMPARE(MsgBoxHook::count(), 1);
        // The failed query is reported in one message box and leaves the earlier rows in place.
        QCOMPARE(ReportFixture::rows(w->ListView1), detailRows());
    }

    // ---- Export ----------------------------------------------------------

    void detailExportReadsBack()
    {
        fixture();
        auto* w = open<repSalMx>();
        w->command3_Click();
        // The date line in the export follows the pickers' current dates, not those of the last
        // query: 31 May is printed although the rows came from 10 to 13 May.
        w->Text2->setDate(QDate(2024, 5, 31));  // the date line follows the pickers
        const QString path = m_fx.folder->file(QStringLiteral("明细.xlsx"));
        // The queued name answers the next file dialog, which must be a save dialog asking before
        // overwriting; the written file is then opened once through the shell.
        DialogHook::queueFileName(path);
        w->Image1->click();

        QCOMPARE(DialogHook::last().kind, DialogHook::Kind::Save);
        QVERIFY(DialogHook::last().flags & platform::cdlOFNOverwritePrompt);
        QCOMPARE(platform::ShellHook::calls().size(), 1);
        QCOMPARE(platform::ShellHook::calls().last().url.toLocalFile(), path);
        const platform::Worksheet* sheet = m_fx.workbook(path);
        QVERIFY(sheet);
        QCOMPARE(sheet->text(0, 2), QStringLiteral("   销售明细统计表 "));
        QCOMPARE(sheet->fontSize(0, 2), 20.0);
        QCOMPARE(sheet->text(1, 0), QStringLiteral("从 2024-05-10到 2024-05-31为止: "));
        QCOMPARE(ReportFixture::sheetRows(sheet, 2, 12).first(),
                 (QStringList{"序号   ", "时间   ", "单号   ", "客户   ", "商品   ", "单价   ", "数量   ", "小计   ",
                              "回瓶   ", "提成   ", "退残", "配送员   "}));
        // Only the first five column widths are set; the sixth keeps the default.
        const QList<std::optional<double>> widths = {3, 15, 15, 15, 10, std::nullopt};
        for (int c = 0; c < widths.size(); ++c)
            QCOMPARE(sheet->columnWidth(c), widths[c]);
        // The sheet holds the list's rows from row 3, totals last, and the quantity column is
        // stored as numbers rather than text.
        QCOMPARE(ReportFixture::sheetRows(sheet, 3, 12), detailRows());  // the totals row last
        QCOMPARE(sheet->columnCount(), 12);
        QCOMPARE(sheet->cell(3, 6).type, platform::SheetCell::Type::Number);
    }

    void commissionExportFromLabelOrPicture()
    {
        fixture();
        auto* w = open<repTCMX>();
        w->command3_Click();
        const QString byLabel = m_fx.folder->file(QStringLiteral("提成1.xlsx"));
        const QString byPicture = m_fx.folder->file(QStringLiteral("提成2.xlsx"));
        DialogHook::queueFileName(byLabel);
        // Both the label and the picture start the same export, each asking for its own file and
        // opening it once.
        QTest::mouseClick(w->Label5, Qt::LeftButton);
        DialogHook::queueFileName(byPicture);
        w->Image3->click();
        QCOMPARE(platform::ShellHook::calls().size(), 2);
        for (const QString& path : {byLabel, byPicture}) {
            const platform::Worksheet* sheet = m_fx.workbook(path);
            QVERIFY(sheet);
            QCOMPARE(sheet->text(0, 2), QStringLiteral("   销售明细统计表 "));
            QCOMPARE(sheet->text(1, 0), QStringLiteral("从 2024-05-10到 2024-05-13为止: "));
            QCOMPARE(ReportFixture::sheetRows(sheet, 2, 14).first(),
                     (QStringList{"序号   ", "时间   ", "单号   ", "卡号   ", "客户   ", "商品   ", "单价   ", "数量   ",
                                  "小计   ", "回瓶名   ", "回瓶数 ", "提成系数  ", "提成小计  ", "业务员   "}));
            const QList<std::optional<double>> widths = {3, 15, 15, std::nullopt, 15, 10, std::nullopt};
            for (int c = 0; c < widths.size(); ++c)
                QCOMPARE(sheet->columnWidth(c), widths[c]);
            QCOMPARE(ReportFixture::sheetRows(sheet, 3, 14), commissionRows());
            // Customer numbers stay text, so the leading zeros of 0012 survive in the sheet.
            QCOMPARE(sheet->text(3, 3), QStringLiteral("0012"));  // a customer number stays text
        }
    }

    void exportBeforeAnyQueryOrCancelled()
    {
        auto* w = open<repSalMx>();
        const QString path = m_fx.folder->file(QStringLiteral("空.xlsx"));
        DialogHook::queueFileName(path);
        // Exporting before any query writes just the title, date line and headers.
        w->Image1_Click();
        const platform::Worksheet* sheet = m_fx.workbook(path);
        QVERIFY(sheet);
        QCOMPARE(sheet->rowCount(), 3);  // title, date line and headers

        // A cancelled dialog writes nothing and opens nothing: the dialog count rises to 2, the
        // shell call count stays at 1, and no message box appears.
        DialogHook::queueCancel();
        w->Image1_Click();
        QCOMPARE(DialogHook::count(), 2);
        QCOMPARE(platform::ShellHook::calls().size(), 1);
        QCOMPARE(MsgBoxHook::count(), 0);
    }
};

QTEST_MAIN(TestOrderLines)
#include "test_orderlines.moc"
