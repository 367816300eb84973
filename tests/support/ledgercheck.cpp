/*
 * Recomputes the balance columns of the company, product and GYS tables from the transaction
 * tables and reports each cell where the stored value disagrees. open snapshots every listed
 * column as its opening value and must run first, because differences checks only keys it
 * snapshotted. depositTaken and keepShareOf add adjustments into m_carried. differences re-sums
 * everything through sums and compares each stored cell with opening plus carried plus summed.
 * sums is the single reader of Sales, SalesMX, charge, XJMX, Jhd and JhMX; keepShareOf calls it
 * for one order, so that order's share survives the order's deletion.
 */
#include "ledgercheck.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace ledgercheck {

namespace {

// These lists drive both open and differences, so a column added here is snapshotted and compared
// alike.
const char* const kCustomerColumns[] = {"KH_ZSL", "KH_ZJE", "KH_QK", "KH_zhye", "KH_WSSP", "KH_QP", "KH_QT"};
const char* const kProductColumns[] = {"kcl", "KPS"};
const char* const kSupplierColumns[] = {"GYS_QT", "GYS_WFJE"};

// One checked table: its name, key column and balance columns, with count because columns is a raw
// array.
struct Balances {
    const char* table;
    const char* key;
    const char* const* columns;
    int count;
};
// Table, key and column names are pasted into SQL text by open and differences, so each must be a
// plain identifier.
const Balances kBalances[] = {
    {"company", "KH_ID", kCustomerColumns, int(std::size(kCustomerColumns))},
    {"product", "id", kProductColumns, int(std::size(kProductColumns))},
    {"GYS", "GYS_ID", kSupplierColumns, int(std::size(kSupplierColumns))},
};

// Whole units, a half to the even one (the default rounding of the FPU).
double whole(double v)
{
    return std::nearbyint(v);
}

// A NULL cell counts as 0, so a missing amount adds nothing to a sum.
double num(const db::Row& row, const char16_t* column)
{
    return row.isNull(column) ? 0.0 : row.toDouble(column);
}

// Strips only ASCII spaces from both ends, unlike QString::trimmed, which also removes tabs and
// newlines; "  灶具 " becomes "灶具".
QString spacesTrimmed(QString s)
{
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Any query failure aborts the test process through qFatal, so callers never handle an error
// result.
QList<db::Row> rows(db::Database& conn, const QString& sql, const QVariantList& params = {})
{
    db::Result<QList<db::Row>> r = conn.query(sql, params);
    if (!r)
        qFatal("books: %s: %s", qPrintable(sql), qPrintable(r.error().message));
    return *r;
}

struct Product {
    qint64 id;
    QString name;
    bool returnable;
};

} // namespace

// Both maps are cleared, so calling open again discards every earlier depositTaken and keepShareOf
// adjustment.
void Books::open(db::Database& conn, double pointsRate)
{
    m_rate = pointsRate;
    m_opening.clear();
    m_carried.clear();
    for (const Balances& b : kBalances) {
        QStringList columns;
        for (int i = 0; i < b.count; ++i)
            columns.append(QString::fromLatin1(b.columns[i]));
        for (const db::Row& row : rows(conn, QStringLiteral("SELECT %1, %2 FROM %3")
                                                 .arg(QString::fromLatin1(b.key), columns.join(u','),
                                                      QString::fromLatin1(b.table)))) {
            for (const QString& c : columns)
                m_opening.insert({QString::fromLatin1(b.table), row.toInt(QString::fromLatin1(b.key)), c},
                                 row.value(c));
        }
    }
}

void Books::depositTaken(qint64 customer, double cylinders)
{
    // operator[] inserts 0 for a new key, so the first call leaves KH_QT at minus cylinders.
    m_carried[{QStringLiteral("company"), customer, QStringLiteral("KH_QT")}] -= cylinders;
}

void Books::keepShareOf(db::Database& conn, qint64 orderId)
{
    // With an order id, sums reads only that Sales row and its lines and returns before the
    // top-ups, journal and purchases, so only the order's own share is carried. The row must still
    // exist when this is called.
    const QMap<Key, double> share = sums(conn, orderId);
    for (auto it = share.constBegin(); it != share.constEnd(); ++it)
        m_carried[it.key()] += it.value();
}

// Builds a map of deltas keyed by (table, key, column); untouched keys are absent and read as 0
// through value(). SalesMX is always read whole, but with onlyOrder non-zero only that order's
// Sales row is summed.
QMap<Books::Key, double> Books::sums(db::Database& conn, qint64 onlyOrder) const
{
    QMap<Key, double> out;
    auto add = [&out](const char* table, qint64 key, const char* column, double amount) {
        out[{QString::fromLatin1(table), key, QString::fromLatin1(column)}] += amount;
    };

    QList<Product> products;
    for (const db::Row& p : rows(conn, QStringLiteral("SELECT id, product, isHP FROM product ORDER BY id")))
        products.append({p.toInt(u"id"), p.text(u"product"), p.text(u"isHP") == QLatin1String("1")});
    // Compares space-trimmed names case-insensitively, and the product with the lowest id wins
    // among equal names; a blank name never matches.
    auto lineProduct = [&products](const QString& name) -> std::optional<Product> {
        const QString wanted = spacesTrimmed(name);
        if (wanted.isEmpty())
            return std::nullopt;
        for (const Product& p : products) {
            if (spacesTrimmed(p.name).compare(wanted, Qt::CaseInsensitive) == 0)
                return p;
        }
        return std::nullopt;
    };
    // The first card of each customer number.
    QHash<QString, qint64> owner;
    // Rows come in descending KH_ID order and later inserts overwrite earlier ones, so the lowest
    // KH_ID keeps a repeated number. Numbers are lowered, so the match ignores case.
    for (const db::Row& c : rows(conn, QStringLiteral("SELECT KH_ID, KH_NO FROM company ORDER BY KH_ID DESC")))
        owner.insert(c.text(u"KH_NO").toLower(), c.toInt(u"KH_ID"));
    // A NULL KH_NO or an unknown number yields no customer: customer balances are skipped, while
    // stock movements are still counted.
    auto ownerOf = [&owner](const db::Row& r) -> std::optional<qint64> {
        if (r.isNull(u"KH_NO"))
            return std::nullopt;
        const auto it = owner.constFind(r.text(u"KH_NO").toLower());
        return it == owner.constEnd() ? std::nullopt : std::optional<qint64>(*it);
    };

    // Orders and their lines.
    QHash<QString, QList<db::Row>> linesOf;
    for (const db::Row& l : rows(conn, QStringLiteral("SELECT indexflag, productname, num, Hpnum, Hpname FROM SalesMX")))
        linesOf[l.text(u"indexflag")].append(l);
    const QString orderSelect = QStringLiteral(
        "SELECT Sal_ID, KH_NO, Odstate, totlemoney, receivemoney, TotalNum, SP, Sal_SKFS, indexflag FROM Sales");
    const QList<db::Row> orders = onlyOrder ? rows(conn, orderSelect + QStringLiteral(" WHERE Sal_ID = ?"), {onlyOrder})
                                            : rows(conn, orderSelect);
    for (const db::Row& o : orders) {
        const std::optional<qint64> customer = ownerOf(o);
        const double total = num(o, u"totlemoney");
        // Every order adds to KH_ZSL and KH_ZJE whatever its state; with a rate of 0.5 and a total
        // of 230, KH_ZJE grows by 115.
        const double quantity = whole(num(o, u"TotalNum"));
        if (customer) {
            add("company", *customer, "KH_ZSL", quantity);
            add("company", *customer, "KH_ZJE", m_rate * total);
        }
        // Only state 2 moves stock, returned empties and the payment balances; a NULL Odstate
        // reads as 0 and is skipped.
        if (o.toInt(u"Odstate", 0) != 2)
            continue;
        for (const db::Row& l : linesOf.value(o.text(u"indexflag"))) {
            const double n = num(l, u"num");
            // A zero-quantity line is skipped whole, including any Hpnum it carries.
            if (n == 0)
                continue;
            const double back = num(l, u"Hpnum");
            if (const std::optional<Product> goods = lineProduct(l.text(u"productname")))
                add("product", goods->id, "kcl", -n);
            // The empties' kind is Hpname when that is not blank, else the line's product. For a
            // line with num 3 and Hpnum 1 of a returnable kind, KPS grows by 1 and KH_QT by 2.
            const QString kindName = spacesTrimmed(l.text(u"Hpname")).isEmpty() ? l.text(u"productname")
                                                                                : l.text(u"Hpname");
            const std::optional<Product> kind = lineProduct(kindName);
            if (kind && kind->returnable) {
                add("product", kind->id, "KPS", back);
                if (customer)
                    add("company", *customer, "KH_QT", whole(n) - whole(back));
            }
        }
        if (!customer)
            continue;
        const QString method = o.text(u"Sal_SKFS");
        // unpaid is total minus receivemoney. With 200 and 50 it is 150: 储值 lowers KH_zhye by 150,
        // any other method except 气票 raises KH_QK by 150, and 气票 instead moves KH_WSSP and KH_QP
        // by the rounded SP.
        const double unpaid = total - num(o, u"receivemoney");
        if (method == QStringLiteral("储值")) {
            add("company", *customer, "KH_zhye", -unpaid);
        } else if (method == QStringLiteral("气票")) {
            const double tickets = whole(num(o, u"SP"));
            add("company", *customer, "KH_WSSP", -tickets);
            add("company", *customer, "KH_QP", quantity - tickets);
        } else {
            add("company", *customer, "KH_QK", unpaid);
        }
    }
    // A single order contributes nothing from the other tables.
    if (onlyOrder)
        return out;

    // Ticket top-ups.
    for (const db::Row& t : rows(conn, QStringLiteral("SELECT companyid, TotalNum, chr_JE, chr_SkJE FROM charge"))) {
        // Top-ups name the customer by companyid used directly as KH_ID, not through KH_NO; a NULL
        // companyid is skipped.
        if (t.isNull(u"companyid"))
            continue;
        add("company", t.toInt(u"companyid"), "KH_WSSP", whole(num(t, u"TotalNum")));
        add("company", t.toInt(u"companyid"), "KH_QK", num(t, u"chr_JE") - num(t, u"chr_SkJE"));
    }

    // The cash journal.
    const QHash<QString, double> arrearsSign = {{QStringLiteral("收月结款"), -1}, {QStringLiteral("收气票款"), -1},
                                                {QStringLiteral("收其它款"), -1}, {QStringLiteral("付其它款"), 1}};
    // An item missing from arrearsSign multiplies by 0 and leaves KH_QK alone.
    for (const db::Row& j : rows(conn, QStringLiteral("SELECT KH_NO, XJitemName, XJJE, XJTT, XJTTSL FROM XJMX"))) {
        const double amount = num(j, u"XJJE");
        const double count = num(j, u"XJTTSL");
        if (const std::optional<qint64> customer = ownerOf(j)) {
            add("company", *customer, "KH_QK", arrearsSign.value(j.text(u"XJitemName"), 0) * amount);
            // A counted entry with no money returns cylinders and lowers KH_QT. KPS rises for
            // every returnable product whose name equals XJTT exactly, case and spaces included,
            // even when no customer is found.
            if (count > 0 && amount == 0)
                add("company", *customer, "KH_QT", -count);
        }
        if (count > 0) {
            for (const Product& p : products) {
                if (p.returnable && p.name == j.text(u"XJTT") && !p.name.isEmpty())
                    add("product", p.id, "KPS", count);
            }
        }
    }

    // Purchases.
    QHash<QString, qint64> supplierNamed;
    QHash<qint64, QString> supplierMethod;
    // Names are lowered and ids read in descending order, so the lowest GYS_ID keeps a repeated
    // supplier name.
    for (const db::Row& s : rows(conn, QStringLiteral("SELECT GYS_ID, GYS_MC, GYS_FKFS FROM GYS ORDER BY GYS_ID DESC"))) {
        supplierNamed.insert(s.text(u"GYS_MC").toLower(), s.toInt(u"GYS_ID"));
        supplierMethod.insert(s.toInt(u"GYS_ID"), s.text(u"GYS_FKFS"));
    }
    QHash<QString, QList<db::Row>> purchaseLines;
    for (const db::Row& l : rows(conn, QStringLiteral("SELECT indexflag, productname, num, Hpnum FROM JhMX")))
        purchaseLines[l.text(u"indexflag")].append(l);
    for (const db::Row& h : rows(conn, QStringLiteral("SELECT GYS_MC, JHD_JE, JHD_SKJE, JHD_HP, indexflag FROM Jhd"))) {
        double returnable = 0;
        // Each product whose untrimmed name matches case-insensitively gets the line's num on kcl.
        // Returnable ones also lose Hpnum on KPS and add num to returnable, so equal names count
        // more than once.
        for (const db::Row& l : purchaseLines.value(h.text(u"indexflag"))) {
            if (l.isNull(u"num"))
                continue;
            for (const Product& p : products) {
                if (p.name.compare(l.text(u"productname"), Qt::CaseInsensitive) != 0)
                    continue;
                add("product", p.id, "kcl", num(l, u"num"));
                if (p.returnable) {
                    add("product", p.id, "KPS", -num(l, u"Hpnum"));
                    returnable += num(l, u"num");
                }
            }
        }
        const auto supplier = supplierNamed.constFind(h.text(u"GYS_MC").toLower());
        // A header whose supplier is unknown still counts its stock above, but adds nothing to
        // GYS.
        if (supplier == supplierNamed.constEnd())
            continue;
        // GYS_QT grows by returnable received minus the rounded JHD_HP; GYS_WFJE moves only for 现金
        // or 月结 suppliers with both amounts present.
        add("GYS", *supplier, "GYS_QT", returnable - whole(num(h, u"JHD_HP")));
        const QString method = supplierMethod.value(*supplier);
        if ((method == QStringLiteral("现金") || method == QStringLiteral("月结")) && !h.isNull(u"JHD_JE")
            && !h.isNull(u"JHD_SKJE"))
            add("GYS", *supplier, "GYS_WFJE", num(h, u"JHD_JE") - num(h, u"JHD_SKJE"));
    }
    return out;
}

QStringList Books::differences(db::Database& conn) const
{
    // Iterates the current rows, so a row deleted since open is not reported. The tolerance is
    // 1e-6 of max(1, |sum|): 1e-4 for a sum of 100, and 1e-6 for a sum of 0.5.
    const QMap<Key, double> summed = sums(conn, 0);
    QStringList out;
    for (const Balances& b : kBalances) {
        const QString table = QString::fromLatin1(b.table);
        QStringList columns;
        for (int i = 0; i < b.count; ++i)
            columns.append(QString::fromLatin1(b.columns[i]));
        for (const db::Row& row : rows(conn, QStringLiteral("SELECT %1, %2 FROM %3")
                                                 .arg(QString::fromLatin1(b.key), columns.join(u','), table))) {
            const qint64 key = row.toInt(QString::fromLatin1(b.key));
            for (const QString& c : columns) {
                const Key k{table, key, c};
                if (!m_opening.contains(k))
                    continue;  // a row made after the books were opened
                const QVariant opening = m_opening.value(k);
                const QVariant stored = row.value(c);
                QString expected;
                bool agrees;
                if (opening.isNull()) {
                    expected = QStringLiteral("empty");
                    agrees = stored.isNull();
                } else {
                    const double sum = opening.toDouble() + m_carried.value(k) + summed.value(k);
                    expected = QString::number(sum, 'g', 12);
                    agrees = !stored.isNull()
                             && std::abs(stored.toDouble() - sum) <= 1e-6 * std::max(1.0, std::abs(sum));
                }
                if (!agrees)
                    out.append(QStringLiteral("%1 %2 %3: %4 stored, %5 summed")
                                   .arg(table)
                                   .arg(key)
                                   .arg(c, stored.isNull() ? QStringLiteral("empty")
                                                           : QString::number(stored.toDouble(), 'g', 12),
                                        expected));
            }
        }
    }
    return out;
}

} // namespace ledgercheck
