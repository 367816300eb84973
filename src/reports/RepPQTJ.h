#pragma once
// Sales by district: the orders of a date range summed by their customer's
// district, with a totals row.
#include "reports/reportwindow.h"

class RepPQTJ : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit RepPQTJ(QWidget* parent = nullptr);

    QDateEdit* Text1 = nullptr;
    QDateEdit* Text2 = nullptr;
    QComboBox* PQ = nullptr;
    QToolButton* command3 = nullptr;
    QTreeWidget* ListView1 = nullptr;

    void Form_Load();
    void command3_Click();
};
