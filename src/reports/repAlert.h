#pragma once
// Customers who need attention, in one of two views: the monthly accounts
// whose collection day comes a number of days from today, and the customers
// overdue for their next order.
#include "reports/reportwindow.h"

#include <QString>

class QRadioButton;

class repAlert : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit repAlert(QWidget* parent = nullptr);

    // The report variant (`ReportSelector`) read once, when the window
    // loads; opening it again while it is open keeps this one.
    const QString variant;

    QTreeWidget* ListView3 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;  // the days ahead
    QLabel* Label3 = nullptr;
    QToolButton* command3 = nullptr;
    QRadioButton* Option1 = nullptr;  // collection day
    QRadioButton* Option2 = nullptr;  // overdue
    QToolButton* Image1 = nullptr;
    QLabel* Label1 = nullptr;

    void Form_Load();
    void Option1_Click();
    void Option2_Click();
    // Refills the ticked view.
    void command3_Click();
    void LoadCollectionDayList();
    void LoadOverdueList();
    // Opens the customer card on the customer clicked last.
    void ListView3_DblClick();
    // Copies the list as it shows into a workbook.
    void Image1_Click();
};
