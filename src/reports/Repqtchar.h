#pragma once
// The other charges of a date range, each in the income or the expense
// column, with a totals row, and their export.
#include "reports/reportwindow.h"

class Repqtchar : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit Repqtchar(QWidget* parent = nullptr);

    QDateEdit* Text1 = nullptr;
    QDateEdit* Text2 = nullptr;
    QToolButton* command3 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QToolButton* Image1 = nullptr;
    QLabel* Label3 = nullptr;

    void Form_Load();
    void command3_Click();
    // The picture and the label both export the list as it stands, under
    // the dates the pickers hold now.
    void Image1_Click();
    void Label3_Click();

private:
    void exportCharges();
};
