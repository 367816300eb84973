/*
 * Reads and saves the customer card's record in table company. Loading maps columns to box names
 * through a field list (the large and compact cards each have one) and puts each field's design
 * text in place of NULL. Saving compares each box's saved value now against its value as loaded,
 * and writes only the differences inside one transaction. When the number changes, it first checks
 * that the customer's numbered records may follow, then renumbers them in every numbered table.
 * Also reads pick lists, extra addresses, receipt settings and photo paths, and derives balance
 * warnings from box texts.
 */
#include "customers/customercard.h"

#include "app/module1.h"
#include "customers/callrecord.h"
#include "db/dates.h"
#include "db/schema.h"
#include "db/writer.h"
#include "platform/numtext.h"

#include <QDir>
#include <QFileInfo>

namespace customers {

namespace {

using K = WriteKind;

// The name box's column takes its text from the address while the name box
// still shows the hint.
const QString kNameColumn = QStringLiteral("KH_KH");
// This is a box name, used only to supply the name column's text while the name box shows the
// hint.
const QString kAddressBox = QStringLiteral("KH_DZ");
const QString kNumberColumn = QStringLiteral("KH_NO");
const QString kPhoneColumn = QStringLiteral("KH_DH");

// Tables that refer to a customer by number, with what the operator calls
// their rows.
struct NumberedTable {
    const char* table;
    const char* records;
};
// The renumbering check and the renumbering itself both walk this list in order. Only the Sales
// count is reported back as ordersRenumbered.
const NumberedTable kNumberedTables[] = {
    {"Sales", "订单"}, {"SalesMX", "订单明细"}, {"KH_DZ", "其他配送地址"}, {"anjian", "安检记录"}, {"XJMX", "收支记录"},
};

// The width of a table's number column; 0 when it takes any length.
int numberWidth(const char* table)
{
    // A table or column missing from the schema gives 0, which the caller treats as having no
    // length limit.
    const db::Table* t = db::findTable(QString::fromLatin1(table));
    const db::Column* c = t ? db::findColumn(*t, u"KH_NO") : nullptr;
    return c ? c->width : 0;
}

// How many rows of `table` are filed under customer number `number`.
db::Result<qint64> rowsFiledUnder(db::Database& db, const NumberedTable& table, const QString& number)
{
    // The table name comes from the fixed list above; only the number is bound as a parameter.
    const auto rows = db.scalar(
        QStringLiteral("select count(*) from %1 where KH_NO = ?").arg(QString::fromLatin1(table.table)), {number});
    if (!rows)
        return rows.error();
    return rows->toLongLong();
}

// Why the customer's records cannot follow it from `oldNumber` to
// `newNumber`; Saved when they can.
db::Result<SaveOutcome> checkRenumbering(db::Database& db, qint64 id, const QString& oldNumber,
                                         const QString& newNumber, SaveResult* result)
{
    // This counts other customers (a different KH_ID) holding the number; any count above 0 means
    // it is held.
    const auto heldByAnother = [&db, id](const QString& number) -> db::Result<bool> {
        const auto holders =
            db.scalar(QStringLiteral("select count(*) from company where KH_NO = ? and KH_ID <> ?"), {number, id});
        if (!holders)
            return holders.error();
        return holders->toLongLong() > 0;
    };
    // The order is: the new number taken by another customer, then an empty old number, then a
    // shared old number, then the column widths.
    const auto taken = heldByAnother(newNumber);
    if (!taken)
        return taken.error();
    if (*taken)
        return SaveOutcome::NumberTaken;
    // A customer without a number has no records of its own to carry.
    if (oldNumber.trimmed().isEmpty())
        return SaveOutcome::Saved;
    const auto shared = heldByAnother(oldNumber);
    if (!shared)
        return shared.error();
    // Numbers repeat after imports; a customer may leave a shared number
    // as long as nothing is filed under it, for whatever is filed there
    // belongs to both and cannot follow one of them alone.
    if (*shared) {
        for (const NumberedTable& t : kNumberedTables) {
            const auto rows = rowsFiledUnder(db, t, oldNumber);
            if (!rows)
                return rows.error();
            if (*rows > 0)
                return SaveOutcome::NumberShared;
        }
        return SaveOutcome::Saved;
    }
    // The length is counted in code points, so a character outside the basic plane counts once.
    const qsizetype length = newNumber.toUcs4().size();
    for (const NumberedTable& t : kNumberedTables) {
        const int width = numberWidth(t.table);
        // A table is queried only when the new number is longer than its column. A too-long number
        // with nothing filed there still saves. For example, with a width of 10 and a new number
        // of 12 characters, 3 Sales rows give NumberTooLong naming 订单 and 10.
        if (width <= 0 || length <= width)
            continue;
        const auto rows = rowsFiledUnder(db, t, oldNumber);
        if (!rows)
            return rows.error();
        if (*rows > 0) {
            result->narrowRecords = QString::fromUtf8(t.records);
            result->numberWidth = width;
            return SaveOutcome::NumberTooLong;
        }
    }
    return SaveOutcome::Saved;
}

// Floating values go through numText; every other type goes through textOf.
QString valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return platform::numText(value.toDouble());
    default:
        return db::textOf(value);
    }
}

std::optional<double> numberIn(const BoxTexts& boxes, const char* box)
{
    return platform::parseNumber(boxes.value(QString::fromLatin1(box)));
}

// True when the box reads as a number other than 0, or, with
// `unreadable`, as no number at all.
bool notZero(const BoxTexts& boxes, const char* box, bool unreadable)
{
    // For example, "0" gives false and "3" gives true; "abc" gives whatever `unreadable` says.
    const std::optional<double> n = numberIn(boxes, box);
    return n ? *n != 0 : unreadable;
}

// A failed query quietly gives an empty list. Each row's first column is read by its name.
QStringList firstColumn(db::Database& db, const QString& sql, const QVariantList& params = {})
{
    QStringList items;
    const auto rows = db.query(sql, params);
    if (!rows)
        return items;
    for (const db::Row& row : *rows)
        items.append(row.text(row.name(0)));
    return items;
}

// Nothing of a failed save stays written: the transaction rolls back.
SaveResult failed(const db::Error& error)
{
    // Only the outcome and message are set, so counts gathered earlier in the caller's result are
    // dropped.
    SaveResult r;
    r.outcome = SaveOutcome::Failed;
    r.error = error.message;
    return r;
}

} // namespace

// When a column is NULL, its box gets the entry's third text instead, for example "90" for KH_XJPD
// and "0" for the balances.
const std::vector<LoadedField>& loadedFields()
{
    static const std::vector<LoadedField> fields = {
        {"KH_NO", "KH_NO", ""},         {"KH_KH", "KH_KH", kNameHint}, {"KH_LXR", "KH_LXR", ""},
        {"KH_DH", "KH_DH", ""},         {"KH_SKFS", "KH_SKFS", ""},    {"KH_ajDate", "KH_KKR", ""},
        {"KH_DZ", "KH_DZ", ""},         {"KH_SKR", "KH_SKR", ""},      {"KH_DSPD", "KH_DSPD", "7"},
        {"KH_type", "KH_type", "居民用户"}, {"KH_YWY", "KH_YWY", ""},      {"KH_SSY", "KH_SSY", ""},
        {"KH_YWTC", "KH_YWTC", "0"},    {"KH_SSTC", "KH_SSTC", "0"},   {"KH_JJ", "KH_JJ", ""},
        {"KH_YT", "KH_YT", ""},         {"KH_YTSL", "KH_YTSL", "0"},   {"KH_YT2", "KH_YT2", ""},
        {"KH_YTSL2", "KH_YTSL2", "0"},  {"KH_IDCard", "KH_IDCard", ""}, {"KH_JJNUM", "KH_JJNUM", ""},
        {"KH_XJPD", "KH_XJPD", "90"},   {"KH_PP1", "KH_PP1", ""},      {"KH_PP1DJ", "KH_PP1DJ", ""},
        {"KH_PP2", "KH_PP2", ""},       {"KH_PP2DJ", "KH_PP2DJ", ""},  {"KH_PP3", "KH_PP3", ""},
        {"KH_PP3DJ", "KH_PP3DJ", ""},   {"KH_BZ", "KH_BZ", ""},        {"KH_ID", "KH_id", ""},
        {"KH_YJ", "KH_YJ", "0"},        {"KH_QT", "KH_QT", "0"},       {"KH_QK", "KH_QK", "0"},
        {"KH_WSSP", "KH_WSSP", "0"},    {"KH_QP", "KH_QP", "0"},       {"KH_zhye", "KH_zhye", "0"},
        {"KH_PQ", "KH_PQ", ""},         {"KH_ZJE", "KH_ZJE", "0"},     {"KH_ZSL", "KH_ZSL", "0"},
        {"KH_Last", "KH_XHRQ", ""},
    };
    return fields;
}

// This differs from the large list in a few ways: KH_XH is loaded, KH_IDCard is not, KH_XJPD
// defaults to "365", and the balances load empty rather than "0" when NULL.
const std::vector<LoadedField>& compactLoadedFields()
{
    static const std::vector<LoadedField> fields = {
        {"KH_NO", "KH_NO", ""},         {"KH_KH", "KH_KH", kNameHint}, {"KH_LXR", "KH_LXR", ""},
        {"KH_DH", "KH_DH", ""},         {"KH_SKFS", "KH_SKFS", ""},    {"KH_ajDate", "KH_KKR", ""},
        {"KH_DZ", "KH_DZ", ""},         {"KH_type", "KH_type", "居民用户"}, {"KH_PQ", "KH_PQ", ""},
        {"KH_SKR", "KH_SKR", ""},       {"KH_XH", "KH_XH", ""},        {"KH_DSPD", "KH_DSPD", "7"},
        {"KH_SSY", "KH_SSY", ""},       {"KH_YWTC", "KH_YWTC", ""},    {"KH_YWY", "KH_YWY", ""},
        {"KH_SSTC", "KH_SSTC", ""},     {"KH_JJ", "KH_JJ", ""},        {"KH_JJNUM", "KH_JJNUM", ""},
        {"KH_YT", "KH_YT", ""},         {"KH_YTSL", "KH_YTSL", "0"},   {"KH_XJPD", "KH_XJPD", "365"},
        {"KH_Last", "KH_XHRQ", ""},     {"KH_YT2", "KH_YT2", ""},      {"KH_YTSL2", "KH_YTSL2", "0"},
        {"KH_PP1", "KH_PP1", ""},       {"KH_PP1DJ", "KH_PP1DJ", ""},  {"KH_PP2", "KH_PP2", ""},
        {"KH_PP2DJ", "KH_PP2DJ", ""},   {"KH_PP3", "KH_PP3", ""},      {"KH_PP3DJ", "KH_PP3DJ", ""},
        {"KH_BZ", "KH_BZ", ""},         {"KH_YJ", "KH_YJ", ""},        {"KH_QT", "KH_QT", ""},
        {"KH_QK", "KH_QK", ""},         {"KH_QP", "KH_QP", ""},        {"KH_WSSP", "KH_WSSP", ""},
        {"KH_zhye", "KH_zhye", ""},     {"KH_ZJE", "KH_ZJE", ""},      {"KH_ZSL", "KH_ZSL", ""},
        {"KH_ID", "KH_id", ""},
    };
    return fields;
}

const std::vector<SavedField>& compactSavedFields()
{
    // This is built once from savedFields: KH_IDCard is dropped and KH_XH is inserted right after
    // KH_XJPD, with everything else kept in order and kind.
    static const std::vector<SavedField> fields = [] {
        std::vector<SavedField> compact;
        for (const SavedField& f : savedFields()) {
            if (QLatin1String(f.column) == QLatin1String("KH_IDCard"))
                continue;
            compact.push_back(f);
            if (QLatin1String(f.column) == QLatin1String("KH_XJPD"))
                compact.push_back({"KH_XH", "KH_XH", K::Plain});
        }
        return compact;
    }();
    return fields;
}

const std::vector<SavedField>& savedFields()
{
    // Plain and Count fields are written as trimmed text. NumberGuarded and DateGuarded fields are
    // written only when the text parses as a number or a date.
    static const std::vector<SavedField> fields = {
        {"KH_NO", "KH_NO", K::Plain},
        {"KH_KH", "KH_KH", K::Plain},
        {"KH_PQ", "KH_PQ", K::Plain},
        {"KH_LXR", "KH_LXR", K::Plain},
        {"KH_DH", "KH_DH", K::Plain},
        {"KH_SKFS", "KH_SKFS", K::Plain},
        {"KH_ajDate", "KH_KKR", K::DateGuarded},
        {"KH_DZ", "KH_DZ", K::Plain},
        {"KH_SKR", "KH_SKR", K::Plain},
        {"KH_DSPD", "KH_DSPD", K::Plain},
        {"KH_YWY", "KH_YWY", K::Plain},
        {"KH_SSY", "KH_SSY", K::Plain},
        {"KH_type", "KH_type", K::Plain},
        {"KH_YT", "KH_YT", K::Plain},
        {"KH_YTSL", "KH_YTSL", K::Count},
        {"KH_YT2", "KH_YT2", K::Plain},
        {"KH_YTSL2", "KH_YTSL2", K::Count},
        {"KH_YWTC", "KH_YWTC", K::Plain},
        {"KH_SSTC", "KH_SSTC", K::Plain},
        {"KH_JJ", "KH_JJ", K::Plain},
        {"KH_JJNUM", "KH_JJNUM", K::NumberGuarded},
        {"KH_XJPD", "KH_XJPD", K::Plain},
        {"KH_PP1", "KH_PP1", K::Plain},
        {"KH_PP1DJ", "KH_PP1DJ", K::NumberGuarded},
        {"KH_PP2", "KH_PP2", K::Plain},
        {"KH_PP2DJ", "KH_PP2DJ", K::NumberGuarded},
        {"KH_PP3", "KH_PP3", K::Plain},
        {"KH_PP3DJ", "KH_PP3DJ", K::NumberGuarded},
        {"KH_YJ", "KH_YJ", K::NumberGuarded},
        {"KH_QT", "KH_QT", K::NumberGuarded},
        {"KH_QK", "KH_QK", K::NumberGuarded},
        {"KH_WSSP", "KH_WSSP", K::NumberGuarded},
        {"KH_QP", "KH_QP", K::NumberGuarded},
        {"KH_zhye", "KH_zhye", K::NumberGuarded},
        {"KH_ZJE", "KH_ZJE", K::NumberGuarded},
        {"KH_ZSL", "KH_ZSL", K::NumberGuarded},
        {"KH_BZ", "KH_BZ", K::Plain},
        // The card shows the identity-card number; a corrected one is kept.
        {"KH_IDCard", "KH_IDCard", K::Plain},
    };
    return fields;
}

std::optional<QString> savedValue(const SavedField& field, const BoxTexts& boxes)
{
    // The text is trimmed, so a change in surrounding spaces alone is not a change.
    QString text = boxes.value(QString::fromLatin1(field.box)).trimmed();
    // For example, while the name box still shows the hint and the address box reads "A", the name
    // column is saved as "A".
    if (kNameColumn == QLatin1String(field.column) && text == QString::fromUtf8(kNameHint))
        text = boxes.value(kAddressBox).trimmed();
    switch (field.kind) {
    case K::Plain:
    case K::Count:
        return text;
    case K::NumberGuarded:
        // An unreadable number gives nullopt, so saveCard skips the field and the stored value
        // stays.
        return platform::parseNumber(text) ? std::optional<QString>(text) : std::nullopt;
    case K::DateGuarded:
        return db::parseDateTime(text) ? std::optional<QString>(text) : std::nullopt;
    }
    // This is reached only for a kind outside the four handled cases.
    return std::nullopt;
}

db::Result<std::optional<CardRecord>> readCard(db::Database& db, qint64 id, const std::vector<LoadedField>& fields)
{
    // A query error is returned as an error. No matching row gives an empty optional rather than
    // an error.
    const auto row = db.queryOne(QStringLiteral("select * from company where KH_ID = ?"), {id});
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<CardRecord>();
    const db::Row& r = **row;
    CardRecord card;
    // The id is taken from the stored row, not from the argument.
    card.id = r.toInt(u"KH_ID");
    for (const LoadedField& f : fields) {
        const QString column = QString::fromLatin1(f.column);
        card.boxes.insert(QString::fromLatin1(f.box),
                          r.isNull(column) ? QString::fromUtf8(f.designText) : valueText(r.value(column)));
    }
    const QString photo = r.text(u"KH_PiC");
    // A photo name that is blank or only spaces becomes an empty string, meaning no photo.
    card.photo = photo.trimmed().isEmpty() ? QString() : photo;
    card.lastCaller = r.text(u"KH_lastel");
    return std::optional<CardRecord>(card);
}

CardLists readCardLists(db::Database& db)
{
    CardLists lists;
    // One query serves both lists. A person marked for both appears in both, and a failed read
    // leaves both empty.
    if (const auto staff = db.query(QStringLiteral("select XM, SS, YW from YWY"))) {
        for (const db::Row& row : *staff) {
            if (row.toBool(u"SS"))
                lists.deliveryPeople.append(row.text(u"XM"));
        }
        for (const db::Row& row : *staff) {
            if (row.toBool(u"YW"))
                lists.salespeople.append(row.text(u"XM"));
        }
    }
    lists.districts = firstColumn(db, QStringLiteral("select PQ from PQ"));
    lists.products = firstColumn(db, QStringLiteral("select product from product"));
    return lists;
}

db::Result<QStringList> extraAddresses(db::Database& db, const QString& customerNo)
{
    // The rows are found by number, not id, so customers sharing a number also share these
    // addresses.
    const auto rows = db.query(QStringLiteral("select KH_DZ from KH_DZ where KH_NO = ?"), {customerNo});
    if (!rows)
        return rows.error();
    QStringList addresses;
    for (const db::Row& row : *rows)
        addresses.append(row.text(u"KH_DZ"));
    return addresses;
}

// `markUnreadable` decides whether a box that does not read as a number raises its warning.
BalanceWarnings balanceWarnings(const BoxTexts& boxes, bool markUnreadable)
{
    BalanceWarnings w;
    w.ticketsOwed = notZero(boxes, "KH_QP", markUnreadable);
    w.cylindersOwed = notZero(boxes, "KH_QT", markUnreadable);
    w.moneyOwed = notZero(boxes, "KH_QK", markUnreadable);
    const std::optional<double> tickets = numberIn(boxes, "KH_WSSP");
    // The warning needs fewer than 6 tickets and the payment method exactly 气票. For example, 5
    // tickets with 气票 warns, but 5 with 现金 does not.
    w.fewTickets = (tickets ? *tickets < 6 : markUnreadable)
                   && boxes.value(QStringLiteral("KH_SKFS")) == QStringLiteral("气票");
    return w;
}

std::optional<QString> fileInFolder(const QString& folderPath, const QString& name)
{
    // A blank name, a path separator, a NUL character, "." or ".." is refused before the file
    // system is consulted.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)) || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    const QDir folder(folderPath);
    const QString path = folder.filePath(name);
    // A link inside the folder may point anywhere: only a file that really
    // lies in the folder is opened.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString realFolder = folder.canonicalPath();
    if (real.isEmpty() || realFolder.isEmpty() || QFileInfo(real).absolutePath() != realFolder)
        return std::nullopt;
    // The uncanonicalised path inside the folder is returned, not the resolved one.
    return path;
}

QString photoFolder(const QString& pictureFolder, const QString& programFolder)
{
    // An empty picture folder setting falls back to khPic under the program folder.
    return pictureFolder.isEmpty() ? QDir(programFolder).filePath(QStringLiteral("khPic")) : pictureFolder;
}

std::optional<QString> photoFile(const QString& pictureFolder, const QString& programFolder, const QString& name)
{
    return fileInFolder(photoFolder(pictureFolder, programFolder), name);
}

ReceiptSettings readReceiptSettings(db::Database& db)
{
    // Each setting keeps its default when its table has no row or cannot be read.
    ReceiptSettings s;
    // The first row of each single-row table counts.
    if (const auto station = db.queryOne(QStringLiteral("select * from DriveInfo order by rowid limit 1"));
        station && *station) {
        const db::Row& r = **station;
        s.stationName = r.text(u"kh_name");
        s.stationPhone = r.text(u"kh_tel");
        s.stationAddress = r.text(u"kh_add");
        s.note1 = r.text(u"des1");
        s.note2 = r.text(u"des2");
        s.noteSize = r.text(u"serno");
    }
    if (const auto option = db.scalar(QStringLiteral("select PrintOpt from JSQ order by rowid limit 1")))
        s.printOption = db::textOf(*option);
    return s;
}

SaveOutcome checkSave(const QString& rights, const QString& numberBox)
{
    // The right is checked first; the number is checked only for an operator who holds it.
    if (!app::HasRight(rights, QStringLiteral("e_cust")))
        return SaveOutcome::NoRight;
    if (numberBox.trimmed().isEmpty())
        return SaveOutcome::EmptyNumber;
    return SaveOutcome::Saved;
}

SaveResult saveCard(db::Database& db, qint64 id, const BoxTexts& loaded, const BoxTexts& now,
                    const std::vector<SavedField>& fields)
{
    SaveResult result;
    db::Transaction tx(db);
    if (!tx.ok())
        return failed(tx.status().error());

    // The stored number and first brand are read inside the transaction. The old number decides
    // renumbering, and the brand is passed on when calls are moved.
    const auto stored =
        db.queryOne(QStringLiteral("select KH_NO, KH_PP1 from company where KH_ID = ?"), {id});
    if (!stored)
        return failed(stored.error());
    // A customer deleted since the card loaded gives Missing, and nothing is written.
    if (!*stored) {
        result.outcome = SaveOutcome::Missing;
        return result;
    }
    const QString oldNumber = (*stored)->text(u"KH_NO");
    result.oldNumber = oldNumber;
    const QString storedBrand = (*stored)->text(u"KH_PP1");

    db::FieldValues changes;
    std::optional<QString> newNumber;
    std::optional<QString> newPhone;
    for (const SavedField& f : fields) {
        const std::optional<QString> value = savedValue(f, now);
        // Values are compared with what the card loaded, not with what is stored, so only fields
        // the operator changed are written. For example, KH_QK loaded as "0" and now "12.5" is
        // written; now "abc", it is skipped.
        if (!value || value == savedValue(f, loaded))
            continue;
        const QString column = QString::fromLatin1(f.column);
        changes.append({column, *value});
        if (column == kNumberColumn)
            newNumber = value;
        else if (column == kPhoneColumn)
            newPhone = value;
    }

    // The renumbering check runs only when the changed number also differs from the stored one. A
    // refusal returns before anything is written.
    if (newNumber && *newNumber != oldNumber) {
        const auto refused = checkRenumbering(db, id, oldNumber, *newNumber, &result);
        if (!refused)
            return failed(refused.error());
        if (*refused != SaveOutcome::Saved) {
            result.outcome = *refused;
            return result;
        }
    }

    // A changed phone moves the unlisted calls before the company row is updated; the moved count
    // is reported.
    if (newPhone) {
        const auto moved = moveUnlistedCalls(db, id, *newPhone, storedBrand);
        if (!moved)
            return failed(moved.error());
        result.callsMoved = *moved;
    }

    const auto written = db::updateRows(db, QStringLiteral("company"), changes, QStringLiteral("KH_ID = ?"), {id});
    if (!written)
        return failed(written.error());
    // updateRows may refuse some columns. Every other changed column is listed as written.
    result.refused = written->refused;
    for (const auto& change : changes) {
        if (!result.refused.contains(change.first))
            result.written.append(change.first);
    }

    // A customer without a number has no orders of its own to carry over.
    if (newNumber && *newNumber != oldNumber && !oldNumber.trimmed().isEmpty()) {
        // All five tables are renumbered from the stored old number to the new one; only the Sales
        // row count is kept.
        for (const NumberedTable& t : kNumberedTables) {
            const auto carried = db.exec(QStringLiteral("update %1 set KH_NO = ? where KH_NO = ?")
                                             .arg(QString::fromLatin1(t.table)),
                                         {*newNumber, oldNumber});
            if (!carried)
                return failed(carried.error());
            if (QLatin1String(t.table) == QLatin1String("Sales"))
                result.ordersRenumbered = *carried;
        }
    }

    // A failed commit is reported as a failure, so the card keeps the operator's changes.
    const db::Status committed = tx.commit();
    if (!committed)
        return failed(committed.error());
    result.outcome = SaveOutcome::Saved;
    return result;
}

} // namespace customers
