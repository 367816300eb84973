#pragma once
// A second workstation on the test's data set: the test program itself,
// started again as another process, that writes to the file or holds its
// write lock while the test works on the same file. Test programs that use
// it start with KELN_TEST_MAIN_WITH_SECOND_STATION instead of QTEST_MAIN.
#include <QProcess>
#include <QString>

namespace testenv {

class SecondStation {
public:
    enum class Role {
        Writer,  // one short save after the other, a moment apart
        Bursts,  // saves that keep the whole file locked for a while, again and again
        Holder,  // takes the whole file's lock once and keeps it until stopped
    };

    SecondStation() = default;
    ~SecondStation();
    SecondStation(const SecondStation&) = delete;
    SecondStation& operator=(const SecondStation&) = delete;

    // Starts the station on the data set `file` keyed with `key` and waits
    // until it has written once (Writer, Bursts) or holds the lock (Holder).
    // False, with the reason in error(), when it did not get there.
    bool start(Role role, const QString& file, const QString& key);
    // Lets the station finish its transaction and end; the number of write
    // transactions it committed, or -1 when it failed.
    int stop();
    QString error() const { return m_error; }

private:
    QProcess m_process;
    QString m_stopFile;
    QString m_error;
};

// Runs the role when this program was started as a second station and
// returns its exit code; -1 when it was started as a test program.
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
