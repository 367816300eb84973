#pragma once
// The stock report below its window, in four views: the stock of every
// product now, and over a date range the goods out on order lines, the
// goods in on purchase lines summed per product, and the purchase lines one
// by one. A range runs from midnight at the start of its first day up to,
// not including, midnight at the end of its last day.
#include "db/database.h"
#include "reports/reportrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace reports {

// The views in the order of their option buttons.
enum class StockView { Current = 0, Out, In, InDetail };
inline constexpr int kStockViewCount = 4;
// The view a report selector opens: "6" to "9"; any other the current stock.
StockView stockViewOf(const QString& selector);

// The view's columns, "序号" first.
QList<ListColumn> stockViewColumns(StockView view);

struct StockReport {
    QList<QStringList> rows;  // the cells after "序号"
    QString totalsLine;       // the line under the list
};

// The current-stock view lists the products in the order they were added
// and ignores the dates; the two summed views list one row per product name,
// by name; the detail lists the newest purchase line first.
db::Result<StockReport> stockReport(db::Database& db, StockView view, const QDate& start, const QDate& end);

} // namespace reports
