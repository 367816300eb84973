#pragma once
// A work set of a chosen size filled with generated customers, orders and
// order lines, for measuring the program on a large office. keln-mkdata
// writes one on request; the benchmarks build theirs with it.
#include "db/result.h"

#include <QDate>

namespace db {
class Database;
}

namespace sample {

struct GeneratedSizes {
    int customers = 100000;
    int orders = 1000000;
    int linesPerOrder = 3;
    int days = 365;            // orders spread evenly over this many days
    QDate lastDay{2026, 6, 30};  // the last day that holds orders
};

// The phone text of the generated customer `index` (from 0): a mobile
// number and a number of the 0571 area, two blanks between them; every
// customer's numbers are its own.
QString generatedPhone(int index);
// The two numbers inside it, as a caller's box delivers them: the mobile
// number and the local number without its area code.
QString generatedMobile(int index);
QString generatedLocalNumber(int index);

// Appends the generated rows to an open work set in one transaction. The
// phone index is built once, after the customers are written.
db::Status writeGeneratedOffice(db::Database& conn, const GeneratedSizes& sizes);

} // namespace sample
