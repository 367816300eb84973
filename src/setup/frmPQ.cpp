/*
 * Keeps the list of district names: a name box above a grid that a ListGrid fills from the
 * Districts list, with buttons to add, delete and close. The constructor builds and wires the
 * widgets and ends with Form_Load, which reloads the grid. Adding passes ListGrid::add a callback
 * that calls addDistrict on the connection it is given; deleting hands the grid's current row to
 * ListGrid::deleteCurrent.
 */
#include "setup/frmPQ.h"

#include "app/framewindow.h"
#include "platform/msgbox.h"
#include "setup/listgrid.h"
#include "setup/namelists.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

frmPQ::frmPQ(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPQ"));
    setWindowTitle(QStringLiteral("片区设定"));

    XM = new QLineEdit(this);
    XM->setObjectName(QStringLiteral("XM"));

    DataGrid1 = new QTableWidget(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    // One visible titled column of width 1000 and a second, untitled one of width 0.
    m_grid = new setup::ListGrid(DataGrid1, setup::NameList::Districts,
                                 {{QStringLiteral("片  区"), 1000, false}, {QString(), 0, false}});

    command3 = new QPushButton(QStringLiteral("新建"), this);
    command3->setObjectName(QStringLiteral("command3"));
    command1 = new QPushButton(QStringLiteral("删除"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command2 = new QPushButton(QStringLiteral("关闭"), this);
    command2->setObjectName(QStringLiteral("command2"));
    connect(command3, &QPushButton::clicked, this, &frmPQ::command3_Click);
    connect(command1, &QPushButton::clicked, this, &frmPQ::command1_Click);
    connect(command2, &QPushButton::clicked, this, &frmPQ::command2_Click);

    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("片区名："), this));
    name->addWidget(XM, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {command3, command1, command2})
        buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addLayout(name);
    main->addWidget(DataGrid1, 1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);

    // Called last so the grid is filled once every widget exists.
    Form_Load();
}

frmPQ::~frmPQ() = default;

void frmPQ::Form_Load()
{
    DataGridFresh();
}

void frmPQ::DataGridFresh()
{
    m_grid->reload();
}

void frmPQ::command3_Click()
{
    // The test is on the text as typed: a name of blanks passes and is
    // stored empty.
    if (XM->text().isEmpty()) {
        platform::MsgBox(QStringLiteral("片区名不能为空"));
        return;
    }
    // The name box is cleared only when add reports success, so a refused name stays for
    // correction.
    if (m_grid->add([this](db::Database& conn) { return setup::addDistrict(conn, XM->text()); },
                    QStringLiteral("片区")))
        XM->clear();
}

void frmPQ::command1_Click()
{
    m_grid->deleteCurrent();
}

void frmPQ::command2_Click()
{
    close();
}
