#pragma once
// A customer's extra delivery addresses (table KH_DZ), filed by customer
// number, and the start of an order from the customer card.
#include "db/database.h"

#include <QString>

namespace customers {

// The widths of KH_DZ's two columns, in characters.
inline constexpr int kExtraAddressWidth = 70;
inline constexpr int kExtraAddressNumberWidth = 10;

enum class AddressOutcome {
    Done,
    Empty,           // the number or the address is empty or blank: nothing to store
    NumberTooLong,   // longer than the column holds; nothing stored
    AddressTooLong,
    NotFound,        // no such address of that customer: nothing deleted
    Failed,          // the database refused
};

struct AddressResult {
    AddressOutcome outcome = AddressOutcome::Failed;
    QString error;
};

// Stores `address` for customer `number`, both as typed. A text longer than
// its column is refused whole rather than cut.
AddressResult addExtraAddress(db::Database& db, const QString& number, const QString& address);

// Deletes one row of customer `number` whose address is exactly `address`;
// another customer's row with the same address stays, and so does a second
// row of the same customer.
AddressResult deleteExtraAddress(db::Database& db, const QString& number, const QString& address);

// Marks the customer's newest call record (the highest key) handled, as a
// new order from the card answers it. False when the customer has none.
db::Result<bool> markNewestCallHandled(db::Database& db, qint64 customerId);

} // namespace customers
