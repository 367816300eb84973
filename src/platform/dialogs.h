#pragma once
// The common dialog: open a file, save a file, pick a colour. A window keeps
// one and sets its file name, filter, flags and folder before showing it,
// and reads the choice back afterwards; a cancel leaves the file name and
// colour as they were. Tests install the hook: it answers from a queue and
// records what was asked, so no dialog blocks a headless run.
#include "platform/windowservice.h"

#include <QList>
#include <QString>

class QWidget;

namespace platform {

// The flag numbers the office's windows pass (they add them up).
enum CommonDialogFlags : int {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlCCRGBInit = 0x1,
    cdlCCFullOpen = 0x2,
};

class CommonDialog {
public:
    explicit CommonDialog(QWidget* owner = nullptr) : m_owner(owner) {}

    // Pairs of description and patterns, all joined by '|':
    // "Access Files(*.kld)|*.kld|All(*.*)|*.*"; patterns of one pair are
    // separated by ';'.
    QString Filter;
    int FilterIndex = 1;  // the pair shown first, counted from 1
    int Flags = 0;
    QString InitDir;
    QString DialogTitle;  // empty: the usual title of the kind of dialog
    QString DefaultExt;   // added to a saved name typed without one
    QString FileName;     // in: proposed name; out: the chosen file's full path
    qint64 Color = 0;     // a colour number (red in the low byte)

    // True when the user chose; false when cancelled (nothing changes).
    bool ShowOpen();
    bool ShowSave();
    bool ShowColor();

private:
    QWidget* m_owner;
};

// The Qt form of a filter: "Access Files(*.kld) (*.kld)" entries.
QStringList qtNameFilters(const QString& filter);

namespace DialogHook {

enum class Kind { Open, Save, Color };

struct Asked {
    Kind kind = Kind::Open;
    QString title;       // as shown: the usual title when none was given
    QString filter;      // as the window set it
    QString initialDir;
    QString fileName;    // the proposed name
    int flags = 0;
    qint64 color = 0;    // the colour the dialog started from
};

void install();    // from now on dialogs are answered, not shown
void uninstall();
bool installed();
// Answers for the next dialogs, in order. Without one a dialog is
// cancelled, as is a file dialog answered with a colour and the reverse.
void queueFileName(const QString& path);
void queueColor(qint64 number);
void queueCancel();
QList<Asked> asked();
Asked last();
int count();
void clear();  // forgets what was asked and queued

} // namespace DialogHook

} // namespace platform
