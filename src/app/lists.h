#pragma once
// The shared procedures that rebuild the main window's lists after a save
// (customers, calls, orders, the cash summary), and the hand-over of a
// product picked in the product picker into the window that asked for it.
//
// The loaders read the main window's date range (`Stardate`, `Enddate`) and
// operator box (`czz`) themselves; callers pass a select and its bound
// parameters, never typed text pasted into SQL. Without a loaded main
// window they do nothing.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace app {

// ---- Customer and call lists -------------------------------------------

// The main window's customer select: every customer but the unlisted-caller
// record, newest first; for an operator who may not browse customers the
// same columns with no rows. The new-customer windows and the import list
// the address before the name.
QString customerSelect(bool mayBrowse, bool addressFirst = false);
// The customer select the operator's rights (`UserRights`) allow.
QString standardCustomerSelect(bool addressFirst = false);

// Fills DataGrid1 with the rows of `sql` and writes the count into
// `custnum`. Column 0 (the key) is hidden, 1 centred. A select that fails
// leaves the grid and the count as they were.
void LoadCustomerGrid(const QString& sql, const QVariantList& params = {});

// The calls from the start day through midnight after the end day (bound
// as the two parameters), unhandled first, newest first.
QString callSelect();
// Fills DataGrid2 with the calls of the main window's date range. A select
// that fails leaves the grid as it was and fixes the date formats.
void LoadCallGrid();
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
// The main window's range: midnight of Stardate through midnight after
// Enddate, as the two parameters of the range selects.
QVariantList dateRangeParams();

// Rebuilds datagrid3 (18 columns, ages, row colours, ticks cleared) and its
// three totals labels from an order select. The shared connection is left
// open. A select that fails is reported in a message box; the grid then
// shows its header only.
void LoadOrderGrid(const QString& sql, const QVariantList& params = {});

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
// Writes the summary line into RepXJCR. A select that fails leaves the line
// as it was.
void LoadCashSummary();

// ---- Product hand-over ---------------------------------------------------

// What the picker's current row offers: columns 1 to 4 (name,
// size or model (its description), purchase price, retail price); a value that could not be
// read is absent.
struct PickedProduct {
    std::optional<QString> product;
    std::optional<QString> description;
    std::optional<QString> inprice;
    std::optional<QString> price;
};
PickedProduct pickedProductOf(const QAbstractItemView* pickerGrid);

// Implemented by the windows whose order lines are rows of controls (the
// new-order, modify-order and purchase-order windows). Before opening the
// picker such a window sets `PickTargetForm` to itself and writes the line
// number into its `SelIndex` box. The ticket windows (with their `KH_PP` and
// `KH_PPDJ1` boxes) set `PickTargetForm` to themselves as well.
class ProductLineWindow {
public:
    virtual ~ProductLineWindow() = default;
    // The hidden box `SelIndex`.
    virtual QLineEdit* selIndexBox() const = 0;
    // Element `line` of the control array named `array` ("command3", "dels",
    // "product", "Price", "description", "num", "TotalSM", "Hpnum",
    // "SalTC"); null when the window has no such array or element.
    virtual QWidget* lineControl(const QString& array, int line) const = 0;
    // Adds element `line` to the array: a copy of element 0, wired to the
    // array's handlers like the others. Null when the window has no such
    // array.
    virtual QWidget* addLineControl(const QString& array, int line) = 0;
};

// Copies the picked product into the window that asked last
// (`PickTargetForm`), then closes the picker. A line window gets it in line
// `SelIndex` and, when that was its last line, a new empty line below; a
// ticket window gets the name and the retail price.
void AddPickedProductLine(const PickedProduct& picked, QWidget* picker = nullptr);

// ---- Test hook -----------------------------------------------------------

// The clock the order ages are measured against; an empty function puts
// back the system clock.
void setListsClock(std::function<QDateTime()> now);

} // namespace app
