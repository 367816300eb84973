#pragma once
// A new appointment: the customer (chosen in the customer picker, which
// writes the name into CustName and the card's key into KH_id), its type,
// when it was made, when to remind, and a remark.
#include "reports/reportwindow.h"

class QPlainTextEdit;

class ActionAdd : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit ActionAdd(QWidget* parent = nullptr);

    QLineEdit* CustName = nullptr;
    QToolButton* command2 = nullptr;  // the customer picker
    QLineEdit* KH_id = nullptr;       // hidden: the chosen card's KH_ID
    QComboBox* ActionType = nullptr;
    QLineEdit* BeginTime = nullptr;
    QLineEdit* alerttime = nullptr;
    QPlainTextEdit* Action_Discription = nullptr;
    QToolButton* command1 = nullptr;  // save
    QToolButton* command3 = nullptr;  // close

    void Form_Load();
    void command2_Click();
    // Stores the appointment and closes; a refusal keeps the window open
    // with what was typed.
    void command1_Click();
    void command3_Click();
};
