/*
 * A reminder window with two customer lists sharing one tree: monthly accounts whose collection
 * day falls within the days typed in Text1, and customers overdue for an order. The variant read
 * from ReportSelector at construction picks the first view. Each option click ticks its button and
 * reloads, and the refresh button reloads whichever view is ticked. Each load opens the
 * connection, fetches rows from the customer reports, closes it and resets the columns before
 * filling. Export copies the first twelve columns under the ticked view's title.
 */
#include "reports/repAlert.h"

#include "app/connection.h"
#include "app/excelexport.h"
#include "app/forms.h"
#include "app/module1.h"
#include "customers/KHedit_big.h"
#include "db/dates.h"
#include "reports/customerreports.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Columns before this index are exported; this one is handed to bindRecordRows for the
// double-click.
constexpr int kIdColumn = 12;

// Pads each title with three blanks, e.g. "编号" becomes "编号   ", like the padded headers of the
// other exports.
QStringList trailingBlanks(const QStringList& titles)
{
    QStringList out;
    for (const QString& t : titles)
        out.append(t + QStringLiteral("   "));
    return out;
}

} // namespace

repAlert::repAlert(QWidget* parent)
    : ReportWindow(QStringLiteral("repAlert"), QStringLiteral("系统提醒"), Resizes | SortsByColumn, QSize(12000, 7800),
                   parent),
      variant(app::shared().ReportSelector)
{
    Label2 = addLabel("Label2", QStringLiteral("提前"), {8400, 930, 500, 330});
    Text1 = addTextBox("Text1", {8900, 900, 700, 360});
    // Zero days ahead until the user types another count; the text reaches the report functions as
    // typed.
    Text1->setText(QStringLiteral("0"));
    Label3 = addLabel("Label3", QStringLiteral("天提醒"), {9700, 930, 800, 330});
    command3 = addPictureButton("command3", QStringLiteral("刷 新"), {10600, 870, 1100, 420},
                                [this] { command3_Click(); });
    ListView3 = addList("ListView3", {240, 1400, 11500, 5300});
    Option1 = place(new QRadioButton(QStringLiteral("月结提醒"), this), QStringLiteral("Option1"),
                    {240, 6850, 1500, 360});
    Option2 = place(new QRadioButton(QStringLiteral("逾期未订提醒"), this), QStringLiteral("Option2"),
                    {1900, 6850, 1800, 360});
    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    Image1 = addExportPicture("Image1", {8400, 6800, 500, 420}, [this] { Image1_Click(); });
    Label1 = addLabel("Label1", QStringLiteral("导出到Excel文件"), {9000, 6850, 2000, 330});
    bindRecordRows(ListView3, kIdColumn, [this] { ListView3_DblClick(); });
    Form_Load();
}

void repAlert::Form_Load()
{
    keepLayout();
    // Any other variant ticks neither option, so the list stays empty until one is clicked.
    if (variant == QLatin1String("10"))
        Option1_Click();
    else if (variant == QLatin1String("11"))
        Option2_Click();
}

void repAlert::Option1_Click()
{
    Option1->setChecked(true);
    LoadCollectionDayList();
}

void repAlert::Option2_Click()
{
    Option2->setChecked(true);
    LoadOverdueList();
}

void repAlert::command3_Click()
{
    // With neither option ticked, this loads the collection-day list without ticking Option1.
    if (Option2->isChecked())
        LoadOverdueList();
    else
        LoadCollectionDayList();
}

void repAlert::LoadCollectionDayList()
{
    if (!app::OpenConnChecked())
        return;
    const auto list = reports::collectionDayList(*app::shared().Conn, QDate::currentDate(), Text1->text());
    app::CloseConn();
    if (!list) {
        failed(list.error());
        return;
    }
    setColumns(ListView3, reports::collectionDayColumns());
    addRows(ListView3, list->rows);
    ListView3->addTopLevelItem(new QTreeWidgetItem(list->totals));
}

void repAlert::LoadOverdueList()
{
    if (!app::OpenConnChecked())
        return;
    const auto rows = reports::overdueList(*app::shared().Conn, QDate::currentDate(), Text1->text());
    app::CloseConn();
    if (!rows) {
        failed(rows.error());
        return;
    }
    setColumns(ListView3, reports::overdueColumns());
    addRows(ListView3, *rows);
}

void repAlert::ListView3_DblClick()
{
    app::forms::show<KHedit_big>();
}

void repAlert::Image1_Click()
{
    app::ExcelListExport list;
    if (Option2->isChecked()) {
        list.title = QStringLiteral("  逾期未订水客户报表 ");
        list.headers = trailingBlanks({QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("客户"),
                                       QStringLiteral("联系人"), QStringLiteral("电话"), QStringLiteral("最近订购"),
                                       QStringLiteral("订购频度"), QStringLiteral("逾期天数"),
                                       QStringLiteral("结算方式"), QStringLiteral("客户地址"),
                                       QStringLiteral("收款日"), QStringLiteral("累计购买")});
    } else {
        list.title = QStringLiteral("  月结客户提醒报表 ");
        // The collection-day headers come from the view's own column titles, cut before the id
        // column.
        for (const reports::ListColumn& c : reports::collectionDayColumns().mid(0, kIdColumn))
            list.headers.append(c.title);
    }
    // The second line stamps the time of export, not a date range, since both lists are measured
    // from today's date.
    list.secondLine = QStringLiteral("导出时间 ") + reports::dateTimeCell(db::dateTimeText(QDateTime::currentDateTime()));
    // Pairs of column index and width; the columns not named are given no width here.
    list.columnWidths = {{0, 3}, {1, 8}, {2, 15}, {3, 15}, {4, 15}, {5, 20}, {9, 30}};
    QList<int> columns;
    for (int c = 0; c < kIdColumn; ++c)
        columns.append(c);
    list.rows = listRows(ListView3, columns);
    exportList(list, windowTitle());
}
