/*
 * Converts a field value into the form its column's type stores, or refuses it by returning an
 * empty optional. convertForColumn picks the path from the column type. Text columns go through
 * toText. Integer, real and money columns go through toNumber. Date-time columns go through
 * toDateTime and yes/no columns through toYesNo. Numeric columns refuse date and time values
 * outright, while date-time and yes/no columns also accept numbers and strings.
 */
#include "db/values.h"

#include "db/dates.h"
#include "db/statement.h"
#include "platform/numtext.h"

#include <cmath>
#include <limits>

namespace db {

namespace {

// Characters are not numbers here: a typed value of one is text.
bool isNumberType(const QVariant& v)
{
    const int t = v.typeId();
    return (isWholeNumberType(v) && t != QMetaType::Char && t != QMetaType::UChar && t != QMetaType::SChar)
           || isRealNumberType(v);
}

bool isDateType(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime;
}

std::optional<double> toNumber(const QVariant& v)
{
    // A boolean counts as -1 when true and 0 when false, so true written to a Real column becomes
    // -1.0.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isNumberType(v))
        return v.toDouble();
    // Text and byte arrays go through platform::parseNumber; text it cannot parse, and every other
    // type, gives no number, and the caller refuses it.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return platform::parseNumber(v.toString());
    return std::nullopt;
}

QString toText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return platform::numText(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time exactly at midnight prints as its date alone, the same as a plain QDate
        // would.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return v.toString();
    }
}

std::optional<QVariant> toDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? std::optional<QVariant>(dateText(v.toDate())) : std::nullopt;
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? std::optional<QVariant>(dateTimeText(v.toDateTime())) : std::nullopt;
    case QMetaType::QTime:
        return v.toTime().isValid() ? std::optional<QVariant>(timeText(v.toTime())) : std::nullopt;
    default:
        break;
    }
    if (isNumberType(v)) {
        // A number is a day count from the zero date, the fraction the time.
        const double serial = v.toDouble();
        // Non-finite serials and serials outside this fixed range are refused before any
        // conversion.
        if (!std::isfinite(serial) || serial < -657434 || serial > 2958465)
            return std::nullopt;
        // The day count becomes whole seconds, rounded to nearest: 1.5 gives 129600 seconds, one
        // day and twelve hours after the zero date.
        const qint64 seconds = qint64(std::llround(serial * 86400.0));
        const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
        return dateTimeText(zero.addSecs(seconds));
    }
    if (v.typeId() == QMetaType::QString) {
        // Only QString is parsed here; a QByteArray falls through and is refused.
        if (auto dt = parseDateTime(v.toString()))
            return dateTimeText(*dt);
    }
    return std::nullopt;
}

std::optional<QVariant> toYesNo(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return qint64(v.toBool() ? -1 : 0);
    if (isNumberType(v))
        return qint64(v.toDouble() != 0 ? -1 : 0);
    if (v.typeId() == QMetaType::QString) {
        // Comparison happens after trimming and lower-casing, so " Yes " and "ON" both give -1.
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on") || t == QStringLiteral("是"))
            return qint64(-1);
        if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off") || t == QStringLiteral("否"))
            return qint64(0);
        // Other text is tried as a number: nonzero gives -1, zero gives 0, and unparseable text is
        // refused.
        if (auto n = platform::parseNumber(t))
            return qint64(*n != 0 ? -1 : 0);
    }
    return std::nullopt;
}

} // namespace

std::optional<QVariant> convertForColumn(const Column& column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();

    switch (column.type) {
    case ColType::Text:
    case ColType::TextBinary: {
        const QString text = toText(value);
        // Width counts code points through toUcs4, so a character outside the basic plane counts
        // once. A width of zero or less sets no limit, and text that is too long is refused, not
        // cut.
        if (column.width > 0 && text.toUcs4().size() > column.width)
            return std::nullopt;
        return text;
    }
    case ColType::Integer:
    case ColType::AutoKey: {
        if (isDateType(value))
            return std::nullopt;
        const auto n = toNumber(value);
        if (!n || !std::isfinite(*n))
            return std::nullopt;
        // The value is rounded to a whole number before the range check. The check uses the qint32
        // bounds although the result is stored as qint64, so 3000000000 is refused.
        const double whole = platform::roundHalfEven(*n, 0);
        if (whole < double(std::numeric_limits<qint32>::min()) || whole > double(std::numeric_limits<qint32>::max()))
            return std::nullopt;
        return qint64(whole);
    }
    case ColType::Real: {
        if (isDateType(value))
            return std::nullopt;
        const auto n = toNumber(value);
        if (!n || !std::isfinite(*n))
            return std::nullopt;
        return *n;
    }
    case ColType::Money: {
        if (isDateType(value))
            return std::nullopt;
        const auto n = toNumber(value);
        // Magnitudes above this bound are refused; accepted amounts are rounded to four decimal
        // places.
        if (!n || !std::isfinite(*n) || std::fabs(*n) > 922337203685477.0)
            return std::nullopt;
        return platform::roundHalfEven(*n, 4);
    }
    case ColType::DateTime:
        return toDateTime(value);
    case ColType::YesNo:
        return toYesNo(value);
    }
    return std::nullopt;
}

} // namespace db
