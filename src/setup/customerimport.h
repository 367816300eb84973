#pragma once
// Customers from an Excel workbook: every data row of the worksheet
// "sheet1" that is not blank becomes a new customer, read by column position
// in the order of the customer export, so a workbook exported by this
// program can be imported again. The rows of one workbook are stored in
// one transaction: all of them or, when the work set cannot be written,
// none.
#include "db/database.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

namespace setup {

// Where the import step sends a path (surrounding blanks removed; the
// endings are compared letter for letter).
enum class ImportFileKind {
    Workbook,  // ".xls", or ".xlsx" as the customer export writes it
    Database,  // ".mdb", or ".kld" as this system names its data sets: on to the field mapping
    Refused,
};
ImportFileKind importFileKind(const QString& pathText);

// The columns A to K as they feed `company`.
inline constexpr int kImportColumns = 11;
extern const char* const kImportColumnNames[kImportColumns];

// The data rows of "sheet1" under its header row, each with the values of
// columns A to K: a null QVariant for an empty cell, a QString for text,
// a double for a number; a row with no value there is an empty list.
struct WorkbookRows {
    enum Problem {
        None,
        CannotOpen,  // the file is missing, no workbook, damaged or too big
        NoSheet,     // no worksheet "sheet1"
        NoRows,      // "sheet1" holds no row under the header
    };
    Problem problem = None;
    QString reason;  // for CannotOpen: why, in words for the operator
    QList<QVariantList> rows;
};
WorkbookRows readCustomerWorkbook(const QString& path);

// A cell that holds nothing or only blanks.
bool isBlankCell(const QVariant& value);

struct CustomerImportResult {
    qint64 stored = 0;        // new customers
    qint64 skipped = 0;       // rows whose first six cells are blank
    qint64 refused = 0;       // rows the database would not take
    qint64 valuesLeftOut = 0; // values a column could not take (the column kept its default)
};

// Stores the rows as new customers in one transaction. A row whose cells A
// to F are blank is skipped; a row without a number gets its position among
// the data rows (from 0). `progress` is told after each row (done, total).
// An error of the work set itself (busy past the wait, full disk ...) rolls
// every row back and is returned.
db::Result<CustomerImportResult> importCustomerRows(db::Database& db, const QList<QVariantList>& rows,
                                                    const std::function<void(qint64, qint64)>& progress = {});

} // namespace setup
