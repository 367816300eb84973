// The reminder poll and the web-order poll of the main window.
#include "main/frmMain.h"

#include "app/forms.h"
#include "app/module1.h"
#include "calls/callactions.h"
#include "delivery/NewOrdAlt.h"
#include "platform/msgbox.h"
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

namespace {

// Set while the cancellation message is open: the ticks that come
// meanwhile still find "2" and must not stack a second message on it.
bool g_cancellationShown = false;

} // namespace

// The web-order poll. Only "1" and "2" mean anything; each is put back to
// "0" only while it still reads the same, so that an order the component
// announces meanwhile is not lost.
void frmMain::Timer3_Timer()
{
    const db::DatabasePtr conn = app::openConnection(app::shared().ConnStr);
    if (!conn)
        return;
    const auto flag = calls::orderAlertFlag(*conn);
    if (!flag)
        return;
    QString now = *flag;
    if (now == QLatin1String("1")) {
        app::forms::show<NewOrdAlt>();
        if (const auto cleared = calls::clearOrderAlertFlag(*conn, now); cleared && *cleared)
            now = QStringLiteral("0");
        command4_Click();
    }
    if (now == QLatin1String("2") && !g_cancellationShown) {
        g_cancellationShown = true;
        platform::MsgBox(QStringLiteral("收到微信订单取消，请到配送管理-->退单查询 里查看。"), platform::vbOKOnly);
        g_cancellationShown = false;
        [[maybe_unused]] const auto cleared = calls::clearOrderAlertFlag(*conn, now);
    }
}
