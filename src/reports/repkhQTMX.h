#pragma once
// The cylinders one customer owes: per product, the units delivered less
// the empties brought back, for the customer number typed.
#include "reports/reportwindow.h"

class repkhQTMX : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit repkhQTMX(QWidget* parent = nullptr);

    QLineEdit* KH_NO = nullptr;
    QLabel* Label2 = nullptr;  // the customer's name
    QLabel* Label3 = nullptr;  // the customer's address
    QTreeWidget* ListView1 = nullptr;

    // Enter (13) looks the customer up and rebuilds the list; other keys
    // are typing.
    void KH_NO_KeyPress(int KeyAscii);
};
