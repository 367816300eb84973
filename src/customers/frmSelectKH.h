#pragma once
// The customer picker, through which other windows choose a customer.
#include <QWidget>

class frmSelectKH : public QWidget {
    Q_OBJECT
public:
    explicit frmSelectKH(QWidget* parent = nullptr);
};
