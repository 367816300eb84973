/*
 * Keeps one registered main window in a function-local static and forwards each shared procedure
 * to it, so other windows reach the grids, dates and selections only through the MainWindowSeam
 * interface. With nothing registered, the loads do nothing and the readers return an empty list,
 * no row, or two null dates.
 */
#include "app/mainseam.h"

#include "app/lists.h"

namespace app {

namespace {

// Returns a reference so that register and unregister assign the same static pointer.
MainWindowSeam*& registered()
{
    static MainWindowSeam* window = nullptr;
    return window;
}

} // namespace

MainWindowSeam* mainWindow()
{
    return registered();
}

void registerMainWindow(MainWindowSeam* window)
{
    registered() = window;
}

void unregisterMainWindow(MainWindowSeam* window)
{
    // Clearing only on a match keeps a window that unregisters late from wiping out a newer
    // registration.
    if (registered() == window)
        registered() = nullptr;
}

void LoadCustomerGrid(const QString& sql, const QVariantList& params)
{
    if (MainWindowSeam* w = mainWindow())
        w->loadCustomerGrid(sql, params);
}

void LoadCallGrid()
{
    if (MainWindowSeam* w = mainWindow())
        w->loadCallGrid();
}

void LoadOrderGrid(const QString& sql, const QVariantList& params)
{
    if (MainWindowSeam* w = mainWindow())
        w->loadOrderGrid(sql, params);
}

void LoadCashSummary()
{
    if (MainWindowSeam* w = mainWindow())
        w->loadCashSummary();
}

QVariantList dateRangeParams()
{
    MainWindowSeam* w = mainWindow();
    if (!w)
        return {QVariant(), QVariant()};
    return dateRangeParams(w->startDate(), w->endDate());
}

QList<TickedOrder> TickedOrders()
{
    MainWindowSeam* w = mainWindow();
    return w ? w->tickedOrders() : QList<TickedOrder>();
}

std::optional<qint64> CurrentOrderRow()
{
    MainWindowSeam* w = mainWindow();
    return w ? w->currentOrderId() : std::nullopt;
}

std::optional<qint64> CurrentCallRow()
{
    MainWindowSeam* w = mainWindow();
    return w ? w->currentCallId() : std::nullopt;
}

} // namespace app
