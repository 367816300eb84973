/*
 * Builds a sales statistics window with two date pickers, a query button, a result list with three
 * total labels, one radio option per sales view and an export picture. Form_Load sets both dates
 * to today and ticks the view that the report selector names, which runs the first query. salquery
 * reads the ticked view and both dates, sums the orders through reports::salesStatistics, then
 * rebuilds the list and the totals. Image1_Click exports the same view over the same dates.
 */
#include "reports/repsal.h"

#include "app/connection.h"
#include "app/module1.h"

#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

using reports::SalesView;

repsal::repsal(QWidget* parent)
    : ReportWindow(QStringLiteral("repsal"), QStringLiteral("销售统计表"), Resizes | SortsByColumn,
                   QSize(11400, 7600), parent),
      variant(app::shared().ReportSelector)
{
    Label1 = addLabel("Label1", QStringLiteral("从"), {240, 960, 300, 330});
    Text1 = addDatePicker("Text1", {540, 930, 1700, 360});
    Label2 = addLabel("Label2", QStringLiteral("到"), {2400, 960, 300, 330});
    Text2 = addDatePicker("Text2", {2700, 930, 1700, 360});
    command1 = addPictureButton("command1", QStringLiteral("查 询"), {4600, 900, 1100, 420},
                                [this] { command1_Click(); });

    ListView3 = addList("ListView3", {240, 1450, 8500, 4500});
    Label3 = addLabel("Label3", QString(), {240, 6050, 3000, 330});
    Label4 = addLabel("Label4", QString(), {3300, 6050, 2500, 330});
    Label6 = addLabel("Label6", QString(), {5900, 6050, 2500, 330});

    const QString captions[reports::kSalesViewCount] = {
        QStringLiteral("按年统计"),     QStringLiteral("按月统计"),   QStringLiteral("按日统计"),
        QStringLiteral("按配送员统计"), QStringLiteral("按产品统计"), QStringLiteral("按客户统计"),
        QStringLiteral("按收款方式"),
    };
    for (int i = 0; i < reports::kSalesViewCount; ++i) {
        // Options stack 420 units apart from the list's top, so the seventh option sits at 1450 +
        // 420 * 6 = 3970, above the export picture at 4650.
        Option1[i] = place(new QRadioButton(captions[i], this), QStringLiteral("Option1_%1").arg(i),
                           {8950, 1450 + 420 * i, 2300, 360});
        // Clicking an option re-runs the query at once; no press of the query button is needed.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Image1 = addExportPicture("Image1", {8950, 4650, 600, 480}, [this] { Image1_Click(); });
    Label5 = addLabel("Label5", QStringLiteral("结果导出到   Excel文件"), {9600, 4650, 1600, 480});
    Label5->setWordWrap(true);

    Form_Load();
}

void repsal::Form_Load()
{
    keepLayout();
    Text1->setDate(QDate::currentDate());
    Text2->setDate(QDate::currentDate());
    // salesViewOf turns any unknown selector into the day view, and Option1_Click then ticks that
    // option and queries, so the window opens already showing results.
    Option1_Click(int(reports::salesViewOf(variant)));
}

SalesView repsal::tickedView() const
{
    for (int i = 0; i < reports::kSalesViewCount; ++i) {
        if (Option1[i]->isChecked())
            return SalesView(i);
    }
    return SalesView::Day;
}

void repsal::Option1_Click(int index)
{
    // Out-of-range indexes are ignored without ticking anything or querying.
    if (index < 0 || index >= reports::kSalesViewCount)
        return;
    Option1[index]->setChecked(true);
    salquery();
}

void repsal::command1_Click()
{
    salquery();
}

void repsal::salquery()
{
    // The dates are checked before a connection is opened, so a bad range costs no database work.
    if (!datesValid(Text1, Text2))
        return;
    const SalesView view = tickedView();
    if (!app::OpenConnChecked())
        return;
    const auto stats = reports::salesStatistics(*app::shared().Conn, view, Text1->date(), Text2->date());
    // The connection is closed before the result is checked, so the failure path does not leave it
    // open.
    app::CloseConn();
    if (!stats) {
        failed(stats.error());
        return;
    }
    // Columns are reset on every query because views differ in width, for example four columns in
    // the day view and six in the product view.
    setColumns(ListView3, reports::salesViewColumns(view));
    addRows(ListView3, stats->rows);
    Label3->setText(reports::amountTotalText(stats->amount));
    Label4->setText(reports::quantityTotalText(stats->quantity));
    Label6->setText(reports::profitTotalText(view, stats->profit));
}

void repsal::Image1_Click()
{
    const SalesView view = tickedView();
    const QDate start = Text1->date();
    const QDate end = Text2->date();
    // The lambda captures the locals by reference, so it relies on exportQuery running it before
    // this method returns.
    exportQuery(windowTitle(), [&](db::Database& db) { return reports::salesExportRows(db, view, start, end); });
}
