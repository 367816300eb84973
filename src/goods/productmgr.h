#pragma once
// The products, also the product picker: the asking window gets the row the
// operator picks.
#include "platform/dialogs.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

class productmgr : public QWidget {
    Q_OBJECT
public:
    explicit productmgr(QWidget* parent = nullptr);
    ~productmgr() override;

    QTableWidget* DataGrid1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* product = nullptr;
    QComboBox* Descript = nullptr;
    QComboBox* ProductDw = nullptr;
    QLineEdit* InPrice = nullptr;
    QLineEdit* productPrice = nullptr;
    QLineEdit* KCL = nullptr;
    QLineEdit* KPS = nullptr;
    QCheckBox* Check1 = nullptr;
    QComboBox* category = nullptr;
    QLineEdit* picpath = nullptr;
    QToolButton* Image3 = nullptr;
    std::unique_ptr<platform::CommonDialog> CommonDialog1;
    QPushButton* command3 = nullptr;  // 新建
    QPushButton* command1 = nullptr;  // 删除
    QPushButton* command2 = nullptr;  // 选择
    QPushButton* command4 = nullptr;  // 关闭

    void Form_Load();
    // Reloads the list.
    void DataGridFresh();
    void command3_Click();
    void command1_Click();
    void command2_Click();
    void DataGrid1_DblClick();
    void command4_Click();
    void Image3_Click();
    // A cell the operator changed, written to its product.
    void DataGrid1_AfterColUpdate(QTableWidgetItem* item);

private:
    void showStoredCell(QTableWidgetItem* item, qint64 id);
};
