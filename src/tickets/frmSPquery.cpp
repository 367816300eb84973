/*
 * Ticket search window. The typed number is parsed first, and only a readable, in-range number
 * reaches the database. ticketOwner's answer then picks one of three messages. Pressing Enter in
 * the box and clicking the button run the same search.
 */
#include "tickets/frmSPquery.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "tickets/ticketsearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmSPquery::frmSPquery(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSPquery"));
    setWindowTitle(QStringLiteral("气票查询"));
    Label1 = new QLabel(QStringLiteral("请输入气票号"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    command1 = new QPushButton(QStringLiteral("查询"), this);
    command1->setObjectName(QStringLiteral("command1"));
    connect(command1, &QPushButton::clicked, this, &frmSPquery::command1_Click);
    connect(Text1, &QLineEdit::returnPressed, this, &frmSPquery::command1_Click);
    auto* row = new QHBoxLayout(this);
    row->addWidget(Label1);
    row->addWidget(Text1);
    row->addWidget(command1);
    app::useFrameBanner(this, row);
}

void frmSPquery::command1_Click()
{
    using platform::MsgBox;
    // The trailing blank tells a search that could not be made from one
    // that found nothing.
    const QString notSearched = QStringLiteral("系统找不到此票的记录。 ");
    // A text that is not a number gets its own message, and no search is made.
    const tickets::TicketQuery query = tickets::readTicketQuery(Text1->text());
    if (query.kind == tickets::TicketQuery::NotANumber) {
        MsgBox(QStringLiteral("票号必须是数字,请去前面的0或字母。"), platform::vbOKOnly);
        return;
    }
    // An out-of-range number gets the blank-ended message without the connection being opened.
    if (query.kind == tickets::TicketQuery::OutOfRange) {
        MsgBox(notSearched, platform::vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const auto owner = tickets::ticketOwner(*app::shared().Conn, query.number);
    // The connection is closed before any message box appears.
    app::CloseConn();
    // A failed lookup shows the blank-ended text, no owner shows the plain text, and a found owner
    // shows the typed number followed by the owner's name.
    if (!owner)
        MsgBox(notSearched, platform::vbOKOnly);
    else if (!*owner)
        MsgBox(QStringLiteral("系统找不到此票的记录。"), platform::vbOKOnly);
    else
        MsgBox(Text1->text() + QStringLiteral("  这张票属于") + **owner, platform::vbOKOnly);
}
