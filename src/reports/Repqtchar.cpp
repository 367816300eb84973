/*
 * Other-charges window with two date pickers that start at today and a report query that shows the
 * charge rows with a totals row last. Both the picture and its label start the same export, which
 * writes the list's rows through the shared Excel list export.
 */
#include "reports/Repqtchar.h"

#include "app/connection.h"
#include "app/excelexport.h"
#include "app/module1.h"
#include "reports/cashreports.h"
#include "reports/salesreports.h"

#include <QDateEdit>
#include <QLabel>
#include <QTreeWidget>

Repqtchar::Repqtchar(QWidget* parent)
    : ReportWindow(QStringLiteral("Repqtchar"), QStringLiteral("其它费用报表"), 0, QSize(10400, 7600), parent)
{
    addLabel("Label1", QStringLiteral("开始日期"), {240, 960, 900, 330});
    Text1 = addDatePicker("Text1", {1150, 930, 1600, 360});
    addLabel("Label2", QStringLiteral("结束日期"), {2900, 960, 900, 330});
    Text2 = addDatePicker("Text2", {3800, 930, 1600, 360});
    command3 = addPictureButton("command3", QStringLiteral("生成报表"), {5600, 900, 1300, 420},
                                [this] { command3_Click(); });
    ListView1 = addList("ListView1", {240, 1500, 9900, 5000});
    Image1 = addExportPicture("Image1", {240, 6650, 500, 420}, [this] { Image1_Click(); });
    Label3 = addLabel("Label3", QStringLiteral("导出到Excel文件"), {800, 6700, 2000, 330});
    // The label is made clickable so that a click on its text exports just as the picture does.
    makeClickable(Label3, [this] { Label3_Click(); });
    Form_Load();
}

void Repqtchar::Form_Load()
{
    Text1->setDate(QDate::currentDate());
    Text2->setDate(QDate::currentDate());
}

void Repqtchar::command3_Click()
{
    if (!app::OpenConnChecked())
        return;
    const auto charges = reports::otherCharges(*app::shared().Conn, Text1->date(), Text2->date());
    app::CloseConn();
    if (!charges) {
        failed(charges.error());
        return;
    }
    setColumns(ListView1, reports::otherChargeColumns());
    addRows(ListView1, charges->rows);
    addRow(ListView1, charges->totals);
}

void Repqtchar::Image1_Click()
{
    exportCharges();
}

void Repqtchar::Label3_Click()
{
    exportCharges();
}

void Repqtchar::exportCharges()
{
    app::ExcelListExport list;
    list.title = QStringLiteral("   其它费用明细导出表 ");
    list.secondLine = reports::exportRangeLine(Text1->date(), Text2->date());
    list.headers = {QStringLiteral("序号   "),   QStringLiteral("录入时间   "), QStringLiteral("项目名称   "),
                    QStringLiteral("收入   "),   QStringLiteral("支出   "),     QStringLiteral("备注   "),
                    QStringLiteral("操作者   ")};
    // Pairs of column index and width for columns 0 to 4; columns 5 and 6 get no width here.
    list.columnWidths = {{0, 3}, {1, 15}, {2, 15}, {3, 15}, {4, 10}};
    QList<int> columns;
    // Every column the list has at the time is taken in its order, so the export follows whatever
    // the last query put there.
    for (int c = 0; c < ListView1->columnCount(); ++c)
        columns.append(c);
    list.rows = listRows(ListView1, columns);
    exportList(list, windowTitle());
}
