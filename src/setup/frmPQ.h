#pragma once
// The delivery districts.
#include <QWidget>

class frmPQ : public QWidget {
    Q_OBJECT
public:
    explicit frmPQ(QWidget* parent = nullptr);
};
