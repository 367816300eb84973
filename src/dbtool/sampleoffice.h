#pragma once
// A small sample office for the practice set, where a trainee (or anyone
// trying Keln for the first time) has something to practise on: the usual
// products with prices and stock, staff and districts, a few dozen
// customers, and the orders of the last few days in every state.
#include "db/result.h"

#include <QDate>
#include <QString>

namespace db {
class Database;
}

namespace sample {

// The customer numbers the README's examples use: two customers who share
// one telephone number (a ring from it offers both addresses), and one
// customer with a second delivery address.
inline constexpr const char* kSharedPhone = "13905710001";
inline constexpr const char* kCustomerWithTwoAddresses = "0003";

struct Office {
    int products = 0;
    int staff = 0;
    int districts = 0;
    int customers = 0;
    int orders = 0;
};

// Writes the sample office into `conn`, a data set fresh from the data-set
// tool, with its orders on the three days up to `today`; all of it or none
// (one transaction). Refused, with nothing written, when the data set
// already holds customers or orders of its own.
db::Result<Office> writeSampleOffice(db::Database& conn, const QDate& today);

} // namespace sample
