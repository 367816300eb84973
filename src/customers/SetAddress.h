#pragma once
// Batch change of customer prices by customer type: one product's price
// moved by an amount for every customer of the type. Administrators only.
#include "app/framewindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SetAddress : public app::AdministratorWindow {
    Q_OBJECT
public:
    explicit SetAddress(QWidget* parent = nullptr);

    QLabel* Label32 = nullptr;
    QComboBox* KH_type = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* product = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* jgfd = nullptr;  // the amount
    QPushButton* command2 = nullptr;  // "更新价格"

    void Form_Load();
    void command2_Click();
};
