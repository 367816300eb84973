#pragma once
// The balance of the SMS gateway account: how many text messages the
// account may still send, asked of the gateway each time the window opens.
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SMSCZ : public QWidget {
    Q_OBJECT
public:
    explicit SMSCZ(QWidget* parent = nullptr);
    ~SMSCZ() override;

    QLineEdit* TextURL = nullptr;  // the gateway's address, hidden
    QLabel* Label1 = nullptr;      // the balance line
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;    // top-up card number
    QLineEdit* Text2 = nullptr;    // top-up card password
    QPushButton* command1 = nullptr;  // top-up
    QPushButton* command2 = nullptr;  // close

    void Form_Load();
    void command2_Click();
};
