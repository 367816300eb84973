#pragma once
// Handing pages, documents and programs to the desktop. Tests install the
// hook: the calls are recorded instead of carried out, so nothing opens
// during a headless run.
#include "platform/windowservice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

// Opens the address or document with the desktop's default program.
bool openUrl(const QUrl& url);
// Opens a workbook with the desktop's default program.
bool openWorkbook(const QString& path);
// Starts a program that runs on its own, apart from this one.
bool startDetached(const QString& program, const QStringList& arguments = {},
                   const QString& workingDirectory = QString());

namespace ShellHook {

struct Call {
    enum Kind { OpenUrl, StartDetached };
    Kind kind = OpenUrl;
    QUrl url;
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

void install();    // from now on calls are recorded, not carried out
void uninstall();
bool installed();
QList<Call> calls();
void clear();

} // namespace ShellHook

} // namespace platform
