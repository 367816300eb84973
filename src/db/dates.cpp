/*
 * Converts between dates and the fixed-width text they are stored as, and reads dates as operators
 * type them. The writers pad every part, so comparing stored texts orders them by date.
 * parseDateTime accepts loose typed forms, parseDay builds on it, fromStorage reads only the
 * strict stored form, and rangeThroughEndDay gives text bounds for a day range.
 */
#include "db/dates.h"

#include <QRegularExpression>

namespace db {

QString dateTimeText(const QDateTime& value)
{
    return value.toString(QLatin1String(kDateTimeFormat));
}

QString dateText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QString timeText(const QTime& time)
{
    return QStringLiteral("1899-12-30 ") + time.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QDateTime> parseDateTime(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    static const QRegularExpression dateTimeRe(QStringLiteral(
        R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    static const QRegularExpression timeRe(QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?$)"));

    auto m = dateTimeRe.match(text);
    if (m.hasMatch()) {
        const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // The pattern checks only digit counts; QDate refuses a month of 13 or 30 February.
        if (!day.isValid())
            return std::nullopt;
        QTime time(0, 0, 0);
        if (m.hasCaptured(4) && !m.captured(4).isEmpty()) {
            time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                         m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
            if (!time.isValid())
                return std::nullopt;
        }
        return QDateTime(day, time);
    }
    // A time alone is tried only after the date form fails.
    m = timeRe.match(text);
    if (m.hasMatch()) {
        const QTime time(m.captured(1).toInt(), m.captured(2).toInt(),
                         m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
        if (!time.isValid())
            return std::nullopt;
        return QDateTime(QDate(1899, 12, 30), time);
    }
    return std::nullopt;
}

std::optional<QDateTime> fromStorage(const QString& stored)
{
    const QDateTime value = QDateTime::fromString(stored, QLatin1String(kDateTimeFormat));
    if (!value.isValid())
        return std::nullopt;
    return value;
}

DateRange rangeThroughEndDay(const QDate& start, const QDate& end)
{
    // Start 2024-03-01 and end 2024-03-05 give "2024-03-01 00:00:00" through "2024-03-06
    // 00:00:00".
    return {dateText(start), dateText(end.addDays(1))};
}

std::optional<QDateTime> parseDay(const QString& text)
{
    const std::optional<QDateTime> parsed = parseDateTime(text);
    // The date itself is compared, so a typed "1899-12-30" is refused as well.
    if (!parsed || parsed->date() == QDate(1899, 12, 30))
        return std::nullopt;
    return parsed;
}

} // namespace db
