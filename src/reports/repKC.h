#pragma once
// Stock in one of four views: the stock now, and over a range of days the
// goods out, the goods in per product and the purchase lines one by one.
#include "reports/reportwindow.h"
#include "reports/stockreports.h"

#include <QString>
#include <array>

class QRadioButton;

class repKC : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit repKC(QWidget* parent = nullptr);

    // The report variant (`ReportSelector`) read once, when the window
    // loads; opening it again while it is open keeps this one.
    const QString variant;

    QLabel* Label1 = nullptr;
    QDateEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* Text2 = nullptr;
    QToolButton* command1 = nullptr;
    std::array<QRadioButton*, reports::kStockViewCount> Option1{};
    QTreeWidget* ListView3 = nullptr;
    QLabel* Label3 = nullptr;  // the totals line
    QToolButton* Image1 = nullptr;
    QLabel* Label5 = nullptr;

    void Form_Load();
    // Ticks the view's option and runs it.
    void Option1_Click(int index);
    void command1_Click();
    // Runs the ticked view over the two dates.
    void kcquery();
    // Copies the list as it shows under the dates the pickers hold now.
    void Image1_Click();

    // The ticked view; none before the window has ticked one.
    std::optional<reports::StockView> tickedView() const;
};
