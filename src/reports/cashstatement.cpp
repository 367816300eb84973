/*
 * Lays out the window shared by the two money statements and fills its grids and journal labels.
 * The constructor places the date pickers, the run button, two headed grids and three labels.
 * Form_Load sets both dates to today and calls run(), as the button does, and a subclass's run()
 * reads the statement and hands the results to fillGrid and showJournal.
 */
#include "reports/cashstatement.h"

#include "app/tablemodel.h"
#include "app/wheelhook.h"
#include "platform/units.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {

QTableView* newGrid(QWidget* parent)
{
    auto* grid = new QTableView(parent);
    // The model is a child of the grid, so it is destroyed with it; fillGrid relies on this model
    // type.
    auto* model = new app::TableModel(grid);
    // Column 0 is the fixed column at the left of each row.
    model->setFixedColumnCount(1);
    grid->setModel(model);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // The order key's column is 16 twips wide: practically hidden.
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    app::bindGridWheel(grid);
    return grid;
}

// A heading written top to bottom at the left of a grid.
QString vertical(const QString& text)
{
    // One character per line, so "现金" becomes "现" and "金" with a line break between, to read
    // downward in a narrow label.
    QStringList letters;
    for (const QChar c : text)
        letters.append(QString(c));
    return letters.join(QLatin1Char('\n'));
}

} // namespace

CashStatementWindow::CashStatementWindow(const QString& name, const QString& caption, const QString& upperHeading,
                                         const QString& lowerHeading, QWidget* parent)
    : ReportWindow(name, caption, 0, QSize(13800, 8400), parent)
{
    addLabel("Label1", QStringLiteral("开始日期"), {840, 960, 900, 330});
    Text1 = addDatePicker("Text1", {1750, 930, 1600, 360});
    addLabel("Label2", QStringLiteral("结束日期"), {3500, 960, 900, 330});
    Text2 = addDatePicker("Text2", {4400, 930, 1600, 360});
    command3 = addPictureButton("command3", QStringLiteral("生成报表"), {6200, 900, 1300, 420},
                                [this] { command3_Click(); });

    QLabel* upper = addLabel("Label4", vertical(upperHeading), {240, 1450, 400, 2500});
    upper->setAlignment(Qt::AlignCenter);
    datagrid3 = place(newGrid(this), QStringLiteral("datagrid3"), {700, 1450, 12860, 2500});
    QLabel* lower = addLabel("Label5", vertical(lowerHeading), {240, 4500, 400, 2800});
    lower->setAlignment(Qt::AlignCenter);
    DataGrid1 = place(newGrid(this), QStringLiteral("DataGrid1"), {700, 4500, 12860, 2800});
    XJSR1 = addLabel("XJSR1", QString(), {700, 7400, 4600, 330});
    XJZC1 = addLabel("XJZC1", QString(), {5400, 7400, 4600, 330});
    Label3 = addLabel("Label3", QString(), {10100, 7400, 3460, 330});
}

void CashStatementWindow::Form_Load()
{
    Text1->setDate(QDate::currentDate());
    Text2->setDate(QDate::currentDate());
    // Runs at once so the window opens showing today's figures.
    run();
}

void CashStatementWindow::command3_Click()
{
    run();
}

void CashStatementWindow::fillGrid(QTableView* grid, const QList<reports::GridColumn>& columns, db::GridRows&& rows)
{
    // Rows are assigned before widths so the columns exist when they are sized; the cast holds
    // because newGrid installs an app::TableModel.
    static_cast<app::TableModel*>(grid->model())->assign(std::move(rows));
    for (int c = 0; c < columns.size(); ++c) {
        // A width of 0 twips falls back to the header's default section size.
        if (columns.at(c).twips > 0)
            grid->setColumnWidth(c, platform::twipsToPixels(columns.at(c).twips));
        else
            grid->setColumnWidth(c, grid->horizontalHeader()->defaultSectionSize());
    }
}

void CashStatementWindow::showJournal(QTableView* grid, reports::CashJournal&& journal, double purchasesPaid)
{
    // The two journal labels are set here; Label3 is left to the caller.
    XJSR1->setText(reports::cashIncomeText(journal));
    XJZC1->setText(reports::cashExpenseText(journal.expense, purchasesPaid));
    fillGrid(grid, reports::cashJournalColumns(), std::move(journal.grid));
}
