#pragma once
// The product categories. Only an administrator may open or use it.
#include "app/framewindow.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class category : public app::AdministratorWindow {
    Q_OBJECT
public:
    explicit category(QWidget* parent = nullptr);

    QTableWidget* DataGrid1 = nullptr;
    // The box of a new category's name (named "category" like the window).
    QLineEdit* categoryBox = nullptr;
    QPushButton* command3 = nullptr;  // 新建
    QPushButton* command1 = nullptr;  // 删除
    QPushButton* command2 = nullptr;  // 关闭

    void Form_Load();
    void DataGridFresh();
    void command3_Click();
    void command1_Click();
    void command2_Click();
    // A name changed in the list, written to its row.
    void DataGrid1_AfterColUpdate(QTableWidgetItem* item);
};
