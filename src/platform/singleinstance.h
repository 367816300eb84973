#pragma once
// The test whether another copy of the program already runs on this
// program folder: a lock file in the user's runtime folder, released by the
// system when the process ends, so a crash leaves no stale lock behind.
#include <QString>
#include <memory>

class QLockFile;

namespace platform {

class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    // True when this process now holds the lock (no other copy runs).
    bool tryLock();
    bool isLocked() const;
    void unlock();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// The lock name for a program folder, so copies on different folders (and
// parallel tests) do not see each other.
QString instanceName(const QString& program, const QString& folder);

} // namespace platform
