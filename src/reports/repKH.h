#pragma once
// The customer report: every open account with its contact data, terms and
// balances, and their totals. The list is made once, when the window opens;
// only an administrator may copy it into a workbook.
#include "reports/reportwindow.h"

class repKH : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit repKH(QWidget* parent = nullptr);

    QTreeWidget* ListView3 = nullptr;
    QToolButton* command1 = nullptr;
    QLabel* Label1 = nullptr;

    void Form_Load();
    // Opens the customer card on the customer clicked last.
    void ListView3_DblClick();
    void command1_Click();
};
