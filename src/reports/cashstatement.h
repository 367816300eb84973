#pragma once
// The two statements of a date range's money, each on two grids with the
// cash journal on one of them: the cash and profit statement (with the
// orders) and the income and expense statement (with the purchases). Both
// run for today as they open and again on the button; a run that fails is
// told and leaves both grids and every label as they were.
#include "reports/cashreports.h"
#include "reports/reportwindow.h"

class QTableView;

class CashStatementWindow : public reports::ReportWindow {
    Q_OBJECT
public:
    QDateEdit* Text1 = nullptr;
    QDateEdit* Text2 = nullptr;
    QToolButton* command3 = nullptr;
    QTableView* datagrid3 = nullptr;
    QTableView* DataGrid1 = nullptr;
    QLabel* XJSR1 = nullptr;  // cash income
    QLabel* XJZC1 = nullptr;  // cash expense and purchases
    QLabel* Label3 = nullptr; // the period's profit or balance

    void Form_Load();
    // Runs the statement over the pickers' dates.
    void command3_Click();

protected:
    // `upperHeading` and `lowerHeading` stand at the left of the two grids.
    CashStatementWindow(const QString& name, const QString& caption, const QString& upperHeading,
                        const QString& lowerHeading, QWidget* parent);

    // Reads the statement and, when it was read whole, shows it.
    virtual void run() = 0;

    // The grid refilled with `rows` under `columns`.
    static void fillGrid(QTableView* grid, const QList<reports::GridColumn>& columns, db::GridRows&& rows);
    void showJournal(QTableView* grid, reports::CashJournal&& journal, double purchasesPaid);

    // The top (twips) of the line of labels between the two grids.
    static constexpr int kUpperLabelsTop = 4000;
};
