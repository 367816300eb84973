#pragma once
// The one way into the main window for every other window: rebuilding its
// lists after a save, its date range and operator box, the ticked orders
// and the current rows of its grids, and the caller's number of the latest
// call. The main window implements it and registers itself when it loads;
// tests register a stand-in, so a window is tested without a main window.
// Only the main window's own folder knows the main window's class.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace app {

// A ticked order as the order grid shows it: columns 1, 2, 4 and 7.
struct TickedOrder {
    qint64 id = 0;           // Sal_ID
    QString number;          // Sal_NO
    QString customerNo;      // KH_NO
    QString deliveryPerson;  // Sal_ywy
};

class MainWindowSeam {
public:
    virtual ~MainWindowSeam() = default;

    // The lists. Each opens the shared connection anew; a select that fails
    // leaves the customer and call grids as they were.
    virtual void loadCustomerGrid(const QString& sql, const QVariantList& params) = 0;
    virtual void loadCallGrid() = 0;
    virtual void loadOrderGrid(const QString& sql, const QVariantList& params) = 0;
    virtual void loadCashSummary() = 0;

    // The date range of the call, order and cash lists, and the operator in
    // the operator box (empty: every operator).
    virtual QDate startDate() const = 0;
    virtual QDate endDate() const = 0;
    virtual QString operatorFilter() const = 0;

    // The ticked rows of the order grid, top to bottom.
    virtual QList<TickedOrder> tickedOrders() const = 0;
    // The keys in the current rows of the order, call and customer grids;
    // none without a current row or when the cell holds no number.
    virtual std::optional<qint64> currentOrderId() const = 0;
    virtual std::optional<qint64> currentCallId() const = 0;
    virtual std::optional<qint64> currentCustomerId() const = 0;

    // The number of the latest accepted call (the call windows set it before
    // they open the new-customer window), and the caller-ID box's text of
    // the latest call it reported.
    virtual QString lastCallerNumber() const = 0;
    virtual void setLastCallerNumber(const QString& number) = 0;
    virtual QString callerIdText() const = 0;
};

// The registered main window; null when none is loaded.
MainWindowSeam* mainWindow();
void registerMainWindow(MainWindowSeam* window);
// Unregisters `window` when it is the registered one.
void unregisterMainWindow(MainWindowSeam* window);

// The shared procedures of the other windows. Without a main window they do
// nothing, or read as empty.
void LoadCustomerGrid(const QString& sql, const QVariantList& params = {});
void LoadCallGrid();
void LoadOrderGrid(const QString& sql, const QVariantList& params = {});
void LoadCashSummary();
// The main window's date range as the two parameters of the range selects.
QVariantList dateRangeParams();
QList<TickedOrder> TickedOrders();
std::optional<qint64> CurrentOrderRow();
std::optional<qint64> CurrentCallRow();

} // namespace app
