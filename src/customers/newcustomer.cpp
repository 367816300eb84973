/*
 * Holds the logic behind the new-customer window: proposing the next customer number, the field
 * tables that decide what is saved, the checks on number and address, the save itself and the
 * address suggestions. followingNumber does the counting for proposeCustomerNumber.
 * saveNewCustomer runs checkNewCustomer first, then tests for duplicates, inserts the company row
 * and moves the unlisted caller's calls, all under one transaction that is committed only at the
 * end. Each field table entry pairs a box with a column and a WriteKind, and savedValue turns them
 * into the value written, or none to leave that column out.
 */
#include "customers/newcustomer.h"

#include "customers/callrecord.h"
#include "db/writer.h"
#include "main/commands.h"

namespace customers {

namespace {

using K = WriteKind;

// The width of the counter at the end of a number; also the shortest number followingNumber
// accepts.
constexpr int kCounterDigits = 4;

bool isDigit(QChar c)
{
    // Only ASCII 0 to 9 count, so digits from other scripts are rejected.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString trimmedBox(const BoxTexts& boxes, const char* box)
{
    // The trimmed text of a box, looked up by its Latin-1 name.
    return boxes.value(QLatin1String(box)).trimmed();
}

NewCustomerResult failed(const db::Error& error)
{
    NewCustomerResult r;
    r.outcome = NewCustomerOutcome::Failed;
    r.error = error.message;
    return r;
}

} // namespace

std::optional<QString> followingNumber(const QString& newest)
{
    if (newest.size() < kCounterDigits)
        return std::nullopt;
    const qsizetype prefixLength = newest.size() - kCounterDigits;
    int digits[kCounterDigits];
    // Each of the last four characters must be 0 to 9; "12A4" gives none.
    for (int i = 0; i < kCounterDigits; ++i) {
        const QChar c = newest.at(prefixLength + i);
        if (!isDigit(c))
            return std::nullopt;
        digits[i] = c.unicode() - '0';
    }
    // From the last digit towards the first; the first takes any carry.
    for (int i = kCounterDigits - 1; i >= 0; --i) {
        if (i == 0 || digits[i] < 9) {
            ++digits[i];
            break;
        }
        digits[i] = 0;
    }
    QString next = newest.left(prefixLength);
    // After a carry the first digit can be 10 or more, so QString::number may add two characters
    // here.
    for (int d : digits)
        next += QString::number(d);
    return next;
}

db::Result<std::optional<QString>> proposeCustomerNumber(db::Database& db)
{
    // Takes the newest row by key and skips the unlisted caller's key and anything at or below it.
    const auto newest = db.queryOne(QStringLiteral("select KH_NO from company where KH_ID > ? order by KH_ID desc limit 1"),
                                    {kUnlistedCallerId});
    if (!newest)
        return newest.error();
    // No other customer exists yet, so the first number has five digits.
    if (!*newest)
        return std::optional<QString>(QStringLiteral("00001"));
    // The stored number is not trimmed, so a trailing space makes followingNumber give none.
    return followingNumber((*newest)->text(u"KH_NO"));
}

const std::vector<SavedField>& newCustomerFields()
{
    // Built once on the first call; its order is the column order of the insert.
    static const std::vector<SavedField> fields = {
        {"KH_NO", "KH_NO", K::Plain},         {"KH_KH", "KH_KH", K::Plain},
        {"KH_LXR", "KH_LXR", K::Plain},       {"KH_DH", "KH_DH", K::Plain},
        {"KH_SKFS", "KH_SKFS", K::Plain},     {"KH_ajDate", "KH_KKR", K::DateGuarded},
        {"KH_DZ", "KH_DZ", K::Plain},         {"KH_SKR", "KH_SKR", K::Plain},
        {"KH_DSPD", "KH_DSPD", K::Plain},     {"KH_YWY", "KH_YWY", K::Plain},
        {"KH_SSY", "KH_SSY", K::Plain},       {"KH_YWTC", "KH_YWTC", K::Plain},
        {"KH_SSTC", "KH_SSTC", K::Plain},     {"KH_IDCard", "KH_IDCard", K::Plain},
        {"KH_YT", "KH_YT", K::Plain},         {"KH_YTSL", "KH_YTSL", K::Count},
        {"KH_YT2", "KH_YT2", K::Plain},       {"KH_YTSL2", "KH_YTSL2", K::Count},
        {"KH_JJ", "KH_JJ", K::Plain},         {"KH_JJNUM", "KH_JJNUM", K::NumberGuarded},
        {"KH_XJPD", "KH_XJPD", K::Plain},     {"KH_type", "KH_type", K::Plain},
        {"KH_PP1", "KH_PP1", K::Plain},       {"KH_PP1DJ", "KH_PP1DJ", K::NumberGuarded},
        {"KH_PP2", "KH_PP2", K::Plain},       {"KH_PP2DJ", "KH_PP2DJ", K::NumberGuarded},
        {"KH_PP3", "KH_PP3", K::Plain},       {"KH_PP3DJ", "KH_PP3DJ", K::NumberGuarded},
        {"KH_YJ", "KH_YJ", K::NumberGuarded}, {"KH_QT", "KH_QT", K::NumberGuarded},
        {"KH_QK", "KH_QK", K::NumberGuarded}, {"KH_WSSP", "KH_WSSP", K::NumberGuarded},
        {"KH_zhye", "KH_zhye", K::NumberGuarded}, {"KH_QP", "KH_QP", K::NumberGuarded},
        {"KH_BZ", "KH_BZ", K::Plain},         {"KH_PQ", "KH_PQ", K::Plain},
    };
    return fields;
}

const std::vector<SavedField>& compactNewCustomerFields()
{
    // Built once from the full table: KH_IDCard is dropped and a guarded date KH_ZJXJ is added
    // right after KH_XJPD.
    static const std::vector<SavedField> fields = [] {
        std::vector<SavedField> compact;
        for (const SavedField& f : newCustomerFields()) {
            if (QLatin1String(f.column) == QLatin1String("KH_IDCard"))
                continue;
            compact.push_back(f);
            if (QLatin1String(f.column) == QLatin1String("KH_XJPD"))
                compact.push_back({"KH_ZJXJ", "KH_ZJXJ", K::DateGuarded});
        }
        return compact;
    }();
    return fields;
}

NewCustomerOutcome checkNewCustomer(const BoxTexts& boxes)
{
    // The number is checked before the address, so when both are blank the result is EmptyNumber.
    if (trimmedBox(boxes, "KH_NO").isEmpty())
        return NewCustomerOutcome::EmptyNumber;
    if (trimmedBox(boxes, "KH_DZ").isEmpty())
        return NewCustomerOutcome::EmptyAddress;
    return NewCustomerOutcome::Saved;
}

NewCustomerResult saveNewCustomer(db::Database& db, const BoxTexts& boxes, const QString& photo,
                                  const std::vector<SavedField>& fields)
{
    NewCustomerResult result;
    // The checks run before the transaction opens. A failing check returns at once with id 0 and
    // no error text.
    result.outcome = checkNewCustomer(boxes);
    if (result.outcome != NewCustomerOutcome::Saved)
        return result;
    const QString number = trimmedBox(boxes, "KH_NO");
    const QString address = trimmedBox(boxes, "KH_DZ");

    // The test and the insert under one write lock: a second station saving
    // the same number waits and is then refused.
    db::Transaction tx(db);
    if (!tx.ok())
        return failed(tx.status().error());
    // One query finds rows that share either the number or the address. The typed values are
    // trimmed, and the stored ones are compared as they are.
    const auto holders =
        db.query(QStringLiteral("select KH_NO from company where KH_NO = ? or KH_DZ = ?"), {number, address});
    if (!holders)
        return failed(holders.error());
    // A customer without a number claims neither its number nor its address.
    for (const db::Row& row : *holders) {
        // A matching row blocks the save only when its own number is not blank, so a customer
        // without a number who has the same address does not.
        if (!row.text(u"KH_NO").trimmed().isEmpty()) {
            result.outcome = NewCustomerOutcome::Taken;
            return result;
        }
    }

    db::FieldValues values;
    for (const SavedField& f : fields) {
        // A field for which savedValue gives none is left out of the insert.
        if (const std::optional<QString> value = savedValue(f, boxes))
            values.append({QString::fromLatin1(f.column), *value});
    }
    // KH_PiC is written only when a photo was copied.
    if (!photo.isEmpty())
        values.append({QStringLiteral("KH_PiC"), photo});
    // Columns too long for their text come back in refused and do not stop the save; the caller
    // sees them in result.refused.
    const auto added = db::insertRow(db, QStringLiteral("company"), values);
    if (!added)
        return failed(added.error());

    const QString phone = trimmedBox(boxes, "KH_DH");
    // The call hand-over is skipped for a blank phone. Otherwise it uses the new key and the
    // trimmed first-brand box, and a failure there abandons the save before the commit.
    if (!phone.isEmpty()) {
        const auto moved = moveUnlistedCalls(db, added->insertId, phone, trimmedBox(boxes, "KH_PP1"));
        if (!moved)
            return failed(moved.error());
        result.callsMoved = *moved;
    }

    const db::Status committed = tx.commit();
    if (!committed)
        return failed(committed.error());
    // The outcome becomes Saved only after the commit, so every earlier return reports Failed with
    // the database's message.
    result.outcome = NewCustomerOutcome::Saved;
    result.id = added->insertId;
    result.number = number;
    result.refused = added->refused;
    return result;
}

db::Result<AddressOffer> addressesBeginningWith(db::Database& db, const QString& text)
{
    AddressOffer offer;
    // The contains search uses the trimmed text, but the prefix test below uses it untrimmed. A
    // leading space can therefore leave beginning empty while anyContains is true.
    const QString key = text.trimmed();
    if (key.isEmpty())
        return offer;
    const auto rows = db.query(QStringLiteral("select KH_DZ from company where KH_DZ like ? escape '\\' order by KH_ID"),
                               {mainwin::containsPattern(key)});
    if (!rows)
        return rows.error();
    // anyContains records whether anything matched at all, apart from the prefix test.
    offer.anyContains = !rows->isEmpty();
    for (const db::Row& row : *rows) {
        const QString stored = row.text(u"KH_DZ");
        // The prefix test is case-sensitive, and repeated addresses are each appended.
        if (stored.startsWith(text, Qt::CaseSensitive))
            offer.beginning.append(stored);
    }
    return offer;
}

db::Result<std::optional<QString>> storedAddress(db::Database& db, const QString& text)
{
    // The stored spelling is returned, and among repeats the lowest key wins.
    const auto row = db.queryOne(QStringLiteral("select KH_DZ from company where KH_DZ = ? order by KH_ID limit 1"), {text});
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<QString>();
    return std::optional<QString>((*row)->text(u"KH_DZ"));
}

} // namespace customers
