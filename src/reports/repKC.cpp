/*
 * A stock window with four views over one list, chosen by a column of radio buttons: current
 * stock, goods out, goods in per product and purchase lines. The variant read from ReportSelector
 * picks the first view at load. Ticking an option or pressing the query button runs kcquery, which
 * checks the dates, finds the ticked view and fills the list and the totals label from
 * stockReport. Export takes its title and headers from the ticked view and copies as many list
 * columns as there are headers.
 */
#include "reports/repKC.h"

#include "app/connection.h"
#include "app/excelexport.h"
#include "app/module1.h"
#include "reports/salesreports.h"

#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

using reports::StockView;

namespace {

struct ExportVariant {
    const char* title;
    QStringList headers;
};

// InDetail breaks out of the switch to the return below, which also serves any value outside the
// four cases.
ExportVariant exportVariant(StockView view)
{
    switch (view) {
    case StockView::Current:
        return {"   库存报表 ", {"序号   ", "产品   ", "规格型号   ", "库存量   ", "空瓶数   "}};
    case StockView::Out:
        return {"   出库报表 ", {"序号   ", "产品名   ", "出库量   "}};
    case StockView::In:
        return {"   入库报表 ", {"序号   ", "产品名   ", "进货金额   ", "进货数量   ", "回瓶   "}};
    case StockView::InDetail:
        break;
    }
    return {"   入库明细表 ", {"序号   ", "日期   ", "供应商   ", "产品   ", "总金额   ", "进货量   ", "回瓶数   "}};
}

} // namespace

repKC::repKC(QWidget* parent)
    : ReportWindow(QStringLiteral("repKC"), QStringLiteral("库存报表"), Resizes | SortsByColumn, QSize(11400, 7600),
                   parent),
      variant(app::shared().ReportSelector)
{
    Label1 = addLabel("Label1", QStringLiteral("从"), {240, 960, 300, 330});
    Text1 = addDatePicker("Text1", {540, 930, 1700, 360});
    Label2 = addLabel("Label2", QStringLiteral("到"), {2400, 960, 300, 330});
    Text2 = addDatePicker("Text2", {2700, 930, 1700, 360});
    command1 = addPictureButton("command1", QStringLiteral("查 询"), {4600, 900, 1100, 420},
                                [this] { command1_Click(); });
    ListView3 = addList("ListView3", {240, 1450, 8500, 4500});
    Label3 = addLabel("Label3", QString(), {240, 6050, 8500, 330});

    const QString captions[reports::kStockViewCount] = {QStringLiteral("库存报表"), QStringLiteral("出库统计"),
                                                       QStringLiteral("入库统计"), QStringLiteral("入库明细")};
    for (int i = 0; i < reports::kStockViewCount; ++i) {
        Option1[i] = place(new QRadioButton(captions[i], this), QStringLiteral("Option1_%1").arg(i),
                           {8950, 1450 + 420 * i, 2300, 360});
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Image1 = addExportPicture("Image1", {8950, 3300, 600, 480}, [this] { Image1_Click(); });
    Label5 = addLabel("Label5", QStringLiteral("结果导出到   Excel文件"), {9600, 3300, 1600, 480});
    Label5->setWordWrap(true);

    Form_Load();
}

void repKC::Form_Load()
{
    keepLayout();
    Text1->setDate(QDate::currentDate());
    Text2->setDate(QDate::currentDate());
    // The view stockViewOf gives is cast to an index; Option1_Click ignores one outside the
    // buttons.
    Option1_Click(int(reports::stockViewOf(variant)));
}

std::optional<StockView> repKC::tickedView() const
{
    for (int i = 0; i < reports::kStockViewCount; ++i) {
        if (Option1[i]->isChecked())
            return StockView(i);
    }
    return std::nullopt;
}

void repKC::Option1_Click(int index)
{
    if (index < 0 || index >= reports::kStockViewCount)
        return;
    Option1[index]->setChecked(true);
    kcquery();
}

void repKC::command1_Click()
{
    kcquery();
}

void repKC::kcquery()
{
    // Invalid dates stop the query before the connection is opened.
    if (!datesValid(Text1, Text2))
        return;
    const std::optional<StockView> view = tickedView();
    if (!view)
        return;
    if (!app::OpenConnChecked())
        return;
    const auto report = reports::stockReport(*app::shared().Conn, *view, Text1->date(), Text2->date());
    app::CloseConn();
    if (!report) {
        failed(report.error());
        return;
    }
    setColumns(ListView3, reports::stockViewColumns(*view));
    addRows(ListView3, report->rows);
    Label3->setText(report->totalsLine);
}

void repKC::Image1_Click()
{
    const std::optional<StockView> view = tickedView();
    if (!view)
        return;
    // This local holds the export title and headers; it shadows the member read from
    // ReportSelector.
    const ExportVariant variant = exportVariant(*view);
    app::ExcelListExport list;
    list.title = QString::fromUtf8(variant.title);
    list.secondLine = reports::exportRangeLine(Text1->date(), Text2->date());
    list.headers = variant.headers;
    // Columns B, C, E, F and G wide where the view has them.
    list.columnWidths = {{0, 3}};
    // A width goes only to columns the view has: the out view's three headers give widths to 0, 1
    // and 2, the current view's five to 0, 1, 2 and 4.
    for (int c : {1, 2, 4, 5, 6}) {
        if (c < variant.headers.size())
            list.columnWidths.append({c, 15});
    }
    QList<int> columns;
    // Only as many list columns as there are headers are copied.
    for (int c = 0; c < variant.headers.size(); ++c)
        columns.append(c);
    list.rows = listRows(ListView3, columns);
    exportList(list, windowTitle());
}
