#pragma once
// The orders whose remark names a cylinder number, shown in the main
// window's order grid.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class frmGpquery : public QWidget {
    Q_OBJECT
public:
    explicit frmGpquery(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* command1 = nullptr;

    // Puts the orders found into the main window's order grid, closes the
    // window and says so.
    void command1_Click();
};
