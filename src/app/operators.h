#pragma once
// Operator accounts in sys_user: listing, adding, changing the rights and
// password, deleting, and the password change any operator may make.
#include "db/database.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace app::operators {

// The ten right flags of an account, in the order of the rights string
// after "per": the column (and check box) name and its caption.
struct RightFlag {
    const char* key;
    const char* caption;
};
inline constexpr int kRightCount = 10;
const std::array<RightFlag, kRightCount>& rightFlags();
using Flags = std::array<bool, kRightCount>;

struct Account {
    qint64 id = 0;
    QString name;
};
db::Result<QList<Account>> listAccounts(db::Database& conn);

struct AccountDetail {
    qint64 id = 0;
    QString name;
    bool administrator = false;  // permission 1
    Flags flags {};              // ticked only for a stored 1
};
std::optional<AccountDetail> readAccount(db::Database& conn, qint64 id);

// The refusal when a name is taken: "system" is reserved, and no two
// accounts share a name, letter case aside.
QString nameTakenMessage(const QString& name);

enum class Outcome {
    Done,
    EmptyName,
    NameTaken,  // the name is "system" or another account's
    NotFound,   // no chosen account, or it is gone
    Administrator,
    Failed,     // the database refused; nothing was stored
};

struct AddResult {
    Outcome outcome = Outcome::Failed;
    qint64 id = 0;  // the new account's key
};
// A new account (never an administrator) with the hash of the trimmed
// password; an empty password box gives the empty password.
AddResult addOperator(db::Database& conn, const QString& name, const QString& password, const Flags& flags);

// Renames the chosen account to the trimmed name, sets its flags, and its
// password when one is typed.
Outcome modifyOperator(db::Database& conn, std::optional<qint64> id, const QString& name, const QString& password,
                       const Flags& flags);

// Deletes the chosen account unless it is an administrator's.
Outcome deleteOperator(db::Database& conn, std::optional<qint64> id);

enum class ChangeOutcome {
    Changed,
    EmptyName,
    NewPasswordsDiffer,
    OpenFailed,
    NoSuchUser,
    WrongOldPassword,
    StoreFailed,
};
// Changes the password of the account named (letter case aside) when the
// old password fits; every text is trimmed first.
ChangeOutcome changePassword(const QString& connStr, const QString& name, const QString& oldPassword,
                             const QString& newPassword, const QString& repeatedPassword);

} // namespace app::operators
