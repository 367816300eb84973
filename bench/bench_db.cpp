// The data layer on a large work set: a caller's phone look-up, one day's
// orders, and saving one order with three lines.
#include "bench_data.h"

#include "db/database.h"
#include "db/dates.h"
#include "db/writer.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// One connection, opened on first use and shared by every benchmark in this process. There is no
// benchmark state to mark here, so a set that cannot be opened aborts the program.
db::Database& workSet()
{
    static db::Database conn;
    if (!conn.isOpen()) {
        if (!conn.open(benchdata::ensureWorkSet(), benchdata::key()))
            std::abort();
    }
    return conn;
}

void BM_PhoneLookup(benchmark::State& state)
{
    db::Database& conn = workSet();
    int i = 0;
    for (auto _ : state) {
        // A number somewhere inside a phone text, as a caller's number is.
        const QString number = QStringLiteral("13%1").arg(100000000 + (i++ % 100000) * 7, 9, 10, QLatin1Char('0'));
        // instr() looks for the number anywhere inside each KH_DH text, so each iteration reads
        // every customer's phone text.
        auto rows = conn.query(QStringLiteral("SELECT KH_ID FROM company WHERE instr(KH_DH, ?) > 0"), {number});
        if (!rows || rows->isEmpty())
            state.SkipWithError("no customer found");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PhoneLookup)->Unit(benchmark::kMillisecond);

void BM_OneDayOrders(benchmark::State& state)
{
    db::Database& conn = workSet();
    // A day ten days before the set's last day, which lies inside the span the generated orders
    // cover. rangeThroughEndDay(day, day) gives the bounds of that single day.
    const QDate day = QDate::fromString(benchdata::lastDay(), Qt::ISODate).addDays(-10);
    const db::DateRange range = db::rangeThroughEndDay(day, day);
    for (auto _ : state) {
        auto rows = conn.query(QStringLiteral("SELECT * FROM Sales WHERE Sal_DATE >= ? AND Sal_DATE <= ? ORDER BY Sal_ID DESC"),
                               {range.from, range.through});
        if (!rows || rows->isEmpty())
            state.SkipWithError("no orders");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_OneDayOrders)->Unit(benchmark::kMillisecond);

void BM_InsertOrderWithLines(benchmark::State& state)
{
    db::Database& conn = workSet();
    int n = 0;
    for (auto _ : state) {
        // A distinct flag per iteration ("bench0", "bench1", …). It tags the order and its lines,
        // so that the cleanup below finds exactly the rows this benchmark wrote.
        const QString flag = QStringLiteral("bench%1").arg(n++);
        const QString when = QStringLiteral("2026-06-30 12:00:00");
        // The order and its three lines commit together. When the order insert fails, the line
        // loop does not run and the short-circuit below skips the commit.
        db::Transaction tx(conn);
        auto order = db::insertRow(conn, QStringLiteral("Sales"),
                                   {{QStringLiteral("Sal_NO"), QStringLiteral("SH260630-9999")},
                                    {QStringLiteral("KH_NO"), QStringLiteral("000001")},
                                    {QStringLiteral("Sal_DATE"), when},
                                    {QStringLiteral("totlemoney"), 360.0},
                                    {QStringLiteral("indexflag"), flag},
                                    {QStringLiteral("Odstate"), 0}});
        for (int l = 0; l < 3 && order; ++l) {
            auto line = db::insertRow(conn, QStringLiteral("SalesMX"),
                                      {{QStringLiteral("productname"), QStringLiteral("15KG液化气")},
                                       {QStringLiteral("price"), 120.0},
                                       {QStringLiteral("num"), 1},
                                       {QStringLiteral("unitprice"), 120.0},
                                       {QStringLiteral("indexflag"), flag},
                                       {QStringLiteral("Sal_DATE"), when},
                                       {QStringLiteral("KH_NO"), QStringLiteral("000001")}});
            if (!line)
                state.SkipWithError("line insert failed");
        }
        if (!order || !tx.commit())
            state.SkipWithError("order insert failed");
    }
    // Leave the shared benchmark set as it was built.
    if (!conn.exec(QStringLiteral("DELETE FROM SalesMX WHERE indexflag LIKE 'bench%'"))
        || !conn.exec(QStringLiteral("DELETE FROM Sales WHERE indexflag LIKE 'bench%'")))
        state.SkipWithError("cannot remove the benchmark's orders");
}
BENCHMARK(BM_InsertOrderWithLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
