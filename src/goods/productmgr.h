#pragma once
// The products, also the product picker.
#include <QWidget>

class productmgr : public QWidget {
    Q_OBJECT
public:
    explicit productmgr(QWidget* parent = nullptr);
};
