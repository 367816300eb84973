#pragma once
// An income or expense other than sales.
#include <QWidget>

class frmchar : public QWidget {
    Q_OBJECT
public:
    explicit frmchar(QWidget* parent = nullptr);
};
