// An incoming call on large work sets (100,000 and 1,000,000 customers):
// from the simulated box's ring to the customer card shown, beside the bare
// look-up through the phone index, the scan of every phone text it
// replaced, and the main window's phone search with and without the index.
//
// The caller is a customer in the middle of the set, rung once by the
// mobile number and once by the local number inside "0571...".
#include "bench_data.h"

#include "app/forms.h"
#include "app/module1.h"
#include "calls/incoming.h"
#include "customers/KHedit_big.h"
#include "db/connstr.h"
#include "db/database.h"
#include "dbtool/generated.h"
#include "main/commands.h"
#include "main/frmMain.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString& workSet(int customers)
{
    static QMap<int, QString> built;
    if (!built.contains(customers)) {
        benchdata::Sizes sizes;
        sizes.customers = customers;
        sizes.orders = 10000;  // the call path reads no orders
        built.insert(customers, benchdata::ensureWorkSet(sizes));
    }
    return *built.find(customers);
}

// The caller: the middle customer, its key and the number it rings with.
struct Caller {
    qint64 key = 0;
    QString number;
};

Caller callerOf(int customers, bool localNumber)
{
    const int index = customers / 2;
    // Keys are given in the generator's order from 2 (1 is the unlisted
    // caller).
    return {index + 2, localNumber ? sample::generatedLocalNumber(index) : sample::generatedMobile(index)};
}

// A program folder holding the box's library, so the main window sets the
// simulated box up as at an office.
QTemporaryDir& programFolder()
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        const QString library = QStringLiteral(KELN_PROGRAM_DIR "/libGxUsb.so");
        if (!QFile::copy(library, dir.filePath(QStringLiteral("libGxUsb.so"))))
            qFatal("the box's library is not built: %s", qPrintable(library));
        qputenv("KELN_HOME", QFile::encodeName(dir.path()));
        qputenv("GXUSB_CHANNELS", "2");
        return true;
    }();
    (void)ready;
    return dir;
}

frmMain* mainWindow(int customers)
{
    programFolder();
    app::Module1& m = app::shared();
    m.ConnStr = db::buildConnStr(workSet(customers), benchdata::key());
    // Without the browse right the start-up lists no customers: the
    // measured path is the call's, not the customer grid's.
    m.UserRights = QStringLiteral("per=1;");
    m.UserName = QStringLiteral("system");
    m.Winsize = QStringLiteral("1");
    m.RecordCallsFlag = QStringLiteral("0");
    platform::MsgBoxHook::install();
    frmMain* frm = app::forms::load<frmMain>();
    frm->Timer1->stop();  // ticked by hand below
    return frm;
}

struct BoxDriver {
    QLibrary library;
    decltype(&::GXSIM_Ring) ring = nullptr;
    explicit BoxDriver(const QString& file) : library(file)
    {
        ring = reinterpret_cast<decltype(ring)>(library.resolve("GXSIM_Ring"));
    }
};

// Each size, rung by the mobile number (local 0) and by the local number.
void bothSizesBothNumbers(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"customers", "local"});
    for (int customers : {100000, 1000000}) {
        b->Args({customers, 0});
        b->Args({customers, 1});
    }
}

// The generated sets hold no calls: every call record is one a ring of an
// earlier run wrote. Each run starts from none, so that the call list the
// ring reloads grows from nothing over the run, as over an office's day,
// and runs compare; the set is left as it was built.
void forgetRungCalls(benchmark::State& state, int customers)
{
    db::Database conn;
    if (!conn.open(workSet(customers), benchdata::key()) || !conn.exec(QStringLiteral("DELETE FROM LDKH")))
        state.SkipWithError("cannot remove the calls of earlier rings");
}

void BM_RingToCardShown(benchmark::State& state)
{
    const int customers = int(state.range(0));
    const Caller caller = callerOf(customers, state.range(1) != 0);
    forgetRungCalls(state, customers);
    frmMain* frm = mainWindow(customers);
    if (!frm->CallerIdBox.present()) {
        state.SkipWithError("the simulated box is not there");
        return;
    }
    BoxDriver box(frm->CallerIdBox.fileName);
    const QByteArray number = caller.number.toLatin1();
    for (auto _ : state) {
        if (box.ring(0, number.constData(), 0) != 0) {
            state.SkipWithError("the box refused the ring");
            break;
        }
        frm->Timer1_Timer();
        QApplication::processEvents();
        KHedit_big* card = nullptr;
        for (QWidget* w : app::forms::loaded()) {
            if (auto* c = qobject_cast<KHedit_big*>(w))
                card = c;
        }
        if (!card || !card->isVisible() || card->KH_id->text() != QString::number(caller.key)) {
            state.SkipWithError("the caller's card did not show");
            break;
        }
        state.PauseTiming();
        app::forms::unload(card);
        state.ResumeTiming();
    }
    forgetRungCalls(state, customers);
}
// A fixed number of rings per run: the call list grows by one with each.
BENCHMARK(BM_RingToCardShown)
    ->Apply(bothSizesBothNumbers)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

std::unique_ptr<db::Database> openSet(benchmark::State& state, int customers)
{
    auto conn = std::make_unique<db::Database>();
    if (!conn->open(workSet(customers), benchdata::key())) {
        state.SkipWithError("cannot open the work set");
        return nullptr;
    }
    return conn;
}

void runLookup(benchmark::State& state, bool viaIndex)
{
    const int customers = int(state.range(0));
    const Caller caller = callerOf(customers, state.range(1) != 0);
    const auto conn = openSet(state, customers);
    if (!conn)
        return;
    for (auto _ : state) {
        const auto found =
            viaIndex ? calls::findCallers(*conn, caller.number) : calls::findCallersByScan(*conn, caller.number);
        if (!found || found->size() != 1 || found->first().customerId != caller.key) {
            state.SkipWithError("the look-up did not find the caller alone");
            break;
        }
    }
}

void BM_LookupPhoneIndex(benchmark::State& state)
{
    runLookup(state, true);
}
BENCHMARK(BM_LookupPhoneIndex)
    ->Apply(bothSizesBothNumbers)
    ->Unit(benchmark::kMillisecond);

// The look-up the index replaced: instr() over every phone text.
void BM_LookupInstrScan(benchmark::State& state)
{
    runLookup(state, false);
}
BENCHMARK(BM_LookupInstrScan)
    ->ArgNames({"customers", "local"})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

void runPhoneSearch(benchmark::State& state, bool viaIndex)
{
    const int customers = int(state.range(0));
    const Caller caller = callerOf(customers, true);
    const auto conn = openSet(state, customers);
    if (!conn)
        return;
    mainwin::Select select = mainwin::customerSearchSelect(QStringLiteral("电话"), caller.number, true);
    if (!viaIndex) {
        // The same list as the search had it: LIKE over every phone text.
        select.sql = select.sql.left(select.sql.indexOf(QStringLiteral("KH_ID<>1")))
                     + QStringLiteral("KH_ID<>1 and (KH_DH like ? escape '\\') order by KH_ID desc");
        select.params = {mainwin::containsPattern(caller.number)};
    }
    for (auto _ : state) {
        const auto rows = conn->query(select.sql, select.params);
        if (!rows || rows->size() != 1) {
            state.SkipWithError("the search did not find the caller alone");
            break;
        }
    }
}

void BM_PhoneSearchIndex(benchmark::State& state)
{
    runPhoneSearch(state, true);
}
BENCHMARK(BM_PhoneSearchIndex)->ArgName("customers")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PhoneSearchLike(benchmark::State& state)
{
    runPhoneSearch(state, false);
}
BENCHMARK(BM_PhoneSearchLike)->ArgName("customers")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
