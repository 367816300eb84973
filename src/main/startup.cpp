#include "main/startup.h"

#include "app/module1.h"
#include "platform/singleinstance.h"
#include "platform/units.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QThread>
#include <cstdlib>
#include <limits>

namespace mainwin {

// ---- Another copy ----------------------------------------------------------

bool anotherCopyRunning(const QString& lockName)
{
    platform::SingleInstance probe(lockName);
    if (probe.tryLock()) {
        // Nobody held it: no copy at all runs (a test, or a start that
        // skipped the log-in's check). Let it go again at once.
        probe.unlock();
        return false;
    }
    // Held: by this process (main() keeps it for the run) or by another.
    qint64 owner = 0;
    QString host;
    QString application;
    QLockFile lock(probe.lockPath());
    if (!lock.getLockInfo(&owner, &host, &application))
        return false;  // gone or unreadable in between: no owner to name
    return owner != QCoreApplication::applicationPid();
}

// ---- Ending at once ----------------------------------------------------------

namespace {

struct EndHookState {
    bool installed = false;
    int count = 0;
};

EndHookState& endHook()
{
    static EndHookState state;
    return state;
}

} // namespace

void endProgram()
{
    EndHookState& hook = endHook();
    if (hook.installed) {
        ++hook.count;
        return;
    }
    app::CloseConn();
    app::EndSession();
    // Leaving the event loop ends the program without closing any window,
    // so none of them runs its closing steps.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(0);
        return;
    }
    std::_Exit(0);
}

namespace ProgramEndHook {

void install()
{
    endHook() = EndHookState{true, 0};
}

void uninstall()
{
    endHook() = EndHookState{};
}

int count()
{
    return endHook().count;
}

void clear()
{
    endHook().count = 0;
}

} // namespace ProgramEndHook

// ---- Caption -----------------------------------------------------------------

QString mainTitle()
{
    return QStringLiteral("Talvo液化气配送管理系统");
}

QString dataSetName(const QString& connStr)
{
    return connStr.contains(QLatin1String("keln.kld"), Qt::CaseSensitive) ? QStringLiteral("工作帐套")
                                                                          : QStringLiteral("学习帐套");
}

QString mainCaption(const QString& connStr)
{
    return mainTitle() + QStringLiteral("--") + dataSetName(connStr);
}

// ---- Rights ------------------------------------------------------------------

RightsLockout lockedOutBy(const QString& rights)
{
    RightsLockout out;
    if (!app::HasRight(rights, QStringLiteral("per"))) {
        out.menuItems << QStringLiteral("mnuExpExcel") << QStringLiteral("frmusermanage") << QStringLiteral("mnuYWY")
                      << QStringLiteral("mnuPQ") << QStringLiteral("mnuJBZL");
        out.toolbarButtons << 1;
    }
    if (!app::HasRight(rights, QStringLiteral("b_rept")))
        out.menuItems << QStringLiteral("mnuTJBB");
    if (!app::HasRight(rights, QStringLiteral("d_cust")))
        out.toolbarButtons << 3;
    if (!app::HasRight(rights, QStringLiteral("a_chan"))) {
        out.menuItems << QStringLiteral("mnuJH");
        out.toolbarButtons << 7;
    }
    return out;
}

// ---- Colours -------------------------------------------------------------------

std::optional<qint32> colourNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(2);
        const quint64 n = digits.toULongLong(&ok, 16);
        if (!ok || digits.size() > 8)
            return std::nullopt;
        return qint32(quint32(n));  // eight digits read as a 32-bit value
    }
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

// ---- The operator's row ------------------------------------------------------

bool storeOperatorFields(db::Database& conn, const QString& userName, const db::FieldValues& fields)
{
    const db::Result<db::WriteResult> written = db::updateRows(
        conn, QStringLiteral("sys_user"), fields,
        QStringLiteral("rowid = (SELECT rowid FROM sys_user WHERE user_name = ? ORDER BY rowid LIMIT 1)"),
        {userName});
    return written && written->rowsChanged > 0;
}

} // namespace mainwin
