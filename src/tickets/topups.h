#pragma once
// Gas-ticket top-ups (charge): a gas-ticket customer buys a run of numbered
// tickets, some perhaps free. A top-up raises the customer's ticket balance
// by the tickets and the arrears by what was not paid, and journals the
// money received; a correction or a deletion moves the balances back by
// what the stored top-up had moved.
#include "db/database.h"
#include "tickets/outcome.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tickets {

// The boxes of the top-up and edit windows, as typed.
struct TopUpTexts {
    QString customerName;  // KH_KH
    QString customerNo;    // KH_NO
    QString customerId;    // KH_id
    QString product;       // KH_PP
    QString total;         // KH_NUM
    QString bought;        // Text1
    QString free;          // Text4
    QString price;         // KH_PPDJ1
    QString amount;        // KH_JE
    QString received;      // Text2
    QString firstTicket;   // Text3
    QString lastTicket;    // Text5
    QString remark;        // QtContent
    QString operatorName;
};

// The live figures of the top-up window; none when a value does not read
// as a number (the box then keeps its text). The amount is bought times
// price; the total is free plus bought, each as a money value.
std::optional<QString> amountText(const QString& bought, const QString& price);
std::optional<QString> totalText(const QString& free, const QString& bought);

// The payment method of the customers who may buy tickets.
QString ticketPaymentMethod();

// A new top-up dated `today`: the checks in the windows' order, then the
// customer's balances, the top-up and its journal row in one transaction.
Outcome saveTopUp(db::Database& db, const TopUpTexts& texts, const QDate& today);

// The stored top-up with its customer, for the edit window: a column with
// no value has no text. None when the top-up or its customer is gone.
struct StoredTopUp {
    std::optional<QString> customerName, customerNo, customerId, product, total, bought, free, price, amount,
        received, firstTicket, lastTicket, remark;
};
db::Result<std::optional<StoredTopUp>> loadTopUp(db::Database& db, qint64 id);

// A correction of top-up `id`: the same checks as a new one; the stored
// top-up's tickets and unpaid part are taken off the customer it named and
// the corrected ones put on the customer now chosen. The date stays.
Outcome saveCorrection(db::Database& db, qint64 id, const TopUpTexts& texts);
// Deletes top-up `id` and takes its tickets and unpaid part off its
// customer. The journal row of the money received stays: that money came in.
Outcome deleteTopUp(db::Database& db, qint64 id);

// Said when the top-up was deleted meanwhile.
QString topUpGoneMessage();

} // namespace tickets
