#pragma once
// The backup window's two jobs on the local files under the program folder
// (also in workstation mode): a compacted, keyed backup copy in bak made
// the same way as the main window's exit backup, and the restore of the
// work set from that copy. A restore replaces nothing until the copy opens
// with the database password and passes the engine's check, and puts it in
// place through a new file and a rename, so a failure leaves the work set
// as it was.
#include "db/filelocks.h"
#include "db/result.h"
#include "main/backup.h"

#include <QString>
#include <functional>

namespace setup {

// The copy is made only into an existing bak folder; the window does not
// create it. The error says what failed.
db::Status backupWorkSet(const mainwin::ExitBackupFiles& files, const QString& password);

// The steps a restore reports as it passes them, counted from 1: the copy
// found, the copy checked, the work set held against other stations, the
// copy in place.
inline constexpr int kRestoreSteps = 4;
using RestoreProgress = std::function<void(int stepsDone)>;

// Puts the backup copy in place of the work set, keeping the work set it
// replaces beside it under a name that says when (`keptAs`; empty when
// there was none, see db::replaceKeepingOld). Refused, with the work set
// untouched, when the copy is missing or empty, does not open with the
// password, lacks the system's tables or fails the check, or while another
// station or program has the work set open.
//
// `session` is this program's own hold on its data set (its log-in's). When
// it holds the work set, the restore holds the work set alone through it,
// with no moment between in which another program could take it, and gives
// it back as a shared hold on the file then in place, whatever happened.
db::Status restoreWorkSet(const mainwin::ExitBackupFiles& files, const QString& password,
                          const RestoreProgress& progress = {}, QString* keptAs = nullptr,
                          db::UseLock* session = nullptr);

} // namespace setup
