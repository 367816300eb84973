#pragma once
// The due appointments, popped up by the main window's reminder poll. The
// list is made once, when the window loads; the operator closes the window
// for now, or stops the reminders until the next log-in.
#include "reports/reportwindow.h"

class QPushButton;

class sysalert : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit sysalert(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* command2 = nullptr;  // "我知道了,不再提醒"
    QToolButton* command1 = nullptr;  // close

    // What the reminder poll opens: an open window is shown again as it
    // stands; else the window loads with the appointments due now and is
    // shown, unless none of them is listed (their customers are gone), when
    // it is unloaded at once and null is returned.
    static sysalert* showDue();

    void Form_Load();
    // Stops the reminders until the next log-in, then closes.
    void command2_Click();
    void command1_Click();

signals:
    // The operator asked not to be reminded again in this log-in.
    void remindersSnoozed();
};
