#pragma once
// Who has a data set open, and whose a temporary file is.
//
// Every connection to a data set holds a shared lock on the data set's lock
// file (keln.kld.lock beside keln.kld) from before the engine opens the
// data set until after it closed it. The compaction and the restore, which
// put a new file in place of the data set, take that lock exclusively and
// keep it until the new file is in place: they run only while no other
// program has the data set open, and a program that opens it meanwhile
// waits, then opens the new file, never the one being replaced.
//
// The locks are Linux open-file-description locks on files of their own.
// They belong to one open file, not to the process: the engine's own locks
// on the data set (which belong to the process and end when any descriptor
// of the file in the process closes) are never touched, and two connections
// of one program exclude each other as two programs do. Shares mounted over
// NFS or SMB carry them to the server as byte-range locks, as they carry
// the engine's own locks. The lock file is never removed: a program waiting
// on it must meet the one that the next program locks.
#include "db/result.h"

#include <QString>
#include <QStringList>

namespace db {

class UseLock {
public:
    enum class Kind { Shared, Exclusive };

    UseLock() = default;
    ~UseLock();
    UseLock(UseLock&& other) noexcept;
    UseLock& operator=(UseLock&& other) noexcept;
    UseLock(const UseLock&) = delete;
    UseLock& operator=(const UseLock&) = delete;

    // The lock file of a data set: its name followed by ".lock".
    static QString lockFileOf(const QString& dataFile);

    // Shared: waits up to `waitMs` while a maintenance run holds the data
    // set, then reports it busy. Where no lock file can be made or locked
    // (a read-only folder, a share without locks) the connection goes on
    // without one: nothing can be put in place of a data set there either,
    // for the exclusive lock is refused in the same case.
    // Exclusive: tries for up to `waitMs` and reports the data set busy
    // while any other connection holds it; never goes on without the lock.
    Status acquire(const QString& dataFile, Kind kind, int waitMs);
    // Changes the kind of the lock held without letting the data set go in
    // between, so that no other program gets in: to Exclusive as acquire()
    // takes it (refused while any other connection holds the data set; the
    // shared lock then stays as it was), back to Shared at once.
    Status change(Kind kind, int waitMs);
    void release();
    // Whether this holds `dataFile`, in either kind.
    bool holds(const QString& dataFile) const;
    // Whether this holds `dataFile` exclusively.
    bool holdsExclusive(const QString& dataFile) const;

private:
    // Locks the whole lock file open at `fd`, trying for up to `waitMs`.
    // A shared lock that the file system refuses outright goes on without
    // one (`lockless`), as acquire() describes.
    static Status lockWaiting(int fd, Kind kind, int waitMs, const QString& lockFile, bool* lockless);

    int m_fd = -1;
    Kind m_kind = Kind::Shared;
    QString m_file;
};

// A temporary file of one maintenance run or backup, in the program
// folder: created under a name that no other run uses ("Tmp-" and eight
// letters or digits, ".dat"), held for as long as the run lasts, and
// removed with its journal when it ends.
class RunFile {
public:
    RunFile() = default;
    ~RunFile();
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;

    Status create(const QString& folder);
    QString path() const { return m_path; }
    void remove();

private:
    int m_fd = -1;
    QString m_path;
};

// The temporary files in `folder` that no run holds: what runs that were
// stopped halfway left behind (the older fixed name "Tmp.dat" among them).
QStringList leftoverRunFiles(const QString& folder);
// Removes those; a file that a run holds is never touched.
void removeLeftoverRunFiles(const QString& folder);

// A new file of its own beside `target` ("<target>.new-" and eight letters
// or digits), opened for writing; -1 with errno set when none could be made.
int createFileBeside(const QString& target, QString* created);

// What a failed read or write of a file says about its cause, in words
// the office reads: a full disk as a full disk.
QString ioErrorText(int error);

} // namespace db
