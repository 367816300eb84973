/*
 * Wraps a QLockFile in the runtime folder, or the temporary folder when there is none; the lock is
 * tried without waiting and held until unlock or destruction.
 */
#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

SingleInstance::SingleInstance(const QString& name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    m_path = QDir(dir).filePath(name + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0);  // only a dead owner makes the lock stale
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock()
{
    // A timeout of 0 returns at once instead of waiting for another holder.
    return m_lock->tryLock(0);
}

bool SingleInstance::isLocked() const
{
    return m_lock->isLocked();
}

void SingleInstance::unlock()
{
    m_lock->unlock();
}

QString instanceName(const QString& program, const QString& folder)
{
    // Names differ by absolute folder: program, a dash and the first 12 hex characters of the
    // folder's SHA-1.
    const QByteArray hash = QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha1);
    return program + QLatin1Char('-') + QString::fromLatin1(hash.toHex().left(12));
}

} // namespace platform
