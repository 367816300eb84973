// The shared procedures reach whatever main window is registered, and do
// nothing without one.
#include "app/lists.h"
#include "app/mainseam.h"
#include "mainstandin.h"

#include <QtTest>

class TestMainSeam : public QObject {
    Q_OBJECT
private slots:
    void proceduresGoThroughTheRegisteredWindow()
    {
        MainStandIn main;
        main.start = QDate(2024, 3, 1);
        main.end = QDate(2024, 3, 10);
        main.ticked = {{12, QStringLiteral("20240301-0001"), QStringLiteral("0007"), QStringLiteral("老王")}};
        main.orderId = 12;

        const QVariantList range = app::dateRangeParams();
        // The end bound is midnight after the chosen end day, so an end of 10 March is sent as
        // 2024-03-11 00:00:00 while the start keeps 00:00:00 of its own day.
        QCOMPARE(range, (QVariantList{QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("2024-03-11 00:00:00")}));
        app::LoadOrderGrid(app::standardOrderSelect(), range);
        // The grid call hands its SQL and parameters straight to the registered window, which
        // records them unchanged.
        QCOMPARE(main.lastSql, app::standardOrderSelect());
        QCOMPARE(main.lastParams, range);
        app::LoadCashSummary();
        // The window logs each load in call order, so the order grid comes first and the cash
        // summary second.
        QCOMPARE(main.loads, (QStringList{QStringLiteral("orders"), QStringLiteral("cash")}));
        QCOMPARE(app::TickedOrders().size(), 1);
        QCOMPARE(app::TickedOrders().first().customerNo, QStringLiteral("0007"));
        QCOMPARE(app::CurrentOrderRow(), std::optional<qint64>(12));
    }

    void withoutAMainWindowNothingHappens()
    {
        {
            MainStandIn gone;
        }
        QVERIFY(!app::mainWindow());
        app::LoadCustomerGrid(app::standardCustomerSelect());
        app::LoadCallGrid();
        QVERIFY(app::TickedOrders().isEmpty());
        QVERIFY(!app::CurrentOrderRow());
        // With no window the range still has two entries, both null, rather than being empty.
        QCOMPARE(app::dateRangeParams(), (QVariantList{QVariant(), QVariant()}));
    }
};

QTEST_MAIN(TestMainSeam)
#include "test_mainseam.moc"
