#pragma once
// The SMS gateway account kept in SMS.mdb beside the local work set, and the
// work set's flag that asks for the companion sender with the main program.
// The password stays readable there: the companion sender and the account
// window hand it to the gateway.
#include "db/database.h"

#include <QString>
#include <optional>

namespace sms {

struct GatewayAccount {
    QString ComID;    // enterprise ID
    QString RegNO;    // account name
    QString RegPass;  // password, as typed
};

// SMS.mdb in the program folder's data folder (also in workstation mode).
QString localSmsFile();
// The work set in the program folder's data folder (also in workstation mode).
QString localWorkSetFile();

// Opens SMS.mdb, which has no database password, and keeps it closed to
// anyone outside its owner and group.
db::DatabasePtr openSmsFile(const QString& file, db::Status* status = nullptr);

// The account row (the first one); none when the table has no row.
db::Result<std::optional<GatewayAccount>> readAccount(db::Database& sms);
// Whether the main program should start the companion sender ("1").
db::Result<bool> readStartSender(db::Database& workSet);

// Why a settings save or a password change stopped, with what failed.
struct Problem {
    enum Kind {
        None,
        SmsFile,      // SMS.mdb could not be opened
        NoAccountRow, // SMS.mdb holds no account row
        ReadWrite,    // SMS.mdb could not be read or written
        WorkSetFile,  // the work set could not be opened
        NoSettingsRow,// the work set holds no station-settings row
        StartFlag,    // the start flag could not be written
    };
    Kind kind = None;
    db::Error error;
    QString file;
};

// What the operator is told about a problem: which file, and why.
QString problemText(const Problem& problem);

enum class SaveOutcome { Saved, EmptyName, EmptyPassword, Failed };

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    Problem problem;
};

// Checks and stores the settings window's values: the trimmed account in
// SMS.mdb's row, then "1" or "0" in the work set's DriveInfo.StarSMS. A
// blank name or password stores nothing. The account is written before the
// flag; a flag that cannot be written leaves the stored account in place.
SaveResult saveSettings(const QString& smsFile, const QString& workSetConnStr, const GatewayAccount& typed,
                        bool startSender);

enum class ChangeOutcome { Changed, NewPasswordsDiffer, WrongOldPassword, Failed };

struct ChangeResult {
    ChangeOutcome outcome = ChangeOutcome::Failed;
    Problem problem;
};

// The local password change, checked in this order: the trimmed new
// password and its trimmed confirmation must agree; the trimmed old one must
// equal the stored password letter for letter. Then the trimmed new password
// is stored. The gateway itself is not told.
ChangeResult changePassword(const QString& smsFile, const QString& oldPassword, const QString& newPassword,
                            const QString& confirmation);

} // namespace sms
