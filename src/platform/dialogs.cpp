/*
 * Shows the common open, save and colour dialogs or, once the hook is installed, answers them from
 * a queue instead. With the hook, each show call records what it asked in the shared hook state
 * and takes the front queued answer; an answer of the wrong type counts as a cancel. Without the
 * hook, a file dialog is built from the window's filter, folder, proposed name and flags. In
 * either case the choice replaces FileName or Color only when accepted.
 */
#include "platform/dialogs.h"

#include "platform/colors.h"
#include "platform/units.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <deque>

namespace platform {

namespace {

// One queued reply; a default-built one is a cancel, which is also what an empty queue yields.
struct Answer {
    enum Type { Cancel, File, Colour } type = Cancel;
    QString fileName;
    qint64 color = 0;
};

struct HookState {
    bool installed = false;
    std::deque<Answer> answers;
    QList<DialogHook::Asked> asked;
};

HookState& hook()
{
    static HookState state;
    return state;
}

// An empty title falls back to the usual title for the kind of dialog; a given title is kept as it
// is.
QString titleOf(const QString& title, DialogHook::Kind kind)
{
    if (!title.isEmpty())
        return title;
    switch (kind) {
    case DialogHook::Kind::Open:
        return QStringLiteral("打开");
    case DialogHook::Kind::Save:
        return QStringLiteral("另存为");
    case DialogHook::Kind::Color:
        return QStringLiteral("颜色");
    }
    return title;
}

// Without an owner the dialog is parented to the window active at the time, which may be null.
QWidget* ownerOf(QWidget* owner)
{
    return owner ? owner : QApplication::activeWindow();
}

// Takes the next queued answer, or a cancel when none is queued.
Answer nextAnswer()
{
    HookState& h = hook();
    if (h.answers.empty())
        return {};
    Answer a = h.answers.front();
    h.answers.pop_front();
    return a;
}

} // namespace

QStringList qtNameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Example: "Access Files(*.kld)|*.kld|All(*.*)|*.*" splits into four parts and gives "Access
    // Files(*.kld) (*.kld)" and "All(*.*) (*.*)"; a trailing description without patterns is
    // dropped, because the loop needs both halves of a pair.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1).trimmed();
        // Qt separates patterns with spaces where the filter uses ';'.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out.append(parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out;
}

namespace {

// Shows the open or save dialog; the chosen path, or empty on cancel.
QString runFileDialog(QWidget* owner, DialogHook::Kind kind, const CommonDialog& d)
{
    HookState& h = hook();
    const QString title = titleOf(d.DialogTitle, kind);
    if (h.installed) {
        h.asked.append({kind, title, d.Filter, d.InitDir, d.FileName, d.Flags, 0});
        const Answer a = nextAnswer();
        return a.type == Answer::File ? a.fileName : QString();
    }

    QFileDialog dialog(ownerOf(owner), title);
    const QStringList filters = qtNameFilters(d.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1; with two filters an index of 0 or 5 falls back to the first
        // one.
        dialog.selectNameFilter(filters.value(d.FilterIndex - 1, filters.first()));
    }
    QString folder = d.InitDir;
    const QFileInfo proposed(d.FileName);
    // With no folder given, a proposed name that carries a path supplies the folder; a bare name
    // has path "." and is skipped.
    if (folder.isEmpty() && !d.FileName.isEmpty() && proposed.path() != QLatin1String("."))
        folder = proposed.path();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // Only the name part is preselected, since the folder was already set separately.
    if (!d.FileName.isEmpty())
        dialog.selectFile(proposed.fileName());
    if (!d.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(d.DefaultExt);
    if (kind == DialogHook::Kind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        // A save dialog always lets the user name a new file; it asks before
        // replacing one only when the window asked for that.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, (d.Flags & cdlOFNOverwritePrompt) == 0);
    }
    // A rejected dialog, or one with no selection, is returned as an empty path, which the callers
    // treat as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

namespace {

// A chosen path replaces the file name; a cancel leaves it.
bool takeChoice(const QString& chosen, QString& fileName)
{
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

} // namespace

bool CommonDialog::ShowOpen()
{
    return takeChoice(runFileDialog(m_owner, DialogHook::Kind::Open, *this), FileName);
}

bool CommonDialog::ShowSave()
{
    return takeChoice(runFileDialog(m_owner, DialogHook::Kind::Save, *this), FileName);
}

bool CommonDialog::ShowColor()
{
    HookState& h = hook();
    const QString title = titleOf(DialogTitle, DialogHook::Kind::Color);
    // Without cdlCCRGBInit the dialog starts from colour number 0, whatever Color holds.
    const qint64 initial = (Flags & cdlCCRGBInit) ? Color : 0;
    if (h.installed) {
        h.asked.append({DialogHook::Kind::Color, title, QString(), QString(), QString(), Flags, initial});
        const Answer a = nextAnswer();
        if (a.type != Answer::Colour)
            return false;
        Color = a.color;
        return true;
    }
    const QColor chosen = QColorDialog::getColor(colorFromNumber(initial), ownerOf(m_owner), title);
    if (!chosen.isValid())
        return false;
    Color = colorToNumber(chosen);
    return true;
}

namespace DialogHook {

void install()
{
    hook().installed = true;
}

void uninstall()
{
    // Uninstalling also empties the queue and the record, so a later install starts fresh.
    clear();
    hook().installed = false;
}

bool installed()
{
    return hook().installed;
}

void queueFileName(const QString& path)
{
    hook().answers.push_back({Answer::File, path, 0});
}

void queueColor(qint64 number)
{
    hook().answers.push_back({Answer::Colour, QString(), number});
}

void queueCancel()
{
    hook().answers.push_back({});
}

QList<Asked> asked()
{
    return hook().asked;
}

Asked last()
{
    return hook().asked.isEmpty() ? Asked{} : hook().asked.constLast();
}

int count()
{
    return int(hook().asked.size());
}

void clear()
{
    hook().answers.clear();
    hook().asked.clear();
}

} // namespace DialogHook

} // namespace platform
