#pragma once
// What the main window's lists show, apart from the grids: the selects of
// the customer, call, order and cash lists, the order rows with their ages,
// colours and totals, and the cash summary. The main window fills its grids
// from these (app/mainseam.h); callers pass a select and its bound
// parameters, never typed text pasted into SQL.
#include "db/database.h"
#include "db/gridrows.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <span>

namespace app {

// ---- Customer and call lists -------------------------------------------

// The main window's customer select: every customer but the unlisted-caller
// record, newest first; for an operator who may not browse customers the
// same columns with no rows. The new-customer windows and the import list
// the address before the name.
QString customerSelect(bool mayBrowse, bool addressFirst = false);
// The customer select the operator's rights (`UserRights`) allow.
QString standardCustomerSelect(bool addressFirst = false);

// The count label of the customer list.
QString customerCountText(qsizetype count);

// The calls from the start day through midnight after the end day (bound
// as the two parameters), unhandled first, newest first.
QString callSelect();
// The handled-flag mark of the call list: "√" handled, "--" not, nothing
// for no value.
QString handledMark(const QString& text, bool isNull);

// ---- Order list ----------------------------------------------------------

// The columns and join every order select has; callers add their own
// conditions and order.
QString orderSelectHead();
// The orders of a date range (two parameters, as dateRangeParams gives),
// unprinted first, then printed, then closed, newest first in each.
QString standardOrderSelect();
// A range of days as the two parameters of the range selects: midnight of
// the first day through midnight after the last.
QVariantList dateRangeParams(const QDate& first, const QDate& last);

// Minutes since a fixed day for a stored date text ("yyyy-MM-dd HH:mm:ss"),
// seconds dropped; none for text that is no date.
std::optional<qint64> minuteStamp(QByteArrayView stored);
qint64 minuteStamp(const QDateTime& moment);

// Age cell of an order: "HH:mm-<minutes>" while the order is open (state
// below 2), the time alone once it is closed or has no state.
QByteArray orderAgeText(QByteArrayView storedDate, std::optional<qint64> odstate, qint64 nowMinute);
// Minutes from the order's time to now, counted as minute boundaries
// crossed; none for an order without a readable time.
std::optional<qint64> orderAgeMinutes(QByteArrayView storedDate, qint64 nowMinute);

// Row colours as colour numbers (red in the low byte).
inline constexpr quint32 kUnprintedColor = 0xC0E0FF;
inline constexpr quint32 kAssignedColor = 0xC0C0FF;
inline constexpr quint32 kPrintedColor = 0xFFC0C0;
inline constexpr quint32 kClosedColor = 0x80000005;  // the window background
inline constexpr quint32 kLateColor = 0x00FFFF;
inline constexpr quint32 kNoRowColor = 0xFFFFFFFFu;
// The background of an order row; kNoRowColor for a state that has none and
// is not late.
quint32 orderRowColor(std::optional<qint64> odstate, bool hasDeliveryPerson, std::optional<qint64> ageMinutes,
                      qint64 timeLimit);

// Payment methods whose shortfall counts as unpaid (not tickets, not stored
// value).
bool countsAsUnpaid(QByteArrayView paymentMethodUtf8);

struct OrderAmounts {
    double total = 0;      // totlemoney
    double received = 0;   // receivemoney
    double deposit = 0;    // syj, taken at closing
    double returnedEmpties = 0;  // HT
    double tickets = 0;    // SP
    double quantity = 0;   // TotalNum
    bool unpaidMethod = false;
};

// The totals under the order grid. A field with no value counts as 0.
struct OrderTotals {
    qint64 count = 0;
    double sales = 0;
    double quantity = 0;
    double received = 0;
    double unpaid = 0;
    double returnedEmpties = 0;
    double tickets = 0;

    void add(const OrderAmounts& order);
};
QString salesNunText(const OrderTotals& totals);
QString salesRecText(const OrderTotals& totals);
QString salesHPText(const OrderTotals& totals);

// The 18 columns of the order grid: caption, the select's field shown in
// it (none for the tick, the age and the last column), and its width as a
// share of the screen or in twips (-1: the grid's default).
struct OrderColumn {
    const char* caption;
    const char* field;
    double share;
    int twips;
};
std::span<const OrderColumn> orderColumns();
QStringList orderCaptions();
inline constexpr int kOrderAgeColumn = 3;
inline constexpr int kOrderQuantityColumn = 12;

// The order grid's rows (the tick column empty, ages measured against
// `nowMinute`, rows later than `timeLimit` minutes coloured) and their
// totals, from an order select.
struct OrderList {
    db::GridRows rows;
    OrderTotals totals;
};
db::Result<OrderList> readOrderList(db::Database& conn, const QString& sql, const QVariantList& params,
                                    qint64 nowMinute, qint64 timeLimit);

// ---- Cash summary --------------------------------------------------------

// +1 for an item of money in, -1 for money out, 0 for any other item.
int cashItemSign(const QString& item);

struct CashTotals {
    double moneyIn = 0;
    double moneyOut = 0;
    double returnedCylinders = 0;

    void add(const QString& item, double amount, double cylinders);
};
QString cashSummaryText(const CashTotals& totals);

// The journal rows of the main window's range, and of the operator in `czz`
// when one is given.
QString cashJournalSelect(bool oneOperator);
// The journal's totals of a range (two parameters), of one operator when
// one is named.
db::Result<CashTotals> readCashTotals(db::Database& conn, const QVariantList& rangeParams,
                                      const QString& operatorName);

// ---- Test hook -----------------------------------------------------------

// The clock the order ages are measured against; an empty function puts
// back the system clock.
void setListsClock(std::function<QDateTime()> now);
QDateTime listsNow();

} // namespace app
