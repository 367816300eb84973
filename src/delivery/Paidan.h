#pragma once
// Dispatch of the first ticked order of the main window: the delivery
// person and a remark go into the order, its dispatch message onto the
// clipboard.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

class Paidan : public QWidget {
    Q_OBJECT
public:
    explicit Paidan(QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;    // the order's key, hidden
    QComboBox* Sal_YWY = nullptr;  // a staff member, or a typed name
    QLineEdit* Sal_BZ = nullptr;   // remark to add
    QPushButton* Image3 = nullptr;  // dispatch
    QPushButton* Image4 = nullptr;  // close

    void Form_Load();
    void Image3_Click();
    void Image4_Click();
};
