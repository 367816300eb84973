#pragma once
// The appointments: every appointment with its customer, a new one added
// through the new-appointment window, the one clicked last deleted.
#include "reports/reportwindow.h"

#include <optional>

class RepYYDS : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit RepYYDS(QWidget* parent = nullptr);

    QTreeWidget* ListView1 = nullptr;
    QToolButton* command4 = nullptr;  // new
    QToolButton* command5 = nullptr;  // delete

    // The appointment clicked last since the window opened; a rebuilt list
    // keeps it.
    std::optional<qint32> selectedAppointment;

    void Form_Load();
    // Rebuilds the list.
    void dsquery();
    void ListView1_ItemClick(QTreeWidgetItem* item);
    void command4_Click();
    void command5_Click();
};
