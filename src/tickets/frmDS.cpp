/*
 * Ticket top-up window built on TicketForm. Three handlers keep the derived boxes in step with
 * what is typed, and the save button stores the top-up with today's date, reports success and
 * closes.
 */
#include "tickets/frmDS.h"

#include "app/connection.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "tickets/messages.h"

#include <QLineEdit>
#include <QPushButton>

frmDS::frmDS(QWidget* parent) : TicketForm(QStringLiteral("frmds"), parent)
{
    setObjectName(QStringLiteral("frmDS"));
    setWindowTitle(QStringLiteral("充气票"));
    // These boxes are filled before the handlers are connected, so the initial zeros trigger no
    // recomputation.
    for (QLineEdit* box : {Text1, Text4, KH_PPDJ1, Text3, Text5})
        box->setText(QStringLiteral("0"));
    connect(Text1, &QLineEdit::textChanged, this, &frmDS::Text1_Change);
    connect(Text4, &QLineEdit::textChanged, this, &frmDS::Text4_Change);
    connect(KH_PPDJ1, &QLineEdit::textChanged, this, &frmDS::KH_PPDJ1_Change);
    connect(command2, &QPushButton::clicked, this, &frmDS::command2_Click);
}

void frmDS::Text1_Change()
{
    if (const auto amount = tickets::amountText(Text1->text(), KH_PPDJ1->text()))
        KH_JE->setText(*amount);
    if (const auto total = tickets::totalText(Text4->text(), Text1->text()))
        KH_NUM->setText(*total);
    // Text2 copies KH_JE even when the amount did not read, and then repeats the previous amount.
    Text2->setText(KH_JE->text());
}

void frmDS::Text4_Change()
{
    if (const auto total = tickets::totalText(Text4->text(), Text1->text()))
        KH_NUM->setText(*total);
}

void frmDS::KH_PPDJ1_Change()
{
    if (const auto amount = tickets::amountText(Text1->text(), KH_PPDJ1->text()))
        KH_JE->setText(*amount);
    Text2->setText(KH_JE->text());
}

void frmDS::command2_Click()
{
    // The connection is closed before any message is shown; a false return from tellIfNotDone ends
    // here with the window left open.
    if (!app::OpenConnChecked())
        return;
    const tickets::Outcome saved = tickets::saveTopUp(*app::shared().Conn, texts(), QDate::currentDate());
    app::CloseConn();
    if (!tickets::tellIfNotDone(this, saved))
        return;
    platform::MsgBox(QStringLiteral("订气数量已更新到客户的未收气票"), platform::vbOKOnly);
    close();
}
