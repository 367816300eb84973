#pragma once
// The sales reports below their windows: the sales statistics in their
// seven views and what each view exports, the order lines of the sales
// detail and those of the salesperson commission. Every report covers its
// date range from midnight at the start of the first day through midnight
// at the start of the day after the last, that midnight included; typed and
// chosen filter texts reach the selects only as bound parameters.
#include "db/database.h"
#include "reports/reportrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace reports {

// ---- Sales statistics ------------------------------------------------------

// The views in the order of their option buttons (and of ReportSelector
// "0" to "6").
enum class SalesView { Year = 0, Month, Day, DeliveryPerson, Product, Customer, PaymentMethod };
inline constexpr int kSalesViewCount = 7;
// The view a report selector opens; any other text opens the day view.
SalesView salesViewOf(const QString& selector);

// The view's columns, "序号" first.
QList<ListColumn> salesViewColumns(SalesView view);

struct SalesStatistics {
    QList<QStringList> rows;  // the cells after "序号", in list order
    double amount = 0;        // the amount total
    double quantity = 0;      // the quantity total
    double profit = 0;        // the profit total (product view)
};

// Sums the orders (order lines in the product view) of the range in one
// view. The time views list each day, month or year with orders, newest
// first; the other views list each name the orders carry. Orders of the
// unlisted caller, and orders whose customer number matches no customer,
// are left out of the customer and payment-method views only. An empty
// value adds nothing to a sum and a sum of empty values leaves its cell
// empty.
db::Result<SalesStatistics> salesStatistics(db::Database& db, SalesView view, const QDate& start, const QDate& end);

// The select a view that the database groups (delivery person, product,
// customer, payment method) runs over the range, bound to
// rangeThroughEndDayParams: the plan it takes depends on the indexes the
// data set has and on how much of the orders the range holds.
db::Result<QString> groupedSalesSelect(db::Database& db, SalesView view, const QDate& start, const QDate& end);

// The label texts under the list: the amount, the quantity and the profit
// (shown in the product view only).
QString amountTotalText(double amount);
QString quantityTotalText(double quantity);
QString profitTotalText(SalesView view, double profit);

// The rows a view exports, without title or header, in their field order.
db::Result<QList<QVariantList>> salesExportRows(db::Database& db, SalesView view, const QDate& start, const QDate& end);

// ---- Order lines: the sales detail and the salesperson commission ---------

struct LineFilter {
    QDate start;
    QDate end;
    QString product;   // the product list's text: "全部" or nothing is no filter
    QString staff;     // the delivery-person (or salesperson) list's text, the same
    QString contains;  // customer name (or customer number) text, trimmed; empty is no filter
};

struct LineReport {
    QList<QStringList> rows;  // the cells after "序号", newest line first
    QStringList totals;       // the totals row's cells after "序号"
};

inline const QString kTotalsCaption = QStringLiteral("  总计:");

// The sales detail: one row per order line with its order and customer;
// `staff` filters the order's delivery person, `contains` the customer's
// name.
QList<ListColumn> salesDetailColumns();
db::Result<LineReport> salesDetail(db::Database& db, const LineFilter& filter);

// The salesperson commission: one row per order line with the commission
// that the customer's current rate gives it; `staff` filters the
// customer's salesperson, `contains` the customer number.
QList<ListColumn> commissionColumns();
db::Result<LineReport> commission(db::Database& db, const LineFilter& filter);

// The second line of both exports: "从 <start>到 <end>为止: ".
QString exportRangeLine(const QDate& start, const QDate& end);

} // namespace reports
