#pragma once
// The books checked against the stored rows: every balance of the
// customers, products and suppliers summed afresh from the orders and their
// lines, the top-ups, the cash journal and the purchases, as
// docs/ledgers.md writes the sums, and compared with what the tables hold.
// It shares no code with the rule that moves the balances, so that a test
// of that rule can fail.
#include "db/database.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <tuple>

namespace ledgercheck {

class Books {
public:
    // The balances as they stand now are the opening values; points are
    // `pointsRate` a yuan.
    void open(db::Database& conn, double pointsRate);

    // Deposit cylinders taken at a closing from a customer (KH_ID): they
    // leave the cylinders owed, and no order keeps them.
    void depositTaken(qint64 customer, double cylinders);

    // Puts what the stored order `orderId` counts for into the opening
    // values, as a delete of an order older than 30 days leaves it in the
    // balances.
    void keepShareOf(db::Database& conn, qint64 orderId);

    // Each balance whose stored value is not its sum, as
    // "company 3 KH_QK: 140 stored, 100 summed"; empty when the books agree.
    QStringList differences(db::Database& conn) const;

private:
    using Key = std::tuple<QString, qint64, QString>;  // table, key, column
    QMap<Key, double> sums(db::Database& conn, qint64 onlyOrder) const;

    QMap<Key, QVariant> m_opening;
    QMap<Key, double> m_carried;
    double m_rate = 0;
};

} // namespace ledgercheck
