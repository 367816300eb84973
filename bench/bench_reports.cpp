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
#include "platform/msgbox.h"
#include "reports/repsal.h"
#include "reports/salesreports.h"

#include <QApplication>
#include <QDateEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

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

void runRule(benchmark::State& state, reports::SalesView view)
{
    const auto [from, to] = lastDays(int(state.range(0)));
    const QString file = workSet();  // built before the clock runs
    qsizetype rows = 0;
    for (auto _ : state) {
        db::Database conn;
        if (!conn.open(file, benchdata::key())) {
            state.SkipWithError("cannot open the work set");
            return;
        }
        const auto stats = reports::salesStatistics(conn, view, from, to);
        if (!stats) {
            state.SkipWithError("the statistics failed");
            return;
        }
        rows = stats->rows.size();
    }
    state.counters["rows"] = double(rows);
}

// Each view over the whole year, and over one month where the month reads
// a different part of the work set.
void BM_Statistics_Window(benchmark::State& state, reports::SalesView view)
{
    runWindow(state, view);
}
BENCHMARK_CAPTURE(BM_Statistics_Window, Month, reports::SalesView::Month)
    ->ArgName("days")->Arg(365)->Arg(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statistics_Window, Year, reports::SalesView::Year)
    ->ArgName("days")->Arg(365)->Arg(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statistics_Window, Customer, reports::SalesView::Customer)
    ->ArgName("days")->Arg(365)->Arg(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statistics_Window, DeliveryPerson, reports::SalesView::DeliveryPerson)
    ->ArgName("days")->Arg(365)->Arg(30)
    ->Unit(benchmark::kMillisecond);

void BM_Statistics_Rule(benchmark::State& state, reports::SalesView view)
{
    runRule(state, view);
}
BENCHMARK_CAPTURE(BM_Statistics_Rule, Month, reports::SalesView::Month)
    ->ArgName("days")->Arg(365)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statistics_Rule, Year, reports::SalesView::Year)
    ->ArgName("days")->Arg(365)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statistics_Rule, Customer, reports::SalesView::Customer)
    ->ArgName("days")->Arg(365)->Arg(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statistics_Rule, DeliveryPerson, reports::SalesView::DeliveryPerson)
    ->ArgName("days")->Arg(365)->Arg(30)
    ->Unit(benchmark::kMillisecond);

// One sum over the whole range, in the select each period of the time
// views runs: the database's own part of the work.
void BM_PeriodSum_Bare(benchmark::State& state)
{
    const auto [from, to] = lastDays(int(state.range(0)));
    const db::DateRange range = db::rangeThroughEndDay(from, to);
    const QString file = workSet();
    for (auto _ : state) {
        db::Database conn;
        if (!conn.open(file, benchdata::key())) {
            state.SkipWithError("cannot open the work set");
            return;
        }
        auto sums = conn.queryOne(QStringLiteral("SELECT count(*), sum(round(totlemoney * 10000)) / 10000.0, "
                                                 "sum(TotalNum) FROM Sales "
                                                 "WHERE Sal_DATE >= ? AND Sal_DATE < ? AND Sal_DATE <= ?"),
                                  {range.from, range.through, range.through});
        if (!sums || !*sums) {
            state.SkipWithError("the select failed");
            return;
        }
        state.counters["rows"] = (*sums)->value(0).toDouble();
    }
}
BENCHMARK(BM_PeriodSum_Bare)->ArgName("days")->Arg(365)->Unit(benchmark::kMillisecond);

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
