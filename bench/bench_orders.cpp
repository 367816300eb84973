// Saving a new order of three lines on the large work set: the save alone on
// an open connection, and as the save button runs it, with the shared
// connection opened before and closed after; and closing such an order as
// the close-order window does, from reading it to its save, which checks
// that no other station changed the order meanwhile.
//
// The saves go into a copy of the work set made for the run, so that the
// set the other benchmarks read stays as it was built.
#include "bench_data.h"

#include "app/module1.h"
#include "db/connstr.h"
#include "db/database.h"
#include "delivery/closing.h"
#include "orders/ordersave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

QString g_scratch;

const QString& scratchSet()
{
    static const QString path = [] {
        const QString source = benchdata::ensureWorkSet();
        const QString copy = QDir(benchdata::folder()).filePath(QStringLiteral("orders-scratch.kld"));
        QFile::remove(copy);
        if (!QFile::copy(source, copy)) {
            std::fprintf(stderr, "bench orders: cannot copy %s\n", qPrintable(source));
            std::exit(1);
        }
        g_scratch = copy;
        return copy;
    }();
    return path;
}

orders::NewOrder threeLineOrder()
{
    orders::NewOrder o;
    o.customerName = QStringLiteral("客户12345");
    o.customerNumber = QStringLiteral("012345");
    o.previewNumber = QStringLiteral("SH260630-0001");
    o.date = QStringLiteral("2026-06-30 10:15:00");
    o.total = QStringLiteral("425");
    o.received = QStringLiteral("0");
    o.remark = QStringLiteral("  下午送");
    o.deliveryPerson = QStringLiteral("送气工3");
    o.address = QStringLiteral("幸福路346号116室");
    o.printOption = orders::kNarrowPrint;
    o.lines = {
        {QStringLiteral("15KG液化气"), QStringLiteral("钢瓶"), QStringLiteral("120"), QStringLiteral("2"), QStringLiteral("240")},
        {QStringLiteral("5KG液化气"), QStringLiteral("钢瓶"), QStringLiteral("45"), QStringLiteral("1"), QStringLiteral("45")},
        {QStringLiteral("2KG液化气"), QStringLiteral("钢瓶"), QStringLiteral("20"), QStringLiteral("7"), QStringLiteral("140")},
        {QString(), QString(), QString(), QString(), QString()},
    };
    return o;
}

// Each save a second later than the one before, as orders come in.
orders::SaveContext nextContext()
{
    static QDateTime moment(QDate(2026, 6, 30), QTime(10, 15, 0));
    moment = moment.addSecs(1);
    return {QStringLiteral("system"), 1, moment, goods::drawFiveDigits};
}

void check(benchmark::State& state, const orders::SavedOrder& saved)
{
    if (saved.outcome != orders::SaveOutcome::Saved)
        state.SkipWithError(qPrintable(QStringLiteral("save failed: ") + saved.error.message));
}

void BM_SaveOrder(benchmark::State& state)
{
    db::Database conn;
    if (!conn.open(scratchSet(), benchdata::key())) {
        state.SkipWithError("cannot open the work set");
        return;
    }
    const orders::NewOrder order = threeLineOrder();
    for (auto _ : state)
        check(state, orders::saveNewOrder(conn, order, nextContext()));
}
BENCHMARK(BM_SaveOrder)->Unit(benchmark::kMillisecond);

void BM_SaveOrder_WithConnection(benchmark::State& state)
{
    app::shared().ConnStr = db::buildConnStr(scratchSet(), benchdata::key());
    const orders::NewOrder order = threeLineOrder();
    for (auto _ : state) {
        if (!app::OpenConn()) {
            state.SkipWithError("cannot open the work set");
            break;
        }
        check(state, orders::saveNewOrder(*app::shared().Conn, order, nextContext()));
        app::CloseConn();
    }
}
BENCHMARK(BM_SaveOrder_WithConnection)->Unit(benchmark::kMillisecond);

// Everything delivered, each empty back, the amount due received.
delivery::Closing closingOf(const delivery::OpenOrder& order)
{
    delivery::Closing c;
    c.orderId = order.id;
    c.asLoaded = order.asLoaded;
    c.method = order.customerMethod.isEmpty() ? QStringLiteral("现金") : order.customerMethod;
    c.deliveryPerson = order.deliveryPerson;
    c.sp = c.SYJ = c.YTS = QStringLiteral("0");
    c.pointsRate = 1;
    QList<delivery::RowText> due;
    double empties = 0;
    for (const delivery::OpenLine& l : order.lines) {
        c.rows.append({l.line, l.productname, l.num, l.product, l.num, l.num, l.price, l.returnedKind,
                       l.returnedCount, QStringLiteral("0"), QStringLiteral("0")});
        due.append({l.num, l.num, l.price, l.returnedCount, QStringLiteral("0")});
        empties += l.returnedCount.toDouble();
    }
    c.HT = QString::number(empties);
    c.SK = delivery::amountDue(due);
    return c;
}

void BM_CloseOrder(benchmark::State& state)
{
    db::Database conn;
    if (!conn.open(scratchSet(), benchdata::key())) {
        state.SkipWithError("cannot open the work set");
        return;
    }
    const orders::NewOrder order = threeLineOrder();
    for (auto _ : state) {
        state.PauseTiming();
        const orders::SavedOrder saved = orders::saveNewOrder(conn, order, nextContext());
        check(state, saved);
        state.ResumeTiming();
        const auto opened = delivery::readOrderToClose(conn, saved.id);
        if (!opened || !opened->has_value()) {
            state.SkipWithError("cannot read the order");
            break;
        }
        const delivery::ClosingResult closed = delivery::closeOrder(conn, closingOf(**opened));
        if (closed.outcome != delivery::ClosingOutcome::Closed) {
            state.SkipWithError("the order was not closed");
            break;
        }
    }
}
BENCHMARK(BM_CloseOrder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_scratch.isEmpty())
        QFile::remove(g_scratch);
    return 0;
}
