#pragma once
// The gateway password as SMS.mdb keeps it: changed here after the old one
// was given. The gateway is not asked; the password changes only locally.
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;

class SMSeditpas : public QWidget {
    Q_OBJECT
public:
    explicit SMSeditpas(QWidget* parent = nullptr);
    ~SMSeditpas() override;

    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text3 = nullptr;  // old password
    QLineEdit* Text1 = nullptr;  // new password
    QLineEdit* Text2 = nullptr;  // new password again
    QPushButton* command1 = nullptr;  // change
    QPushButton* command2 = nullptr;  // close

    void command1_Click();
    void command2_Click();
};
