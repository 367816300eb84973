#include "main/frmMain.h"

#include "db/tablemodel.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {

QTableView* makeGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(new db::TableModel(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    // Widths come from the operator's layout and the screen, down to a
    // practically hidden key column.
    grid->horizontalHeader()->setMinimumSectionSize(0);
    // Every row the same height: a list of every customer stays quick to
    // lay out and scroll.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->hide();
    return grid;
}

QDateEdit* makeDatePicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    buildMenuBar();
    buildToolbar();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));

    Stardate = makeDatePicker(central, "Stardate");
    Enddate = makeDatePicker(central, "Enddate");
    czz = new QComboBox(central);
    czz->setObjectName(QStringLiteral("czz"));
    czz->setEditable(true);

    DataGrid1 = makeGrid(central, "DataGrid1");
    DataGrid2 = makeGrid(central, "DataGrid2");
    datagrid3 = makeGrid(central, "datagrid3");
    orderModel()->setFixedColumnCount(1);  // the tick column

    custnum = makeLabel(central, "custnum");
    SalesNun = makeLabel(central, "SalesNun");
    SalesRec = makeLabel(central, "SalesRec");
    SalesHP = makeLabel(central, "SalesHP");
    RepXJCR = makeLabel(central, "RepXJCR");

    auto* range = new QHBoxLayout;
    range->addWidget(Stardate);
    range->addWidget(Enddate);
    range->addWidget(czz);
    range->addStretch(1);

    auto* status = new QHBoxLayout;
    for (QLabel* label : {custnum, SalesNun, SalesRec, SalesHP, RepXJCR})
        status->addWidget(label);
    status->addStretch(1);

    auto* grid = new QGridLayout(central);
    grid->addLayout(range, 0, 0, 1, 2);
    grid->addWidget(DataGrid1, 1, 0, 2, 1);
    grid->addWidget(DataGrid2, 1, 1);
    grid->addWidget(datagrid3, 2, 1);
    grid->addLayout(status, 3, 0, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    setCentralWidget(central);
}

frmMain::~frmMain() = default;

db::TableModel* frmMain::customerModel() const
{
    return qobject_cast<db::TableModel*>(DataGrid1->model());
}

db::TableModel* frmMain::callModel() const
{
    return qobject_cast<db::TableModel*>(DataGrid2->model());
}

db::TableModel* frmMain::orderModel() const
{
    return qobject_cast<db::TableModel*>(datagrid3->model());
}
