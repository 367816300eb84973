#pragma once
// Other charges (CharMX): income and expense of the business that does not
// come from selling gas, entered one at a time.
#include "db/database.h"
#include "tickets/outcome.h"

#include <QString>
#include <QStringList>

namespace tickets {

// The kinds offered: "支出", then "收入".
QStringList chargeKinds();

struct OtherCharge {
    QString date;    // the date box as typed
    QString name;
    QString kind;    // "收入", "支出" or empty
    QString amount;  // whole yuan; a fraction is rounded off
    QString remark;
    QString operatorName;
};

// Appends the charge; refused before anything is written when the date or
// the amount does not read, or the name is longer than its column holds.
Outcome saveOtherCharge(db::Database& db, const OtherCharge& charge);

} // namespace tickets
