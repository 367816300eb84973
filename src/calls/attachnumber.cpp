/*
 * Wraps calls::attachNumber with the operator's messages. It trims and checks the typed customer
 * number, opens the shared connection and attaches. It then closes the connection and shows one
 * message box for the outcome.
 */
#include "calls/attachnumber.h"

#include "app/connection.h"
#include "app/module1.h"
#include "platform/msgbox.h"

namespace calls {

bool attachNumberTold(const QString& typedCustomerNo, const QString& number, CallsToMove calls)
{
    const QString title = QStringLiteral("输入提醒");
    const QString customerNo = typedCustomerNo.trimmed();
    if (customerNo.isEmpty()) {
        platform::MsgBox(QStringLiteral("请输入客户编号"), platform::vbCritical | platform::vbOKOnly, title);
        return false;
    }
    // A failed open returns false without a message from this function.
    if (!app::OpenConnChecked())
        return false;
    const Attached attached = attachNumber(*app::shared().Conn, customerNo, number, calls);
    // The connection is closed before any message box, so it is not held while the operator reads
    // the message.
    app::CloseConn();
    switch (attached.outcome) {
    case Attached::NoSuchCustomer:
        platform::MsgBox(QStringLiteral("找不到该编号的客户，请核对输入的编号"), platform::vbCritical | platform::vbOKOnly,
                         title);
        return false;
    case Attached::Failed:
        platform::MsgBox(QStringLiteral("电话号码没有加入到客户，请稍后再试。\n") + attached.error.message,
                         platform::vbExclamation);
        return false;
    case Attached::Done:
        break;
    }
    platform::MsgBox(QStringLiteral("电话号码已功能加入到客户"), platform::vbOKOnly);
    return true;
}

} // namespace calls
