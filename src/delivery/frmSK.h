#pragma once
// Closing of the first ticked order of the main window: what was delivered
// on each line, the empties and tickets brought back, the money received
// and the deposit taken; saving settles the order, moves stock and the
// customer's balances.
#include "orders/orderasloaded.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class frmSK : public QWidget {
    Q_OBJECT
public:
    explicit frmSK(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

    // Header.
    QLineEdit* Text1 = nullptr;     // the order's key, hidden
    QLineEdit* SelIndex = nullptr;  // the number of line rows, hidden
    QComboBox* Sal_SKFS = nullptr;
    QComboBox* Sal_YWY = nullptr;
    QLineEdit* YTS = nullptr;
    QLineEdit* SK = nullptr;
    QLineEdit* HT = nullptr;
    QLineEdit* sp = nullptr;
    QLineEdit* SYJ = nullptr;
    QLineEdit* ZPH = nullptr;
    QLineEdit* KPH = nullptr;
    QPushButton* command1 = nullptr;  // save
    QPushButton* command2 = nullptr;  // close without saving

    // Line rows: element k of each array is row k, the k-th order line.
    QGroupBox* Frame1 = nullptr;
    QList<QLineEdit*> product;
    QList<QLineEdit*> description;
    QList<QLineEdit*> Price;
    QList<QLineEdit*> num;
    QList<QLineEdit*> Snum;
    QList<QComboBox*> HP;
    QList<QLineEdit*> HpNum;
    QList<QLineEdit*> SalTC;
    QList<QLineEdit*> TC;

    void Form_Load();
    void command1_Click();
    void command2_Click();
    void Snum_Change(int index);
    void TC_Change(int index);
    void HpNum_Change(int index);
    // HT from the rows' returned empties, then the amount due.
    void HPTJ();
    // SK, the amount still to collect, from the rows; left alone for a
    // method that pays later.
    void ChanceTotalMx();
    // A change of the payment method.
    void Sal_SKFS_Change();

private:
    struct LoadedLine {
        qint64 line = 0;
        QString productname;
        QString num;
    };
    QList<LoadedLine> m_lines;  // the order line behind each row, as opened
    double m_received = 0;      // what the order already received when opened
    orders::OrderAsLoaded m_asLoaded;  // the order as opened, for the save's check
    QString m_proposed;         // the amount the window last put into SK
    QWidget* m_lineArea = nullptr;
    QScrollArea* m_scroll = nullptr;
    bool m_goAway = false;

    void addRow();
    void propose();
};
