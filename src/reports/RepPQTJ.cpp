/*
 * Sales-by-district window with two date pickers that start at today and a district choice filled
 * from the database when the window opens. Its query shows the district rows with the totals row
 * last.
 */
#include "reports/RepPQTJ.h"

#include "app/connection.h"
#include "app/module1.h"
#include "reports/deliveryreports.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTreeWidget>

RepPQTJ::RepPQTJ(QWidget* parent)
    : ReportWindow(QStringLiteral("RepPQTJ"), QStringLiteral("按片区统计销售"), 0, QSize(9000, 7200), parent)
{
    addLabel("Label1", QStringLiteral("开始日期"), {240, 960, 900, 330});
    Text1 = addDatePicker("Text1", {1150, 930, 1600, 360});
    addLabel("Label2", QStringLiteral("结束日期"), {2900, 960, 900, 330});
    Text2 = addDatePicker("Text2", {3800, 930, 1600, 360});
    addLabel("Label3", QStringLiteral("片区"), {240, 1410, 900, 330});
    PQ = addChoiceList("PQ", {}, {1150, 1380, 1600, 360});
    command3 = addPictureButton("command3", QStringLiteral("查 询"), {5600, 900, 1100, 420},
                                [this] { command3_Click(); });
    ListView1 = addList("ListView1", {240, 1900, 8500, 4800});
    Form_Load();
}

void RepPQTJ::Form_Load()
{
    Text1->setDate(QDate::currentDate());
    Text2->setDate(QDate::currentDate());
    if (!app::OpenConnChecked())
        return;
    PQ->addItems(reports::districtChoices(*app::shared().Conn));
    // No district starts chosen, so currentText() is empty until one is picked. When the
    // connection fails, the choice list stays empty too.
    PQ->setCurrentIndex(-1);
    app::CloseConn();
}

void RepPQTJ::command3_Click()
{
    if (!app::OpenConnChecked())
        return;
    const auto sales = reports::districtSales(*app::shared().Conn, Text1->date(), Text2->date(), PQ->currentText());
    // Closed before the result is checked, so both paths leave the connection closed.
    app::CloseConn();
    if (!sales) {
        failed(sales.error());
        return;
    }
    setColumns(ListView1, reports::districtSalesColumns());
    addRows(ListView1, sales->rows);
    // The totals row is added after the district rows, so it comes last.
    addRow(ListView1, sales->totals);
}
