#pragma once
// The staff: the people who can be a customer's salesperson or deliver
// orders, kept by name in YWY.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace setup {
class ListGrid;
}

class frmYWY : public QWidget {
    Q_OBJECT
public:
    explicit frmYWY(QWidget* parent = nullptr);
    ~frmYWY() override;

    QLineEdit* XM = nullptr;       // name
    QLineEdit* MobilNO = nullptr;  // mobile number
    QCheckBox* ywy = nullptr;      // salesperson
    QCheckBox* SS = nullptr;       // delivery person
    QTableWidget* DataGrid1 = nullptr;
    QPushButton* command3 = nullptr;  // new
    QPushButton* command1 = nullptr;  // delete
    QPushButton* command4 = nullptr;  // close

    void Form_Load();
    void DataGridFresh();
    void command3_Click();
    void command1_Click();
    void command4_Click();

    setup::ListGrid* grid() const { return m_grid; }

private:
    setup::ListGrid* m_grid = nullptr;
};
