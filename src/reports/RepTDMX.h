#pragma once
// The returned goods of a date range, one row per return line, newest
// first.
#include "reports/reportwindow.h"

class RepTDMX : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit RepTDMX(QWidget* parent = nullptr);

    QDateEdit* Text1 = nullptr;
    QDateEdit* Text2 = nullptr;
    QToolButton* command3 = nullptr;
    QTreeWidget* ListView1 = nullptr;

    void Form_Load();
    void command3_Click();
};
