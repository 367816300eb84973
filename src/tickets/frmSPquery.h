#pragma once
// The search for a gas ticket.
#include <QWidget>

class frmSPquery : public QWidget {
    Q_OBJECT
public:
    explicit frmSPquery(QWidget* parent = nullptr);
};
