#pragma once
// The gas-ticket top-ups of a range of days with their customer, newest
// first, and the sums of the tickets and the money. A top-up is dated by
// its day alone, so the range holds its first day through its last day and
// never the day after. A top-up whose customer's card was deleted is left
// out.
#include "db/database.h"
#include "reports/reportrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace reports {

QList<ListColumn> topUpColumns();

struct TopUpReport {
    QList<QStringList> rows;  // the cells after "序号", the top-up's ID last
    QStringList totals;       // the totals row's cells after "序号"
};

db::Result<TopUpReport> topUpReport(db::Database& db, const QDate& start, const QDate& end);

// The same top-ups as exported: every column of the top-up, then every
// column of its customer's card, as stored.
db::Result<QList<QVariantList>> topUpExportRows(db::Database& db, const QDate& start, const QDate& end);

} // namespace reports
