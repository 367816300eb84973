#include "setup/customerimport.h"

#include "db/writer.h"
#include "platform/textwidth.h"
#include "platform/xlsxreader.h"

#include <sqlite3.h>

#include <algorithm>

namespace setup {

const char* const kImportColumnNames[kImportColumns] = {"KH_NO",   "KH_KH", "KH_LXR", "KH_DH", "KH_DZ", "KH_SKFS",
                                                        "KH_BZ",   "KH_YJ", "KH_QT",  "KH_QK", "KH_WSSP"};

namespace {

// Columns A to F: number, name, contact, phone, address, payment method.
constexpr int kKeyColumns = 6;

bool endsWith(const QString& text, const char* ending)
{
    return text.endsWith(QLatin1String(ending), Qt::CaseSensitive);
}

QVariant cellValue(const platform::Worksheet& sheet, int row, int column)
{
    const platform::SheetCell cell = sheet.cell(row, column);
    switch (cell.type) {
    case platform::SheetCell::Type::Number:
        return cell.number;
    case platform::SheetCell::Type::Text:
    case platform::SheetCell::Type::Boolean:
        return sheet.text(row, column);
    case platform::SheetCell::Type::Empty:
    case platform::SheetCell::Type::Error:
        break;
    }
    return QVariant();
}

// A failed insert that leaves the work set sound refuses that row only;
// anything else (a lock past the wait, a full disk, a lost file) ends the
// import.
bool refusesRowOnly(const db::Error& error, db::Database& db)
{
    if (!db.inTransaction() || db::isBusy(error))
        return false;
    return error.code == SQLITE_CONSTRAINT || error.code == SQLITE_TOOBIG || error.code == SQLITE_MISMATCH ||
           error.code == db::Error::Refused;
}

} // namespace

ImportFileKind importFileKind(const QString& pathText)
{
    const QString path = pathText.trimmed();
    // Which kind of database a file is, the source tells by its content.
    if (endsWith(path, ".mdb") || endsWith(path, ".kld"))
        return ImportFileKind::Database;
    if (endsWith(path, ".xls") || endsWith(path, ".xlsx"))
        return ImportFileKind::Workbook;
    return ImportFileKind::Refused;
}

bool isBlankCell(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return platform::trimBlanks(value.toString()).isEmpty();
    return false;
}

WorkbookRows readCustomerWorkbook(const QString& path)
{
    WorkbookRows out;
    platform::WorkbookReader book;
    if (!book.load(path)) {
        out.problem = WorkbookRows::CannotOpen;
        out.reason = book.errorText();
        return out;
    }
    const platform::Worksheet* sheet = book.sheet(QStringLiteral("sheet1"));
    if (!sheet) {
        out.problem = WorkbookRows::NoSheet;
        return out;
    }
    out.rows.reserve(std::max(0, sheet->rowCount() - 1));
    for (int r = 1; r < sheet->rowCount(); ++r) {
        // A row without a value stays an empty list: a sheet whose one cell
        // sits a million rows down costs little.
        QVariantList values;
        for (int c = 0; c < kImportColumns; ++c) {
            const QVariant value = cellValue(*sheet, r, c);
            if (!value.isNull() && values.isEmpty()) {
                values.reserve(kImportColumns);
                values.resize(c);
            }
            if (!values.isEmpty() || !value.isNull())
                values.append(value);
        }
        out.rows.append(values);
    }
    if (out.rows.isEmpty())
        out.problem = WorkbookRows::NoRows;
    return out;
}

db::Result<CustomerImportResult> importCustomerRows(db::Database& db, const QList<QVariantList>& rows,
                                                    const std::function<void(qint64, qint64)>& progress)
{
    CustomerImportResult result;
    db::Transaction transaction(db);
    if (!transaction.ok())
        return transaction.status().error();
    const qint64 total = rows.size();
    for (qint64 position = 0; position < total; ++position) {
        const QVariantList& values = rows.at(position);
        bool blank = true;
        for (int c = 0; c < kKeyColumns && blank; ++c)
            blank = isBlankCell(values.value(c));
        if (blank) {
            ++result.skipped;
        } else {
            db::FieldValues fields;
            fields.append({QString::fromLatin1(kImportColumnNames[0]),
                           isBlankCell(values.value(0)) ? QVariant(QString::number(position)) : values.value(0)});
            // An empty cell leaves its column at the table's default (no
            // text, a zero balance) rather than an empty balance.
            for (int c = 1; c < kImportColumns; ++c) {
                const QVariant value = values.value(c);
                if (value.isValid() && !value.isNull())
                    fields.append({QString::fromLatin1(kImportColumnNames[c]), value});
            }
            const auto inserted = db::insertRow(db, QStringLiteral("company"), fields);
            if (inserted) {
                ++result.stored;
                result.valuesLeftOut += inserted->refused.size();
            } else if (refusesRowOnly(inserted.error(), db)) {
                ++result.refused;
            } else {
                return inserted.error();
            }
        }
        if (progress)
            progress(position + 1, total);
    }
    if (db::Status committed = transaction.commit(); !committed)
        return committed.error();
    return result;
}

} // namespace setup
