#pragma once
// The password change: anyone who knows an account's password may change
// it; the new one counts from the next log-in.
#include <QWidget>

class QLineEdit;
class QPushButton;

class changePwd : public QWidget {
    Q_OBJECT
public:
    explicit changePwd(QWidget* parent = nullptr);
    ~changePwd() override;

    QLineEdit* Text1 = nullptr;  // name
    QLineEdit* Text2 = nullptr;  // old password
    QLineEdit* Text3 = nullptr;  // new password
    QLineEdit* Text4 = nullptr;  // new password again
    QPushButton* command2 = nullptr;  // change
    QPushButton* command3 = nullptr;  // close

    void command2_Click();
    void command3_Click();
};
