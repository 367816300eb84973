#pragma once
// The SMS gateway settings: the account the gateway provider gave the
// business, kept in SMS.mdb, and whether the companion sender should start
// with the main program.
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SMSSet : public QWidget {
    Q_OBJECT
public:
    explicit SMSSet(QWidget* parent = nullptr);
    ~SMSSet() override;

    QGroupBox* Frame1 = nullptr;
    QLineEdit* ComID = nullptr;   // enterprise ID
    QLineEdit* Text1 = nullptr;   // account name
    QLineEdit* Text2 = nullptr;   // password
    QCheckBox* StarSMS = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* command1 = nullptr;  // save
    QPushButton* command3 = nullptr;  // close

    void Form_Load();
    void command1_Click();
    void command3_Click();
};
