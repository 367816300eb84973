/*
 * Finds the program folder, reads and writes Keln.ini beside it through QSettings in INI format,
 * narrows file permissions with POSIX open, chmod and fchmod, and draws random passwords from
 * libsodium. storeDatabasePassword relies on keepToOwner creating and narrowing the file before
 * QSettings writes to it.
 */
#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString programFolder()
{
    // A non-empty $KELN_HOME wins; without a QCoreApplication the executable's folder is not asked
    // for, and the working directory is used.
    const QString home = qEnvironmentVariable("KELN_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString programPath(const QString& relative)
{
    return QDir(programFolder()).filePath(relative);
}

QString settingsFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Keln.ini"));
}

QString databasePassword(const QString& folder)
{
    // A variable set to the empty string still wins and yields an empty password.
    if (qEnvironmentVariableIsSet("KELN_DB_PASSWORD"))
        return qEnvironmentVariable("KELN_DB_PASSWORD");
    QSettings ini(settingsFile(folder), QSettings::IniFormat);
    return ini.value(QStringLiteral("Database/Password")).toString();
}

bool storeDatabasePassword(const QString& password, const QString& folder)
{
    const QString path = settingsFile(folder);
    // Its result is not checked here; a folder that cannot be made shows up as keepToOwner
    // failing.
    QDir().mkpath(folder);
    // Owner-only before anything is written into it; the settings writer
    // keeps an existing file's permissions.
    if (!keepToOwner(path, true))
        return false;
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Database/Password"), password);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    // The final chmod's result decides the return value.
    return keepToOwner(path);
}

bool keepToOwner(const QString& path, bool createMissing)
{
    const QByteArray native = QFile::encodeName(path);
    if (createMissing) {
        // Created with the narrow mode, so it is never readable by others
        // even for a moment.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        // There is no O_TRUNC, so an existing file keeps its content; a failed open is left for
        // chmod to report.
        if (fd >= 0)
            ::close(fd);
    }
    return ::chmod(native.constData(), 0600) == 0;
}

bool keepFromOthers(const QString& path, bool createMissing, const QString& groupRightsOf)
{
    const QByteArray native = QFile::encodeName(path);
    if (createMissing) {
        mode_t mode = 0600;
        struct stat like {};
        // Only the group bits 0060 are borrowed: a reference file of 0664 gives 0660.
        if (!groupRightsOf.isEmpty() && ::stat(QFile::encodeName(groupRightsOf).constData(), &like) == 0)
            mode |= like.st_mode & 0060;
        // O_EXCL makes an existing file fall through to narrowing; the mode given to open is cut
        // by the process mask, so fchmod sets the full mode.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const bool set = ::fchmod(fd, mode) == 0;
            ::close(fd);
            return set;
        }
        if (errno != EEXIST)
            return false;
    }
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return false;
    // Only the owner may change the rights: another user of the group that
    // finds the file closed to others leaves it alone.
    if ((st.st_mode & 0007) == 0)
        return true;
    // 07770 clears the others' bits only: 0644 becomes 0640.
    return ::chmod(native.constData(), st.st_mode & 07770) == 0;
}

QString generatePassword()
{
    if (sodium_init() < 0)
        return QString();
    // 24 random bytes give 32 Base64url characters with no padding; the result is empty when
    // libsodium cannot start.
    unsigned char bytes[24];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString setting(const QString& key, const QString& folder)
{
    QSettings ini(settingsFile(folder), QSettings::IniFormat);
    // A missing file or key gives an empty string.
    return ini.value(key).toString();
}

} // namespace platform
