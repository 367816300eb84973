/*
 * Keeps the staff list: a name, a mobile number and two flags entered above a grid that a ListGrid
 * fills from the Staff list, with buttons to add, delete and close. The constructor builds and
 * wires the widgets and ends with Form_Load, which reloads the grid. Adding passes ListGrid::add a
 * callback that calls addStaff with the field values read at call time; deleting hands the grid's
 * current row to ListGrid::deleteCurrent. After a successful add the name and the two flags are
 * reset.
 */
#include "setup/frmYWY.h"

#include "app/framewindow.h"
#include "platform/msgbox.h"
#include "setup/listgrid.h"
#include "setup/namelists.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

frmYWY::frmYWY(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmYWY"));
    setWindowTitle(QStringLiteral("业务员管理"));

    XM = new QLineEdit(this);
    XM->setObjectName(QStringLiteral("XM"));
    MobilNO = new QLineEdit(this);
    MobilNO->setObjectName(QStringLiteral("MobilNO"));
    ywy = new QCheckBox(QStringLiteral("业务员"), this);
    ywy->setObjectName(QStringLiteral("ywy"));
    SS = new QCheckBox(QStringLiteral("配送员"), this);
    SS->setObjectName(QStringLiteral("SS"));

    DataGrid1 = new QTableWidget(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    // Five columns: name, the two flag columns declared with true, mobile, and an untitled column
    // of width 0.
    m_grid = new setup::ListGrid(DataGrid1, setup::NameList::Staff,
                                 {{QStringLiteral("姓  名"), 1000, false},
                                  {QStringLiteral("业务"), 700, true},
                                  {QStringLiteral("送气"), 700, true},
                                  {QStringLiteral("手机"), 1800, false},
                                  {QString(), 0, false}});

    command3 = new QPushButton(QStringLiteral("新建"), this);
    command3->setObjectName(QStringLiteral("command3"));
    command1 = new QPushButton(QStringLiteral("删除"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command4 = new QPushButton(QStringLiteral("关闭"), this);
    command4->setObjectName(QStringLiteral("command4"));
    connect(command3, &QPushButton::clicked, this, &frmYWY::command3_Click);
    connect(command1, &QPushButton::clicked, this, &frmYWY::command1_Click);
    connect(command4, &QPushButton::clicked, this, &frmYWY::command4_Click);

    // Labels sit in column 0 and inputs in column 1; the flag row shares column 1 with a stretch
    // after it.
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("姓名"), this), 0, 0);
    fields->addWidget(XM, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("手机号"), this), 1, 0);
    fields->addWidget(MobilNO, 1, 1);
    auto* flags = new QHBoxLayout;
    flags->addWidget(ywy);
    flags->addWidget(SS);
    flags->addStretch();
    fields->addLayout(flags, 2, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {command3, command1, command4})
        buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addWidget(DataGrid1, 1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);

    // Called last so the grid is filled once every widget exists.
    Form_Load();
}

frmYWY::~frmYWY() = default;

void frmYWY::Form_Load()
{
    DataGridFresh();
}

void frmYWY::DataGridFresh()
{
    m_grid->reload();
}

void frmYWY::command3_Click()
{
    // The test is on the text as typed: a name of blanks passes and is
    // stored empty.
    if (XM->text().isEmpty()) {
        platform::MsgBox(QStringLiteral("姓名不能为空"));
        return;
    }
    // The lambda reads the boxes when ListGrid runs it, so it stores what is shown at that moment.
    const auto add = [this](db::Database& conn) {
        return setup::addStaff(conn, XM->text(), ywy->isChecked(), SS->isChecked(), MobilNO->text());
    };
    // On failure every field keeps what was typed, so the entry can be corrected and tried again.
    if (!m_grid->add(add, QStringLiteral("员工")))
        return;
    // The mobile number stays for the next one.
    XM->clear();
    // Both flags are cleared with the name, so each new person starts unflagged.
    ywy->setChecked(false);
    SS->setChecked(false);
}

void frmYWY::command1_Click()
{
    m_grid->deleteCurrent();
}

void frmYWY::command4_Click()
{
    close();
}
