#pragma once
// The work mode of this station: its own work set, or the work set of a
// server reached through a shared folder. Only an administrator may open
// it or act in it.
#include "app/framewindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmNetSet : public app::AdministratorWindow {
    Q_OBJECT
public:
    explicit frmNetSet(QWidget* parent = nullptr);
    ~frmNetSet() override;

    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;  // workstation
    QRadioButton* Option2 = nullptr;  // server
    QRadioButton* Option3 = nullptr;  // standalone
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text1 = nullptr;       // the share
    QLabel* Label1 = nullptr;
    QPushButton* command1 = nullptr;  // test the share
    QPushButton* command2 = nullptr;  // save

    void Form_Load();
    void Option_Click();
    void command1_Click();
    void command2_Click();

};
