#pragma once
// The orders whose remark names a cylinder number.
#include <QWidget>

class frmGpquery : public QWidget {
    Q_OBJECT
public:
    explicit frmGpquery(QWidget* parent = nullptr);
};
