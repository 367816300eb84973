/*
 * Runs a batch close from the main window's order grid. It asks the operator to confirm, opens the
 * shared connection, passes the ticked order ids in grid order to closeBatch, and closes the
 * connection before showing anything. A failing order's number is looked up among the ticked
 * entries for the error message, and the summary of the orders closed before it is still shown.
 */
#include "delivery/batchclosing.h"

#include "app/connection.h"
#include "app/module1.h"
#include "delivery/closing.h"
#include "goods/goodsui.h"
#include "platform/msgbox.h"

namespace delivery {

bool closeTickedOrders(const QList<app::TickedOrder>& ticked)
{
    using namespace platform;
    // Any answer other than OK cancels.
    if (MsgBox(QStringLiteral("只有开单商品全部是设置了需回桶的商品才能进行批量回单，确定继续操作吗？"),
               vbOKCancel | vbInformation)
        != vbOK)
        return false;
    if (!app::OpenConnChecked())
        return false;
    QList<qint64> orders;
    for (const app::TickedOrder& t : ticked)
        orders.append(t.id);
    const BatchResult result = closeBatch(*app::shared().Conn, orders, app::shared().PointsRate);
    app::CloseConn();
    // closeBatch stops at the failing order, and the orders closed before it stay committed.
    if (result.error) {
        QString number;
        for (const app::TickedOrder& t : ticked) {
            // If no ticked entry has the failed id, the number in the message stays empty.
            if (t.id == result.failedOrder)
                number = t.number;
        }
        goods::tellFailure(QStringLiteral("订单%1回单未能保存，此单及其后的订单都没有改动。").arg(number),
                           *result.error);
    }
    MsgBox(batchSummary(result), vbOKOnly);
    // True even after a failure, because earlier orders may have changed and the grid needs
    // refreshing.
    return true;
}

} // namespace delivery
