#pragma once
// A purchase order from a supplier.
#include <QWidget>

class frmJHd : public QWidget {
    Q_OBJECT
public:
    explicit frmJHd(QWidget* parent = nullptr);
};
