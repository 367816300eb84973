/*
 * Keeps the customer cash journal: the item list, the customer-key and product lookups, the
 * journal query, and saveCashEntry. saveCashEntry checks the typed entry, then inside one
 * transaction inserts the XJMX row, updates the company card and returns empties to product stock.
 * The kItems table drives both the items the window offers and which balance an item moves and in
 * which direction. An entry whose item is not in kItems still writes its journal row but moves no
 * balance. Nothing is written when the date, amount or count fails to read.
 */
#include "tickets/cashjournal.h"

#include "db/dates.h"
#include "db/writer.h"

#include <cmath>

namespace tickets {

namespace {

// Which card balance an item moves: saveCashEntry maps Deposit to KH_YJ and Arrears to KH_QK.
enum class Balance { None, Deposit, Arrears };

struct CashItem {
    const char* name;
    Balance balance;
    int sign;  // how the amount moves the balance
};

// The order here is the order cashItems returns. The sign multiplies the amount: with an amount of
// 50, a +1 item adds 50 to its balance and a -1 item adds -50, so the first entry raises the
// deposit and the second lowers it.
const CashItem kItems[] = {
    {"收押金", Balance::Deposit, +1}, {"退押金", Balance::Deposit, -1}, {"收月结款", Balance::Arrears, -1},
    {"收气票款", Balance::Arrears, -1}, {"收其它款", Balance::Arrears, -1}, {"付其它款", Balance::Arrears, +1},
};

// Linear search by exact text; null for an empty or unlisted item, and saveCashEntry then skips
// the balance update.
const CashItem* itemNamed(const QString& name)
{
    for (const CashItem& item : kItems) {
        if (name == QString::fromUtf8(item.name))
            return &item;
    }
    return nullptr;
}

// Runs one statement of a save; false (with the error kept) when it failed.
bool run(db::Result<int> r, db::Error& error)
{
    // The error is overwritten only on failure, so a success leaves whatever it held before.
    if (!r)
        error = r.error();
    return r.ok();
}

} // namespace

QStringList cashItems()
{
    QStringList names;
    for (const CashItem& item : kItems)
        names.append(QString::fromUtf8(item.name));
    return names;
}

// This text is not among kItems, so itemNamed finds no entry for it.
QString topUpItem()
{
    return QStringLiteral("充气票款");
}

db::Result<std::optional<qint64>> customerKeyOf(db::Database& db, const QString& customerNo)
{
    // min picks the lowest key when several cards share the number; with no matching row it yields
    // SQL NULL, which is read below as no customer.
    const auto key = db.scalar(QStringLiteral("select min(KH_ID) from company where KH_NO = ?"), {customerNo});
    if (!key)
        return key.error();
    if (key->isNull())
        return std::optional<qint64>();
    return std::optional<qint64>(key->toLongLong());
}

db::Result<QStringList> productNames(db::Database& db)
{
    const auto rows = db.query(QStringLiteral("select product from product order by id"));
    if (!rows)
        return rows.error();
    QStringList names;
    for (const db::Row& row : *rows)
        names.append(row.text(u"product"));
    return names;
}

// The single placeholder takes the customer number.
QString journalSelect()
{
    // A date without its time of day shows as the date alone.
    return QStringLiteral(
        "select case when FSDate like '% 00:00:00' then substr(FSDate, 1, 10) else FSDate end as 发生时间,"
        "XJitemName as 费用项目,XJJE as 发生金额,XJTT as 收瓶,XJTTSL as 收瓶数量,XJBZ as 备注,XJCZZ as 操作者 "
        "from XJMX where KH_NO = ? order by FSDate desc");
}

Outcome saveCashEntry(db::Database& db, const CashEntry& entry, const QDate& today)
{
    // All three typed values are read before the transaction opens, so a refusal here leaves the
    // database untouched; the second text given to refused is a column name tied to the refusal.
    const std::optional<QDateTime> date = db::parseDateTime(entry.date);
    if (!date)
        return Outcome::refused(QStringLiteral("发生时间不是有效的日期"), QStringLiteral("FSDate"));
    const std::optional<double> amountRead = numberIn(entry.amount);
    if (!amountRead)
        return Outcome::refused(QStringLiteral("金额必须是数字"), QStringLiteral("KH_YJ"));
    const std::optional<double> countRead = numberIn(entry.count);
    // The count must be a whole number from 0 to 1e9: 2.5, -1 and 2e9 are refused, while 3 passes.
    // Every value that passes converts to qint64 exactly.
    if (!countRead || *countRead < 0 || *countRead != std::floor(*countRead) || *countRead > 1e9)
        return Outcome::refused(QStringLiteral("收瓶数量必须是不小于0的整数"), QStringLiteral("KH_YTSL"));
    const double amount = money(*amountRead);
    const qint64 count = qint64(*countRead);

    // From here on, every early return skips tx.commit(), so none of the writes below is
    // committed.
    db::Transaction tx(db);
    if (!tx.ok())
        return Outcome::failed(tx.status().error());
    const auto key = customerKeyOf(db, entry.customerNo);
    if (!key)
        return Outcome::failed(key.error());
    // The customer is looked up inside the transaction, and a missing card refuses the entry
    // before the journal row is written.
    if (!*key)
        return Outcome::refused(QStringLiteral("客户不存在，请刷新关闭"));

    const auto journal = db::insertRow(db, QStringLiteral("XJMX"),
                                       {{QStringLiteral("KH_NO"), entry.customerNo},
                                        {QStringLiteral("FSDate"), db::dateTimeText(*date)},
                                        {QStringLiteral("XJitemName"), entry.item},
                                        {QStringLiteral("XJJE"), amount},
                                        {QStringLiteral("XJTT"), entry.product},
                                        {QStringLiteral("XJTTSL"), count},
                                        {QStringLiteral("XJBZ"), entry.remark},
                                        {QStringLiteral("XJCZZ"), entry.operatorName}});
    if (!journal)
        return Outcome::failed(journal.error());
    // Columns the insert refused are joined with commas into one Refused error, and the save stops
    // before the card is touched.
    if (!journal->refused.isEmpty())
        return Outcome::failed(db::Error{db::Error::Refused, 0, journal->refused.join(QLatin1Char(','))});

    // The customer card, in one update. Balances move in place, so an empty
    // (null) balance stays empty.
    QStringList sets;
    // params must follow the placeholders of sets in order, with the customer key appended last
    // for the where clause.
    QVariantList params;
    db::Error error;
    // A count with a nonzero amount and a product tests both deposit slots. A count with a zero
    // amount lowers KH_QT by the count, whatever the product. A count with a nonzero amount but no
    // product changes neither. Example: count 3 and amount 0 give KH_QT = KH_QT - 3.
    if (count > 0 && amount != 0 && !entry.product.isEmpty()) {
        // Cylinders bought back against their deposit: each deposit slot
        // holding that product gives them back, both when both hold it.
        sets.append(QStringLiteral("KH_YTSL = case when KH_YT = ? collate binary then KH_YTSL - ? else KH_YTSL end"));
        sets.append(QStringLiteral("KH_YTSL2 = case when KH_YT2 = ? collate binary then KH_YTSL2 - ? else KH_YTSL2 end"));
        // Product and count are bound once per slot, matching the two pairs of placeholders above.
        params << entry.product << count << entry.product << count;
    } else if (count > 0 && amount == 0) {
        sets.append(QStringLiteral("KH_QT = KH_QT - ?"));
        params << count;
    }
    // Closing sets KH_XH to -1 and stamps KH_XHRQ with the caller's today, not with the entry's
    // date.
    if (entry.closeAccount) {
        sets.append(QStringLiteral("KH_XH = -1"));
        sets.append(QStringLiteral("KH_XHRQ = ?"));
        params << db::dateText(today);
    }
    // Example: 退押金 with amount 50 binds -50, giving KH_YJ = round(KH_YJ + -50, 4); 付其它款 with
    // amount 50 binds +50 on KH_QK.
    if (const CashItem* item = itemNamed(entry.item)) {
        const QString column = item->balance == Balance::Deposit ? QStringLiteral("KH_YJ") : QStringLiteral("KH_QK");
        sets.append(column + QStringLiteral(" = round(") + column + QStringLiteral(" + ?, 4)"));
        params << amount * item->sign;
    }
    // No update runs when nothing applies, for example a count of 0, no close and an item outside
    // kItems.
    if (!sets.isEmpty()) {
        params << **key;
        if (!run(db.exec(QStringLiteral("update company set ") + sets.join(QStringLiteral(", "))
                             + QStringLiteral(" where KH_ID = ?"),
                         params),
                 error))
            return Outcome::failed(error);
    }
    // Empties of a returnable product go back into stock, whatever the item.
    if (count > 0 && !entry.product.isEmpty()
        && !run(db.exec(QStringLiteral("update product set KPS = KPS + ? where product = ? collate binary and isHP = '1'"),
                        {count, entry.product}),
                error))
        return Outcome::failed(error);

    // Only here do the journal row and both updates become permanent together.
    if (const db::Status committed = tx.commit(); !committed)
        return Outcome::failed(committed.error());
    return Outcome::ok();
}

} // namespace tickets
