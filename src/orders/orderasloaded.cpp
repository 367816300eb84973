/*
 * Takes an order's header figures and lines as one comparable value, and compares a kept value
 * with a fresh read. readOrderAsLoaded stores the header values in query column order and each
 * line's values including its rowid. isAsLoaded rereads with the same function, so the two sides
 * compare column by column through the defaulted ==.
 */
#include "orders/orderasloaded.h"

namespace orders {

db::Result<OrderAsLoaded> readOrderAsLoaded(db::Database& conn, qint64 orderId)
{
    OrderAsLoaded order;
    order.id = orderId;
    // Unprinted and printed orders are both open: only closing tells.
    db::Result<std::optional<db::Row>> header = conn.queryOne(
        QStringLiteral("SELECT coalesce(Odstate = 2, 0) AS closed, KH_NO, Sal_SKFS, totlemoney, receivemoney, "
                       "TotalNum, HT, SP, indexflag FROM Sales WHERE Sal_ID = ?"),
        {orderId});
    if (!header)
        return header.error();
    // No order leaves found false and the figures and lines empty.
    if (!header->has_value())
        return order;
    order.found = true;
    order.figures = (*header)->values();
    // The rowid is part of each line. Lines deleted and inserted again elsewhere therefore differ
    // even when their figures are the same.
    db::Result<QList<db::Row>> lines = conn.query(
        QStringLiteral("SELECT rowid, productname, price, num, unitprice, Hpnum, Hpname, SalTc, Tc FROM SalesMX "
                       "WHERE indexflag = ? ORDER BY rowid"),
        {(*header)->value(u"indexflag")});
    if (!lines)
        return lines.error();
    for (const db::Row& line : *lines)
        order.lines.append(line.values());
    return order;
}

db::Result<bool> isAsLoaded(db::Database& conn, const OrderAsLoaded& loaded)
{
    db::Result<OrderAsLoaded> now = readOrderAsLoaded(conn, loaded.id);
    if (!now)
        return now.error();
    // A value that never found the order is never as loaded, even when the order is still missing.
    return loaded.found && *now == loaded;
}

} // namespace orders
