/*
 * Hands URLs and detached programs to the desktop through QDesktopServices and QProcess, unless
 * the shared hook is installed; then each call is stored in the hook's list and reported as
 * successful.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform {

namespace {

struct HookState {
    bool installed = false;
    QList<ShellHook::Call> calls;
};

HookState& hook()
{
    static HookState state;
    return state;
}

} // namespace

bool openUrl(const QUrl& url)
{
    HookState& h = hook();
    if (h.installed) {
        ShellHook::Call call;
        call.kind = ShellHook::Call::OpenUrl;
        call.url = url;
        h.calls.append(call);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool openWorkbook(const QString& path)
{
    // Goes through openUrl, so the hook records a workbook as an OpenUrl call with a file URL.
    return openUrl(QUrl::fromLocalFile(path));
}

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    HookState& h = hook();
    if (h.installed) {
        ShellHook::Call call;
        call.kind = ShellHook::Call::StartDetached;
        call.program = program;
        call.arguments = arguments;
        call.workingDirectory = workingDirectory;
        h.calls.append(call);
        return true;
    }
    return QProcess::startDetached(program, arguments, workingDirectory);
}

namespace ShellHook {

void install()
{
    hook().installed = true;
}

void uninstall()
{
    // Uninstalling also drops the recorded calls.
    hook().installed = false;
    hook().calls.clear();
}

bool installed()
{
    return hook().installed;
}

QList<Call> calls()
{
    return hook().calls;
}

void clear()
{
    // Leaves the hook installed.
    hook().calls.clear();
}

} // namespace ShellHook

} // namespace platform
