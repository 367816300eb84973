#pragma once
// The gas-ticket top-ups of a range of days, newest first, with their sums;
// a top-up opens in the top-up editor, and the top-ups of the pickers'
// days are exported with every field of the top-up and of its customer.
#include "reports/reportwindow.h"

class repCSP : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit repCSP(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QDateEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* Text2 = nullptr;
    QToolButton* command3 = nullptr;
    QToolButton* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    QTreeWidget* ListView1 = nullptr;

    void Form_Load();
    // Builds the report for the pickers' days.
    void Command3_Click();
    // Opens the top-up clicked last in the top-up editor.
    void ListView1_DblClick();
    void Image1_Click();
};
