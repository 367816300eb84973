#pragma once
// A purchase order from a supplier: its lines come from the product picker,
// and saving it adds the goods to stock and moves the supplier's figures.
// Only an operator who may open purchase orders can use it.
#include "app/producthandover.h"
#include "goods/goodsui.h"
#include "goods/purchases.h"

#include <QList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

class frmJHd : public goods::RightCheckedWindow, public app::ProductLineWindow {
    Q_OBJECT
public:
    explicit frmJHd(QWidget* parent = nullptr);

    // Header.
    QLineEdit* Sal_NO = nullptr;
    QComboBox* GYS_MC = nullptr;
    QToolButton* Image3 = nullptr;
    QLineEdit* Sal_Date = nullptr;
    QLineEdit* HT = nullptr;
    QLineEdit* totalMx = nullptr;
    QLineEdit* receivemoney = nullptr;
    QLineEdit* Sal_BZ = nullptr;
    QLineEdit* SelIndex = nullptr;
    QPushButton* command1 = nullptr;  // save
    QPushButton* command2 = nullptr;  // close

    // Lines: element i of each array is line i; line 0 is there from the start.
    QGroupBox* Frame1 = nullptr;
    QList<QPushButton*> command3;
    QList<QLineEdit*> product;
    QList<QLineEdit*> description;
    QList<QLineEdit*> Price;
    QList<QLineEdit*> num;
    QList<QLineEdit*> TotalSM;
    QList<QLineEdit*> Hpnum;

    void Form_Load();
    void command3_Click(int index);
    void Price_Change(int index);
    void num_Change(int index);
    void Hpnum_Change(int index);
    void Image3_Click();
    void command1_Click();
    void command2_Click();
    // Line amounts, the total and HT (the quantities summed).
    void ChanceTotalMx();
    // HT as the returned empties of the lines summed.
    void HPTJ();

    // The lines as their boxes hold them, up to the first incomplete one.
    QList<goods::PurchaseLine> lines() const;

    // The product picker's side.
    QLineEdit* selIndexBox() const override { return SelIndex; }
    QWidget* lineControl(const QString& array, int line) const override;
    QWidget* addLineControl(const QString& array, int line) override;

private:
    QWidget* m_lineArea = nullptr;  // inside Frame1's scroll area
    QScrollArea* m_scroll = nullptr;
    // The array of text boxes of this name; null for any other name.
    QList<QLineEdit*>* boxArray(const QString& array);
    void wireLine(const QString& array, QWidget* control, int index);
};
