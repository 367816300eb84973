#pragma once
// What the SMS window tests start from: a program just started with its own
// program folder, message boxes and the desktop answered by the hooks, and
// the rows of SMS.mdb at hand.
#include "app/forms.h"
#include "app/module1.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "testenv.h"

#include <QtTest>
#include <memory>
#include <optional>

namespace smsfixture {

inline std::unique_ptr<testenv::ProgramFolder> startProgram()
{
    app::resetShared();
    platform::MsgBoxHook::install();
    platform::MsgBoxHook::clear();
    platform::ShellHook::install();
    platform::ShellHook::clear();
    auto home = std::make_unique<testenv::ProgramFolder>();
    app::shared().ConnStr = home->connStr();
    app::shared().UserName = QStringLiteral("clerk");
    return home;
}

inline void endProgram(std::unique_ptr<testenv::ProgramFolder>& home)
{
    app::forms::unloadAllExcept(nullptr);
    platform::ShellHook::uninstall();
    platform::MsgBoxHook::uninstall();
    home.reset();
}

// True once the closed window of class T is gone (closing unloads it after
// the event loop's next turn).
template <class T>
bool unloaded()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !app::forms::isLoaded<T>();
}

inline std::unique_ptr<db::Database> openSms(const QString& file)
{
    auto conn = std::make_unique<db::Database>();
    if (db::Status s = conn->open(file, QString()); !s)
        qFatal("cannot open %s: %s", qPrintable(file), qPrintable(s.message()));
    return conn;
}

inline void setAccount(const QString& file, const QString& comId, const QString& name, const QString& password)
{
    auto done = openSms(file)->exec(QStringLiteral("UPDATE SMSSET SET ComID = ?, RegNO = ?, RegPass = ?"),
                                    {comId, name, password});
    QVERIFY(done && *done == 1);
}

// ComID, RegNO and RegPass of the account row; empty without a row.
inline QStringList storedAccount(const QString& file)
{
    auto row = openSms(file)->queryOne(QStringLiteral("SELECT * FROM SMSSET ORDER BY rowid LIMIT 1"));
    if (!row || !row->has_value())
        return {};
    return {(*row)->text(u"ComID"), (*row)->text(u"RegNO"), (*row)->text(u"RegPass")};
}

} // namespace smsfixture
