#pragma once
// The rules of an incoming call: the calling number cleaned and tested, the
// customers whose phone text holds it, and what an accepted call writes.
#include "customers/callrecord.h"
#include "db/database.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace calls {

// The digits of the box's text, in order (NULs, blanks, hyphens dropped),
// with the outside-line prefix taken off the front once when it is there.
QString cleanNumber(const QString& boxText, const QString& outsideLinePrefix);

// Whether the number can be a caller's: never beginning with "00"; 7
// digits; 8 not beginning with "1"; 11 beginning with "0" or "1"; 12
// beginning with "0".
bool isPlausibleNumber(const QString& number);

struct Caller {
    qint64 customerId = 0;
    QString brand;  // KH_PP1, the customer's first brand
};

// The customers whose phone text contains the number anywhere, the
// unlisted-caller record not left out, in key order. Read through the
// phone index.
db::Result<QList<Caller>> findCallers(db::Database& db, const QString& number);

// The same customers by reading every phone text; the index must agree
// with it (tests and the benchmark compare the two).
db::Result<QList<Caller>> findCallersByScan(db::Database& db, const QString& number);

enum class CallOutcome {
    OneCustomer,   // the call is written against the customer
    SeveralFound,  // nothing written: the address chooser writes it
    Unlisted,      // the call is written against the unlisted caller
};

struct CallWritten {
    CallOutcome outcome = CallOutcome::Unlisted;
    qint64 customerId = customers::kUnlistedCallerId;  // the one customer found
    qint64 callId = 0;                                 // the call record written; 0 for several
};

// Looks the number up and writes what the call leaves behind, in one
// transaction: the first customer found gets the number as its last
// calling number; one customer found gets a call record of quantity 1 and
// its brand; none found gets one against the unlisted caller; several get
// no call record yet.
db::Result<CallWritten> recordIncomingCall(db::Database& db, const QString& number, const QString& taker,
                                           const QDateTime& when);

// The recording's file name: "yymmddhhmmss-<number>-<channel>.wav" (the
// number may be empty: "--").
QString recordingFileName(const QDateTime& when, const QString& number, int channel);

// Writes the file name into the newest call record of the number; false
// when the number has no call record.
db::Result<bool> linkRecording(db::Database& db, const QString& number, const QString& fileName);

} // namespace calls
