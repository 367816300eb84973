#pragma once
// A new supplier.
#include <QWidget>

class frmGysAdd : public QWidget {
    Q_OBJECT
public:
    explicit frmGysAdd(QWidget* parent = nullptr);
};
