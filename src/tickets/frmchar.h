#pragma once
// An income or expense other than sales.
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class frmchar : public QWidget {
    Q_OBJECT
public:
    explicit frmchar(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;  // "其它费用收支录入"
    QLineEdit* FSDate = nullptr;
    QLineEdit* charname = nullptr;
    QComboBox* Tpchar = nullptr;
    QLineEdit* KH_YJ = nullptr;
    QLineEdit* XJBZ = nullptr;
    QPushButton* command1 = nullptr;  // save

    void Form_Load();
    // Stores the charge, then closes the window.
    void command1_Click();
};
