#pragma once
// Where the program lives and the settings it keeps beside itself.
#include <QString>

namespace platform {

// The program folder: $KELN_HOME when set, else the folder of the running
// executable. Data lives in its zelmo/, pictures in bmp/.
QString programFolder();
// A path under the program folder ("zelmo/keln.kld").
QString programPath(const QString& relative);

// The database password, shared by Keln and Vostrel: $KELN_DB_PASSWORD when
// set, else Database/Password of Keln.ini in the program folder; empty
// means an unkeyed file. Never log or show it.
QString databasePassword(const QString& folder = programFolder());
// Stores the password in Keln.ini, readable by its owner only (0600).
bool storeDatabasePassword(const QString& password, const QString& folder = programFolder());
QString settingsFile(const QString& folder = programFolder());
// Files that hold a password stay readable and writable by their owner
// only (0600): narrows the file's permissions, creating it empty first
// when `createMissing` is set and it is not there. False when the file
// cannot be made so.
bool keepToOwner(const QString& path, bool createMissing = false);
// SMS.mdb keeps the gateway password in clear for its sender, and the
// stations and the sender of one office may run as different users of one
// group: it is never open to others, but keeps its group's rights. Takes
// away the access of others only. With `createMissing`, a missing file is
// first made with its owner's reading and writing and the group's rights
// of `groupRightsOf` (none when that is empty or not there), whatever this
// program's mask. False when the file cannot be made so.
bool keepFromOthers(const QString& path, bool createMissing = false, const QString& groupRightsOf = {});
// A new random password for a new install.
QString generatePassword();

// Addresses and other small settings of Keln.ini ("Web/HomePage"): empty
// when not set.
QString setting(const QString& key, const QString& folder = programFolder());

} // namespace platform
