/*
 * Returns window with two date pickers that start at today. Its query lists the returns between
 * those dates under the columns salesReturnColumns gives.
 */
#include "reports/RepTDMX.h"

#include "app/connection.h"
#include "app/module1.h"
#include "reports/deliveryreports.h"

#include <QDateEdit>
#include <QTreeWidget>

RepTDMX::RepTDMX(QWidget* parent)
    : ReportWindow(QStringLiteral("RepTDMX"), QStringLiteral("退单明细表"), 0, QSize(11600, 7200), parent)
{
    addLabel("Label1", QStringLiteral("开始日期"), {240, 960, 900, 330});
    Text1 = addDatePicker("Text1", {1150, 930, 1600, 360});
    addLabel("Label2", QStringLiteral("结束日期"), {2900, 960, 900, 330});
    Text2 = addDatePicker("Text2", {3800, 930, 1600, 360});
    command3 = addPictureButton("command3", QStringLiteral("查 询"), {5600, 900, 1100, 420},
                                [this] { command3_Click(); });
    ListView1 = addList("ListView1", {240, 1500, 11100, 5200});
    Form_Load();
}

void RepTDMX::Form_Load()
{
    Text1->setDate(QDate::currentDate());
    Text2->setDate(QDate::currentDate());
}

void RepTDMX::command3_Click()
{
    // When no connection can be opened, the list keeps what it showed.
    if (!app::OpenConnChecked())
        return;
    const auto rows = reports::salesReturns(*app::shared().Conn, Text1->date(), Text2->date());
    // Closed before the result is checked so that both paths leave it closed. A query error goes
    // to failed() and leaves the list as it was.
    app::CloseConn();
    if (!rows) {
        failed(rows.error());
        return;
    }
    setColumns(ListView1, reports::salesReturnColumns());
    addRows(ListView1, *rows);
}
