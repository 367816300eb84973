#pragma once
// The rules of the main window's start-up and shutdown apart from its
// widgets: the test for another running copy, ending the program at once,
// the caption, which menu items and toolbar buttons the rights take away,
// the colour numbers of the skins, and the operator's row they are stored in.
#include "db/database.h"
#include "db/writer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mainwin {

// ---- Another copy ----------------------------------------------------------

// True when another process holds the running-copy lock `lockName` (as
// platform::instanceName gives it). The lock this process holds itself
// (main() takes it for the whole run) is not another copy.
bool anotherCopyRunning(const QString& lockName);

// ---- Ending at once ----------------------------------------------------------

// Ends the program now: no window runs its closing steps. The shared
// connection is released first so that the database file is closed for the
// program that may take it over. Returns only under the test hook.
void endProgram();

namespace ProgramEndHook {
void install();  // from now on endProgram is recorded, not carried out
void uninstall();
int count();     // endProgram calls since install or clear
void clear();
} // namespace ProgramEndHook

// ---- Caption -----------------------------------------------------------------

QString mainTitle();  // "Talvo液化气配送管理系统"
// "工作帐套" when the connection string names the work set's file
// "keln.kld" (letter for letter), else "学习帐套".
QString dataSetName(const QString& connStr);
// The title, "--" and the data set's name.
QString mainCaption(const QString& connStr);

// ---- Rights ------------------------------------------------------------------

// What start-up disables for the rights an operator lacks: the menu items
// and top-level menus by name, the toolbar buttons by position from 1.
struct RightsLockout {
    QStringList menuItems;
    QList<int> toolbarButtons;
};
RightsLockout lockedOutBy(const QString& rights);

// ---- Colours -------------------------------------------------------------------

// A colour as the skin items hold it: decimal text, or a hexadecimal
// literal "&H..."; none for text that is neither.
std::optional<qint32> colourNumber(const QString& text);

// ---- The operator's row ------------------------------------------------------

// Writes the fields into the first sys_user row of the operator (names
// compared without letter case). False when there is no such row or the
// write failed.
bool storeOperatorFields(db::Database& conn, const QString& userName, const db::FieldValues& fields);

} // namespace mainwin
