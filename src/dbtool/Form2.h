#pragma once
// The clearing window: deletes delivery data and call records up to their
// cut-off dates, then the broken order rows. Shown modally over Form1.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    void Form_Load();
    void Command1_Click();  // clear
    void Command2_Click();  // cancel: closes the window

    QLabel* Label4 = nullptr;
    QLineEdit* Text2 = nullptr;  // cut-off of call records
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;  // cut-off of delivery data
    QLabel* Label2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
};
