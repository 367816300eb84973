#pragma once
// The main window: customers, calls and orders of a date range, the menu
// bar and toolbar through which every other window is reached.
#include <QMainWindow>

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;
};
