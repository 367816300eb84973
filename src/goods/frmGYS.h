#pragma once
// The suppliers.
#include <QWidget>

class frmGYS : public QWidget {
    Q_OBJECT
public:
    explicit frmGYS(QWidget* parent = nullptr);
};
