#pragma once
// The suppliers, with totals over all of them.
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;

namespace app {
class TableModel;
}

class frmGYS : public QWidget {
    Q_OBJECT
public:
    explicit frmGYS(QWidget* parent = nullptr);

    QTableView* DataGrid1 = nullptr;
    QPushButton* command1 = nullptr;  // 新建
    QPushButton* command2 = nullptr;  // 修改
    QPushButton* command3 = nullptr;  // 删除
    QPushButton* Command4 = nullptr;  // 关闭
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;  // owed cylinders
    QLabel* Label3 = nullptr;  // unpaid
    QLabel* Label4 = nullptr;  // accumulated purchases
    QLabel* Label5 = nullptr;  // total quantity

    void Form_Load();
    // Reloads the list and the totals.
    void DataGridFresh();
    void command1_Click();
    void command2_Click();
    void command3_Click();
    void Command4_Click();
    void DataGrid1_DblClick();

    // The key in the current row; none without a current row.
    std::optional<qint64> currentSupplierId() const;

private:
    app::TableModel* m_model = nullptr;
};
