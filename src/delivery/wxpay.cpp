/*
 * Lists the newest paid orders from the WeChat component's payment file. readLatestPayments reads
 * that file's [order] table through the given reader, or through app::readAccessTable when none is
 * given, and passes the table to latestPayments. latestPayments keeps the rows whose isover reads
 * as the number 1, sorts them by id from highest to lowest, and keeps at most kPaymentListRows of
 * them.
 */
#include "delivery/wxpay.h"

#include "platform/numtext.h"
#include "platform/settings.h"

#include <algorithm>

namespace delivery {

QString wechatPaymentFile()
{
    return platform::programPath(QStringLiteral("Wxweb/Wxpay/data/weixin.mdb"));
}

QList<WxPayment> latestPayments(const app::AccessTable& orders)
{
    const int id = orders.column(QStringLiteral("id"));
    const int orderId = orders.column(QStringLiteral("orderid"));
    const int amount = orders.column(QStringLiteral("totalmoney"));
    const int paidAt = orders.column(QStringLiteral("createdate"));
    const int over = orders.column(QStringLiteral("isover"));
    // A missing column gives an empty list rather than payments with blank fields.
    if (id < 0 || orderId < 0 || amount < 0 || paidAt < 0 || over < 0)
        return {};
    struct Paid {
        double id;
        const QVariantList* row;
    };
    QList<Paid> paid;
    for (const QVariantList& row : orders.rows) {
        const std::optional<double> isOver = platform::parseNumber(row.value(over).toString());
        // isover is compared as a number, so "1" and "1.0" both count; a blank or non-numeric
        // value drops the row.
        if (!isOver || *isOver != 1)
            continue;
        // A row without a readable id counts as the oldest.
        paid.append({platform::parseNumber(row.value(id).toString()).value_or(-1e300), &row});
    }
    // A stable sort keeps rows with equal ids in table order. For example, ids 7, 12 and 3 come
    // out as 12, 7, 3.
    std::stable_sort(paid.begin(), paid.end(), [](const Paid& a, const Paid& b) { return a.id > b.id; });
    QList<WxPayment> out;
    for (const Paid& p : paid) {
        if (out.size() == kPaymentListRows)
            break;
        out.append({p.row->value(orderId).toString(), p.row->value(amount).toString(), p.row->value(paidAt).toString()});
    }
    return out;
}

QList<WxPayment> readLatestPayments(const QString& path, const app::AccessTableReader& reader)
{
    const db::Result<app::AccessTable> table =
        reader ? reader(path, QStringLiteral("order")) : app::readAccessTable(path, QStringLiteral("order"));
    if (!table)
        return {};
    return latestPayments(*table);
}

} // namespace delivery
