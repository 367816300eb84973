#pragma once
// Registration of a gas cylinder.
#include <QWidget>

class frmGPadd : public QWidget {
    Q_OBJECT
public:
    explicit frmGPadd(QWidget* parent = nullptr);
};
