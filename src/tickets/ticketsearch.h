#pragma once
// Whose is a gas ticket: the customer whose top-up's run of ticket numbers
// covers it.
#include "db/database.h"

#include <QString>
#include <optional>

namespace tickets {

// A ticket number as typed: a number, rounded to a whole one (a half to the
// even neighbour), that must fit a signed 32-bit number.
struct TicketQuery {
    enum Kind { Number, NotANumber, OutOfRange } kind = NotANumber;
    qint32 number = 0;
};
TicketQuery readTicketQuery(const QString& text);

// A stored end of a run read as the database reads a number into a signed
// 32-bit whole number; none for text that does not read so.
std::optional<qint32> storedTicketNumber(const QString& text);

// The name of the customer of the first top-up (lowest key) whose run
// covers the number, both ends included; none when no top-up of an
// existing customer does. Runs whose ends do not read as numbers are
// passed over.
db::Result<std::optional<QString>> ticketOwner(db::Database& db, qint32 number);

} // namespace tickets
