/*
 * Carries out the batch price change: it fills the product chooser, then checks rights, product
 * and amount before opening one transaction. Every customer of the type is read. Each of its three
 * brand slots whose brand matches gets its price plus the step written back, and any failure
 * returns before the commit. Money is carried as whole ten-thousandths in qint64, so the step is
 * added without floating-point drift.
 */
#include "customers/pricechange.h"

#include "app/module1.h"
#include "db/writer.h"
#include "platform/numtext.h"

#include <cmath>

namespace customers {

namespace {

// Money keeps four decimal places; sums are made on whole ten-thousandths.
constexpr double kMoneyScale = 10000.0;
// The largest amount of money the columns hold.
constexpr double kMoneyLimit = 922337203685477.0;

std::optional<qint64> asMoney(double value)
{
    // Rejects NaN, infinities and amounts beyond kMoneyLimit, then rounds to the nearest
    // ten-thousandth: 12.34567 gives 123457.
    if (!std::isfinite(value) || std::fabs(value) > kMoneyLimit)
        return std::nullopt;
    return std::llround(value * kMoneyScale);
}

// A stored price read as money: no value and a text that is no number give
// none; an empty text reads 0.
std::optional<qint64> storedMoney(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text.trimmed().isEmpty())
            return 0;
        const std::optional<double> n = platform::parseNumber(text);
        return n ? asMoney(*n) : std::nullopt;
    }
    bool ok = false;
    const double n = stored.toDouble(&ok);
    return ok ? asMoney(n) : std::nullopt;
}

PriceChangeResult outcome(PriceChangeOutcome o, const QString& error = QString())
{
    PriceChangeResult r;
    r.outcome = o;
    r.error = error;
    return r;
}

} // namespace

QStringList priceChangeProducts(db::Database& db)
{
    QStringList names;
    // A failing query gives an empty list rather than an error.
    if (const auto rows = db.query(QStringLiteral("select product from product order by rowid"))) {
        for (const db::Row& row : *rows)
            names.append(row.text(u"product"));
    }
    return names;
}

PriceChangeResult changePrices(db::Database& db, const QString& rights, const QString& type, const QString& product,
                               const QString& amount)
{
    // The checks run in order: rights, then product, then amount, each before the database is
    // touched.
    if (!app::IsAdministrator(rights))
        return outcome(PriceChangeOutcome::NoRight);
    const QString wanted = product.trimmed();
    if (wanted.isEmpty())
        return outcome(PriceChangeOutcome::EmptyProduct);
    const std::optional<double> typed = platform::parseNumber(amount);
    // An amount that parses but goes beyond kMoneyLimit is also BadAmount.
    const std::optional<qint64> step = typed ? asMoney(*typed) : std::nullopt;
    if (!step)
        return outcome(PriceChangeOutcome::BadAmount);

    db::Transaction tx(db);
    if (!tx.ok())
        return outcome(PriceChangeOutcome::Failed, tx.status().error().message);
    const auto rows = db.query(QStringLiteral("select KH_ID,KH_PP1,KH_PP1DJ,KH_PP2,KH_PP2DJ,KH_PP3,KH_PP3DJ "
                                              "from company where KH_type = ?"),
                               {type});
    if (!rows)
        return outcome(PriceChangeOutcome::Failed, rows.error().message);
    PriceChangeResult result;
    // customers counts every customer of the type, whether any of its prices changed or not.
    result.customers = int(rows->size());
    for (const db::Row& row : *rows) {
        db::FieldValues prices;
        for (int slot = 1; slot <= 3; ++slot) {
            const QString brand = QStringLiteral("KH_PP%1").arg(slot);
            const QString price = brand + QStringLiteral("DJ");
            // A null brand, or one that differs after trimming, is skipped; the match is
            // case-sensitive.
            if (row.isNull(brand) || row.text(brand).trimmed() != wanted)
                continue;
            const std::optional<qint64> stored = storedMoney(row.value(price));
            // A price with no value or one that is not a number leaves that slot unchanged.
            if (!stored)
                continue;
            // Example: a stored 3.5 (35000) plus a step of 0.25 (2500) gives 37500, written as
            // 3.75.
            prices.append({price, double(*stored + *step) / kMoneyScale});
        }
        // A customer with no matching, priced slot gets no update.
        if (prices.isEmpty())
            continue;
        const auto written = db::updateRows(db, QStringLiteral("company"), prices, QStringLiteral("KH_ID = ?"),
                                            {row.value(u"KH_ID")});
        if (!written)
            return outcome(PriceChangeOutcome::Failed, written.error().message);
        // A refused price column fails the whole change before the commit.
        if (!written->refused.isEmpty())
            return outcome(PriceChangeOutcome::Failed, written->refused.join(QStringLiteral(", ")));
        // prices counts slots, so one customer can add up to 3.
        result.prices += int(prices.size());
    }
    const db::Status committed = tx.commit();
    if (!committed)
        return outcome(PriceChangeOutcome::Failed, committed.error().message);
    result.outcome = PriceChangeOutcome::Changed;
    return result;
}

} // namespace customers
