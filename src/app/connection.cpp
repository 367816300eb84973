#include "app/connection.h"

#include "app/module1.h"
#include "db/connstr.h"
#include "platform/msgbox.h"

#include <QCoreApplication>
#include <QTimer>

namespace app {

namespace {

// Set while a message about the connection is shown or was shown during the
// current turn of the event loop.
bool g_toldThisTurn = false;

} // namespace

void tellConnectionProblem(const db::Error& error)
{
    if (g_toldThisTurn)
        return;
    g_toldThisTurn = true;
    const QString file = db::parseConnStr(shared().ConnStr).dataSource;
    platform::MsgBox(connectionProblemText(error, file), platform::vbExclamation);
    // The handlers the same action still runs stay quiet; the next action
    // is told again.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { g_toldThisTurn = false; });
    else
        g_toldThisTurn = false;
}

bool OpenConnChecked()
{
    const db::Status s = OpenConn();
    if (!s)
        tellConnectionProblem(s.error());
    return s.ok();
}

} // namespace app
