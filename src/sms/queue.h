#pragma once
// The send window's rules: the customer list and search, mobile numbers
// found in a customer's phone text, and the queue of SMS.mdb that the
// companion sender works off.
#include "db/database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace sms {

struct Select {
    QString sql;
    QVariantList params;
};

// The search field items, in list order.
QStringList searchFieldItems();
// Every customer but the unlisted caller, newest first, with the grid's
// columns: the key, then "编号", "客户", "电话", "地址", "联系人", "收款方式".
Select customerListSelect();
// The customers whose field (a search item) contains the key, the key's own
// "%" and "_" matching themselves; none when the field is no search item.
std::optional<Select> customerSearchSelect(const QString& fieldItem, const QString& key);

// The mobile numbers in a phone text: each run of exactly 11 ASCII digits,
// in the order found. Longer and shorter runs are no numbers.
QStringList mobileNumbers(QStringView phoneText);
// The number box after numbers were added: each number with a "," behind
// it goes in front of the box's text, so the one added last comes first.
QString withNumbersInFront(const QString& box, const QStringList& numbers);
// The number box that "全选" makes: the numbers of every customer row, in
// the table's own order, added as withNumbersInFront adds them.
db::Result<QString> everyCustomersNumbers(db::Database& db);

// The queue beside the data set of the log-in: SMS.mdb in the folder of a
// work set named keln.kld (on the server in workstation mode). Empty for
// any other data set, the practice set among them.
QString queueFileFor(const QString& connStr);

struct QueuedMessage {
    bool immediate = true;
    QDateTime sendAt;  // only for a timed message
    QString numbers;   // the number box as the operator left it
    QString content;   // the message as typed
    QString operatorName;
    QDate queuedOn;
};

// The numbers as queued: trimmed, each "；" as ";".
QString queuedNumbers(const QString& numberBox);
// Appends the message's row to `sms`.
db::Status queueMessage(db::Database& smsFile, const QueuedMessage& message);

} // namespace sms
