/*
 * Works out an order's effect on the customer and product figures from its stored rows, and writes
 * differences of such effects to the company and product tables. orderEffect reads the Sales
 * header and adds quantity and points for any order; for a closed order it calls addLines for the
 * stock moves and owed cylinders, then adds one payment-method figure. settleOrder reads the
 * effect again, subtracts the effect taken before the change, and hands the difference to
 * applyChange, which reads each touched row once and writes back every moved column. The before
 * read, the change and the settle must all run on the same connection, in that order.
 */
#include "orders/ledger.h"

#include "db/writer.h"
#include "platform/numtext.h"
#include "platform/textwidth.h"

#include <QHash>
#include <optional>

namespace orders {

namespace {

const QString kStoredValueMethod = QStringLiteral("储值");
const QString kTicketMethod = QStringLiteral("气票");

double whole(double value)
{
    return platform::roundHalfEven(value, 0);
}

// Four decimal places, the same rounding writeBack uses when it stores totlemoney and
// receivemoney.
double money(double value)
{
    return platform::roundHalfEven(value, 4);
}

// Rounding to six places before comparing lets sums that should cancel, such as 0.1 + 0.2 - 0.3,
// count as no move in isEmpty, movesCustomer and applyChange.
bool isZero(double value)
{
    return platform::roundHalfEven(value, 6) == 0;
}

// returnable is set only when the isHP column reads as the text "1".
struct Product {
    qint64 id = 0;
    bool returnable = false;
};

// The products the lines of one order name, looked up once each.
class Products {
public:
    explicit Products(db::Database& conn) : m_conn(conn) {}

    // A blank name gives no product without a query. Results are cached under the case-folded
    // trimmed name, so "Gas " and "gas" share one lookup. A name that finds no product is cached
    // too, as an empty optional, and is not queried again.
    db::Result<std::optional<Product>> named(const QString& name)
    {
        const QString trimmed = platform::trimBlanks(name);
        if (trimmed.isEmpty())
            return std::optional<Product>();
        const QString key = trimmed.toCaseFolded();
        if (const auto known = m_found.constFind(key); known != m_found.constEnd())
            return *known;
        db::Result<std::optional<db::Row>> row = m_conn.queryOne(
            QStringLiteral("SELECT id, isHP FROM product WHERE trim(product) = ? COLLATE NOCASE ORDER BY id LIMIT 1"),
            {trimmed});
        if (!row)
            return row.error();
        std::optional<Product> product;
        // Any isHP value other than "1", null included, leaves the product not returnable.
        if (row->has_value())
            product = Product{(**row).toInt(u"id"), (**row).text(u"isHP") == QLatin1String("1")};
        m_found.insert(key, product);
        return product;
    }

private:
    db::Database& m_conn;
    QHash<QString, std::optional<Product>> m_found;
};

// The stock moves of a closed order's lines, and its cylinders still out.
db::Result<double> addLines(db::Database& conn, const QVariant& indexflag, OrderEffect& effect)
{
    // Returns the owed cylinders; the stock moves are added straight into `effect`.
    db::Result<QList<db::Row>> lines = conn.query(
        QStringLiteral("SELECT productname, num, Hpnum, Hpname FROM SalesMX WHERE indexflag = ? ORDER BY rowid"),
        {indexflag});
    if (!lines)
        return lines.error();
    Products products(conn);
    double owed = 0;
    for (const db::Row& line : *lines) {
        const double num = line.toDouble(u"num", 0);
        // A line with nothing delivered moves nothing, whatever empties it
        // shows.
        if (isZero(num))
            continue;
        const double empties = line.toDouble(u"Hpnum", 0);
        // When the line's product is not found, no stock moves, but the empties may still count on
        // the kind.
        db::Result<std::optional<Product>> goods = products.named(line.text(u"productname"));
        if (!goods)
            return goods.error();
        if (goods->has_value())
            effect.addProduct((*goods)->id, QStringLiteral("kcl"), -num);
        // The kind falls back to the line's own product only when Hpname is blank after trimming.
        const QString kindName = platform::trimBlanks(line.text(u"Hpname")).isEmpty() ? line.text(u"productname")
                                                                                       : line.text(u"Hpname");
        db::Result<std::optional<Product>> kind = products.named(kindName);
        if (!kind)
            return kind.error();
        // Example: num 5 and Hpnum 3 of a returnable kind add 3 to that kind's KPS and 2 to owed.
        // With a non-returnable kind, the empties move nothing.
        if (kind->has_value() && (*kind)->returnable) {
            effect.addProduct((*kind)->id, QStringLiteral("KPS"), empties);
            // Each line is rounded before subtracting, so num 2.4 and Hpnum 0.6 give 2 - 1 = 1,
            // not whole(1.8).
            owed += whole(num) - whole(empties);
        }
    }
    return owed;
}

} // namespace

void OrderEffect::add(const Key& key, double amount)
{
    // operator[] starts a new key at 0, so the first add simply sets the amount.
    m_amounts[key] += amount;
}

void OrderEffect::addCustomer(qint64 key, const QString& column, double amount)
{
    add({Owner::Customer, key, column}, amount);
}

void OrderEffect::addProduct(qint64 id, const QString& column, double amount)
{
    add({Owner::Product, id, column}, amount);
}

double OrderEffect::customer(qint64 key, const QString& column) const
{
    // An absent key reads as 0.
    return m_amounts.value({Owner::Customer, key, column});
}

double OrderEffect::product(qint64 id, const QString& column) const
{
    return m_amounts.value({Owner::Product, id, column});
}

bool OrderEffect::movesCustomer(qint64 key) const
{
    for (auto it = m_amounts.constBegin(); it != m_amounts.constEnd(); ++it) {
        // Subtraction can leave entries at (near) zero, so a key that is merely present does not
        // count as a move.
        if (std::get<0>(it.key()) == Owner::Customer && std::get<1>(it.key()) == key && !isZero(it.value()))
            return true;
    }
    return false;
}

bool OrderEffect::isEmpty() const
{
    for (double amount : m_amounts) {
        if (!isZero(amount))
            return false;
    }
    return true;
}

// Keys found only in `other` come out negated. Equal keys cancel to zero entries, which are kept
// and skipped later. Example: KH_QK 60 after less 100 before gives -40.
OrderEffect OrderEffect::operator-(const OrderEffect& other) const
{
    OrderEffect out = *this;
    for (auto it = other.m_amounts.constBegin(); it != other.m_amounts.constEnd(); ++it)
        out.add(it.key(), -it.value());
    return out;
}

db::Result<bool> isReturnable(db::Database& conn, const QString& productName)
{
    // Each call uses a fresh Products cache.
    db::Result<std::optional<Product>> product = Products(conn).named(productName);
    if (!product)
        return product.error();
    return product->has_value() && (*product)->returnable;
}

db::Result<OrderEffect> orderEffect(db::Database& conn, qint64 orderId, double pointsRate)
{
    OrderEffect effect;
    // The subquery gives null when no card has the order's customer number. The order then moves
    // no customer figure, though a closed order still moves stock.
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT s.Odstate, s.totlemoney, s.receivemoney, s.TotalNum, s.SP, s.Sal_SKFS, s.indexflag, "
                       "(SELECT min(c.KH_ID) FROM company c WHERE c.KH_NO = s.KH_NO) AS customer "
                       "FROM Sales s WHERE s.Sal_ID = ?"),
        {orderId});
    if (!found)
        return found.error();
    // A missing order has an empty effect. This is what makes settleOrder after a delete give back
    // all of `before`.
    if (!found->has_value())
        return effect;
    const db::Row& order = **found;
    const bool closed = order.toInt(u"Odstate", 0) == 2;
    const bool hasCustomer = !order.isNull(u"customer");
    const qint64 customer = order.toInt(u"customer", 0);
    const double total = money(order.toDouble(u"totlemoney", 0));
    const double quantity = whole(order.toDouble(u"TotalNum", 0));
    if (hasCustomer) {
        effect.addCustomer(customer, QStringLiteral("KH_ZSL"), quantity);
        effect.addCustomer(customer, QStringLiteral("KH_ZJE"), total * pointsRate);
    }
    // An open order moves neither stock nor money or tickets.
    if (!closed)
        return effect;

    db::Result<double> owed = addLines(conn, order.value(u"indexflag"), effect);
    if (!owed)
        return owed.error();
    if (!hasCustomer)
        return effect;
    effect.addCustomer(customer, QStringLiteral("KH_QT"), *owed);
    const QString method = order.text(u"Sal_SKFS");
    // Example: total 300 and received 100 give unpaid 200. That takes 200 off KH_zhye for stored
    // value, or adds 200 to KH_QK for any other method except tickets.
    const double unpaid = total - money(order.toDouble(u"receivemoney", 0));
    if (method == kStoredValueMethod) {
        effect.addCustomer(customer, QStringLiteral("KH_zhye"), -unpaid);
    } else if (method == kTicketMethod) {
        // Example: TotalNum 5 and SP 3 take 3 off KH_WSSP and add 2 to KH_QP.
        const double tickets = whole(order.toDouble(u"SP", 0));
        effect.addCustomer(customer, QStringLiteral("KH_WSSP"), -tickets);
        effect.addCustomer(customer, QStringLiteral("KH_QP"), quantity - tickets);
    } else {
        effect.addCustomer(customer, QStringLiteral("KH_QK"), unpaid);
    }
    return effect;
}

db::Status applyChange(db::Database& conn, const OrderEffect& change)
{
    // The moves of one row, by column.
    using Owner = OrderEffect::Owner;
    // The moves are grouped by table row, so each row gets one SELECT and one update.
    QMap<std::pair<Owner, qint64>, QList<std::pair<QString, double>>> rows;
    for (auto it = change.m_amounts.constBegin(); it != change.m_amounts.constEnd(); ++it) {
        if (!isZero(it.value()))
            rows[{std::get<0>(it.key()), std::get<1>(it.key())}].append({std::get<2>(it.key()), it.value()});
    }
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
        const bool isProduct = it.key().first == Owner::Product;
        const QString table = isProduct ? QStringLiteral("product") : QStringLiteral("company");
        const QString keyColumn = isProduct ? QStringLiteral("id") : QStringLiteral("KH_ID");
        QStringList columns;
        for (const auto& [column, amount] : it.value())
            columns.append(column);
        db::Result<std::optional<db::Row>> now =
            conn.queryOne(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(columns.join(QStringLiteral(", ")), table, keyColumn),
                          {it.key().second});
        if (!now)
            return now.error();
        // A row that no longer exists is skipped without error.
        if (!now->has_value())
            continue;
        db::FieldValues fields;
        for (const auto& [column, amount] : it.value()) {
            // The new value is the value read plus the amount, written in the caller's
            // transaction.
            if (!(*now)->isNull(column))
                fields.append({column, (*now)->toDouble(column) + amount});
        }
        if (fields.isEmpty())
            continue;
        if (db::Status s = db::updateRowsWhole(conn, table, fields, keyColumn + QStringLiteral(" = ?"),
                                               {it.key().second});
            !s)
            return s;
    }
    return {};
}

db::Result<OrderEffect> settleOrder(db::Database& conn, qint64 orderId, double pointsRate,
                                    const OrderEffect& before)
{
    db::Result<OrderEffect> after = orderEffect(conn, orderId, pointsRate);
    if (!after)
        return after.error();
    const OrderEffect change = *after - before;
    if (db::Status s = applyChange(conn, change); !s)
        return s.error();
    // The moved amounts are returned so that a caller can test them, for example with
    // movesCustomer.
    return change;
}

} // namespace orders
