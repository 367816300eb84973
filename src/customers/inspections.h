#pragma once
// A customer's safety inspections (table anjian): the list, adding one with
// the customer's last inspection date, deleting one, and the corrections
// made in the list.
#include "db/database.h"

#include <QString>

namespace customers {

// The customer's inspections (the number its one parameter), newest date
// first: key, date, form number, picture name.
QString inspectionListSelect();

enum class InspectionOutcome {
    Done,
    EmptyDate,  // the date box is empty or blank
    NotFound,   // no such inspection (deleted meanwhile)
    Refused,    // the column cannot hold the text
    Failed,     // the database refused; nothing was written
};

struct InspectionResult {
    InspectionOutcome outcome = InspectionOutcome::Failed;
    qint64 id = 0;
    QString error;
};

// Adds an inspection of customer `customerNo` and makes its date (trimmed)
// the customer's last inspection date, even an earlier one, both or
// neither. `formNo` is stored as typed; `picture` is the name of a picture
// already copied into the inspection pictures' folder, empty for none.
InspectionResult addInspection(db::Database& db, const QString& customerNo, const QString& date,
                               const QString& formNo, const QString& picture);

// Deletes the inspection with this key; its picture file and the customer's
// last inspection date stay.
InspectionResult deleteInspection(db::Database& db, qint64 id);

// The columns of the list the operator may correct in place, by position.
inline constexpr int kInspectionDateColumn = 1;
inline constexpr int kInspectionFormColumn = 2;
inline constexpr int kInspectionPictureColumn = 3;

// Writes a corrected cell of the list back to its row.
InspectionResult editInspection(db::Database& db, qint64 id, int column, const QString& text);

} // namespace customers
