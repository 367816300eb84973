#pragma once
// The backup copy of the work set that the main window makes when it
// closes. A new copy is written into a temporary file of this backup's own
// (beside others that a compaction or another station's backup may be
// writing at the same time), checked to open with the database password,
// and only then put in place of the copy in the folder bak; whatever fails,
// the copy there stays as it was. A work set that does not open or lacks
// the system's tables is never copied over a good backup.
#include "db/result.h"

#include <QString>

namespace mainwin {

// Fixed paths under the program folder, whichever data set is in use.
struct ExitBackupFiles {
    QString workSet;     // zelmo/keln.kld
    QString backup;      // bak/keln.kld
    QString tempFolder;  // the program folder, where each backup writes its temporary file
};
ExitBackupFiles exitBackupFiles(const QString& programFolder);

// The first backup copy: the work set's file as it is.
db::Status copyWorkSetToBackup(const ExitBackupFiles& files, const QString& password);
// A later one: the work set compacted by the database engine, keyed with
// the password.
db::Status compactWorkSetToBackup(const ExitBackupFiles& files, const QString& password);

} // namespace mainwin
