#pragma once
// The delivery districts, kept by name in PQ.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace setup {
class ListGrid;
}

class frmPQ : public QWidget {
    Q_OBJECT
public:
    explicit frmPQ(QWidget* parent = nullptr);
    ~frmPQ() override;

    QLineEdit* XM = nullptr;  // a new district's name
    QTableWidget* DataGrid1 = nullptr;
    QPushButton* command3 = nullptr;  // new
    QPushButton* command1 = nullptr;  // delete
    QPushButton* command2 = nullptr;  // close

    void Form_Load();
    void DataGridFresh();
    void command3_Click();
    void command1_Click();
    void command2_Click();

    setup::ListGrid* grid() const { return m_grid; }

private:
    setup::ListGrid* m_grid = nullptr;
};
