#pragma once
// What the two settings windows share: reading their rows into boxes and
// storing what was typed, each through the shared connection, with what
// failed shown to the operator.
#include "setup/settingsstore.h"

#include <QList>
#include <QPair>
#include <functional>

class QLineEdit;

namespace setup {

// Boxes and the columns they show.
using BoxColumns = QList<QPair<QLineEdit*, const char16_t*>>;
// Fills each box from its column; a column without a value leaves the box
// at its own text.
void fillBoxes(const db::Row& row, const BoxColumns& boxes);

// Opens the shared connection and runs `read` on it; a read that fails is
// shown. False when the settings could not be read.
bool readSettings(const std::function<db::Status(db::Database&)>& read);

// Stores the changes on the shared connection; what stopped them is shown
// under `title` (the program's title when empty). True when stored.
bool storeSettings(const QList<RowChange>& changes, const ColumnLabels& labels, const QString& title = QString());

} // namespace setup
