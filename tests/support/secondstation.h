#pragma once
// A second workstation on the test's data set: the test program itself,
// started again as another process, that writes to the file or holds its
// write lock while the test works on the same file. Test programs that use
// it start with KELN_TEST_MAIN_WITH_SECOND_STATION instead of QTEST_MAIN.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Database;
}

namespace testenv {

// Work a test program has a second station do once on its own connection
// to the data set: it gets the test's arguments and answers one line.
using StationTask = std::function<QString(db::Database& conn, const QStringList& arguments)>;

// Makes a task known by name to the second stations this program starts.
// Call it while the program starts up (from a static initialiser of the
// test program), so that the program started as the station knows it too;
// returns true for that initialiser.
bool addStationTask(const QString& name, StationTask task);

class SecondStation {
public:
    enum class Role {
        Writer,  // one short save after the other, a moment apart
        Bursts,  // saves that keep the whole file locked for a while, again and again
        Holder,  // takes the whole file's lock once and keeps it until stopped
        // Orders one after another, each with its line in one transaction,
        // numbered 1, 2, ... as they are told saved; a save that fails is
        // tried again under the same number.
        Orders,           // on the connection opened at the start, as a logged-in station
        OrdersOpeningEach,  // opening the data set anew for every order
    };

    SecondStation() = default;
    ~SecondStation();
    SecondStation(const SecondStation&) = delete;
    SecondStation& operator=(const SecondStation&) = delete;

    // Starts the station on the data set `file` keyed with `key` and waits
    // until it has written once (Writer, Bursts) or holds the lock (Holder).
    // False, with the reason in error(), when it did not get there.
    bool start(Role role, const QString& file, const QString& key);
    // Has a station do the task once on the data set `file` keyed with
    // `key`, and waits until it has ended: the task's answer, or none, with
    // the reason in error(), when it did not run to its end.
    std::optional<QString> runTask(const QString& name, const QString& file, const QString& key,
                                   const QStringList& arguments = {});
    // Lets the station finish its transaction and end; the number of write
    // transactions it committed, or -1 when it failed. An order station
    // counts the orders it was told were saved.
    int stop();
    QString error() const { return m_error; }
    // What an order station was told when a save or an open failed, one
    // line each: the error code, a blank, the message.
    QStringList failures() const { return m_failures; }

private:
    QProcess m_process;
    QString m_stopFile;
    QString m_error;
    QStringList m_failures;
};

// Runs the role or the task when this program was started as a second
// station and returns its exit code; -1 when it was started as a test
// program.
int runAsSecondStation(int argc, char** argv);

} // namespace testenv

#define KELN_TEST_MAIN_WITH_SECOND_STATION(TestClass)                     \
    int main(int argc, char** argv)                                        \
    {                                                                      \
        if (const int station = testenv::runAsSecondStation(argc, argv); station >= 0) \
            return station;                                                \
        QApplication app(argc, argv);                                      \
        TestClass test;                                                    \
        return QTest::qExec(&test, argc, argv);                            \
    }
