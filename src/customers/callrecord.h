#pragma once
// The call records (table LDKH): one row per accepted incoming call, linked
// to its customer by key only. Calls from numbers that matched no customer
// belong to the unlisted-caller record until a customer takes them over.
#include "db/database.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace customers {

// The built-in customer row of callers that matched no customer.
inline constexpr qint64 kUnlistedCallerId = 1;
// What an unlisted caller's call records as the brand asked for.
inline constexpr const char* kUnlistedCallerName = "陌生客户";

struct NewCall {
    QDateTime when;
    qint64 customerId = kUnlistedCallerId;
    QString number;            // the calling number, digits only
    QString brand;             // the customer's first brand, or the unlisted caller's name
    std::optional<int> quantity;  // none: left empty, as for an unlisted caller
    QString taker;             // the operator logged in
};

// Appends a call record; its key, the highest of all so far.
db::Result<qint64> appendCall(db::Database& db, const NewCall& call);

// The newest call record of a number: the highest key among its rows.
db::Result<std::optional<qint64>> newestCallOf(db::Database& db, const QString& number);

// Hands the unlisted caller's call records whose number occurs anywhere in
// `phoneText` (one phone text may hold several numbers) to the customer:
// each is marked handled, with quantity 1 and `brand`. Every such record
// moves, however old; records of other customers never do. Returns how
// many moved. A record without a number is left where it is: an empty
// number occurs in every text.
db::Result<int> moveUnlistedCalls(db::Database& db, qint64 customerId, const QString& phoneText,
                                  const QString& brand);

} // namespace customers
