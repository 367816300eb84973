#pragma once
// Operator management: the accounts, their passwords and rights. Only an
// administrator may open it or act in it.
#include "app/framewindow.h"
#include "app/operators.h"

#include <QWidget>
#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class from1 : public app::AdministratorWindow {
    Q_OBJECT
public:
    explicit from1(QWidget* parent = nullptr);
    ~from1() override;

    QLineEdit* User_name = nullptr;
    QLineEdit* User_pwd = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* e_cust = nullptr;
    QCheckBox* e_conn = nullptr;
    QCheckBox* e_sals = nullptr;
    QCheckBox* d_cust = nullptr;
    QCheckBox* d_conn = nullptr;
    QCheckBox* d_sals = nullptr;
    QCheckBox* b_rept = nullptr;
    QCheckBox* a_chan = nullptr;
    QCheckBox* b_work = nullptr;
    QCheckBox* b_cust = nullptr;
    QTableWidget* DataGrid1 = nullptr;
    QPushButton* command1 = nullptr;  // add
    QPushButton* command3 = nullptr;  // modify
    QPushButton* command4 = nullptr;  // delete
    QPushButton* command2 = nullptr;  // close

    // The ten right boxes in the order of the rights string.
    std::array<QCheckBox*, 10> rightBoxes() const;

    void Form_Load();
    // Rebuilds the account list; the chosen account stays chosen.
    void DataGridFresh();
    void DataGrid1_RowColChange();
    void command1_Click();
    void command3_Click();
    void command4_Click();
    void command2_Click();

private:
    std::optional<qint64> chosenKey() const;
    void refresh(std::optional<qint64> choose);
    // Shows why a command was not done; true when it was.
    bool succeeded(app::operators::Outcome outcome, const QString& failure);
};
