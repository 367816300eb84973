#pragma once
// A stand-in for the main window behind the seam: a window under test calls
// the loaders, reads the date range, the ticks and the current rows, and the
// test sees what it asked for, without a main window.
#include "app/mainseam.h"

#include <QStringList>

class MainStandIn : public app::MainWindowSeam {
public:
    MainStandIn() { app::registerMainWindow(this); }
    ~MainStandIn() override { app::unregisterMainWindow(this); }
    MainStandIn(const MainStandIn&) = delete;
    MainStandIn& operator=(const MainStandIn&) = delete;

    // What the windows asked for, in order: "customers", "calls", "orders",
    // "cash".
    QStringList loads;
    QString lastSql;
    QVariantList lastParams;

    QDate start = QDate::currentDate();
    QDate end = QDate::currentDate();
    QString operatorName;
    QList<app::TickedOrder> ticked;
    std::optional<qint64> orderId;
    std::optional<qint64> callId;
    std::optional<qint64> customerId;
    QString callerNumber;
    QString callerId;

    void loadCustomerGrid(const QString& sql, const QVariantList& params) override
    {
        record(QStringLiteral("customers"), sql, params);
    }
    void loadCallGrid() override { record(QStringLiteral("calls"), QString(), {}); }
    void loadOrderGrid(const QString& sql, const QVariantList& params) override
    {
        record(QStringLiteral("orders"), sql, params);
    }
    void loadCashSummary() override { record(QStringLiteral("cash"), QString(), {}); }
    QDate startDate() const override { return start; }
    QDate endDate() const override { return end; }
    QString operatorFilter() const override { return operatorName; }
    QList<app::TickedOrder> tickedOrders() const override { return ticked; }
    std::optional<qint64> currentOrderId() const override { return orderId; }
    std::optional<qint64> currentCallId() const override { return callId; }
    std::optional<qint64> currentCustomerId() const override { return customerId; }
    QString lastCallerNumber() const override { return callerNumber; }
    void setLastCallerNumber(const QString& number) override { callerNumber = number; }
    QString callerIdText() const override { return callerId; }

private:
    void record(const QString& what, const QString& sql, const QVariantList& params)
    {
        loads.append(what);
        lastSql = sql;
        lastParams = params;
    }
};
