/*
 * Appointment list window. It loads every appointment when it opens, remembers the id of the row
 * clicked last, and deletes that appointment on request, reloading the list after each delete. The
 * new button opens ActionAdd, whose save reloads this list through dsquery.
 */
#include "reports/RepYYDS.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "reports/ActionAdd.h"
#include "reports/appointments.h"

#include <QToolButton>
#include <QTreeWidget>

namespace {

// The hidden id column of appointmentColumns. The id is read from the clicked row itself, so a
// list sorted by another column still yields the right appointment.
constexpr int kIdColumn = 6;

} // namespace

RepYYDS::RepYYDS(QWidget* parent)
    : ReportWindow(QStringLiteral("RepYYDS"), QStringLiteral("预约配送"), SortsByColumn, QSize(10400, 6800), parent)
{
    ListView1 = addList("ListView1", {240, 900, 9900, 4700});
    command4 = addPictureButton("command4", QStringLiteral("新 建"), {6800, 5800, 1100, 420},
                                [this] { command4_Click(); });
    command5 = addPictureButton("command5", QStringLiteral("删 除"), {8100, 5800, 1100, 420},
                                [this] { command5_Click(); });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ListView1_ItemClick(item); });
    Form_Load();
}

void RepYYDS::Form_Load()
{
    dsquery();
}

void RepYYDS::dsquery()
{
    if (!app::OpenConnChecked())
        return;
    const auto rows = reports::appointmentRows(*app::shared().Conn);
    app::CloseConn();
    if (!rows) {
        failed(rows.error());
        return;
    }
    setColumns(ListView1, reports::appointmentColumns());
    addRows(ListView1, *rows);
}

void RepYYDS::ListView1_ItemClick(QTreeWidgetItem* item)
{
    bool ok = false;
    const qint32 id = item->text(kIdColumn).trimmed().toInt(&ok);
    // A cell that holds no number leaves the earlier choice in place.
    if (ok)
        selectedAppointment = id;
}

void RepYYDS::command4_Click()
{
    app::forms::show<ActionAdd>();
}

// Deletes without asking; the message tells only of an appointment that
// was there to delete.
void RepYYDS::command5_Click()
{
    // With nothing clicked yet, only the list is reloaded. The choice is not cleared after a
    // delete, so pressing again finds no row, shows no message and reloads.
    if (selectedAppointment) {
        if (!app::OpenConnChecked())
            return;
        const auto deleted = reports::deleteAppointment(*app::shared().Conn, *selectedAppointment);
        app::CloseConn();
        if (!deleted) {
            failed(deleted.error());
            return;
        }
        if (*deleted)
            platform::MsgBox(QStringLiteral("记录已删除"), platform::vbOKOnly);
    }
    dsquery();
}
