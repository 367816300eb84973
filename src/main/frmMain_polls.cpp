// The reminder poll of the main window.
#include "main/frmMain.h"

#include "app/module1.h"
#include "reports/appointments.h"
#include "reports/sysalert.h"

#include <QDateTime>
#include <QTimer>

// Reads on a connection of its own: a tick may come while a handler holds
// the shared connection open behind a message box. A data set that cannot
// be read now is passed over; the next tick tries again.
void frmMain::Timer2_Timer()
{
    qint64 due = 0;
    if (const db::DatabasePtr conn = app::openConnection(app::shared().ConnStr)) {
        const auto count = reports::dueAppointmentCount(*conn, QDateTime::currentDateTime());
        due = count.valueOr(0);
    }
    if (due == 0)
        return;
    // "不再提醒" stops the poll until the main window loads again.
    if (sysalert* window = sysalert::showDue())
        connect(window, &sysalert::remindersSnoozed, Timer2, &QTimer::stop, Qt::UniqueConnection);
}
