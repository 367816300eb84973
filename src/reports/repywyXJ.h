#pragma once
// Safety checks by delivery person: the orders of a period at whose
// delivery the customer's installation was checked, counted per delivery
// person.
#include "reports/reportwindow.h"

class repywyXJ : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit repywyXJ(QWidget* parent = nullptr);

    QLineEdit* startime = nullptr;
    QLineEdit* endtime = nullptr;
    QComboBox* ywy = nullptr;
    QToolButton* command1 = nullptr;
    QTreeWidget* ListView1 = nullptr;

    // The period from a month ago to today, and the delivery people.
    void Form_Load();
    // Checks the two typed dates, then counts.
    void command1_Click();
};
