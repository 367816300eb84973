/*
 * Checks, stores, corrects and deletes gas-ticket top-ups, keeping each customer's ticket balance
 * (KH_WSSP) and arrears (KH_QK) in step with the charge rows. Each public save opens its
 * transaction first, runs check() inside it, then moves balances and writes rows. Any refusal or
 * failure returns before the commit. storedShare reads what a stored row had moved, so a
 * correction or a deletion can move exactly that back. amountText and totalText serve the window's
 * live figures and touch no database.
 */
#include "tickets/topups.h"

#include "db/dates.h"
#include "db/writer.h"
#include "platform/numtext.h"
#include "tickets/cashjournal.h"

#include <cmath>

namespace tickets {

namespace {

// What the checks read from the boxes.
struct Checked {
    // Whole tickets only, at most 1e9 in size.
    qint64 total = 0;
    double bought = 0;
    double free = 0;
    double amount = 0;
    double received = 0;
    qint64 customerId = 0;
    // This is read from the customer's row, not from the KH_NO box; it keys the journal row.
    QString customerNo;
};

// What a stored top-up moved on its customer.
struct Share {
    std::optional<qint64> customerId;
    qint64 tickets = 0;
    // The amount less the amount received, as stored.
    double unpaid = 0;
};

Outcome ticketNumberRefused(const QString& box)
{
    // The title is set apart from the message so that tellIfNotDone shows this refusal as an error
    // under its own title.
    Outcome refused = Outcome::refused(QStringLiteral("气票号必须是数字，请去掉气票号前的0或字母，直接填数字"), box);
    refused.title = QStringLiteral("气票输入");
    return refused;
}

// The checks of a save in their order; on success `out` holds the values.
// The customer is read inside the caller's transaction.
Outcome check(db::Database& db, const TopUpTexts& t, Checked& out)
{
    if (t.customerName.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("没指定客户"), QStringLiteral("KH_KH"));
    if (t.product.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("没指定产品"), QStringLiteral("KH_PP"));
    // Tickets are counted whole: the balance holds whole tickets.
    const std::optional<double> total = numberIn(t.total);
    // A fraction or a size over 1e9 is refused. 12.5 fails the floor test, while infinity passes
    // that test and then fails the size limit.
    if (!total || *total != std::floor(*total) || std::abs(*total) > 1e9)
        return Outcome::refused(QStringLiteral("数量非法"), QStringLiteral("KH_NUM"));
    // The ticket ends only have to read as numbers; chargeFields stores them as typed.
    if (!numberIn(t.firstTicket))
        return ticketNumberRefused(QStringLiteral("Text3"));
    if (!numberIn(t.lastTicket))
        return ticketNumberRefused(QStringLiteral("Text5"));
    struct Figure {
        const QString* text;
        double* value;
        const char* message;
        const char* box;
    };
    const Figure figures[] = {
        {&t.bought, &out.bought, "充票数必须是数字", "Text1"},
        {&t.free, &out.free, "送票数必须是数字", "Text4"},
        {&t.amount, &out.amount, "金额必须是数字", "KH_JE"},
        {&t.received, &out.received, "收款金额必须是数字", "Text2"},
    };
    // The loop stops at the first figure that does not read, in box order. Each figure that reads
    // is rounded to four decimals before it is stored in out.
    for (const Figure& f : figures) {
        const std::optional<double> n = numberIn(*f.text);
        if (!n)
            return Outcome::refused(QString::fromUtf8(f.message), QString::fromLatin1(f.box));
        *f.value = money(*n);
    }
    // The conversion is exact because the total was checked to be whole and within 1e9.
    out.total = qint64(*total);

    const QString notFound = QStringLiteral("找不到客户记录");
    bool isKey = false;
    // The hidden key box must hold an integer. When it does not, or when no customer row matches,
    // the refusal names no box.
    const qint64 id = t.customerId.trimmed().toLongLong(&isKey);
    if (!isKey)
        return Outcome::refused(notFound);
    const auto customer = db.queryOne(QStringLiteral("select KH_NO, KH_SKFS from company where KH_ID = ?"), {id});
    if (!customer)
        return Outcome::failed(customer.error());
    if (!*customer)
        return Outcome::refused(notFound);
    // Only customers whose payment method is the ticket one may top up; a customer found with any
    // other method is refused.
    if ((*customer)->text(u"KH_SKFS") != ticketPaymentMethod())
        return Outcome::refused(QStringLiteral("该客户的收款方式不是气票，不能订气"));
    out.customerId = id;
    out.customerNo = (*customer)->text(u"KH_NO");
    return Outcome::ok();
}

// Moves a customer's ticket balance and arrears; an empty balance counts
// as 0.
db::Status moveBalances(db::Database& db, qint64 customerId, qint64 tickets, double unpaid)
{
    // Both sums are done in one update on the row's current values, not on values read earlier;
    // the arrears are also rounded to four places there.
    const auto r = db.exec(QStringLiteral("update company set KH_WSSP = coalesce(KH_WSSP, 0) + ?, "
                                          "KH_QK = round(coalesce(KH_QK, 0) + ?, 4) where KH_ID = ?"),
                           {tickets, money(unpaid), customerId});
    return r.status();
}

db::Result<std::optional<Share>> storedShare(db::Database& db, qint64 id)
{
    const auto row =
        db.queryOne(QStringLiteral("select companyid, TotalNum, chr_JE, chr_SkJE from charge where ID = ?"), {id});
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<Share>();
    const db::Row& r = **row;
    Share share;
    if (!r.isNull(u"companyid"))
        share.customerId = r.toInt(u"companyid");
    // A value the top-up could not store counts as 0.
    share.tickets = qint64(platform::roundHalfEven(r.toDouble(u"TotalNum")));
    // For example, an amount of 300 with 200 received leaves 100 unpaid.
    share.unpaid = r.toDouble(u"chr_JE") - r.toDouble(u"chr_SkJE");
    return std::optional<Share>(share);
}

// The columns a top-up and a correction write from the boxes.
db::FieldValues chargeFields(const TopUpTexts& t, const Checked& c)
{
    return {{QStringLiteral("companyid"), c.customerId},     {QStringLiteral("chr_product"), t.product},
            {QStringLiteral("Chr_times"), c.bought},         {QStringLiteral("Chr_Stimes"), c.free},
            {QStringLiteral("TotalNum"), c.total},           {QStringLiteral("Chr_price"), t.price},
            {QStringLiteral("chr_JE"), c.amount},            {QStringLiteral("chr_SkJE"), c.received},
            {QStringLiteral("description"), t.remark},       {QStringLiteral("Chr_CZZ"), t.operatorName},
            {QStringLiteral("star_NUM"), t.firstTicket},     {QStringLiteral("end_NUM"), t.lastTicket}};
}

Outcome writeFailure(const db::Result<db::WriteResult>& r)
{
    if (!r)
        return Outcome::failed(r.error());
    // A write that ran but refused some columns is reported as a Refused error that lists them,
    // comma-separated.
    return Outcome::failed(db::Error{db::Error::Refused, 0, r->refused.join(QLatin1Char(','))});
}

bool written(const db::Result<db::WriteResult>& r)
{
    // A write counts as done only when it ran and refused no column.
    return r.ok() && r->refused.isEmpty();
}

Outcome committed(db::Transaction& tx)
{
    if (const db::Status s = tx.commit(); !s)
        return Outcome::failed(s.error());
    return Outcome::ok();
}

} // namespace

std::optional<QString> amountText(const QString& bought, const QString& price)
{
    const std::optional<double> b = numberIn(bought);
    const std::optional<double> p = numberIn(price);
    if (!b || !p)
        return std::nullopt;
    // For example, 10 bought at a price of 3.5 gives the text of 35.
    return platform::numText(*b * *p);
}

std::optional<QString> totalText(const QString& free, const QString& bought)
{
    const std::optional<double> f = numberIn(free);
    const std::optional<double> b = numberIn(bought);
    if (!f || !b)
        return std::nullopt;
    // Each part is rounded to four places and then the sum again, so 0.1 plus 0.2 gives the value
    // 0.3 rather than 0.30000000000000004.
    return platform::numText(money(money(*f) + money(*b)));
}

QString ticketPaymentMethod()
{
    return QStringLiteral("气票");
}

QString topUpGoneMessage()
{
    return QStringLiteral("记录不存在，可能已经被删除");
}

Outcome saveTopUp(db::Database& db, const TopUpTexts& texts, const QDate& today)
{
    db::Transaction tx(db);
    if (!tx.ok())
        return Outcome::failed(tx.status().error());
    Checked c;
    // check() runs inside the transaction, so the customer it reads is the same one whose balances
    // are then moved.
    if (Outcome checked = check(db, texts, c); !checked.done())
        return checked;
    // For example, 20 tickets with an amount of 300 and 200 received raise the balance by 20 and
    // the arrears by 100.
    if (const db::Status s = moveBalances(db, c.customerId, c.total, c.amount - c.received); !s)
        return Outcome::failed(s.error());
    db::FieldValues fields = chargeFields(texts, c);
    // Only a new top-up is dated. chargeFields leaves out chr_time, so a correction keeps the
    // stored date.
    fields.append({QStringLiteral("chr_time"), db::dateText(today)});
    if (const auto added = db::insertRow(db, QStringLiteral("charge"), fields); !written(added))
        return writeFailure(added);
    // The journal row records the money received under the customer's number taken from its row.
    const auto journal = db::insertRow(db, QStringLiteral("XJMX"),
                                       {{QStringLiteral("KH_NO"), c.customerNo},
                                        {QStringLiteral("FSDate"), db::dateText(today)},
                                        {QStringLiteral("XJitemName"), topUpItem()},
                                        {QStringLiteral("XJJE"), c.received},
                                        {QStringLiteral("XJBZ"), texts.remark},
                                        {QStringLiteral("XJCZZ"), texts.operatorName}});
    if (!written(journal))
        return writeFailure(journal);
    return committed(tx);
}

db::Result<std::optional<StoredTopUp>> loadTopUp(db::Database& db, qint64 id)
{
    const auto row = db.queryOne(
        QStringLiteral("select k.KH_KH, k.KH_NO, k.KH_ID, c.chr_product, c.TotalNum, c.Chr_times, c.Chr_Stimes, "
                       "c.Chr_price, c.chr_JE, c.chr_SkJE, c.star_NUM, c.end_NUM, c.description "
                       "from charge c inner join company k on k.KH_ID = c.companyid where c.ID = ?"),
        {id});
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<StoredTopUp>();
    const db::Row& r = **row;
    // A null column gives no text. A double goes through numText, the same formatting as the live
    // figures, and any other value is read as text.
    auto value = [&r](const char16_t* column) -> std::optional<QString> {
        const QStringView name(column);
        if (r.isNull(name))
            return std::nullopt;
        const QVariant v = r.value(name);
        return v.typeId() == QMetaType::Double ? platform::numText(v.toDouble()) : r.text(name);
    };
    StoredTopUp s;
    s.customerName = value(u"KH_KH");
    s.customerNo = value(u"KH_NO");
    s.customerId = value(u"KH_ID");
    s.product = value(u"chr_product");
    s.total = value(u"TotalNum");
    s.bought = value(u"Chr_times");
    s.free = value(u"Chr_Stimes");
    s.price = value(u"Chr_price");
    s.amount = value(u"chr_JE");
    s.received = value(u"chr_SkJE");
    s.firstTicket = value(u"star_NUM");
    s.lastTicket = value(u"end_NUM");
    s.remark = value(u"description");
    return std::optional<StoredTopUp>(s);
}

Outcome saveCorrection(db::Database& db, qint64 id, const TopUpTexts& texts)
{
    db::Transaction tx(db);
    if (!tx.ok())
        return Outcome::failed(tx.status().error());
    Checked c;
    if (Outcome checked = check(db, texts, c); !checked.done())
        return checked;
    const auto stored = storedShare(db, id);
    if (!stored)
        return Outcome::failed(stored.error());
    // The box checks run first, so a refusal of the boxes is told before a top-up that has
    // vanished.
    if (!*stored)
        return Outcome::refused(topUpGoneMessage());
    // Off the customer the top-up named, onto the one chosen now: the same
    // customer ends up moved by the differences.
    if (const Share& old = **stored; old.customerId) {
        if (const db::Status s = moveBalances(db, *old.customerId, -old.tickets, -old.unpaid); !s)
            return Outcome::failed(s.error());
    }
    // For example, a stored 20 tickets and 100 unpaid on customer A, corrected to 25 tickets and
    // 120 unpaid on A, moves A by +5 tickets and +20 in arrears.
    if (const db::Status s = moveBalances(db, c.customerId, c.total, c.amount - c.received); !s)
        return Outcome::failed(s.error());
    // Only the charge row changes; the journal row written with the top-up keeps its amount
    // received.
    const auto updated = db::updateRows(db, QStringLiteral("charge"), chargeFields(texts, c), QStringLiteral("ID = ?"),
                                        {id});
    if (!written(updated))
        return writeFailure(updated);
    return committed(tx);
}

Outcome deleteTopUp(db::Database& db, qint64 id)
{
    db::Transaction tx(db);
    if (!tx.ok())
        return Outcome::failed(tx.status().error());
    const auto stored = storedShare(db, id);
    if (!stored)
        return Outcome::failed(stored.error());
    if (!*stored)
        return Outcome::refused(topUpGoneMessage());
    // The share was read before the delete, so what is moved back is what the removed row had
    // moved.
    if (const auto deleted = db.exec(QStringLiteral("delete from charge where ID = ?"), {id}); !deleted)
        return Outcome::failed(deleted.error());
    // A top-up with no customer moves no balance.
    if (const Share& old = **stored; old.customerId) {
        if (const db::Status s = moveBalances(db, *old.customerId, -old.tickets, -old.unpaid); !s)
            return Outcome::failed(s.error());
    }
    return committed(tx);
}

} // namespace tickets
