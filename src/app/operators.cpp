/*
 * Reads and writes operator accounts in sys_user. rightFlags is the one table tying each right's
 * column to its caption and its index in a Flags array. Adding, modifying and deleting each reject
 * an empty name or a missing account first, then check the name against "system" and the other
 * accounts, then write; only adding does its check and insert inside a transaction. changePassword
 * opens its own connection and checks the old password against the stored hash before storing a
 * new one.
 */
#include "app/operators.h"

#include "app/module1.h"
#include "db/writer.h"
#include "platform/passwords.h"

namespace app::operators {

namespace {

const QString kReservedName = QStringLiteral("system");

bool nameTaken(db::Database& conn, const QString& name, std::optional<qint64> except)
{
    // The reserved name counts as taken only for a new account (no `except`); a rename goes
    // straight to the table look-up.
    if (name == kReservedName && !except)
        return true;
    // With `except`, the account being renamed is left out, so keeping its own name is not a
    // clash.
    auto other = except ? conn.scalar(QStringLiteral("SELECT 1 FROM sys_user WHERE user_name = ? AND User_id <> ?"),
                                      {name, *except})
                        : conn.scalar(QStringLiteral("SELECT 1 FROM sys_user WHERE user_name = ?"), {name});
    // A failed look-up refuses too: the name cannot be shown to be free.
    return !other || !other->isNull();
}

void addFlags(db::FieldValues& fields, const Flags& flags)
{
    for (int i = 0; i < kRightCount; ++i)
        fields.append({QString::fromLatin1(rightFlags()[i].key), flags[i] ? 1 : 0});
}

} // namespace

const std::array<RightFlag, kRightCount>& rightFlags()
{
    static const std::array<RightFlag, kRightCount> all = {{
        {"e_cust", "修改客户"},
        {"e_conn", "修改供应商"},
        {"e_sals", "修改销售单"},
        {"d_cust", "删除客户"},
        {"d_conn", "删除供应商"},
        {"d_sals", "删除销售单"},
        {"b_rept", "浏览销售统计报表"},
        {"a_chan", "开进货单"},
        {"b_work", "播放/删除录音"},
        {"b_cust", "浏览客户"},
    }};
    return all;
}

db::Result<QList<Account>> listAccounts(db::Database& conn)
{
    auto rows = conn.query(QStringLiteral("SELECT User_id, user_name FROM sys_user ORDER BY rowid"));
    // A failed query passes its error up instead of an empty list, so callers can tell an empty
    // table from a failed read.
    if (!rows)
        return rows.error();
    QList<Account> accounts;
    for (const db::Row& r : *rows)
        accounts.append({r.toInt(u"User_id"), r.text(u"user_name")});
    return accounts;
}

std::optional<AccountDetail> readAccount(db::Database& conn, qint64 id)
{
    auto row = conn.queryOne(QStringLiteral("SELECT * FROM sys_user WHERE User_id = ?"), {id});
    // A failed query and a missing row both give no account.
    if (!row || !row->has_value())
        return std::nullopt;
    const db::Row& r = **row;
    AccountDetail detail;
    detail.id = r.toInt(u"User_id");
    detail.name = r.text(u"user_name");
    // Only a stored 1 counts; null, 0 or any other number reads as unticked. The same rule applies
    // to each flag below.
    detail.administrator = !r.isNull(u"permission") && r.toInt(u"permission", 0) == 1;
    for (int i = 0; i < kRightCount; ++i) {
        const QString key = QString::fromLatin1(rightFlags()[i].key);
        detail.flags[i] = !r.isNull(key) && r.toInt(key, 0) == 1;
    }
    return detail;
}

QString nameTakenMessage(const QString& name)
{
    return name + QStringLiteral("已存在，请更改登录用户名");
}

AddResult addOperator(db::Database& conn, const QString& name, const QString& password, const Flags& flags)
{
    AddResult result;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        result.outcome = Outcome::EmptyName;
        return result;
    }
    // Trimming before hashing makes " abc " and "abc" the same password. An empty hash means
    // hashing failed, and the result stays Failed.
    const QString hash = platform::hashPassword(password.trimmed());
    if (hash.isEmpty())
        return result;
    // The name test and the insert under one write lock: another station
    // cannot add the same name in between, and a refused field leaves no
    // account behind.
    db::Transaction tx(conn);
    if (!tx.ok())
        return result;
    if (nameTaken(conn, trimmed, std::nullopt)) {
        result.outcome = Outcome::NameTaken;
        return result;
    }
    db::FieldValues fields = {{QStringLiteral("user_name"), trimmed}, {QStringLiteral("User_pwd"), hash}};
    addFlags(fields, flags);
    auto written = db::insertRow(conn, QStringLiteral("sys_user"), fields);
    // A refused field would leave an account without its name or password.
    if (!written || written->rowsChanged != 1 || !written->refused.isEmpty())
        return result;
    if (!tx.commit().ok())
        return result;
    result.outcome = Outcome::Done;
    // The new key comes from the insert itself, so no second look-up by name is needed.
    result.id = written->insertId;
    return result;
}

Outcome modifyOperator(db::Database& conn, std::optional<qint64> id, const QString& name, const QString& password,
                       const Flags& flags)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return Outcome::EmptyName;
    // The account is read before the name check, so an unchosen or vanished account is reported as
    // NotFound rather than as a name clash.
    if (!id || !readAccount(conn, *id))
        return Outcome::NotFound;
    if (nameTaken(conn, trimmed, id))
        return Outcome::NameTaken;

    db::FieldValues fields = {{QStringLiteral("user_name"), trimmed}};
    addFlags(fields, flags);
    // An empty password box leaves User_pwd out of the update and keeps the old password. Adding
    // differs: there an empty box stores the empty password's hash.
    const QString typedPassword = password.trimmed();
    if (!typedPassword.isEmpty()) {
        const QString hash = platform::hashPassword(typedPassword);
        if (hash.isEmpty())
            return Outcome::Failed;
        fields.append({QStringLiteral("User_pwd"), hash});
    }
    auto written = db::updateRows(conn, QStringLiteral("sys_user"), fields, QStringLiteral("User_id = ?"), {*id});
    if (!written || !written->refused.isEmpty())
        return Outcome::Failed;
    // The existence check and the update are separate statements, so zero changed rows (an account
    // deleted in between) reads as NotFound.
    return written->rowsChanged == 1 ? Outcome::Done : Outcome::NotFound;
}

Outcome deleteOperator(db::Database& conn, std::optional<qint64> id)
{
    const std::optional<AccountDetail> account = id ? readAccount(conn, *id) : std::nullopt;
    if (!account)
        return Outcome::NotFound;
    // readAccount sets administrator only for a stored permission of 1, and such an account is
    // never deleted here.
    if (account->administrator)
        return Outcome::Administrator;
    auto deleted = conn.exec(QStringLiteral("DELETE FROM sys_user WHERE User_id = ?"), {account->id});
    if (!deleted)
        return Outcome::Failed;
    // Zero deleted rows means another station removed the account between the read and the delete.
    return *deleted == 1 ? Outcome::Done : Outcome::NotFound;
}

ChangeOutcome changePassword(const QString& connStr, const QString& name, const QString& oldPassword,
                             const QString& newPassword, const QString& repeatedPassword)
{
    const QString typedName = name.trimmed();
    if (typedName.isEmpty())
        return ChangeOutcome::EmptyName;
    const QString fresh = newPassword.trimmed();
    // The name and the two new passwords are checked before any connection opens, so these
    // refusals cost no database work.
    if (repeatedPassword.trimmed() != fresh)
        return ChangeOutcome::NewPasswordsDiffer;

    db::DatabasePtr conn = openConnection(connStr);
    if (!conn)
        return ChangeOutcome::OpenFailed;
    // When names repeat, the earliest row by rowid is the one checked and changed.
    auto found = conn->queryOne(
        QStringLiteral("SELECT User_id, User_pwd FROM sys_user WHERE user_name = ? ORDER BY rowid LIMIT 1"),
        {typedName});
    // A failed query is reported as OpenFailed, like a failed open.
    if (!found)
        return ChangeOutcome::OpenFailed;
    if (!found->has_value())
        return ChangeOutcome::NoSuchUser;
    const db::Row& account = **found;
    // The old password is trimmed, matching how add and modify trimmed it before hashing.
    if (!platform::verifyPassword(account.text(u"User_pwd"), oldPassword.trimmed()))
        return ChangeOutcome::WrongOldPassword;

    const QString hash = platform::hashPassword(fresh);
    if (hash.isEmpty())
        return ChangeOutcome::StoreFailed;
    auto stored = conn->exec(QStringLiteral("UPDATE sys_user SET User_pwd = ? WHERE User_id = ?"),
                             {hash, account.value(u"User_id")});
    // The update goes by the found row's User_id, not by the name, and counts as Changed only when
    // exactly one row changed.
    return stored && *stored == 1 ? ChangeOutcome::Changed : ChangeOutcome::StoreFailed;
}

} // namespace app::operators
