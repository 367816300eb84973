#pragma once
// What the call windows do with the calls: the customers a number finds,
// the call record of a chosen customer, a number attached to a customer
// with its calls, one call record read, noted, marked for an order and
// deleted, the recording's file, the enquiry notes of callers who are no
// customers, and the web-order flag the outside ordering component raises.
#include "db/database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace calls {

// A customer whose phone text holds a calling number.
struct Candidate {
    qint64 customerId = 0;
    QString address;
};

// Every customer whose phone text holds the number anywhere, in table
// order.
db::Result<QList<Candidate>> customersWithNumber(db::Database& db, const QString& number);

// Writes the call of `number` for the customer with the key: brand the
// customer's first brand, quantity 1, taken by `taker`. No value when the
// customer is gone (nothing is written then).
db::Result<std::optional<qint64>> recordCallFor(db::Database& db, qint64 customerId, const QString& number,
                                                const QString& taker, const QDateTime& when);

// Which calls of the number move to the customer a number is attached to.
enum class CallsToMove {
    Newest,  // the newest call of the number
    Every,   // every call of the number, whoever it belonged to
};

struct Attached {
    enum Outcome { Done, NoSuchCustomer, Failed };
    Outcome outcome = Failed;
    qint64 customerId = 0;
    db::Error error;
};

// Appends the number to the phone text of the customer with the customer
// number (the first such row), after two spaces, and moves the number's
// calls to that customer; in one transaction.
Attached attachNumber(db::Database& db, const QString& customerNo, const QString& number, CallsToMove calls);

// One call record with its customer, as the call-record window shows it.
struct CallView {
    qint64 id = 0;
    bool handled = false;
    QString when;
    QString number;
    QString reason;
    QString wavFile;
    QString quantity;  // empty without a quantity
    qint64 customerId = 0;
    QString customerNo;
    QString customerName;
    QString address;
    QString brand;  // the customer's first brand
};

// No value when the call record is gone.
db::Result<std::optional<CallView>> readCall(db::Database& db, qint64 callId);

struct CallNotes {
    bool handled = false;
    QString reason;
    QString brand;
    QString quantity;  // as typed; a text that is no whole number leaves the stored quantity
};

// Writes the notes into the call record; false when the record is gone.
db::Result<bool> saveCallNotes(db::Database& db, qint64 callId, const CallNotes& notes);
// Marks the call handled with the brand and quantity of the order about to
// start; false when the record is gone.
db::Result<bool> markCallForOrder(db::Database& db, qint64 callId, const QString& brand, const QString& quantity);

// A deleted call record: whether it was there, and its recording's file
// name, which the caller deletes only once the row is gone.
struct DeletedCall {
    bool existed = false;
    QString wavFile;
};
db::Result<DeletedCall> deleteCall(db::Database& db, qint64 callId);

// The full name of a recording in the recording folder; empty when the name
// is no plain file name of that folder (a path of its own, ".." or a
// separator) or when there is no folder.
QString recordingPath(const QString& folder, const QString& wavFile);

// The key of a customer, when the customer is still there.
db::Result<bool> customerExists(db::Database& db, qint64 customerId);

// An enquiry note: a call from somebody who is no customer (yet).
struct Enquiry {
    QString when;  // date and time text
    QString number;
    QString note;
};

db::Status appendEnquiry(db::Database& db, const QDateTime& when, const QString& number, const QString& note);
// The enquiries of one day, newest first.
db::Result<QList<Enquiry>> enquiriesOfDay(db::Database& db, const QDate& day);

// The flag of the outside web-order component: "1" a new web order, "2" a
// cancelled one, "0" nothing to tell.
db::Result<QString> orderAlertFlag(db::Database& db);
// Puts the flag back to "0" when it still reads `seen`, so that a flag the
// component raised again meanwhile is not lost; true when it was put back.
db::Result<bool> clearOrderAlertFlag(db::Database& db, const QString& seen);

} // namespace calls
