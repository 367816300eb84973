#pragma once
// The newest paid orders of the WeChat ordering component, read from that
// component's own payment file. The file belongs to the component: it is
// only read, and its values are taken as plain text.
#include "app/accessfile.h"

#include <QList>
#include <QString>

namespace delivery {

// Where the component keeps its payments, under the program folder.
QString wechatPaymentFile();

struct WxPayment {
    QString orderId;
    QString amount;
    QString paidAt;
};

// The 50 rows of the [order] table marked over (isover 1) with the highest
// id, highest first. A table lacking one of the columns gives no rows.
QList<WxPayment> latestPayments(const app::AccessTable& orders);
inline constexpr int kPaymentListRows = 50;

// Reads the payments through `reader` (the libmdb reader by default); a file
// or table that cannot be read gives no rows.
QList<WxPayment> readLatestPayments(const QString& path, const app::AccessTableReader& reader = {});

} // namespace delivery
