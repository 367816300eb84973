/*
 * A window listing the gas-ticket top-ups between two picked dates with a totals row, built by the
 * top-up report functions. Form_Load sets both pickers to today and builds the report at once, so
 * the window opens on today's top-ups.
 */
#include "reports/repCSP.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/module1.h"
#include "reports/topupreport.h"
#include "tickets/frmeditSP.h"

#include <QDateEdit>
#include <QLabel>
#include <QTreeWidget>

namespace {

// The column bound for the double-click that opens the top-up editor.
constexpr int kIdColumn = 13;

} // namespace

repCSP::repCSP(QWidget* parent)
    : ReportWindow(QStringLiteral("repCSP"), QStringLiteral("购买气票报表"), SortsByColumn, QSize(13800, 7800), parent)
{
    Label1 = addLabel("Label1", QStringLiteral("冲票日期:"), {240, 960, 1000, 330});
    Text1 = addDatePicker("Text1", {1250, 930, 1700, 360});
    Label2 = addLabel("Label2", QStringLiteral("到"), {3050, 960, 300, 330});
    Text2 = addDatePicker("Text2", {3350, 930, 1700, 360});
    command3 = addPictureButton("command3", QStringLiteral("生成报表"), {5250, 900, 1200, 420},
                                [this] { Command3_Click(); });
    Image1 = addExportPicture("Image1", {6800, 900, 500, 420}, [this] { Image1_Click(); });
    Label3 = addLabel("Label3", QStringLiteral("导出到Excel文件"), {7350, 960, 2000, 330});
    ListView1 = addList("ListView1", {240, 1450, 13300, 5600});
    bindRecordRows(ListView1, kIdColumn, [this] { ListView1_DblClick(); });
    Form_Load();
}

void repCSP::Form_Load()
{
    Text1->setDate(QDate::currentDate());
    Text2->setDate(QDate::currentDate());
    Command3_Click();
}

void repCSP::Command3_Click()
{
    if (!app::OpenConnChecked())
        return;
    const auto report = reports::topUpReport(*app::shared().Conn, Text1->date(), Text2->date());
    // Closed before the result is checked, so a failed query releases the connection too.
    app::CloseConn();
    if (!report) {
        failed(report.error());
        return;
    }
    setColumns(ListView1, reports::topUpColumns());
    addRows(ListView1, report->rows);
    addRow(ListView1, report->totals);
}

void repCSP::ListView1_DblClick()
{
    app::forms::show<frmeditSP>();
}

void repCSP::Image1_Click()
{
    // The dates are copied when the button is clicked, and the export runs its own query over them
    // instead of copying the list on screen.
    const QDate start = Text1->date();
    const QDate end = Text2->date();
    exportQuery(windowTitle(), [&](db::Database& db) { return reports::topUpExportRows(db, start, end); });
}
