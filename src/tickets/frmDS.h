#pragma once
// A gas-ticket top-up.
#include <QWidget>

class frmDS : public QWidget {
    Q_OBJECT
public:
    explicit frmDS(QWidget* parent = nullptr);
};
