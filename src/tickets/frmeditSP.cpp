/*
 * Correction window for one stored top-up, built on TicketForm. Form_Load fixes the record key
 * from the shared selection and fills the boxes from loadTopUp. command2 saves a correction, and
 * command5 deletes the top-up after a yes/no prompt. Both actions use the key kept in m_id, and
 * each closes the window only when its outcome is accepted.
 */
#include "tickets/frmeditSP.h"

#include "app/connection.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "tickets/messages.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

frmeditSP::frmeditSP(QWidget* parent) : TicketForm(QStringLiteral("frmeditSP"), parent)
{
    setObjectName(QStringLiteral("frmeditSP"));
    setWindowTitle(QStringLiteral("修改气票"));
    // Starting values that remain only when the stored top-up has no value for these boxes.
    Text1->setText(QStringLiteral("0"));
    Text4->setText(QStringLiteral("0"));
    command2->setText(QStringLiteral("修 改"));
    command5 = new QPushButton(QStringLiteral("删 除"), this);
    command5->setObjectName(QStringLiteral("command5"));
    // The delete button goes just before command3 in the footer.
    footer()->insertWidget(footer()->indexOf(command3), command5);
    connect(command2, &QPushButton::clicked, this, &frmeditSP::command2_Click);
    connect(command5, &QPushButton::clicked, this, &frmeditSP::command5_Click);
    Form_Load();
}

void frmeditSP::Form_Load()
{
    // Later clicks in the top-up report change the shared key; this window
    // keeps the top-up it was opened for.
    m_id = app::shared().SelectedRecordId;
    if (!app::OpenConnChecked())
        return;
    const auto stored = tickets::loadTopUp(*app::shared().Conn, m_id);
    app::CloseConn();
    // A failed or empty load leaves every box at its starting value, while m_id stays set to the
    // selected key.
    if (!stored || !*stored)
        return;
    const tickets::StoredTopUp& s = **stored;
    const std::pair<QLineEdit*, const std::optional<QString>*> boxes[] = {
        {KH_KH, &s.customerName}, {KH_NO, &s.customerNo}, {KH_id, &s.customerId}, {KH_PP, &s.product},
        {KH_NUM, &s.total},       {Text1, &s.bought},      {Text4, &s.free},       {KH_PPDJ1, &s.price},
        {KH_JE, &s.amount},       {Text2, &s.received},    {Text3, &s.firstTicket}, {Text5, &s.lastTicket},
    };
    // Only values present in the stored record are written, so an absent field keeps the box's
    // current text.
    for (const auto& [box, value] : boxes) {
        if (*value)
            box->setText(**value);
    }
    if (s.remark)
        QtContent->setPlainText(*s.remark);
}

void frmeditSP::command2_Click()
{
    if (!app::OpenConnChecked())
        return;
    const tickets::Outcome saved = tickets::saveCorrection(*app::shared().Conn, m_id, texts());
    app::CloseConn();
    if (!tickets::tellIfNotDone(this, saved))
        return;
    platform::MsgBox(QStringLiteral("已更新气票"), platform::vbOKOnly);
    close();
}

void frmeditSP::command5_Click()
{
    // Any answer but Yes cancels before the connection is opened.
    if (platform::MsgBox(QStringLiteral("真要删除当前记录吗？"), platform::vbYesNo) != platform::vbYes)
        return;
    if (!app::OpenConnChecked())
        return;
    const tickets::Outcome deleted = tickets::deleteTopUp(*app::shared().Conn, m_id);
    app::CloseConn();
    // A successful delete closes the window with no confirmation message.
    if (!tickets::tellIfNotDone(this, deleted))
        return;
    close();
}
