/*
 * Works out a purchase's line list, amounts and returned empties from the window's texts, checks a
 * purchase and stores it. savePurchase runs checkPurchase, then, inside one transaction, draws a
 * free indexflag and inserts the Jhd header. It then inserts each listed line into JhMX, and
 * moveStock adds that line's quantity to its products. Last, moveSupplier moves the supplier's
 * figures using the quantities that StockMove has gathered across the lines. lineListLength
 * decides which lines count, so the amounts, the empties sum, the checks and the save all see the
 * same lines.
 */
#include "goods/purchases.h"

#include "db/dates.h"
#include "db/writer.h"
#include "platform/numtext.h"

#include <QHash>
#include <optional>

namespace goods {

namespace {

// Every figure from the window is trimmed before parsing, so " 12 " counts as 12.
std::optional<double> number(const QString& text)
{
    return platform::parseNumber(text.trimmed());
}

// The figure of a supplier or product row; no value counts as 0.
double figure(const db::Row& row, QStringView column)
{
    return row.toDouble(column, 0);
}

// Tries a few draws; a key still taken after them means the draw is broken.
constexpr int kIndexflagDraws = 50;

// A flag counts as taken when either the header table or the line table holds it. The UNION ALL
// with LIMIT 1 returns a row as soon as one table matches, and an invalid QVariant means neither
// does.
db::Result<QString> freeIndexflag(db::Database& conn, const QDateTime& moment, const FiveDigitDraw& draw)
{
    for (int i = 0; i < kIndexflagDraws; ++i) {
        const QString flag = indexflag(moment, draw ? draw() : drawFiveDigits());
        db::Result<QVariant> taken = conn.scalar(
            QStringLiteral("SELECT 1 FROM Jhd WHERE indexflag = ? UNION ALL SELECT 1 FROM JhMX WHERE indexflag = ? LIMIT 1"),
            {flag, flag});
        if (!taken)
            return taken.error();
        if (!taken->isValid())
            return flag;
    }
    // After 50 taken flags the save is refused with this message instead of drawing forever.
    return db::Error{db::Error::Refused, 0, QStringLiteral("无法生成唯一的进货单标识")};
}

// The empty line 0 of a purchase without goods: nothing in it to store.
bool isBlank(const PurchaseLine& line)
{
    // Only name, price and quantity decide blankness; checkPurchase skips the amount check for
    // such a line.
    return line.product.trimmed().isEmpty() && line.price.trimmed().isEmpty() && line.num.trimmed().isEmpty();
}

// The boxes of the window by the columns they are stored in.
QString boxOf(const QString& column)
{
    static const QHash<QString, QString> boxes = {
        {QStringLiteral("JHD_NO"), QStringLiteral("NO")},         {QStringLiteral("GYS_MC"), QStringLiteral("供应商")},
        {QStringLiteral("JHD_DATE"), QStringLiteral("日 期")},    {QStringLiteral("JHD_JE"), QStringLiteral("总金额")},
        {QStringLiteral("JHD_SKJE"), QStringLiteral("付款金额")}, {QStringLiteral("JHD_BZ"), QStringLiteral("备 注")},
        {QStringLiteral("JHD_HP"), QStringLiteral("回 瓶")},      {QStringLiteral("productname"), QStringLiteral("商品名称")},
        {QStringLiteral("price"), QStringLiteral("单价")},        {QStringLiteral("num"), QStringLiteral("数量")},
        {QStringLiteral("unitprice"), QStringLiteral("小计")},    {QStringLiteral("Hpnum"), QStringLiteral("回瓶数")},
    };
    // A column without a box maps to itself, so the refusal message still names something.
    return boxes.value(column, column);
}

// Sums carried from the line loop to the supplier update. The returnable part grows once for each
// returnable product row of a line's name.
struct StockMove {
    double totalQuantity = 0;
    double returnableQuantity = 0;
};

// Adds a line's quantity to every product of its name and takes its
// returned empties out of the empties of the returnable ones.
db::Status moveStock(db::Database& conn, const PurchaseLine& line, StockMove& move)
{
    const std::optional<double> quantity = number(line.num);
    if (!quantity)
        return {};
    move.totalQuantity += *quantity;
    db::Result<QList<db::Row>> products =
        conn.query(QStringLiteral("SELECT id, kcl, KPS, isHP FROM product WHERE product = ? ORDER BY id"), {line.product});
    if (!products)
        return products.error();
    const std::optional<double> returned = number(line.returned);
    for (const db::Row& p : *products) {
        // The figure is read and written back whole; with kcl 10 and quantity 5 it becomes 15, and
        // a kcl with no value becomes 5.
        db::FieldValues fields = {{QStringLiteral("kcl"), figure(p, u"kcl") + *quantity}};
        // Only an isHP text of exactly "1" counts as returnable, the value addProduct writes.
        if (p.text(u"isHP") == QLatin1String("1")) {
            if (returned)
                fields.append({QStringLiteral("KPS"), figure(p, u"KPS") - *returned});
            move.returnableQuantity += *quantity;
        }
        if (db::Status s = db::updateRowsWhole(conn, QStringLiteral("product"), fields, QStringLiteral("id = ?"), {p.toInt(u"id")}); !s)
            return s;
    }
    return {};
}

db::Status moveSupplier(db::Database& conn, const Purchase& purchase, const StockMove& move, double returnedHeader)
{
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT GYS_ID, GYS_FKFS, GYS_QT, GYS_WFJE, GYS_ZJE, GYS_ZSL FROM GYS WHERE GYS_MC = ? "
                       "ORDER BY GYS_ID LIMIT 1"),
        {purchase.supplier});
    if (!found)
        return found.error();
    // A missing supplier is no error: the stock moves stand and the save goes on to commit.
    if (!found->has_value())
        return {};  // the supplier has gone meanwhile; the purchase still stands
    const db::Row& s = **found;
    const std::optional<double> total = number(purchase.total);
    const std::optional<double> paid = number(purchase.paid);
    db::FieldValues fields = {
        {QStringLiteral("GYS_QT"), figure(s, u"GYS_QT") + move.returnableQuantity - platform::roundHalfEven(returnedHeader, 0)},
        {QStringLiteral("GYS_ZSL"), figure(s, u"GYS_ZSL") + move.totalQuantity},
    };
    const QString method = s.text(u"GYS_FKFS");
    // checkPurchase already parsed total and paid, so both are present here. The unpaid amount
    // moves only for these two methods; total 150 and paid 100 raise a GYS_WFJE of 20 to 70.
    if (total && paid && (method == QStringLiteral("现金") || method == QStringLiteral("月结")))
        fields.append({QStringLiteral("GYS_WFJE"), figure(s, u"GYS_WFJE") + platform::roundHalfEven(*total, 4)
                                                      - platform::roundHalfEven(*paid, 4)});
    if (total)
        fields.append({QStringLiteral("GYS_ZJE"), figure(s, u"GYS_ZJE") + platform::roundHalfEven(*total, 4)});
    return db::updateRowsWhole(conn, QStringLiteral("GYS"), fields, QStringLiteral("GYS_ID = ?"), {s.toInt(u"GYS_ID")});
}

} // namespace

QString purchaseNumber(const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    return QStringLiteral("JH") + QString::number(d.year()).right(2) + QString::number(d.month())
           + QString::number(d.day()) + QString::number(t.hour()) + QString::number(t.minute())
           + QString::number(t.second());
}

int lineListLength(const QList<PurchaseLine>& lines)
{
    if (lines.isEmpty())
        return 0;
    int n = 1;
    while (n < lines.size() && number(lines[n].num))
        ++n;
    return n;
}

PurchaseAmounts purchaseAmounts(const QList<PurchaseLine>& lines)
{
    PurchaseAmounts out;
    double total = 0;
    double quantity = 0;
    const int listed = lineListLength(lines);
    for (int i = 0; i < listed; ++i) {
        const std::optional<double> price = number(lines[i].price);
        const std::optional<double> count = number(lines[i].num);
        // Price 2.5 and quantity 3 show 7.5. The total sums the unrounded products, so it need not
        // equal the sum of the rounded line amounts.
        if (price && count) {
            out.lineAmounts.append(platform::numText(platform::roundHalfEven(*price * *count, 3)));
            total += *price * *count;
        } else {
            // Such a line adds nothing to the total, but its quantity still counts when it is a
            // number.
            out.lineAmounts.append(QStringLiteral("Err"));
        }
        if (count)
            quantity += *count;
    }
    out.total = platform::numText(platform::roundHalfEven(total, 3));
    // The quantity sum is shown unrounded.
    out.quantity = platform::numText(quantity);
    return out;
}

QString returnedEmptiesSum(const QList<PurchaseLine>& lines)
{
    double sum = 0;
    const int listed = lineListLength(lines);
    for (int i = 0; i < listed; ++i) {
        if (const std::optional<double> returned = number(lines[i].returned))
            sum += *returned;
    }
    return platform::numText(sum);
}

PurchaseRefusal checkPurchase(const Purchase& purchase)
{
    if (purchase.supplier.trimmed().isEmpty())
        return {PurchaseOutcome::NoSupplier, QStringLiteral("供应商不能为空")};
    // HT is parsed as typed, without the trimming that number() applies to the other figures.
    if (!platform::parseNumber(purchase.returned))
        return {PurchaseOutcome::BadReturned, QStringLiteral("回瓶数非法")};
    // A purchase the reports cannot find, or whose money is not what the
    // boxes show, is not stored.
    if (!db::parseDay(purchase.date))
        return {PurchaseOutcome::Refused, QStringLiteral("日期非法")};
    if (!number(purchase.total))
        return {PurchaseOutcome::Refused, QStringLiteral("总金额非法")};
    if (!number(purchase.paid))
        return {PurchaseOutcome::Refused, QStringLiteral("付款金额非法")};
    const int listed = lineListLength(purchase.lines);
    for (int i = 0; i < listed; ++i) {
        // Line numbers in the message count from 1; a blank line needs no amount.
        if (!isBlank(purchase.lines[i]) && !number(purchase.lines[i].amount))
            return {PurchaseOutcome::Refused, QStringLiteral("第%1行小计非法").arg(i + 1)};
    }
    return {};
}

PurchaseResult savePurchase(db::Database& conn, const Purchase& purchase, const QDateTime& moment,
                            const FiveDigitDraw& draw)
{
    PurchaseResult result;
    const PurchaseRefusal check = checkPurchase(purchase);
    result.outcome = check.outcome;
    result.refusal = check.message;
    if (result.outcome != PurchaseOutcome::Saved)
        return result;
    // checkPurchase has already parsed HT, so the value is present.
    const double returnedHeader = *platform::parseNumber(purchase.returned);

    // Marks the result Failed with the error and returns it, so each database failure below is one
    // line.
    auto fail = [&result](const db::Error& error) {
        result.outcome = PurchaseOutcome::Failed;
        result.error = error;
        return result;
    };

    db::Transaction tx(conn);
    if (!tx.ok())
        return fail(tx.status().error());
    // The flag is drawn inside the transaction, so the check for a taken flag and the inserts that
    // use it share it.
    db::Result<QString> flag = freeIndexflag(conn, moment, draw);
    if (!flag)
        return fail(flag.error());
    result.indexflag = *flag;

    db::Result<db::WriteResult> header = db::insertRow(conn, QStringLiteral("Jhd"),
                                                       {
                                                           {QStringLiteral("JHD_NO"), purchase.number},
                                                           {QStringLiteral("GYS_MC"), purchase.supplier},
                                                           {QStringLiteral("JHD_DATE"), purchase.date},
                                                           {QStringLiteral("JHD_JE"), purchase.total},
                                                           {QStringLiteral("JHD_SKJE"), purchase.paid},
                                                           {QStringLiteral("indexflag"), *flag},
                                                           {QStringLiteral("JHD_BZ"), purchase.remark},
                                                           {QStringLiteral("JHD_HP"), purchase.returned},
                                                       });
    if (!header)
        return fail(header.error());
    // Refused header columns are turned into box names for the operator's message.
    QStringList refused;
    for (const QString& column : header->refused)
        refused.append(boxOf(column));

    StockMove move;
    const int listed = lineListLength(purchase.lines);
    for (int i = 0; i < listed; ++i) {
        const PurchaseLine& line = purchase.lines[i];
        db::Result<db::WriteResult> written = db::insertRow(conn, QStringLiteral("JhMX"),
                                                            {
                                                                {QStringLiteral("productname"), line.product},
                                                                {QStringLiteral("GYS_ID"), purchase.supplier},
                                                                {QStringLiteral("price"), db::blankAsNull(line.price)},
                                                                {QStringLiteral("num"), db::blankAsNull(line.num)},
                                                                {QStringLiteral("unitprice"), db::blankAsNull(line.amount)},
                                                                {QStringLiteral("Hpnum"), db::blankAsNull(line.returned)},
                                                                {QStringLiteral("JH_DATE"), purchase.date},
                                                                {QStringLiteral("indexflag"), *flag},
                                                            });
        if (!written)
            return fail(written.error());
        for (const QString& column : written->refused)
            refused.append(QStringLiteral("第%1行").arg(i + 1) + boxOf(column));
        // Stock moves right after each line's insert, adding to the StockMove totals that
        // moveSupplier needs.
        if (db::Status s = moveStock(conn, line, move); !s)
            return fail(s.error());
    }
    // A value left out would store another purchase than the window shows.
    if (!refused.isEmpty()) {
        // The save returns without committing, so none of the header, the lines or the stock moves
        // are committed.
        result.outcome = PurchaseOutcome::Refused;
        result.refusal = QStringLiteral("以下内容无法保存：") + refused.join(QStringLiteral("、"));
        return result;
    }
    // The supplier is moved only after every line, since it needs the full StockMove totals.
    if (db::Status s = moveSupplier(conn, purchase, move, returnedHeader); !s)
        return fail(s.error());
    if (db::Status s = tx.commit(); !s)
        return fail(s.error());
    result.outcome = PurchaseOutcome::Saved;
    return result;
}

} // namespace goods
