/*
 * Drives a real Keln process for a test. start() launches the program headless, loads the
 * kelnoperator generic plugin into it, and waits for a "login" line. logIn() writes one
 * tab-separated command to its stdin and waits for "main". quit() closes stdin and collects the
 * exit code. Each stdout line goes through readLines(): lines starting with "box " are kept as
 * answered message boxes, and every other line goes to m_lines. waitFor() polls m_lines until the
 * line it wants appears.
 */
#include "runningkeln.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>

namespace testenv {

namespace {

// A program that starts, logs in and fills its lists in well under this.
constexpr int kWaitMs = 30000;

} // namespace

RunningKeln::~RunningKeln()
{
    // Kills only a process that is still running, so a Keln already ended by quit() is left alone.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
}

bool RunningKeln::start()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = env.value(QStringLiteral("KELN_HOME"));
    // The offscreen platform needs no display, and the plugin path with the generic-plugin name
    // loads the test's operator into Keln's GUI.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(KELN_TEST_PLUGIN_DIR));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("kelnoperator"));
    // What the program stores for the user stays in the test's folder.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QDir(qEnvironmentVariable("KELN_PROGRAM_DIR")).filePath(QStringLiteral("Keln")), {});
    if (!m_process.waitForStarted(kWaitMs)) {
        m_error = m_process.errorString();
        return false;
    }
    // Started is not enough: start() succeeds only once the operator has reported the log-in
    // window with a "login" line.
    return waitFor("login");
}

bool RunningKeln::logIn(const QString& name, const QString& password, bool practiceSet)
{
    // For example, logIn("u", "p", true) writes "login\tpractice\tu\tp\n".
    const QString line = QStringLiteral("login\t%1\t%2\t%3\n")
                             .arg(practiceSet ? QStringLiteral("practice") : QStringLiteral("work"), name, password);
    m_process.write(line.toUtf8());
    return waitFor("main");
}

int RunningKeln::quit()
{
    if (m_process.state() == QProcess::NotRunning)
        return -1;
    // Closing stdin is the only signal quit() sends before it waits for the program to end.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(kWaitMs)) {
        m_error = QStringLiteral("Keln did not end");
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
        return -1;
    }
    // Output written during shutdown is read here, so boxes() also lists boxes answered while
    // quitting.
    readLines();
    // A crash counts as -1, the same as a program that never ended.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void RunningKeln::readLines()
{
    while (m_process.canReadLine()) {
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("box "))
            m_boxes.append(QString::fromUtf8(line.mid(4)));
        else
            m_lines.append(line);
    }
}

bool RunningKeln::waitFor(const QByteArray& line)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        readLines();
        // m_lines holds every line seen so far, so a line read in an earlier call still matches;
        // order is not checked.
        if (m_lines.contains(line))
            return true;
        // Gives up after kWaitMs or when Keln has ended. The error collects all lines said, the
        // boxes and stderr, to show how far it got.
        if (m_process.state() == QProcess::NotRunning || waited.hasExpired(kWaitMs)) {
            m_error = QStringLiteral("Keln did not get to \"%1\"; it said: %2 %3 %4")
                          .arg(QString::fromLatin1(line), QString::fromUtf8(m_lines.join(' ')), m_boxes.join(u' '),
                               QString::fromLocal8Bit(m_process.readAllStandardError()));
            return false;
        }
        // Waits at most 100 ms for more output, so the state and the timer are checked often.
        m_process.waitForReadyRead(100);
    }
}

} // namespace testenv
