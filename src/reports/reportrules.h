#pragma once
// What the report windows share below their widgets: the texts their lists
// show for stored values, the date range every report tests, the choices of
// their filter lists and the sums they keep.
#include "db/database.h"
#include "db/gridrows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace reports {

// A list column: its title and its width in twips.
struct ListColumn {
    QString title;
    int twips;
};

// A stored value as a list cell: numbers in their plain form ("120",
// "12.5"), texts as stored, no value as an empty cell.
QString cellText(const QVariant& value);
// The same for a value of the current row of a select being stepped through.
QString cellText(const db::GridQuery& query, int column);
QString numberCell(std::optional<double> value);

// A stored date and time as the lists show it: "yyyy-MM-dd HH:mm:ss" in the
// program's date and time formats, the date alone at exactly midnight.
QString dateTimeCell(const QVariant& stored);
// The date alone, in the short date format.
QString dateCell(const QVariant& stored);

// The bounds of a date range, to bind to "column >= ? AND column <= ?":
// from midnight at the start of `start` through midnight at the start of
// the day after `end`, that midnight included, as the columns that hold a
// date and a time are tested.
QVariantList rangeThroughEndDayParams(const QDate& start, const QDate& end);
// The bounds for a column that holds a day without its time, to bind to
// "column >= ? AND column < ?": the end day is counted, the day after it
// never.
QVariantList rangeOfDaysParams(const QDate& start, const QDate& end);

// The choice of a filter list: none for "全部" or no choice (blanks
// around the text do not count).
inline const QString kAllChoice = QStringLiteral("全部");
std::optional<QString> filterChoice(const QString& text);

// The items of the filter lists: "全部", then the names in table order.
enum class StaffRole { Salesperson, DeliveryPerson };
QStringList staffChoices(db::Database& db, StaffRole role);
QStringList productChoices(db::Database& db);

// A running total that an empty value leaves as it is. Compensated, so a
// long list of amounts such as 0.1 adds up to what the amounts say.
class Sum {
public:
    void add(const QVariant& value);
    void add(std::optional<double> value);
    double value() const { return m_sum + m_carry; }

private:
    double m_sum = 0;
    double m_carry = 0;
};

// The select expression that sums a money column exact to its four
// decimals: each amount in ten-thousandths, a whole number, so that no
// binary rounding adds up over many orders. A sum of empty values stays
// empty.
QString moneySumSql(const QString& column);

// A stored number; none for no value or a text that is no number.
std::optional<double> numberOf(const QVariant& value);
std::optional<double> numberOf(const db::GridQuery& query, int column);

} // namespace reports
