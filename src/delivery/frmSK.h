#pragma once
// Closing of the first ticked order of the main window.
#include <QWidget>

class frmSK : public QWidget {
    Q_OBJECT
public:
    explicit frmSK(QWidget* parent = nullptr);
};
