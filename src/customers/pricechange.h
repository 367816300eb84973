#pragma once
// The batch price change: one product's customer price moved by a fixed
// amount for every customer of one customer type.
#include "db/database.h"

#include <QString>
#include <QStringList>

namespace customers {

// The product names of the product box, in table order, repeats kept.
QStringList priceChangeProducts(db::Database& db);

enum class PriceChangeOutcome {
    Changed,
    NoRight,       // only an administrator changes prices
    EmptyProduct,  // no product chosen (blank counts as none)
    BadAmount,     // the amount does not read as money
    Failed,        // the database refused; no price changed
};

struct PriceChangeResult {
    PriceChangeOutcome outcome = PriceChangeOutcome::Failed;
    int customers = 0;  // customers of the type
    int prices = 0;     // brand slots whose price changed
    QString error;
};

// For every customer whose type is `type` (as shown, closed accounts
// included), each brand slot whose brand, trimmed, is `product`, trimmed
// (letter case counts), gets its price raised by `amount` (negative
// lowers it), reckoned in ten-thousandths. A price stored as an empty text
// counts as 0; a price with no value, or one that is no number, stays.
// All prices change together or none do.
PriceChangeResult changePrices(db::Database& db, const QString& rights, const QString& type, const QString& product,
                               const QString& amount);

} // namespace customers
