/*
 * A report window shaped by a Design (labels, staff role, list columns, query function, export
 * headers and widths), so one class serves several order-line reports. Form_Load fills the product
 * and staff lists. command3_Click gathers the pickers, the lists and the text box into a
 * LineFilter, runs the design's query and rebuilds the list with its totals row. exportLines
 * copies that list. The connection is opened and closed around each query.
 */
#include "reports/orderlines.h"

#include "app/connection.h"
#include "app/excelexport.h"
#include "app/module1.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTreeWidget>

OrderLinesWindow::OrderLinesWindow(Design design, QWidget* parent)
    : ReportWindow(design.name, design.caption, 0, QSize(13800, 8200), parent), m_design(std::move(design))
{
    addLabel("Label1", QStringLiteral("开始日期"), {240, 960, 900, 330});
    Text1 = addDatePicker("Text1", {1150, 930, 1600, 360});
    addLabel("Label2", QStringLiteral("结束日期"), {2900, 960, 900, 330});
    Text2 = addDatePicker("Text2", {3800, 930, 1600, 360});
    command3 = addPictureButton("command3", QStringLiteral("查 询"), {5600, 900, 1100, 420},
                                [this] { command3_Click(); });
    addLabel("Label3", QStringLiteral("商品名称"), {240, 1410, 900, 330});
    product = addChoiceList("product", {}, {1150, 1380, 1600, 360});
    addLabel("Label4", m_design.staffLabel, {2900, 1410, 900, 330});
    ywy = addChoiceList("ywy", {}, {3800, 1380, 1600, 360});
    addLabel("Label7", m_design.containsLabel, {5600, 1410, 800, 330});
    KH_KH = addTextBox("KH_KH", {6400, 1380, 1800, 360});
    ListView1 = addList("ListView1", {240, 1900, 13300, 4800});
}

void OrderLinesWindow::Form_Load()
{
    Text1->setDate(QDate::currentDate());
    Text2->setDate(QDate::currentDate());
    if (!app::OpenConnChecked())
        return;
    db::Database& db = *app::shared().Conn;
    ywy->addItems(reports::staffChoices(db, m_design.staffRole));
    // Index -1 leaves no item chosen, so the filter gets an empty staff text until one is picked;
    // the product list below works the same way.
    ywy->setCurrentIndex(-1);
    product->addItems(reports::productChoices(db));
    product->setCurrentIndex(-1);
    app::CloseConn();
}

void OrderLinesWindow::command3_Click()
{
    if (!app::OpenConnChecked())
        return;
    const reports::LineFilter filter{Text1->date(), Text2->date(), product->currentText(), ywy->currentText(),
                                     KH_KH->text()};
    const auto report = m_design.run(*app::shared().Conn, filter);
    // The connection is closed before the result is checked, so a failed query releases it too.
    app::CloseConn();
    if (!report) {
        failed(report.error());
        return;
    }
    // Columns are reset before the rows go in, so each query replaces the previous list instead of
    // adding to it.
    setColumns(ListView1, m_design.columns);
    addRows(ListView1, report->rows);
    addRow(ListView1, report->totals);
}

void OrderLinesWindow::exportLines()
{
    app::ExcelListExport list;
    list.title = QStringLiteral("   销售明细统计表 ");
    // The dates are read from the pickers at export time, so they differ from those of the last
    // query if the pickers were changed since.
    list.secondLine = reports::exportRangeLine(Text1->date(), Text2->date());
    list.headers = m_design.exportHeaders;
    list.columnWidths = m_design.exportWidths;
    QList<int> columns;
    for (int c = 0; c < ListView1->columnCount(); ++c)
        columns.append(c);
    list.rows = listRows(ListView1, columns);
    exportList(list, windowTitle());
}
