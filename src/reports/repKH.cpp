/*
 * The customer report window: the list of accounts and its totals row are filled once, when the
 * window is built, from customerReport. Double-clicking a row opens the customer card. The export,
 * allowed only to an administrator, copies the first seventeen columns under padded headers.
 */
#include "reports/repKH.h"

#include "app/connection.h"
#include "app/excelexport.h"
#include "app/forms.h"
#include "app/module1.h"
#include "customers/KHedit_big.h"
#include "platform/msgbox.h"
#include "reports/customerreports.h"

#include <QLabel>
#include <QTreeWidget>

namespace {

// Columns before this index are exported; this one is bound for the double-click that opens the
// customer card.
constexpr int kIdColumn = 17;

} // namespace

repKH::repKH(QWidget* parent)
    : ReportWindow(QStringLiteral("repKH"), QStringLiteral("客户报表"), Resizes | SortsByColumn, QSize(12000, 7800),
                   parent)
{
    ListView3 = addList("ListView3", {240, 900, 11500, 5700});
    command1 = addExportPicture("command1", {240, 6750, 500, 420}, [this] { command1_Click(); });
    Label1 = addLabel("Label1", QStringLiteral("导出到Excel文件"), {800, 6800, 2000, 330});
    bindRecordRows(ListView3, kIdColumn, [this] { ListView3_DblClick(); });
    Form_Load();
}

void repKH::Form_Load()
{
    keepLayout();
    // Columns are set before the connection is opened, so the headers show even when it cannot be
    // opened or the query fails.
    setColumns(ListView3, reports::customerReportColumns());
    if (!app::OpenConnChecked())
        return;
    const auto report = reports::customerReport(*app::shared().Conn);
    app::CloseConn();
    if (!report) {
        failed(report.error());
        return;
    }
    addRows(ListView3, report->rows);
    ListView3->addTopLevelItem(new QTreeWidgetItem(report->totals));
}

void repKH::ListView3_DblClick()
{
    app::forms::show<KHedit_big>();
}

void repKH::command1_Click()
{
    // Other users get a message and nothing is exported.
    if (!app::IsAdministrator(app::shared().UserRights)) {
        platform::MsgBox(QStringLiteral("只有系统管理员才可以导出资料"), platform::vbOKOnly);
        return;
    }
    app::ExcelListExport list;
    list.title = QStringLiteral("   客户财务统计表 ");
    list.headers = {QStringLiteral("序号   "),     QStringLiteral("编号   "),     QStringLiteral("客户   "),
                    QStringLiteral("联系人   "),   QStringLiteral("电话   "),     QStringLiteral("收款方式   "),
                    QStringLiteral("开卡日   "),   QStringLiteral("地址   "),     QStringLiteral("收款日   "),
                    QStringLiteral("商品   "),     QStringLiteral("单价   "),     QStringLiteral("押金   "),
                    QStringLiteral("欠瓶   "),     QStringLiteral("欠款   "),     QStringLiteral("剩余气票   "),
                    QStringLiteral("总购金额   "), QStringLiteral("总购数量   ")};
    // Pairs of column index and width; column 5 and those from 8 on are given none here.
    list.columnWidths = {{0, 6}, {1, 6}, {2, 15}, {3, 6}, {4, 15}, {6, 10}, {7, 25}};
    QList<int> columns;
    for (int c = 0; c < kIdColumn; ++c)
        columns.append(c);
    list.rows = listRows(ListView3, columns);
    exportList(list, windowTitle());
}
