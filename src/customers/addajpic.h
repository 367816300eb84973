#pragma once
// A customer's safety inspections, for the customer in CurrentCustomerNo.
#include <QWidget>

class addajpic : public QWidget {
    Q_OBJECT
public:
    explicit addajpic(QWidget* parent = nullptr);
};
