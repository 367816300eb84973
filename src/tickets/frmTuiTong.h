#pragma once
// A customer's cash journal, for the customer in CurrentCustomerNo.
#include <QWidget>

class frmTuiTong : public QWidget {
    Q_OBJECT
public:
    explicit frmTuiTong(QWidget* parent = nullptr);
};
