#pragma once
// Registration of a gas cylinder.
#include "cylinders/cylinderform.h"

class frmGPadd : public cylinders::CylinderForm {
    Q_OBJECT
public:
    explicit frmGPadd(QWidget* parent = nullptr);

    // Proposes today's date as registration and last inspection, and the
    // scrap date fifteen years on.
    void Form_Load();
    // Adds the cylinder, then closes the window.
    void command2_Click();
    // Closes the window without saving.
    void command3_Click();
};
