#pragma once
// A new supplier; anyone may add one.
#include "goods/supplierform.h"

class frmGysAdd : public goods::SupplierForm {
    Q_OBJECT
public:
    explicit frmGysAdd(QWidget* parent = nullptr);

    void command1_Click() override;
};
