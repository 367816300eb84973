#pragma once
// The main window: customers, calls and orders of a date range, the menu
// bar and toolbar through which every other window is reached.
#include <QMainWindow>

class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;

namespace db {
class TableModel;
}

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The three lists. Other windows read them by column number through
    // their models (one model row per grid row below the header).
    QTableView* DataGrid1 = nullptr;  // customers, column 0 the key
    QTableView* DataGrid2 = nullptr;  // calls, column 0 the call key
    QTableView* datagrid3 = nullptr;  // orders, column 0 the tick, 1 the order key

    // The date range of the call, order and cash lists, and the operator
    // filter (its first entry is empty: every operator).
    QDateEdit* Stardate = nullptr;
    QDateEdit* Enddate = nullptr;
    QComboBox* czz = nullptr;

    // The status row the list loaders write.
    QLabel* custnum = nullptr;
    QLabel* SalesNun = nullptr;
    QLabel* SalesRec = nullptr;
    QLabel* SalesHP = nullptr;
    QLabel* RepXJCR = nullptr;

    db::TableModel* customerModel() const;
    db::TableModel* callModel() const;
    db::TableModel* orderModel() const;

    // ---- Start-up, layout, skins, shutdown, caller-ID box ----------------
    // (frmMain.cpp, frmMain_layout.cpp, frmMain_skins.cpp,
    // frmMain_shutdown.cpp, frmMain_device.cpp)
public slots:
    void jdyh_Click();
    void wxhf_Click();
    void bluegw_Click();
    void lsbh_Click();
    void bkdefault_Click();
    void mnuRepar_Click();
    void mnuExit_Click();

public:
    // ---- Menus, toolbar, pop-up menu and commands ------------------------
    // (frmMain_menus.cpp, frmMain_commands.cpp)
    void buildMenuBar();
    void buildToolbar();
};
