// The main window's lists on a large work set, each beside its bare select
// on the same file: the customer grid with every customer (loaded, and
// loaded and painted), and the order grid for one day and for one month.
//
// "Bare" is the select alone on a connection opened for it, as every
// loader opens the shared connection anew (both take up the connection
// the previous run closed, which keeps none of a long list's pages):
// prepared, bound, every row stepped and every value read as stored,
// nothing converted. The open itself is measured on its own too.
#include "bench_data.h"

#include "app/forms.h"
#include "app/lists.h"
#include "app/module1.h"
#include "db/connstr.h"
#include "db/database.h"
#include "db/dates.h"
#include "app/tablemodel.h"
#include "main/frmMain.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QDateEdit>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

const QString& workSet()
{
    static const QString path = benchdata::ensureWorkSet();
    return path;
}

frmMain* mainWindow()
{
    app::Module1& m = app::shared();
    m.ConnStr = db::buildConnStr(workSet(), benchdata::key());
    m.UserRights = QStringLiteral("per=1;b_cust=1;");
    m.OrderTimeLimit = 60;
    platform::MsgBoxHook::install();
    return app::forms::load<frmMain>();
}

// The range of `days` days ending on the work set's last day.
std::pair<QDate, QDate> lastDays(int days)
{
    const QDate last = QDate::fromString(benchdata::lastDay(), Qt::ISODate);
    return {last.addDays(1 - days), last};
}

QVariantList rangeParams(int days)
{
    const auto [from, to] = lastDays(days);
    const db::DateRange range = db::rangeThroughEndDay(from, to);
    return {range.from, range.through};
}

// The select alone: the rows it returns.
qint64 runBare(benchmark::State& state, const QString& sql, const QVariantList& params)
{
    db::Database conn;
    if (!conn.open(workSet(), benchdata::key())) {
        state.SkipWithError("cannot open the work set");
        return 0;
    }
    auto query = db::GridQuery::run(conn, sql, params);
    if (!query) {
        state.SkipWithError("the select failed");
        return 0;
    }
    const int columns = query->columnCount();
    qint64 rows = 0;
    qint64 bytes = 0;
    for (;;) {
        auto more = query->next();
        if (!more || !*more)
            break;
        ++rows;
        for (int c = 0; c < columns; ++c) {
            switch (query->kind(c)) {
            case db::GridQuery::Kind::Integer:
                bytes += query->toInt(c) & 1;
                break;
            case db::GridQuery::Kind::Real:
                bytes += query->toDouble(c) > 0;
                break;
            default:
                bytes += query->utf8(c).size();
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    return rows;
}

void BM_OpenSharedConnection(benchmark::State& state)
{
    mainWindow();
    for (auto _ : state) {
        if (!app::OpenConn())
            state.SkipWithError("cannot open the work set");
        app::CloseConn();
    }
}
BENCHMARK(BM_OpenSharedConnection)->Unit(benchmark::kMillisecond);

void BM_CustomerSelect_Bare(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state)
        rows = runBare(state, app::customerSelect(true), {});
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CustomerSelect_Bare)->Unit(benchmark::kMillisecond);

void BM_LoadCustomerGrid(benchmark::State& state)
{
    frmMain* frm = mainWindow();
    for (auto _ : state)
        app::LoadCustomerGrid(app::customerSelect(true));
    state.counters["rows"] = frm->customerModel()->rowCount();
}
BENCHMARK(BM_LoadCustomerGrid)->Unit(benchmark::kMillisecond);

// Loaded, laid out and painted in a shown window.
void BM_CustomerGridShown(benchmark::State& state)
{
    frmMain* frm = mainWindow();
    frm->resize(1280, 800);
    frm->show();
    QApplication::processEvents();
    for (auto _ : state) {
        app::LoadCustomerGrid(app::customerSelect(true));
        benchmark::DoNotOptimize(frm->DataGrid1->grab());
    }
    state.counters["rows"] = frm->customerModel()->rowCount();
    frm->hide();
}
BENCHMARK(BM_CustomerGridShown)->Unit(benchmark::kMillisecond);

void BM_OrderSelect_Bare(benchmark::State& state)
{
    const QVariantList params = rangeParams(int(state.range(0)));
    qint64 rows = 0;
    for (auto _ : state)
        rows = runBare(state, app::standardOrderSelect(), params);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OrderSelect_Bare)->ArgName("days")->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_LoadOrderGrid(benchmark::State& state)
{
    frmMain* frm = mainWindow();
    const auto [from, to] = lastDays(int(state.range(0)));
    frm->Stardate->setDate(from);
    frm->Enddate->setDate(to);
    for (auto _ : state)
        app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    if (platform::MsgBoxHook::count() > 0)
        state.SkipWithError("the order select failed");
    state.counters["rows"] = frm->orderModel()->rowCount();
}
BENCHMARK(BM_LoadOrderGrid)->ArgName("days")->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
