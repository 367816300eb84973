#pragma once
// A real Keln beside the test: the program itself, started headless on the
// test's program folder (KELN_HOME, KELN_DB_PASSWORD as the test set them)
// with an operator of the test's at its windows (tests/support/operator).
// Test programs that start one depend on the targets Keln and kelnoperator.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testenv {

class RunningKeln {
public:
    RunningKeln() = default;
    ~RunningKeln();
    RunningKeln(const RunningKeln&) = delete;
    RunningKeln& operator=(const RunningKeln&) = delete;

    // Starts Keln; true once its log-in window shows, where the operator
    // leaves it. False, with the reason in error(), when it did not get
    // there.
    bool start();
    // Has the operator log in through the log-in window, on the work set or
    // the practice set; true once the main window is up.
    bool logIn(const QString& name, const QString& password = QString(), bool practiceSet = false);
    // Has the operator choose 退出 (or close the log-in window) and waits
    // for the program to end: its exit code, or -1 when it did not end.
    int quit();
    // The message boxes the operator answered, in order.
    QStringList boxes() const { return m_boxes; }
    QString error() const { return m_error; }

private:
    bool waitFor(const QByteArray& line);
    void readLines();

    QProcess m_process;
    QStringList m_boxes;
    QList<QByteArray> m_lines;
    QString m_error;
};

} // namespace testenv
