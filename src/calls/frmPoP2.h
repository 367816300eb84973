#pragma once
// The addresses of the customers who share the calling number.
#include <QWidget>

class frmPoP2 : public QWidget {
    Q_OBJECT
public:
    explicit frmPoP2(QWidget* parent = nullptr);
};
