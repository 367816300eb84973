/*
 * Connects the settings windows to settingsstore. Each helper opens the shared connection, runs
 * one read or store, and closes it before showing any failure box.
 */
#include "setup/settingsform.h"

#include "app/connection.h"
#include "app/module1.h"
#include "platform/msgbox.h"

#include <QLineEdit>

namespace setup {

void fillBoxes(const db::Row& row, const BoxColumns& boxes)
{
    for (const auto& [box, column] : boxes) {
        // A null column is skipped, so the box keeps its design text, e.g. a default.
        if (!row.isNull(column))
            box->setText(row.text(column));
    }
}

bool readSettings(const std::function<db::Status(db::Database&)>& read)
{
    if (!app::OpenConnChecked())
        return false;
    const db::Status status = read(*app::shared().Conn);
    app::CloseConn();
    if (!status)
        platform::MsgBox(readFailedText(status), platform::vbExclamation);
    // A read that could not start because the connection failed returns false with no box from
    // here.
    return status.ok();
}

bool storeSettings(const QList<RowChange>& changes, const ColumnLabels& labels, const QString& title)
{
    if (!app::OpenConnChecked())
        return false;
    const StoreResult stored = storeRows(*app::shared().Conn, changes);
    app::CloseConn();
    if (!stored.ok())
        platform::MsgBox(storeFailedText(stored, labels), platform::vbExclamation, title);
    return stored.ok();
}

} // namespace setup
