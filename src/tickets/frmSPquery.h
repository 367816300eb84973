#pragma once
// The search for a gas ticket: whose top-up covers a ticket number.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class frmSPquery : public QWidget {
    Q_OBJECT
public:
    explicit frmSPquery(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* command1 = nullptr;

    // Names the customer the ticket belongs to; the window stays open.
    void command1_Click();
};
