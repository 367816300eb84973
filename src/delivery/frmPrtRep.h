#pragma once
// The period of the delivery list.
#include <QWidget>

class frmPrtRep : public QWidget {
    Q_OBJECT
public:
    explicit frmPrtRep(QWidget* parent = nullptr);
};
