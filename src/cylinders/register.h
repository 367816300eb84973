#pragma once
// The cylinder register (GPgl): registering and changing a cylinder, the
// list and its filters, the cylinders due for inspection or scrapping, and
// the orders whose remark names a cylinder number. Orders and cylinders meet
// only through that remark: order closing writes the numbers of the
// cylinders handed over into it.
#include "db/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>

namespace cylinders {

// The thirteen texts a window shows and writes, in the order of the
// register's columns (GP_ID and GP_rate are not among them).
enum Field {
    Number,          // GP_NO
    Size,            // GP_lx
    Maker,           // GP_sccj
    SerialNumber,    // GP_ccbh
    ProductionDate,  // GP_scrq
    LastInspection,  // GP_lastjn
    Registered,      // GP_djsj
    Capacity,        // GP_lj
    NextInspection,  // GP_nextjn
    State,           // GP_state
    ScrapDate,       // GP_bhrq
    Barcode,         // GP_txm
    Remark,          // GP_bz
    kFieldCount
};
using Fields = std::array<QString, kFieldCount>;

// The column of a field and the caption of its box ("钢瓶编号").
QString columnOf(Field field);
QString captionOf(Field field);

// What a text column of the register holds at most.
inline constexpr int kMaxTextLength = 50;

QStringList sizeItems();   // "50KG", "15KG", "5KG", "2KG", "12KG"
QStringList stateItems();  // "正常", "注销", "转出", "停用", "报废"

// The dates the registration window proposes: registered and last
// inspection today, scrap date fifteen years on (28 February when today is
// 29 February and that year has none), each in the short date form.
struct ProposedDates {
    QString registered;
    QString lastInspection;
    QString scrapDate;
};
ProposedDates proposedDates(const QDate& today);

// A save either stores all thirteen trimmed texts or nothing: a text longer
// than its column holds is refused and named.
struct SaveResult {
    enum Outcome { Saved, TooLong, NotFound, Failed } outcome = Failed;
    Field field = Number;  // the box refused, for TooLong
    db::Error error;       // for Failed
    qint64 id = 0;         // the new cylinder's key, for an added one
};
// The message that names the refused box.
QString tooLongMessage(Field field);

SaveResult addCylinder(db::Database& db, const Fields& fields);
SaveResult updateCylinder(db::Database& db, qint64 id, const Fields& fields);

struct Cylinder {
    qint64 id = 0;
    Fields fields;
};
// The first cylinder registered under the number; none when there is none.
db::Result<std::optional<Cylinder>> findCylinder(db::Database& db, const QString& number);

// ---- Lists ------------------------------------------------------------------

// The thirteen shown texts of a list row in the list's column order
// (registered, number, barcode, size, capacity, last and next inspection,
// state, scrap date, maker, serial number, production date, remark), and
// the captions of the fourteen list columns, the running number first.
QStringList listCaptions();
inline constexpr int kListColumns = 14;

// The register, newest first, filtered by number and state: a box whose
// text is not empty once trimmed keeps the rows whose column contains the
// text as typed.
db::Result<QList<QStringList>> listCylinders(db::Database& db, const QString& number = QString(),
                                             const QString& state = QString());

enum class Reminder { Inspection, Scrap };
// The cylinders due on `today`: for inspection from the next-inspection
// date on, for scrapping from the day after the scrap date. A date text
// that does not read as a date leaves its cylinder out.
db::Result<QList<QStringList>> dueCylinders(db::Database& db, Reminder kind, const QDate& today);

// ---- Orders by cylinder number ---------------------------------------------

// The order select for the main window's order grid: the orders of every
// date whose remark contains the number (`number` trimmed; its own "%" and
// "_" match themselves), each order once, newest first.
struct Select {
    QString sql;
    QVariantList params;
};
Select ordersNamingSelect(const QString& number);

// The captions of the details window's order list, and its rows: order
// number, customer number, name and phone, delivery person, total, money
// received, returned empties, quantity, operator and the whole remark.
QStringList orderListCaptions();
db::Result<QList<QStringList>> ordersNaming(db::Database& db, const QString& number);

} // namespace cylinders
