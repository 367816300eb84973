#pragma once
// The compact new-customer window: the next number on request, the stored
// addresses offered while the address is typed, and the save that adds the
// customer (and, from the second button, goes on to its order).
#include "customers/customercard.h"

#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

class KHAdd : public QWidget {
    Q_OBJECT
public:
    explicit KHAdd(QWidget* parent = nullptr);

    QLineEdit* KH_NO = nullptr;
    QToolButton* Comm3 = nullptr;  // proposes the next number
    QLabel* Label2 = nullptr;      // " 客 户": a double click copies the address
    QLineEdit* KH_KH = nullptr;
    QLineEdit* KH_LXR = nullptr;
    QPlainTextEdit* KH_DH = nullptr;
    QComboBox* KH_SKFS = nullptr;  // a choice from its list only
    QLineEdit* KH_KKR = nullptr;   // "开卡日"
    QLineEdit* KH_DZ = nullptr;
    QComboBox* KH_type = nullptr;
    QListWidget* List1 = nullptr;  // stored addresses beginning with the typed one
    QComboBox* KH_PQ = nullptr;    // a choice from its list only
    QLineEdit* KH_SKR = nullptr;
    QLineEdit* KH_DSPD = nullptr;
    QComboBox* KH_SSY = nullptr;
    QLineEdit* KH_YWTC = nullptr;
    QComboBox* KH_YWY = nullptr;
    QLineEdit* KH_SSTC = nullptr;
    QLineEdit* KH_JJ = nullptr;
    QLineEdit* KH_JJNUM = nullptr;
    QComboBox* KH_YT = nullptr;
    QLineEdit* KH_YTSL = nullptr;
    QLineEdit* KH_XJPD = nullptr;
    QLineEdit* KH_ZJXJ = nullptr;  // "最近检测"
    QComboBox* KH_YT2 = nullptr;
    QLineEdit* KH_YTSL2 = nullptr;
    QComboBox* KH_PP1 = nullptr;
    QLineEdit* KH_PP1DJ = nullptr;
    QComboBox* KH_PP2 = nullptr;
    QLineEdit* KH_PP2DJ = nullptr;
    QComboBox* KH_PP3 = nullptr;
    QLineEdit* KH_PP3DJ = nullptr;
    QPlainTextEdit* KH_BZ = nullptr;

    // Frame "客户财务信息".
    QLineEdit* KH_YJ = nullptr;
    QLineEdit* KH_QT = nullptr;
    QLineEdit* KH_QK = nullptr;
    QLineEdit* KH_QP = nullptr;
    QLineEdit* KH_WSSP = nullptr;
    QLineEdit* KH_zhye = nullptr;
    QLineEdit* KH_ZJE = nullptr;  // shown only
    QLineEdit* KH_ZSL = nullptr;  // shown only

    QToolButton* command2 = nullptr;  // 保存
    QToolButton* command1 = nullptr;  // 保存并新建
    QToolButton* command3 = nullptr;  // 关闭

    void Form_Load();
    void Comm3_Click();
    // The save. The customer stored, or none when the save was refused or
    // failed (the window then stays open with what was typed).
    struct Stored {
        qint64 id = 0;
        QString number;
    };
    std::optional<Stored> command2_Click();
    // The save, then a new order for the customer stored.
    void command1_Click();
    void command3_Click();

    void KH_DZ_Change();
    void KH_DZ_KeyPress(int key);
    void KH_DZ_LostFocus();
    void List1_Click(int row);
    void KH_KH_GotFocus();
    void Label2_DblClick();

    // The texts of the boxes the save reads, by box name.
    customers::BoxTexts boxTexts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
};
