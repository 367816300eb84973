#pragma once
// The rules behind the main window's commands, apart from its widgets: the
// customer search and sort selects, deleting a customer, the order query,
// which order rows may be ticked and how the order grid sorts, the state
// check of the close-order command, the customer export, and the files and
// addresses the help and web items open.
#include "db/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <optional>

namespace mainwin {

struct Select {
    QString sql;
    QVariantList params;
};

// The items of the search field list, in list order; the last one (two
// blanks) searches number, name, phone and address together.
QStringList searchFieldItems();
// The column of `company` a trimmed field item searches; empty for the
// blank item, no item or text that is no item (the four-field search).
QString searchColumn(const QString& fieldItem);

// A LIKE pattern (with ESCAPE '\') that finds `key` anywhere in a value,
// the key's own "%", "_" and "\" matching themselves.
QString containsPattern(const QString& key);

// The customers whose field (or, with no field, any of the four fields)
// contains the key; address before name, newest first; never the
// unlisted-caller record. A phone search for digits reads the phone index. An operator who may not browse customers gets
// the same columns and no rows.
Select customerSearchSelect(const QString& fieldItem, const QString& key, bool mayBrowse);

// Every customer ordered by the field under a clicked header caption,
// descending ("编号", "客户", "地址", "联系人", "电话", "收款方式"; any other
// caption sorts by the key). No rows without the browse right.
QString customerSortSelect(const QString& caption, bool mayBrowse);

// The orders of one customer (its key the one parameter) of every date,
// newest order key first.
QString customerOrderSelect();
// The orders of the date range (two parameters), and of one operator (a
// third) when `oneOperator`.
QString orderQuerySelect(bool oneOperator);

enum class DeleteResult { Deleted, NotFound, Failed };
// Deletes the `company` row with this key and nothing else.
DeleteResult deleteCustomer(db::Database& db, qint64 customerId);

// An order row may be ticked when its returned empties, tickets and
// quantity cells all read as numbers of 0 or more.
bool mayTickOrder(const QString& returnedEmpties, const QString& tickets, const QString& quantity);

// The order grid's comparison: as numbers when both cells read as numbers,
// else as text. Negative, zero or positive.
int compareOrderCells(const QString& a, const QString& b);

// Sort marks at the start of an order grid caption.
inline constexpr QChar kAscendingMark = QChar(0x2193);   // ↓
inline constexpr QChar kDescendingMark = QChar(0x2191);  // ↑
QString withoutSortMark(const QString& caption);

// `Odstate` of an order; none when the order cannot be read.
std::optional<qint64> orderState(db::Database& db, qint64 orderId);
inline constexpr qint64 kClosedOrder = 2;

// The customer export: captions and the rows of every customer but the
// unlisted-caller record, as stored (text as text, numbers as numbers).
QStringList customerExportCaptions();
db::Result<QList<QVariantList>> customerExportRows(db::Database& db);
// Writes the export workbook at `path`. When the data set cannot be read or
// the file cannot be written, the error names the file and the cause.
db::Status writeCustomerExport(db::Database& db, const QString& path);

// The payment file of the WeChat ordering component under the program
// folder.
QString wechatPaymentFile();
// The help file in the program folder.
QString helpFile();
// A web address from the settings ("Web/HomePage"), only when it is an
// http or https address; an invalid URL otherwise.
QUrl webAddress(const QString& settingKey);

} // namespace mainwin
