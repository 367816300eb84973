/*
 * Prompt for a cylinder number: Enter or the query button builds the order select from
 * ordersNamingSelect, loads it into the main window's order grid, closes this window and then
 * shows a notice.
 */
#include "cylinders/frmGpquery.h"

#include "app/mainseam.h"
#include "cylinders/register.h"
#include "platform/msgbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmGpquery::frmGpquery(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGpquery"));
    setWindowTitle(QStringLiteral("钢瓶号查询"));

    Label1 = new QLabel(QStringLiteral("输入钢瓶号"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    command1 = new QPushButton(QStringLiteral("查询"), this);
    command1->setObjectName(QStringLiteral("command1"));
    connect(command1, &QPushButton::clicked, this, &frmGpquery::command1_Click);
    connect(Text1, &QLineEdit::returnPressed, this, &frmGpquery::command1_Click);

    auto* row = new QHBoxLayout(this);
    row->addWidget(Label1);
    row->addWidget(Text1);
    row->addWidget(command1);
}

void frmGpquery::command1_Click()
{
    // The number is trimmed inside ordersNamingSelect, so spaces typed around it do not matter.
    const cylinders::Select select = cylinders::ordersNamingSelect(Text1->text());
    // The grid keeps these orders until the main window's lists are next
    // rebuilt; its date range stays as it was.
    app::LoadOrderGrid(select.sql, select.params);
    // The prompt closes before the notice appears.
    close();
    platform::MsgBox(QStringLiteral("查询结果已更新到订单区"), platform::vbOKOnly);
}
