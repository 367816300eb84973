// The customer report: the open accounts newest first with their totals,
// the customer card opened from a row, and the export that only an
// administrator may make, read back from the workbook.
#include "customers/KHedit_big.h"
#include "reportfixture.h"
#include "rowclicks.h"
#include "reports/repKH.h"

#include <QLineEdit>
#include <QToolButton>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;
namespace DialogHook = platform::DialogHook;
using Rows = QList<QStringList>;

namespace {

// Ten empty cells and then "总计：" fill the first eleven columns of the totals row; the seven sums
// and the empty id column follow, which makes 18 in all.
const QStringList kTotalsCells{"", "", "", "", "", "", "", "", "", "", "总计："};

} // namespace

class TestCustomerReport : public QObject {
    Q_OBJECT

    ReportFixture m_fx;

    // Four open customers and a closed one, besides the unlisted caller:
    // one with every balance, one without a deposit value or arrears, one
    // with nothing but what a new card holds.
    void fixture()
    {
        // 0001 fills every field the report shows, so each column can be checked against a stored
        // value.
        m_fx.customer(QStringLiteral("0001"), QStringLiteral("张三"),
                      {{QStringLiteral("KH_LXR"), QStringLiteral("张先生")},
                       {QStringLiteral("KH_DH"), QStringLiteral("13800000001")},
                       {QStringLiteral("KH_SKFS"), QStringLiteral("月结")},
                       {QStringLiteral("KH_ajDate"), QStringLiteral("2024-01-02")},
                       {QStringLiteral("KH_DZ"), QStringLiteral("东街1号")},
                       {QStringLiteral("KH_SKR"), QStringLiteral("5")},
                       {QStringLiteral("KH_PP1"), QStringLiteral("15KG液化气")},
                       {QStringLiteral("KH_PP1DJ"), 120},
                       {QStringLiteral("KH_YJ"), 100},
                       {QStringLiteral("KH_QT"), 2},
                       {QStringLiteral("KH_QK"), 30.25},
                       {QStringLiteral("KH_WSSP"), 4},
                       {QStringLiteral("KH_ZJE"), 1200.5},
                       {QStringLiteral("KH_ZSL"), 10}});
        // 0002 has no value for arrears, and its arrears cell is expected to show empty.
        m_fx.customer(QStringLiteral("0002"), QStringLiteral("李四"),
                      {{QStringLiteral("KH_YJ"), 50.5}, {QStringLiteral("KH_QT"), 3}, {QStringLiteral("KH_QK"), QVariant()},
                       {QStringLiteral("KH_ZJE"), 0.1}});
        // KH_XH set to true marks 0003 as closed; it appears neither in the rows nor in the sums.
        m_fx.customer(QStringLiteral("0003"), QStringLiteral("王五"),
                      {{QStringLiteral("KH_XH"), true}, {QStringLiteral("KH_YJ"), 1000}, {QStringLiteral("KH_QT"), 9}});
        // 0004 stores no deposit; its other balances are whatever the fixture gives a new card,
        // and they show as 0.
        m_fx.customer(QStringLiteral("0004"), QStringLiteral("赵六"),
                      {{QStringLiteral("KH_YJ"), QVariant()}, {QStringLiteral("KH_ZJE"), 0.2}});
    }

    // Looks up the customer's KH_ID by number; the result is dereferenced, so the number must
    // exist.
    qint64 idOf(const QString& no)
    {
        return m_fx.db->scalar(QStringLiteral("SELECT KH_ID FROM company WHERE KH_NO = ?"), {no})->toLongLong();
    }

    // Rows come in reverse order of creation: 0004, 0002, then 0001. The sums are: deposit
    // 50.5+100 = 150.5, owed cylinders 0+3+2 = 5, arrears 30.25, tickets 4, total 0.2+0.1+1200.5 =
    // 1200.8, and quantity 10. The last column holds KH_ID.
    Rows expectedRows()
    {
        const QString zhang = QString::number(idOf(QStringLiteral("0001")));
        const QString li = QString::number(idOf(QStringLiteral("0002")));
        const QString zhao = QString::number(idOf(QStringLiteral("0004")));
        return {
            {"1", "0004", "赵六", "", "", "", "", "", "", "", "", "", "0", "0", "0", "0.2", "0", zhao},
            {"2", "0002", "李四", "", "", "", "", "", "", "", "", "50.5", "3", "", "0", "0.1", "0", li},
            {"3", "0001", "张三", "张先生", "13800000001", "月结", "2024-01-02", "东街1号", "5", "15KG液化气", "120",
             "100", "2", "30.25", "4", "1200.5", "10", zhang},
            // A deposit or arrears without a value adds nothing.
            kTotalsCells + QStringList{"150.5", "5", "30.25", "4", "1200.8", "10", ""},
        };
    }

private slots:
    void initTestCase() { m_fx.startProgram(); }
    void cleanupTestCase() { m_fx.stopProgram(); }
    void init() { m_fx.reset(); }

    void listsTheOpenAccountsNewestFirst()
    {
        fixture();
        repKH* w = app::forms::show<repKH>();
        // The window title is checked as well as the list.
        QCOMPARE(w->windowTitle(), QStringLiteral("客户报表"));
        QCOMPARE(ReportFixture::titles(w->ListView3),
                 (QStringList{"序号", "编号", "客户", "联系人", "电话", "收款方式", "安检日期", "地址", "收款日", "产品", "单价",
                              "押金", "欠瓶", "欠款", "未收气票", "总计金额", "总计数量", "KH_ID"}));
        QCOMPARE(ReportFixture::rows(w->ListView3), expectedRows());
        QCOMPARE(MsgBoxHook::count(), 0);

        // Made once, when the window opens: opening it again shows the same list.
        m_fx.customer(QStringLiteral("0005"), QStringLiteral("孙七"));
        // show returns the window that is already open, and the list is not rebuilt.
        QCOMPARE(app::forms::show<repKH>(), w);
        // Still four rows, the three customers and the totals row, even though 0005 was added.
        QCOMPARE(w->ListView3->topLevelItemCount(), 4);
    }

    void withoutCustomersOnlyTheTotalsRow()
    {
        // With only a closed customer, the list holds just the totals row, with zero sums.
        m_fx.customer(QStringLiteral("0003"), QStringLiteral("王五"), {{QStringLiteral("KH_XH"), true}});
        repKH* w = app::forms::show<repKH>();
        QCOMPARE(ReportFixture::rows(w->ListView3), (Rows{kTotalsCells + QStringList{"0", "0", "0", "0", "0", "0", ""}}));
    }

    void aRowOpensItsCustomersCard()
    {
        fixture();
        repKH* w = app::forms::show<repKH>();
        // Row 1 is 李四; clicking it stores that customer's KH_ID as the shared selection.
        clickRow(w->ListView3, 1);
        QCOMPARE(shared().SelectedRecordId, idOf(QStringLiteral("0002")));
        // The totals row has no customer: the card opens on the one before.
        clickRow(w->ListView3, 3);
        QCOMPARE(shared().SelectedRecordId, idOf(QStringLiteral("0002")));
        // Double-clicking the totals row opens the card for the selection left by the last
        // customer row, 0002.
        doubleClickRow(w->ListView3, 3);
        KHedit_big* card = app::forms::existing<KHedit_big>();
        QVERIFY(card);
        QVERIFY(card->isVisible());
        QCOMPARE(card->KH_NO->text(), QStringLiteral("0002"));
    }

    void onlyAnAdministratorExports()
    {
        fixture();
        // These rights carry per=0, so the export is refused before any file dialog or shell call.
        shared().UserRights = QStringLiteral("per=0;e_cust=1;b_rept=1;b_cust=1;");
        repKH* w = app::forms::show<repKH>();
        w->command1->click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("只有系统管理员才可以导出资料"));
        QCOMPARE(DialogHook::count(), 0);
        QCOMPARE(platform::ShellHook::calls().size(), 0);

        // With per=1 the export goes ahead: the message count stays at 1 and one shell call is
        // made.
        shared().UserRights = QStringLiteral("per=1;b_cust=1;");
        const QString path = m_fx.folder->file(QStringLiteral("客户.xlsx"));
        DialogHook::queueFileName(path);
        w->command1_Click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(platform::ShellHook::calls().size(), 1);
        const platform::Worksheet* sheet = m_fx.workbook(path);
        QVERIFY(sheet);
        // The title goes to row 0, column 2.
        QCOMPARE(sheet->text(0, 2), QStringLiteral("   客户财务统计表 "));
        // Row 1 is written as 18 empty cells.
        QCOMPARE(ReportFixture::sheetRows(sheet, 1, 18).first(), QStringList(18));
        // The sheet's headers differ from the list titles in several columns, and the id column's
        // header is empty.
        QCOMPARE(ReportFixture::sheetRows(sheet, 2, 18).first(),
                 (QStringList{"序号   ", "编号   ", "客户   ", "联系人   ", "电话   ", "收款方式   ", "开卡日   ", "地址   ",
                              "收款日   ", "商品   ", "单价   ", "押金   ", "欠瓶   ", "欠款   ", "剩余气票   ", "总购金额   ",
                              "总购数量   ", ""}));
        // Every list row but its id, the totals row last.
        Rows expected = expectedRows();
        // The id column is cleared in every expected row, the totals row included, because the
        // sheet leaves it empty.
        for (QStringList& row : expected)
            row.last().clear();
        QCOMPARE(ReportFixture::sheetRows(sheet, 3, 18), expected);
    }
};

QTEST_MAIN(TestCustomerReport)
#include "test_customerreport.moc"
