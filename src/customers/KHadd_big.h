#pragma once
// The large new-customer window: the next number on request, the stored
// addresses offered while the address is typed, a photo, and the save that
// adds the customer (and, from the second button, goes on to its order).
#include "customers/customercard.h"
#include "platform/dialogs.h"

#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

class KHadd_big : public QWidget {
    Q_OBJECT
public:
    explicit KHadd_big(QWidget* parent = nullptr);

    // Frame "基本资料".
    QGroupBox* Frame1 = nullptr;
    QLineEdit* KH_NO = nullptr;
    QToolButton* Comm3 = nullptr;  // proposes the next number
    QLabel* Label2 = nullptr;      // "客户名": a double click copies the address
    QLineEdit* KH_KH = nullptr;
    QLineEdit* KH_LXR = nullptr;
    QPlainTextEdit* KH_DH = nullptr;
    QComboBox* KH_SKFS = nullptr;  // a choice from its list only
    QLineEdit* KH_KKR = nullptr;   // "开卡日"
    QLineEdit* KH_DZ = nullptr;
    QListWidget* List1 = nullptr;  // stored addresses beginning with the typed one
    QComboBox* KH_type = nullptr;
    QPlainTextEdit* KH_BZ = nullptr;
    QLineEdit* KH_IDCard = nullptr;
    QLineEdit* picpath = nullptr;  // hidden: the chosen photo
    QToolButton* Image5 = nullptr; // "选取图片"

    // Frame "喜爱品牌".
    QGroupBox* Frame2 = nullptr;
    QComboBox* KH_PP1 = nullptr;
    QLineEdit* KH_PP1DJ = nullptr;
    QComboBox* KH_PP2 = nullptr;
    QLineEdit* KH_PP2DJ = nullptr;
    QComboBox* KH_PP3 = nullptr;
    QLineEdit* KH_PP3DJ = nullptr;

    // Frame "客户财务信息".
    QGroupBox* Frame4 = nullptr;
    QLineEdit* KH_YJ = nullptr;
    QLineEdit* KH_QT = nullptr;
    QLineEdit* KH_QK = nullptr;
    QLineEdit* KH_QP = nullptr;
    QLineEdit* KH_WSSP = nullptr;
    QLineEdit* KH_zhye = nullptr;
    QLineEdit* KH_ZJE = nullptr;  // shown only
    QLineEdit* KH_ZSL = nullptr;  // shown only

    // Frame "其它".
    QGroupBox* Frame3 = nullptr;
    QComboBox* KH_PQ = nullptr;
    QLineEdit* KH_SKR = nullptr;
    QLineEdit* KH_SSTC = nullptr;
    QComboBox* KH_SSY = nullptr;
    QLineEdit* KH_YWTC = nullptr;
    QComboBox* KH_YWY = nullptr;
    QLineEdit* KH_JJ = nullptr;
    QLineEdit* KH_JJNUM = nullptr;
    QComboBox* KH_YT = nullptr;
    QLineEdit* KH_YTSL = nullptr;
    QComboBox* KH_YT2 = nullptr;
    QLineEdit* KH_YTSL2 = nullptr;
    QLineEdit* KH_XJPD = nullptr;
    QLineEdit* KH_DSPD = nullptr;

    QToolButton* command2 = nullptr;  // 保存
    QToolButton* command1 = nullptr;  // 保存并新建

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

    void KH_DZ_Change();
    void KH_DZ_KeyPress(int key);
    void KH_DZ_LostFocus();
    void List1_Click(int row);
    void KH_KH_GotFocus();
    void Label2_DblClick();
    void Image5_Click();

    // The unlisted-caller window's location of the caller: the starting
    // address, offered to the completion at once.
    void takeCallerLocation(const QString& location);

    // The texts of the boxes the save reads, by box name.
    customers::BoxTexts boxTexts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();

    platform::CommonDialog CommonDialog1{this};
};
