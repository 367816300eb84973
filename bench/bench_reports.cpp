// The sales statistics on the large work set: by month and by year over a
// whole year of orders (every order the set holds) and one month, and by
// customer and by delivery person over the year and over one month, each
// through the window (shared connection opened, sums, list and labels
// filled) and through the rule alone on a connection opened for it. "Bare"
// is the select each period of the time views runs, over the whole range
// at once, beside which the rule's own work shows.
#include "bench_data.h"

#include "app/forms.h"
#include "app/module1.h"
#include "db/connstr.h"
#include "db/database.h"
#include "db/dates.h"
#include "db/gridrows.h"
#include "platform/msgbox.h"
#include "reports/reportrules.h"
#include "reports/repsal.h"
#include "reports/salesreports.h"

#include <QApplication>
#include <QDateEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <string>

namespace {

const QString& workSet()
{
    static const QString path = benchdata::ensureWorkSet();
    return path;
}

// The `days` days ending on the work set's last day.
std::pair<QDate, QDate> lastDays(int days)
{
    const QDate last = QDate::fromString(benchdata::lastDay(), Qt::ISODate);
    return {last.addDays(1 - days), last};
}

repsal* statisticsWindow(reports::SalesView view, int days)
{
    app::Module1& m = app::shared();
    m.ConnStr = db::buildConnStr(workSet(), benchdata::key());
    m.ReportSelector = QString::number(int(view));
    platform::MsgBoxHook::install();
    repsal* w = app::forms::load<repsal>();
    const auto [from, to] = lastDays(days);
    w->Text1->setDate(from);
    w->Text2->setDate(to);
    w->Option1[int(view)]->setChecked(true);
    return w;
}

void runWindow(benchmark::State& state, reports::SalesView view)
{
    repsal* w = statisticsWindow(view, int(state.range(0)));
    for (auto _ : state)
        w->command1_Click();
    if (platform::MsgBoxHook::count() > 0)
        state.SkipWithError("the statistics failed");
    state.counters["rows"] = w->ListView3->topLevelItemCount();
    app::forms::unload(w);
}

// Runs `body` once per iteration on a connection opened for it, as each
// window's handler opens its own, the opening timed with it. `body`
// returns false once it has marked the run failed.
template <class Body>
void onFreshConnection(benchmark::State& state, Body body)
{
    const QString file = workSet();  // built before the clock runs
    for (auto _ : state) {
        db::Database conn;
        if (!conn.open(file, benchdata::key())) {
            state.SkipWithError("cannot open the work set");
            return;
        }
        if (!body(conn))
            return;
    }
}

void runRule(benchmark::State& state, reports::SalesView view)
{
    const auto [from, to] = lastDays(int(state.range(0)));
    qsizetype rows = 0;
    onFreshConnection(state, [&](db::Database& conn) {
        const auto stats = reports::salesStatistics(conn, view, from, to);
        if (!stats) {
            state.SkipWithError("the statistics failed");
            return false;
        }
        rows = stats->rows.size();
        return true;
    });
    state.counters["rows"] = double(rows);
}

// The select a grouped view runs, alone: prepared, bound and every row
// stepped on a connection opened for it, beside which the rule's own work
// shows.
void runGroupedSelect(benchmark::State& state, reports::SalesView view)
{
    const auto [from, to] = lastDays(int(state.range(0)));
    qint64 rows = 0;
    onFreshConnection(state, [&](db::Database& conn) {
        const auto sql = reports::groupedSalesSelect(conn, view, from, to);
        auto query = sql ? db::GridQuery::run(conn, *sql, reports::rangeThroughEndDayParams(from, to))
                         : db::Result<db::GridQuery>(sql.error());
        rows = 0;
        if (!query || !query->forEachRow([&] { ++rows; })) {
            state.SkipWithError("the select failed");
            return false;
        }
        return true;
    });
    state.counters["rows"] = double(rows);
}

// One sum over the whole range, in the select each period of the time
// views runs: the database's own part of the work.
void BM_PeriodSum_Bare(benchmark::State& state)
{
    const auto [from, to] = lastDays(int(state.range(0)));
    const db::DateRange range = db::rangeThroughEndDay(from, to);
    onFreshConnection(state, [&](db::Database& conn) {
        auto sums = conn.queryOne(QStringLiteral("SELECT count(*), sum(round(totlemoney * 10000)) / 10000.0, "
                                                 "sum(TotalNum) FROM Sales "
                                                 "WHERE Sal_DATE >= ? AND Sal_DATE < ? AND Sal_DATE <= ?"),
                                  {range.from, range.through, range.through});
        if (!sums || !*sums) {
            state.SkipWithError("the select failed");
            return false;
        }
        state.counters["rows"] = (*sums)->value(0).toDouble();
        return true;
    });
}
BENCHMARK(BM_PeriodSum_Bare)->ArgName("days")->Arg(365)->Unit(benchmark::kMillisecond);

// Each view through the window and through the rule over the whole year,
// and where a month reads a different part of the work set over one month
// too; the grouped views' selects alone beside them.
void registerViews()
{
    using reports::SalesView;
    struct Measured {
        const char* name;
        SalesView view;
        bool grouped;  // grouped by the database: its select measured alone too
    };
    const Measured measured[] = {
        {"Month", SalesView::Month, false},
        {"Year", SalesView::Year, false},
        {"Customer", SalesView::Customer, true},
        {"DeliveryPerson", SalesView::DeliveryPerson, true},
    };
    const auto add = [](const char* kind, const Measured& m, void (*run)(benchmark::State&, SalesView), bool month) {
        auto* b = benchmark::RegisterBenchmark((std::string(kind) + m.name).c_str(), run, m.view);
        b->ArgName("days")->Arg(365);
        if (month)
            b->Arg(30);
        b->Unit(benchmark::kMillisecond);
    };
    for (const Measured& m : measured) {
        add("BM_Statistics_Window/", m, runWindow, true);
        add("BM_Statistics_Rule/", m, runRule, m.grouped);
        if (m.grouped)
            add("BM_GroupedSelect_Bare/", m, runGroupedSelect, true);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerViews();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
