#pragma once
// The boxes the new-supplier and the supplier-edit windows share.
#include "goods/goodsui.h"
#include "goods/suppliers.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace goods {

class SupplierForm : public RightCheckedWindow {
    Q_OBJECT
public:
    QLineEdit* GYS_BH = nullptr;
    QLineEdit* GYS_MC = nullptr;
    QLineEdit* GYS_DH = nullptr;
    QLineEdit* GYS_CZ = nullptr;
    QComboBox* GYS_FKFS = nullptr;
    QLineEdit* GYS_DZ = nullptr;
    QLineEdit* GYS_BZ = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* GYS_QT = nullptr;
    QLineEdit* GYS_WFJE = nullptr;
    QLineEdit* gys_ZJE = nullptr;
    QLineEdit* Gys_ZSL = nullptr;
    QPushButton* command1 = nullptr;  // 保存
    QPushButton* Command2 = nullptr;  // 关闭

    SupplierFields fields() const;
    void setFields(const SupplierFields& fields);

    virtual void command1_Click() = 0;
    void Command2_Click();

protected:
    // `right` empty: anyone may use the window.
    SupplierForm(const QString& right, const QString& refusal, QWidget* parent);
    // Shows the supplier list with fresh figures once a save is done.
    static void showFreshList();
};

} // namespace goods
