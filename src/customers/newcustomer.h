#pragma once
// A new customer apart from its window: the next customer number, the
// checks a new customer must pass and the save that adds the row and takes
// over the unlisted caller's calls from the customer's numbers.
#include "customers/customercard.h"
#include "db/database.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace customers {

// The number after `newest`: its last four characters read as a counter
// and raised by one, the digits carrying from the last to the first; the
// first of the four has no upper limit ("A9999" gives "A10000"). The
// characters before the four stay as they are. None when `newest` has
// fewer than four characters or its last four are not all digits.
std::optional<QString> followingNumber(const QString& newest);

// The number proposed for a new customer: "00001" while there is no
// customer but the unlisted caller, else the number after that of the
// newest customer by key (not the highest number). None when the newest
// number cannot be followed.
db::Result<std::optional<QString>> proposeCustomerNumber(db::Database& db);

// Every column a new customer's save writes, in writing order.
const std::vector<SavedField>& newCustomerFields();
// The compact window's: no identity card, and the date of the last safety
// check at a delivery.
const std::vector<SavedField>& compactNewCustomerFields();

enum class NewCustomerOutcome {
    Saved,
    EmptyNumber,   // the number box is empty or blank
    EmptyAddress,  // the address box is empty or blank
    Taken,         // a numbered customer has the number or the address
    Failed,        // the database refused; nothing was written
};

// The checks made before the data set is read, in their order.
NewCustomerOutcome checkNewCustomer(const BoxTexts& boxes);

struct NewCustomerResult {
    NewCustomerOutcome outcome = NewCustomerOutcome::Failed;
    qint64 id = 0;
    QString number;        // as stored: trimmed
    QString error;         // why the database refused
    QStringList refused;   // columns left at their defaults: the column could not hold the text
    int callsMoved = 0;
};

// Adds the customer in one transaction, after the checks: refused when any
// customer with a number (not empty, not blank) already has the trimmed
// number or the trimmed address. The unlisted caller's calls from a number
// that occurs in the phone text become the new customer's, handled, with
// quantity 1 and the first brand. `photo` is the name of a photo already
// copied into the picture folder; empty for none. `fields` are the columns
// the window writes.
NewCustomerResult saveNewCustomer(db::Database& db, const BoxTexts& boxes, const QString& photo = QString(),
                                  const std::vector<SavedField>& fields = newCustomerFields());

// The stored addresses containing `text` (trimmed) anywhere that begin with
// `text` exactly as typed, in table order, repeats kept; none at all (not
// an empty list) when no stored address contains it. Blank text offers
// nothing to change.
struct AddressOffer {
    bool anyContains = false;
    QStringList beginning;
};
db::Result<AddressOffer> addressesBeginningWith(db::Database& db, const QString& text);

// The stored address equal to `text` as the data set compares texts (letter
// case aside); none when no customer has it.
db::Result<std::optional<QString>> storedAddress(db::Database& db, const QString& text);

} // namespace customers
