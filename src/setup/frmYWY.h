#pragma once
// The staff.
#include <QWidget>

class frmYWY : public QWidget {
    Q_OBJECT
public:
    explicit frmYWY(QWidget* parent = nullptr);
};
