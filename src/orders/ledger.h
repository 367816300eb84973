#pragma once
// What an order does to the books, worked out from the order as it is
// stored and nothing else:
//
// - every order, closed or not, counts its quantity (TotalNum, in whole
//   units) on the customer's quantity bought KH_ZSL, and its total times the
//   points rate on the customer's points KH_ZJE;
// - a closed order (Odstate 2) besides moves, by the payment method it was
//   closed with (Sal_SKFS):
//     "储值"  the stored value KH_zhye down by the unpaid part (total less
//             received);
//     "气票"  the tickets collected (SP) off the tickets held KH_WSSP, and
//             the units delivered without a ticket (TotalNum less SP) onto
//             the tickets owed KH_QP;
//     any other method the unpaid part onto the arrears KH_QK;
//   and, for each line with a quantity, that quantity out of the full stock
//   of the line's product and, when the kind of empty brought back
//   (Hpname, else the line's own product) is returnable, the empties into
//   that kind's empties in stock and the cylinders still out (quantity less
//   empties, whole units) onto the owed cylinders KH_QT.
//
// The customer is the first card with the order's customer number; a
// product is the first one whose name, blanks trimmed and letter case
// ignored, is the line's.
//
// Every change of an order reads its effect before the change, makes the
// change, and applies the effect after it less the effect before, inside
// the change's own transaction: so each unit and each yuan counts once, and
// each figure always equals what the stored orders add up to.
#include "db/database.h"

#include <QMap>
#include <QString>
#include <tuple>

namespace orders {

// Amounts by customer (KH_ID) or product (id) and column.
class OrderEffect {
public:
    void addCustomer(qint64 key, const QString& column, double amount);
    void addProduct(qint64 id, const QString& column, double amount);
    double customer(qint64 key, const QString& column) const;
    double product(qint64 id, const QString& column) const;
    // Whether any figure of this customer moves.
    bool movesCustomer(qint64 key) const;
    bool isEmpty() const;

    // This effect less `other`, figure by figure.
    OrderEffect operator-(const OrderEffect& other) const;

private:
    friend db::Status applyChange(db::Database& conn, const OrderEffect& change);
    enum class Owner { Customer, Product };
    using Key = std::tuple<Owner, qint64, QString>;
    void add(const Key& key, double amount);
    QMap<Key, double> m_amounts;
};

// Whether the product that an order line of this name counts on is
// returnable.
db::Result<bool> isReturnable(db::Database& conn, const QString& productName);

// The effect of the order with this key as it is stored now; none when no
// order has the key.
db::Result<OrderEffect> orderEffect(db::Database& conn, qint64 orderId, double pointsRate);

// Moves each figure by its amount. A figure with no value stays without one.
db::Status applyChange(db::Database& conn, const OrderEffect& change);

// The order's effect now less `before`, applied; returns what was moved.
db::Result<OrderEffect> settleOrder(db::Database& conn, qint64 orderId, double pointsRate,
                                    const OrderEffect& before);

} // namespace orders
