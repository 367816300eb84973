#pragma once
// The large customer card: one customer's record with its extra addresses,
// warning colours, photo and history tabs. The main window and the other
// windows open its default instance; every incoming call opens a new one,
// so several cards may stand in the cascade of pop-ups at once.
#include "customers/cardhistory.h"
#include "customers/customercard.h"

#include <QHash>
#include <QString>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolButton;

namespace app {
class TableModel;
}

class KHedit_big : public QWidget {
    Q_OBJECT
public:
    explicit KHedit_big(QWidget* parent = nullptr);
    ~KHedit_big() override;

    // Frame "基本资料".
    QGroupBox* Frame1 = nullptr;
    QLineEdit* KH_NO = nullptr;
    QLineEdit* KH_KH = nullptr;
    QLineEdit* KH_LXR = nullptr;
    QPlainTextEdit* KH_DH = nullptr;
    QComboBox* KH_SKFS = nullptr;  // a choice from its list only
    QLineEdit* KH_KKR = nullptr;   // the date of the last safety inspection
    QComboBox* KH_DZ = nullptr;    // the main address, then the extra addresses
    QLabel* Image9 = nullptr;      // add an extra address
    QLabel* dels = nullptr;        // delete the extra address shown
    QComboBox* KH_type = nullptr;
    QPlainTextEdit* KH_BZ = nullptr;
    QLineEdit* KH_IDCard = nullptr;
    QLineEdit* KH_id = nullptr;  // hidden: the record key

    // Frame "喜爱品牌".
    QGroupBox* Frame2 = nullptr;
    QComboBox* KH_PP1 = nullptr;
    QLineEdit* KH_PP1DJ = nullptr;
    QComboBox* KH_PP2 = nullptr;
    QLineEdit* KH_PP2DJ = nullptr;
    QComboBox* KH_PP3 = nullptr;
    QLineEdit* KH_PP3DJ = nullptr;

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
    QLineEdit* KH_XJPD = nullptr;
    QLineEdit* KH_DSPD = nullptr;
    QComboBox* KH_YT2 = nullptr;
    QLineEdit* KH_YTSL2 = nullptr;

    // Frame "客户财务信息".
    QGroupBox* Frame4 = nullptr;
    QLineEdit* KH_YJ = nullptr;
    QLineEdit* KH_QT = nullptr;
    QLineEdit* KH_QK = nullptr;
    QLineEdit* KH_QP = nullptr;
    QLineEdit* KH_WSSP = nullptr;
    QLineEdit* KH_zhye = nullptr;
    QLineEdit* KH_ZJE = nullptr;
    QLineEdit* KH_ZSL = nullptr;

    QLineEdit* KH_XHRQ = nullptr;  // the last delivery (KH_Last)
    QLabel* Label47 = nullptr;     // the last calling number

    // The button row.
    QToolButton* command3 = nullptr;  // 打印押金单
    QToolButton* Image3 = nullptr;    // 现金出入
    QToolButton* command2 = nullptr;  // 修 改
    QToolButton* Image7 = nullptr;    // 安 检
    QToolButton* KH_pic = nullptr;    // the photo
    QToolButton* command1 = nullptr;  // 立即配送

    // The history: five tab captions, the marker over the current one, the
    // grid and the delivery totals.
    QLabel* Label30 = nullptr;   // 历史配送记录
    QLabel* xjcr = nullptr;      // 现金出入记录
    QLabel* Command6 = nullptr;  // 充票记录
    QLabel* Command7 = nullptr;  // 来电记录
    QLabel* Label35 = nullptr;   // 欠桶明细
    QLabel* Label34 = nullptr;   // ↓
    QTableView* datagrid3 = nullptr;
    QLabel* SalesNun = nullptr;
    QLabel* SalesRec = nullptr;
    QLabel* SalesHP = nullptr;

    void Form_Load();
    void Form_Unload();
    void command2_Click();
    void Image3_Click();
    void Image7_Click();
    void Image9_Click();
    void KH_pic_Click();
    void Label30_Click();
    void xjcr_Click();
    void Command6_Click();
    void Command7_Click();
    void Label35_Click();
    void datagrid3_DblClick();

    // The display width of a trimmed text, for the deposit receipt.
    int CheckStringLength(QString& text) const;

    // The photo file name this card loaded; empty without a photo.
    QString photoName() const { return m_photo; }
    // The texts of the boxes the save reads, by box name.
    customers::BoxTexts boxTexts() const;
    app::TableModel* historyModel() const { return m_history; }
    // The marker's left edge over a tab caption, in pixels of the tab row.
    int markerLeftFor(const QLabel* caption) const;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void fillBoxes(const customers::CardRecord& card);
    void setBoxText(const QString& box, const QString& text);
    void showHistory(customers::HistoryTab tab, QLabel* caption);
    customers::CardKeys cardKeys() const;
    // Ends a loading that found nothing to show: the card unloads and is
    // never shown.
    void closeWhileLoading();

    QHash<QString, QWidget*> m_boxes;
    customers::BoxTexts m_loaded;  // the boxes as the loading left them
    QString m_photo;
    app::TableModel* m_history = nullptr;
    bool m_unloaded = false;
    bool m_closedWhileLoading = false;
};
