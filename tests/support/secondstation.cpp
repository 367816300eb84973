/*
 * Starts the test program a second time as another process working on the same data file.
 * SecondStation::start passes --second-station, a role, the file and a stop-file path, then reads
 * stdout until "ready". stop() creates the stop file and reads a final count. In the child,
 * runAsSecondStation (called from main) sees the switch and runs station() or runTaskOnce(). The
 * two processes talk only through stdout lines ("ready", "none", "failed code message", a last
 * number) and the stop file. The key travels in KELN_SECOND_STATION_KEY.
 */
#include "secondstation.h"

#include "db/database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace testenv {

namespace {

constexpr const char* kSwitch = "--second-station";
constexpr const char* kTaskSwitch = "--second-station-task";
constexpr const char* kKeyVariable = "KELN_SECOND_STATION_KEY";
// How long the test side waits for the station to start, give its first line, finish a task or
// stop.
constexpr int kWaitMs = 20000;
// A Writer's pause between two saves.
constexpr int kWriterPauseMs = 2;
// How long a Bursts transaction keeps the whole file locked, and the pause
// before the next one.
constexpr int kBurstMs = 200;
constexpr int kBurstPauseMs = 100;
// A station whose test program is gone ends by itself.
constexpr qint64 kLifetimeMs = 60000;

// Gives the argv spelling that station() compares against; an unlisted value gives an empty
// string, which station() runs as the Writer loop.
const char* roleName(SecondStation::Role role)
{
    switch (role) {
    case SecondStation::Role::Writer:
        return "writer";
    case SecondStation::Role::Bursts:
        return "bursts";
    case SecondStation::Role::Holder:
        return "holder";
    case SecondStation::Role::Orders:
        return "orders";
    case SecondStation::Role::OrdersOpeningEach:
        return "orders-opening-each";
    }
    return "";
}

// Flushes after every line, so the parent's waitForReadyRead sees it at once and not only when the
// buffer fills or the process ends.
void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One save. The first save tells the test it has begun: a Writer once it
// is written, Bursts while the file is locked, so the test's first open
// meets the lock.
bool writeOnce(db::Database& conn, int n, bool wholeFile)
{
    // In SQLite, EXCLUSIVE locks the whole file, so the test cannot even read, while IMMEDIATE
    // takes only the write lock.
    if (!conn.execScript(wholeFile ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    if (wholeFile) {
        // `n` is the committed count, so "ready" is said during a first burst, while the lock is
        // held.
        if (n == 0)
            say("ready");
        // Keeps the exclusive lock for kBurstMs before the row is written.
        QThread::msleep(kBurstMs);
    }
    auto written = conn.exec(QStringLiteral("INSERT INTO Tv_Cidlist (\"DateTime\", CallerID, Contant) VALUES (?, ?, ?)"),
                             {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                              QStringLiteral("555%1").arg(n), QStringLiteral("second station")});
    // A failed insert or commit is rolled back, so the next BEGIN on this connection can start;
    // the rollback's own result is ignored.
    if (!written || !conn.commit()) {
        (void)conn.rollback();
        return false;
    }
    return true;
}

// Tells a failure, once for a run of the same one, so that the test's pipe
// never fills while it does not read.
void tellFailure(const db::Error& error)
{
    // Kept across calls in this process: only a change of code or message prints again.
    static QString last;
    const QString line = QStringLiteral("failed %1 %2").arg(error.code).arg(error.message);
    if (line == last)
        return;
    last = line;
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Order `n` and its line, in one transaction; a failure is told and undone.
bool saveOrder(db::Database& conn, int n)
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString number = QStringLiteral("S%1").arg(n);
    db::Transaction tx(conn);
    db::Status s = tx.status();
    // Each step runs only when the previous one succeeded, so `s` ends up holding the first
    // failure.
    if (s)
        s = conn.exec(QStringLiteral("INSERT INTO Sales (Sal_NO, KH_NO, Sal_DATE, Odstate, indexflag) VALUES (?, 'K1', ?, 0, ?)"),
                      {number, now, number})
                .status();
    if (s)
        s = conn.exec(QStringLiteral("INSERT INTO SalesMX (productname, num, Sal_DATE, KH_NO, indexflag) "
                                     "VALUES ('15KG液化气', 1, ?, 'K1', ?)"),
                      {now, number})
                .status();
    if (s)
        s = tx.commit();
    if (!s)
        tellFailure(s.error());
    return s.ok();
}

// Saves orders until stopped; the last line tells how many were saved.
template <class Stopped>
int orderStation(const QString& file, bool openingEach, const Stopped& stopped)
{
    const QString key = qEnvironmentVariable(kKeyVariable);
    db::Database held;
    // Orders keeps one connection for the whole run; OrdersOpeningEach opens a new one in every
    // pass of the loop below.
    if (!openingEach) {
        if (db::Status s = held.open(file, key); !s) {
            std::fprintf(stderr, "second station: %s\n", qPrintable(s.message()));
            return 2;
        }
    }
    int saved = 0;
    while (!stopped()) {
        db::Database each;
        if (openingEach) {
            // An open that fails is told and retried after a pause. `saved` has not moved, so the
            // same order number is tried again.
            if (db::Status s = each.open(file, key); !s) {
                tellFailure(s.error());
                QThread::msleep(kWriterPauseMs);
                continue;
            }
        }
        // The number is saved+1. After three saves, a failing "S4" is tried again as "S4". "ready"
        // is said only on the first success.
        if (saveOrder(openingEach ? each : held, saved + 1) && ++saved == 1)
            say("ready");
        each.close();
        QThread::msleep(kWriterPauseMs);
    }
    // "none" before the count lets start() and the test tell a station that never saved from one
    // that saved nothing new.
    if (saved == 0)
        say("none");
    // The count is the last line, which stop() parses.
    std::printf("%d\n", saved);
    std::fflush(stdout);
    return 0;
}

int station(const QString& role, const QString& file, const QString& stopFile)
{
    // If the test program dies, this process gets a new parent and getppid() changes, which ends
    // the loop below.
    const pid_t parent = ::getppid();
    QElapsedTimer alive;
    alive.start();
    const auto stopped = [&] {
        // Stops on the stop file, on the loss of the parent, or after kLifetimeMs, whichever comes
        // first.
        return QFileInfo::exists(stopFile) || ::getppid() != parent || alive.hasExpired(kLifetimeMs);
    };
    if (role.startsWith(QLatin1String("orders")))
        return orderStation(file, role == QLatin1String("orders-opening-each"), stopped);

    db::Database conn;
    if (db::Status s = conn.open(file, qEnvironmentVariable(kKeyVariable)); !s) {
        std::fprintf(stderr, "second station: %s\n", qPrintable(s.message()));
        return 2;
    }
    // Holder takes the whole-file lock once, says "ready", and polls every 5 ms. It rolls back
    // when stopped and prints "0", so stop() returns 0.
    if (role == QLatin1String("holder")) {
        if (!conn.execScript(QStringLiteral("BEGIN EXCLUSIVE")))
            return 3;
        say("ready");
        while (!stopped())
            QThread::msleep(5);
        (void)conn.rollback();
        say("0");
        return 0;
    }
    const bool wholeFile = role == QLatin1String("bursts");
    int committed = 0;
    int failed = 0;
    while (!stopped()) {
        if (writeOnce(conn, committed, wholeFile)) {
            // For a Writer, "ready" follows the first commit. Bursts said it inside writeOnce
            // while holding the lock.
            if (++committed == 1 && !wholeFile)
                say("ready");
        } else {
            ++failed;
        }
        QThread::msleep(wholeFile ? kBurstPauseMs : kWriterPauseMs);
    }
    if (committed == 0)
        say("none");
    // Any failed write makes the final line -1, so stop() reports -1 even if other writes
    // committed.
    std::printf("%d\n", failed ? -1 : committed);
    std::fflush(stdout);
    return 0;
}

// A function-local static is built on first use, so addStationTask calls from static initialisers
// in other files find it ready whatever their order.
QHash<QString, StationTask>& tasks()
{
    static QHash<QString, StationTask> known;
    return known;
}

// The task once; its answer is the last line written.
int runTaskOnce(const QString& name, const QString& file, const QStringList& arguments)
{
    // A name that was never added gives an empty std::function, which tests false.
    const StationTask task = tasks().value(name);
    if (!task) {
        std::fprintf(stderr, "second station: no task %s\n", qPrintable(name));
        return 2;
    }
    db::Database conn;
    if (db::Status s = conn.open(file, qEnvironmentVariable(kKeyVariable)); !s) {
        std::fprintf(stderr, "second station: %s\n", qPrintable(s.message()));
        return 2;
    }
    // The answer is printed as the last stdout line, which is what runTask() returns.
    const QString answer = task(conn, arguments);
    conn.close();
    std::printf("%s\n", answer.toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

// Always returns true, so the call can initialise a static bool and run before main.
bool addStationTask(const QString& name, StationTask task)
{
    tasks().insert(name, std::move(task));
    return true;
}

int runAsSecondStation(int argc, char** argv)
{
    // Layout: argv[1] is the switch, [2] the task name, [3] the file, and the rest are the task's
    // arguments. For example, "prog --second-station-task t f a b" gives ["a","b"].
    if (argc >= 4 && std::strcmp(argv[1], kTaskSwitch) == 0) {
        QStringList arguments;
        for (int i = 4; i < argc; ++i)
            arguments.append(QString::fromUtf8(argv[i]));
        return runTaskOnce(QString::fromUtf8(argv[2]), QFile::decodeName(argv[3]), arguments);
    }
    // -1 tells main this is not a station, so it runs the tests. A role needs exactly switch,
    // role, file and stop file.
    if (argc != 5 || std::strcmp(argv[1], kSwitch) != 0)
        return -1;
    return station(QString::fromLocal8Bit(argv[2]), QFile::decodeName(argv[3]), QFile::decodeName(argv[4]));
}

SecondStation::~SecondStation()
{
    if (m_process.state() != QProcess::NotRunning)
        (void)stop();
}

bool SecondStation::start(Role role, const QString& file, const QString& key)
{
    // A new unique stop file for each start keeps parallel stations from stopping one another.
    m_stopFile = QDir::temp().filePath(QStringLiteral("keln-station-%1.stop").arg(QUuid::createUuid().toString(QUuid::Id128)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kKeyVariable), key);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The station is this same executable, started again with the station switch.
    m_process.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kSwitch), QString::fromLatin1(roleName(role)), file, m_stopFile});
    if (!m_process.waitForStarted(kWaitMs)) {
        m_error = m_process.errorString();
        return false;
    }
    // Failures are collected afresh for each start; stop() adds the ones told later.
    m_failures.clear();
    QByteArray line;
    // Order stations may print "failed" lines (for example, a refused open) before their first
    // save. These are collected, and the first other line decides the start.
    do {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kWaitMs)) {
                m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
                if (m_error.isEmpty())
                    m_error = QStringLiteral("the second station did not answer");
                return false;
            }
        }
        line = m_process.readLine().trimmed();
        if (line.startsWith("failed "))
            m_failures.append(QString::fromUtf8(line.mid(7)));
    } while (line.startsWith("failed "));
    // For example, "none" here means the station was stopped before it ever saved.
    if (line != "ready") {
        m_error = QString::fromLocal8Bit(line + ' ' + m_process.readAllStandardError());
        return false;
    }
    return true;
}

std::optional<QString> SecondStation::runTask(const QString& name, const QString& file, const QString& key,
                                              const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kKeyVariable), key);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QString::fromLatin1(kTaskSwitch), name, file} + arguments);
    // A task is waited for to its end. A timeout kills the process and gives no answer.
    if (!process.waitForFinished(kWaitMs)) {
        m_error = process.errorString();
        process.kill();
        process.waitForFinished(kWaitMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(process.readAllStandardError());
        return std::nullopt;
    }
    // Only the last line counts, so anything the task printed earlier is ignored.
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    return QString::fromUtf8(lines.last().trimmed());
}

int SecondStation::stop()
{
    // A station never started, or already stopped (m_stopFile is cleared below), gives -1.
    if (m_process.state() == QProcess::NotRunning && m_stopFile.isEmpty())
        return -1;
    // Creating the empty file is the stop signal; the station only checks that it exists.
    QFile stop(m_stopFile);
    (void)stop.open(QIODevice::WriteOnly);
    stop.close();
    // On a timeout the station is killed and its count is lost.
    if (!m_process.waitForFinished(kWaitMs)) {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
        QFile::remove(m_stopFile);
        m_error = QStringLiteral("the second station did not stop");
        return -1;
    }
    QFile::remove(m_stopFile);
    m_stopFile.clear();
    QList<QByteArray> lines = m_process.readAllStandardOutput().trimmed().split('\n');
    // "failed" lines are moved out to m_failures, so the last remaining line is the count.
    for (auto it = lines.begin(); it != lines.end();) {
        if (it->startsWith("failed ")) {
            m_failures.append(QString::fromUtf8(it->mid(7)));
            it = lines.erase(it);
        } else {
            ++it;
        }
    }
    bool ok = false;
    // For example, remaining output "failed 5 busy\n12" gives failures ["5 busy"] and 12. A last
    // line that is not a number gives -1.
    const int committed = lines.isEmpty() ? -1 : lines.last().trimmed().toInt(&ok);
    if (!ok || m_process.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
        return -1;
    }
    return committed;
}

} // namespace testenv
