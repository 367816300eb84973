#pragma once
// One cylinder's details, changed and saved, beside the orders whose remark
// names its number.
#include "cylinders/cylinderform.h"

class QTreeWidget;

class frmGPedit : public cylinders::CylinderForm {
    Q_OBJECT
public:
    explicit frmGPedit(QWidget* parent = nullptr);

    QLineEdit* GP_ID = nullptr;
    QTreeWidget* ListView1 = nullptr;

    // Shows the window for the cylinder number chosen in the cylinder list.
    // A window already open only comes forward, keeping its cylinder.
    static frmGPedit* openFor(const QString& number);

    // Loads the first cylinder registered under the number, then the orders
    // that name it.
    void Form_Load(const QString& number);
    // Saves the boxes into the cylinder loaded, then closes the window.
    void command2_Click();
    void command3_Click();
};
