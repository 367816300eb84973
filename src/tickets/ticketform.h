#pragma once
// The boxes of one ticket top-up, shared by the top-up window and the
// window that corrects one: the same names, captions and places in both.
#include "tickets/topups.h"

#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tickets {

class TicketForm : public QWidget {
    Q_OBJECT
public:
    QLineEdit* KH_KH = nullptr;     // "客户"
    QLineEdit* KH_NO = nullptr;     // "卡号"
    QLineEdit* KH_id = nullptr;     // hidden: the customer's key
    QLineEdit* KH_PP = nullptr;     // "品牌"
    QLineEdit* KH_NUM = nullptr;    // "总票数"
    QLineEdit* Text1 = nullptr;     // "充": tickets bought
    QLineEdit* Text4 = nullptr;     // "送": tickets free
    QLineEdit* KH_PPDJ1 = nullptr;  // "单价"
    QLineEdit* KH_JE = nullptr;     // "金额"
    QLineEdit* Text2 = nullptr;     // "收款金额"
    QLineEdit* Text3 = nullptr;     // "气票号  从"
    QLineEdit* Text5 = nullptr;     // "至"
    QPlainTextEdit* QtContent = nullptr;  // "备注"
    QPushButton* command1 = nullptr;  // choose the customer
    QPushButton* command4 = nullptr;  // choose the product
    QPushButton* command2 = nullptr;  // save
    QPushButton* command3 = nullptr;  // close

    // What the boxes hold, with the operator's name.
    TopUpTexts texts() const;

    // Asks the customer picker for a customer (the picker writes it into
    // KH_KH, KH_NO and KH_id), and the product picker for a product (into
    // KH_PP and KH_PPDJ1).
    void command1_Click();
    void command4_Click();
    void command3_Click();

protected:
    TicketForm(const QString& pickerTag, QWidget* parent);
    // The row of buttons at the foot, for a window's own buttons.
    QHBoxLayout* footer() const { return m_footer; }

private:
    QString m_pickerTag;
    QHBoxLayout* m_footer = nullptr;
};

} // namespace tickets
