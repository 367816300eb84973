#pragma once
// The compact customer card: one customer's record in less room than the
// large card, with the closed-account flag and the stored-value balance,
// its lists to choose from, the deposit receipt and the history tabs. The
// main window opens its default instance; every incoming call opens a new
// one, so several cards may stand in the cascade of pop-ups at once.
#include "customers/cardhistory.h"
#include "customers/customercard.h"

#include <QHash>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolButton;

namespace app {
class TableModel;
}

class KHEdit : public QWidget {
    Q_OBJECT
public:
    explicit KHEdit(QWidget* parent = nullptr);
    ~KHEdit() override;

    QLabel* Label46 = nullptr;  // the last calling number
    QLineEdit* KH_NO = nullptr;
    QLineEdit* KH_KH = nullptr;
    QLineEdit* KH_LXR = nullptr;
    QPlainTextEdit* KH_DH = nullptr;
    QComboBox* KH_SKFS = nullptr;  // a choice from its list only
    QLineEdit* KH_KKR = nullptr;   // the date of the last safety inspection
    QComboBox* KH_DZ = nullptr;    // the main address, then the extra addresses
    QToolButton* Comm3 = nullptr;  // add an extra address
    QToolButton* dels = nullptr;   // delete the address chosen
    QComboBox* KH_type = nullptr;
    QComboBox* KH_PQ = nullptr;    // a choice from its list only
    QLineEdit* KH_SKR = nullptr;
    QCheckBox* KH_XH = nullptr;    // 销户
    QLineEdit* KH_DSPD = nullptr;
    QComboBox* KH_SSY = nullptr;   // a choice from its list only
    QLineEdit* KH_YWTC = nullptr;
    QComboBox* KH_YWY = nullptr;   // a choice from its list only
    QLineEdit* KH_SSTC = nullptr;
    QLineEdit* KH_JJ = nullptr;
    QLineEdit* KH_JJNUM = nullptr;
    QComboBox* KH_YT = nullptr;    // a choice from its list only
    QLineEdit* KH_YTSL = nullptr;
    QLineEdit* KH_XJPD = nullptr;
    QLineEdit* KH_XHRQ = nullptr;  // the last delivery (KH_Last), shown only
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
    QLabel* Label47 = nullptr;  // "帐户余额": a click moves the tab marker
    QLineEdit* KH_zhye = nullptr;
    QLineEdit* KH_ZJE = nullptr;
    QLineEdit* KH_ZSL = nullptr;

    QLineEdit* KH_id = nullptr;  // hidden: the record key

    // The button row.
    QToolButton* command3 = nullptr;  // 打印押金单
    QToolButton* Image3 = nullptr;    // 现金出入
    QToolButton* command2 = nullptr;  // 保 存
    QToolButton* Image7 = nullptr;    // 安 检
    QToolButton* command1 = nullptr;  // 立即配送

    // The history: five tab captions, the marker over the current one, the
    // grid and the delivery totals.
    QLabel* Label30 = nullptr;   // 历史配送记录
    QLabel* xjcr = nullptr;      // 现金出入记录
    QLabel* Command6 = nullptr;  // 充票记录
    QLabel* Command7 = nullptr;  // 来电记录
    QLabel* Label35 = nullptr;   // 欠瓶明细
    QLabel* Label34 = nullptr;   // ↓
    QTableView* datagrid3 = nullptr;
    QLabel* SalesNun = nullptr;
    QLabel* SalesRec = nullptr;
    QLabel* SalesHP = nullptr;

    void Form_Load();
    void Form_Unload();
    void command2_Click();
    // Starts an order for this card's customer and closes the card.
    void command1_Click();
    void Comm3_Click();
    // Deletes the customer's extra address chosen in the address list.
    void dels_Click();
    // Prints the deposit receipt.
    void command3_Click();
    void Image3_Click();
    void Image7_Click();
    void Label47_Click();
    void Label30_Click();
    void xjcr_Click();
    void Command6_Click();
    void Command7_Click();
    void Label35_Click();

    // The display width of a trimmed text, for the deposit receipt.
    int CheckStringLength(QString& text) const;
    // The title of the window `handle`; empty for no window of this program.
    QString getCaption(WId handle) const;

    // The texts of the boxes the save reads, by box name.
    customers::BoxTexts boxTexts() const;
    app::TableModel* historyModel() const { return m_history; }
    // The marker's left edge under a caption, in the marker row's pixels.
    int markerLeftFor(const QWidget* caption) const;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showHistory(customers::HistoryTab tab, QLabel* caption);
    customers::CardKeys cardKeys() const;
    // The customer number the card was opened with.
    QString loadedNumber() const;
    // Ends a loading that found nothing to show: the card unloads and is
    // never shown.
    void closeWhileLoading();

    QHash<QString, QWidget*> m_boxes;
    customers::BoxTexts m_loaded;  // the boxes as the loading left them
    app::TableModel* m_history = nullptr;
    QWidget* m_tabRow = nullptr;
    bool m_unloaded = false;
    bool m_closedWhileLoading = false;
};
