#pragma once
// A customer's safety inspections, for the customer in CurrentCustomerNo
// when the window loads: the list, corrected in place, a new inspection
// with its picture, and deleting one.
#include "platform/dialogs.h"

#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace app {
class TableModel;
}

class addajpic : public QWidget {
    Q_OBJECT
public:
    explicit addajpic(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;    // "录入安检单"
    QLineEdit* ajNO = nullptr;      // the inspection form's number
    QLineEdit* product = nullptr;   // the inspection date
    QPushButton* Image5 = nullptr;  // "选取安检图片"
    QLineEdit* picpath = nullptr;
    QToolButton* command3 = nullptr;  // 新建
    QTableView* DataGrid1 = nullptr;
    QLabel* Picture1 = nullptr;
    QToolButton* command1 = nullptr;  // 删除
    QToolButton* command4 = nullptr;  // 关闭
    platform::CommonDialog CommonDialog1{this};

    void Form_Load();
    void DataGridFresh();
    void command3_Click();
    void command1_Click();
    void Image5_Click();
    void command4_Click();
    // A corrected cell, written to its inspection; then the row's picture.
    void DataGrid1_AfterColUpdate(int row, int column, const QString& text);

    // The customer whose inspections the window keeps.
    QString customerNo() const { return m_customerNo; }
    app::TableModel* list() const { return m_list; }

private:
    void showPicture(int row);

    QString m_customerNo;
    app::TableModel* m_list = nullptr;
};
