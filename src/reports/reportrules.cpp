/*
 * Turns stored values into list texts and numbers, builds the bound date-range parameters and the
 * filter choices the reports use, and keeps compensated sums. Each conversion has a QVariant form
 * and a form for the current row of a db::GridQuery. Both forms treat integer and real values as
 * numbers and parse any other value as text.
 */
#include "reports/reportrules.h"

#include "db/dates.h"
#include "platform/dateformats.h"
#include "platform/numtext.h"

#include <cmath>

namespace reports {

std::optional<double> numberOf(const QVariant& value)
{
    // An invalid or null value counts as no number, so Sum::add skips it rather than adding zero.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        // Texts and any other type are parsed, so a stored "12.5" still counts as 12.5.
        return platform::parseNumber(value.toString());
    }
}

QString cellText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integer types print as whole numbers with no decimal part.
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return platform::numText(value.toDouble());
    default:
        return value.toString();
    }
}

std::optional<double> numberOf(const db::GridQuery& query, int column)
{
    switch (query.kind(column)) {
    case db::GridQuery::Kind::Null:
        return std::nullopt;
    case db::GridQuery::Kind::Integer:
    case db::GridQuery::Kind::Real:
        return query.toDouble(column);
    default:
        return platform::parseNumber(QString::fromUtf8(query.utf8(column)));
    }
}

QString cellText(const db::GridQuery& query, int column)
{
    switch (query.kind(column)) {
    case db::GridQuery::Kind::Null:
        return QString();
    case db::GridQuery::Kind::Integer:
        return QString::number(query.toInt(column));
    case db::GridQuery::Kind::Real:
        return platform::numText(query.toDouble(column));
    default:
        return QString::fromUtf8(query.utf8(column));
    }
}

QString numberCell(std::optional<double> value)
{
    return value ? platform::numText(*value) : QString();
}

QString dateTimeCell(const QVariant& stored)
{
    const auto moment = db::fromStorage(db::textOf(stored));
    // Text that does not read as a stored date and time is shown unchanged.
    if (!moment)
        return db::textOf(stored);
    const QString day = platform::shortDateText(moment->date());
    // A value at exactly 00:00 shows as the date alone, so dates saved without a time gain no time
    // part.
    if (moment->time() == QTime(0, 0))
        return day;
    return day + QLatin1Char(' ') + platform::timeFormatText(moment->time());
}

QString dateCell(const QVariant& stored)
{
    const auto moment = db::fromStorage(db::textOf(stored));
    return moment ? platform::shortDateText(moment->date()) : db::textOf(stored);
}

QVariantList rangeThroughEndDayParams(const QDate& start, const QDate& end)
{
    const db::DateRange range = db::rangeThroughEndDay(start, end);
    return {range.from, range.through};
}

QVariantList rangeOfDaysParams(const QDate& start, const QDate& end)
{
    // The upper bound is the day after end, bound to "<", so all of end counts: start S and end
    // day D give the pair (S, D+1).
    return {db::dateText(start), db::dateText(end.addDays(1))};
}

std::optional<QString> filterChoice(const QString& text)
{
    const QString choice = text.trimmed();
    // For example, "  全部 " and "" both give none, meaning no filter; any other text comes back
    // trimmed.
    if (choice.isEmpty() || choice == kAllChoice)
        return std::nullopt;
    return choice;
}

namespace {

QStringList choices(db::Database& db, const QString& sql)
{
    QStringList items{kAllChoice};
    // A failed query leaves the list holding just 全部.
    if (auto rows = db.query(sql)) {
        for (const db::Row& row : *rows)
            items.append(row.text(u"name"));
    }
    return items;
}

} // namespace

QStringList staffChoices(db::Database& db, StaffRole role)
{
    // Yes/no columns hold -1 for yes, as the older engine stored it.
    return choices(db, role == StaffRole::Salesperson
                           ? QStringLiteral("SELECT XM AS name FROM YWY WHERE YW <> 0 ORDER BY rowid")
                           : QStringLiteral("SELECT XM AS name FROM YWY WHERE SS <> 0 ORDER BY rowid"));
}

QStringList productChoices(db::Database& db)
{
    return choices(db, QStringLiteral("SELECT product AS name FROM product ORDER BY id"));
}

QString moneySumSql(const QString& column)
{
    // For a column amount this gives "sum(round(amount * 10000)) / 10000.0". An amount of 12.3456
    // adds as 123456, and dividing by a real turns the whole sum back into money.
    return QStringLiteral("sum(round(%1 * 10000)) / 10000.0").arg(column);
}

void Sum::add(const QVariant& value)
{
    add(numberOf(value));
}

void Sum::add(std::optional<double> value)
{
    if (!value)
        return;
    // Neumaier's summation: the low-order part lost by each addition is
    // kept apart and added back at the end.
    const double x = *value;
    // Worked case: adding 1, 1e100, 1 and -1e100 leaves m_sum at 0 and m_carry at 2, so value()
    // gives 2, where a plain running sum gives 0.
    const double t = m_sum + x;
    if (std::fabs(m_sum) >= std::fabs(x))
        m_carry += (m_sum - t) + x;
    else
        m_carry += (x - t) + m_sum;
    m_sum = t;
}

} // namespace reports
