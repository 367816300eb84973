#pragma once
// The two report windows that list order lines under the same filters: a
// date range, a product, a staff member and a text the customer's name or
// number contains. Each query rebuilds the list and ends it with its totals
// row; the export copies the list as it stands under the pickers' dates.
#include "reports/reportwindow.h"
#include "reports/salesreports.h"

#include <QPair>

class OrderLinesWindow : public reports::ReportWindow {
    Q_OBJECT
public:
    QDateEdit* Text1 = nullptr;
    QDateEdit* Text2 = nullptr;
    QComboBox* product = nullptr;
    QComboBox* ywy = nullptr;
    QLineEdit* KH_KH = nullptr;
    QToolButton* command3 = nullptr;
    QTreeWidget* ListView1 = nullptr;

    void Form_Load();
    // Runs the query and rebuilds the list.
    void command3_Click();

protected:
    struct Design {
        QString name;
        QString caption;
        reports::StaffRole staffRole;
        QString staffLabel;
        QString containsLabel;
        QList<reports::ListColumn> columns;
        db::Result<reports::LineReport> (*run)(db::Database&, const reports::LineFilter&);
        QStringList exportHeaders;
        QList<QPair<int, double>> exportWidths;
    };
    OrderLinesWindow(Design design, QWidget* parent);

    // Copies the list, every column, under the title, the pickers' dates
    // and the header row.
    void exportLines();

private:
    Design m_design;
};
