#pragma once
// Every date column holds the full text "yyyy-MM-dd HH:mm:ss", so comparing
// the texts compares the dates, midnight boundaries included.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace db {

inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

QString dateTimeText(const QDateTime& value);
QString dateText(const QDate& day);  // the day at 00:00:00
// A time alone lies on the zero date 1899-12-30, as Jet keeps it.
QString timeText(const QTime& time);

// Reads a date or date-time the way an operator types it: "2024-03-05",
// "2024-3-5", "2024/03/05", "2024-03-05 8:05", "2024-03-05 08:05:09", a time
// alone. Anything else is no date.
std::optional<QDateTime> parseDateTime(const QString& text);

// A day typed for a record (an order, a purchase), with or without its
// time of day; a time alone is no day: it would put the record on the zero
// date, out of every list and report.
std::optional<QDateTime> parseDay(const QString& text);

// The stored text read back as a date-time; no value for NULL or bad text.
std::optional<QDateTime> fromStorage(const QString& stored);

// The range from the start day through midnight of the day after the end
// day, that midnight included: bind `from` and `through` to ">= ? and <= ?".
struct DateRange {
    QString from;
    QString through;
};
DateRange rangeThroughEndDay(const QDate& start, const QDate& end);

} // namespace db
