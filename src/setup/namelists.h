#pragma once
// The staff list (YWY) and the district list (PQ): rows listed with the
// key the engine gives every row (neither table has one of its own), added,
// deleted, and edited cell by cell from the grids that show them. Names are
// not unique in either list, and other tables keep a name by value, so
// nothing here touches another table.
#include "db/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace setup {

enum class NameList { Staff, Districts };

// The columns a list's grid shows, in grid order: XM, YW, SS, MobilNO for
// the staff, pq for the districts.
QStringList listColumns(NameList list);

struct ListedRow {
    qint64 rowid = 0;
    QVariantList values;  // as read, in the order of listColumns
};

// Every row in the table's own order.
db::Result<QList<ListedRow>> listRows(db::Database& conn, NameList list);

// A new staff member: name and mobile number with the blanks around them
// removed, the two flags as ticked.
db::Status addStaff(db::Database& conn, const QString& name, bool salesperson, bool deliveryPerson,
                    const QString& mobile);
// A new district, its name with the blanks around it removed.
db::Status addDistrict(db::Database& conn, const QString& name);

enum class ChangeOutcome {
    Done,
    Gone,     // the row is no longer there as it was read (deleted or changed by another station)
    Refused,  // the column cannot hold the value
    Failed,   // the database refused; the message says why
};

struct Change {
    ChangeOutcome outcome = ChangeOutcome::Failed;
    QString message;  // for Failed
};

// Deletes the row the operator chose, provided it still holds the name it
// was read with; other rows of the same name stay.
Change deleteListedRow(db::Database& conn, NameList list, const ListedRow& chosen);

// Writes one edited cell back, provided the row still holds every value
// it was read with (so an edit never overwrites another station's change
// unseen). `column` indexes listColumns.
Change editListedCell(db::Database& conn, NameList list, const ListedRow& original, int column,
                      const QVariant& value);

} // namespace setup
