#pragma once
// Changes a supplier chosen in the supplier list; only an operator who may
// change suppliers can open it.
#include "goods/supplierform.h"

class frmGysEdit : public goods::SupplierForm {
    Q_OBJECT
public:
    explicit frmGysEdit(QWidget* parent = nullptr);

    // The key of the supplier being edited.
    QLineEdit* GYS_ID = nullptr;

    void Form_Load();
    void command1_Click() override;
};
