#pragma once
// A customer's cash journal: deposits, payments, other money in and out,
// cylinders brought back and the closing of the account, each entry moving
// the customer's balances; the journal listed below, newest first.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace app {
class TableModel;
}

class frmTuiTong : public QWidget {
    Q_OBJECT
public:
    explicit frmTuiTong(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;  // "录入现金出入明细"
    QLineEdit* FSDate = nullptr;
    QComboBox* XJitemName = nullptr;
    QLineEdit* KH_YJ = nullptr;    // amount
    QComboBox* KH_YT = nullptr;    // product of the cylinders brought back
    QLineEdit* KH_YTSL = nullptr;  // cylinders brought back
    QLineEdit* XJBZ = nullptr;
    QCheckBox* Check1 = nullptr;   // "销户"
    QPushButton* command1 = nullptr;  // save
    QTableView* DataGrid1 = nullptr;

    // The customer this window was opened for: the customer card that
    // loaded last.
    QString customerNo() const { return m_customerNo; }

    void Form_Load();
    // Reloads the customer's journal.
    void DataGridFresh();
    // Stores the entry; then the window and the customer card close, so
    // that the card shows the new balances when opened again.
    void command1_Click();

private:
    QString m_customerNo;
    app::TableModel* m_journal = nullptr;
};
