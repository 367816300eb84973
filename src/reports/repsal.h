#pragma once
// Sales statistics: the orders of a date range summed by year, month, day,
// delivery person, product (with the profit), customer or payment method.
#include "reports/reportwindow.h"
#include "reports/salesreports.h"

#include <array>

class QRadioButton;

class repsal : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit repsal(QWidget* parent = nullptr);

    // The report variant (`ReportSelector`) read once, when the window
    // loads; opening it again while it is open keeps this one.
    const QString variant;

    QLabel* Label1 = nullptr;
    QDateEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* Text2 = nullptr;
    QToolButton* command1 = nullptr;
    std::array<QRadioButton*, reports::kSalesViewCount> Option1{};
    QTreeWidget* ListView3 = nullptr;
    QLabel* Label3 = nullptr;  // amount total
    QLabel* Label4 = nullptr;  // quantity total
    QLabel* Label6 = nullptr;  // profit total
    QToolButton* Image1 = nullptr;
    QLabel* Label5 = nullptr;

    void Form_Load();
    // Ticks the view's option and runs it.
    void Option1_Click(int index);
    void command1_Click();
    // Runs the ticked view over the two dates.
    void salquery();
    // Exports the ticked view's sums over the dates the pickers hold now.
    void Image1_Click();

    // The view of the ticked option (the day view when none is ticked).
    reports::SalesView tickedView() const;
};
