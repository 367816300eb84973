/*
 * Builds the send window's customer selects, picks mobile numbers out of phone text, finds the
 * SMS.mdb queue beside a keln.kld work set, and inserts queued message rows. A search accepts only
 * the fixed field items and binds the key as a parameter. mobileNumbers feeds withNumbersInFront,
 * both for one customer and for everyCustomersNumbers. queueMessage builds its row field by field
 * and leaves SendTime out for an immediate message.
 */
#include "sms/queue.h"

#include "db/connstr.h"
#include "db/gridrows.h"
#include "db/writer.h"
#include "main/commands.h"
#include "platform/dateformats.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace sms {

namespace {

// The same fields as the main window's search, fewer of them.
const char* const kSearchFields[] = {"编号", "客户", "电话", "地址", "收款方式"};

// KH_ID<>1 keeps the customer with id 1 out of both the list and the search; kNewestFirst is
// appended last, so a search condition can go in before the order by.
const QString kListHead = QStringLiteral(
    "select kh_id,KH_NO as 编号,KH_KH as 客户,KH_DH as 电话,KH_DZ as 地址,KH_LXR as 联系人,"
    "KH_SKFS as 收款方式 from company where KH_ID<>1");
const QString kNewestFirst = QStringLiteral(" order by KH_ID desc");

constexpr int kMobileDigits = 11;

} // namespace

QStringList searchFieldItems()
{
    QStringList items;
    for (const char* item : kSearchFields)
        items.append(QString::fromUtf8(item));
    return items;
}

Select customerListSelect()
{
    return {kListHead + kNewestFirst, {}};
}

std::optional<Select> customerSearchSelect(const QString& fieldItem, const QString& key)
{
    const QString item = fieldItem.trimmed();
    // Only these items ever reach searchColumn, so no field text typed by the user goes into the
    // SQL.
    if (!searchFieldItems().contains(item))
        return std::nullopt;
    // The key is passed as the bound parameter, never pasted into the SQL text.
    return Select{kListHead + QStringLiteral(" and ") + mainwin::searchColumn(item)
                      + QStringLiteral(" like ? escape '\\'") + kNewestFirst,
                  {mainwin::containsPattern(key)}};
}

QStringList mobileNumbers(QStringView phoneText)
{
    QStringList numbers;
    qsizetype runStart = 0;
    qsizetype runLength = 0;
    // A run is kept only at exactly 11 digits: in "13912345678/010-88886666" the 11-digit run is
    // kept, while "010" and "88886666" are dropped; a 12-digit run is dropped whole.
    auto endRun = [&] {
        if (runLength == kMobileDigits)
            numbers.append(phoneText.mid(runStart, runLength).toString());
        runLength = 0;
    };
    for (qsizetype i = 0; i < phoneText.size(); ++i) {
        const QChar c = phoneText.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (runLength == 0)
                runStart = i;
            ++runLength;
        } else {
            endRun();
        }
    }
    // Closes a run that reaches the end of the text, which no non-digit would otherwise end.
    endRun();
    return numbers;
}

QString withNumbersInFront(const QString& box, const QStringList& numbers)
{
    QString text;
    text.reserve(numbers.size() * (kMobileDigits + 1) + box.size());
    // Walking backwards puts the last number first: numbers A and B with the box "C," give
    // "B,A,C,".
    for (auto it = numbers.crbegin(); it != numbers.crend(); ++it)
        text += *it + QLatin1Char(',');
    return text + box;
}

db::Result<QString> everyCustomersNumbers(db::Database& db)
{
    // The rows come in table order, not newest first, and with no KH_ID filter, so customer 1 is
    // included here.
    auto query = db::GridQuery::run(db, QStringLiteral("SELECT KH_DH FROM company ORDER BY rowid"));
    if (!query)
        return query.error();
    QStringList numbers;
    for (;;) {
        auto more = query->next();
        if (!more)
            return more.error();
        if (!*more)
            break;
        const QByteArrayView phone = query->utf8(0);
        // Only digits make a number, and those are the same in UTF-8.
        numbers.append(mobileNumbers(QString::fromLatin1(phone.data(), phone.size())));
    }
    // The box is empty, so a non-empty result ends in a trailing comma, and no numbers at all give
    // an empty text.
    return withNumbersInFront(QString(), numbers);
}

QString queueFileFor(const QString& connStr)
{
    const db::ConnectionInfo info = db::parseConnStr(connStr);
    if (!info.valid)
        return QString();
    const QFileInfo dataSet(info.dataSource);
    // The name must match exactly, case included, so "Keln.kld" yields no queue.
    if (dataSet.fileName() != QLatin1String("keln.kld"))
        return QString();
    return dataSet.dir().filePath(QStringLiteral("SMS.mdb"));
}

QString queuedNumbers(const QString& numberBox)
{
    QString numbers = numberBox.trimmed();
    numbers.replace(QChar(0xFF1B), QLatin1Char(';'));  // "；"
    return numbers;
}

db::Status queueMessage(db::Database& smsFile, const QueuedMessage& message)
{
    db::FieldValues row;
    row.append({QStringLiteral("LmtSend"), message.immediate ? QStringLiteral("1") : QStringLiteral("0")});
    // SendTime is added only for a timed message, as 14 digits from the year down to the second.
    if (!message.immediate)
        row.append({QStringLiteral("SendTime"), message.sendAt.toString(QStringLiteral("yyyyMMddHHmmss"))});
    row.append({QStringLiteral("MobilNO"), queuedNumbers(message.numbers)});
    row.append({QStringLiteral("Content"), message.content});
    row.append({QStringLiteral("RecState"), QStringLiteral("0")});
    row.append({QStringLiteral("SMSCZZ"), message.operatorName});
    row.append({QStringLiteral("RecTime"), platform::shortDateText(message.queuedOn)});
    auto written = db::insertRow(smsFile, QStringLiteral("sms"), row);
    if (!written)
        return written.error();
    // An empty status means the row was written.
    return {};
}

} // namespace sms
