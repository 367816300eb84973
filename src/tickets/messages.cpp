/*
 * Turns an Outcome into what the operator sees. tellIfNotDone shows a refusal and puts the cursor
 * in the box it names, or hands a database failure to tellSaveFailure. tellSaveFailure sends a
 * busy data set to the connection notice and shows any other error in a critical box.
 */
#include "tickets/messages.h"

#include "app/connection.h"
#include "db/database.h"
#include "platform/msgbox.h"

#include <QWidget>

namespace tickets {

void tellSaveFailure(const db::Error& error)
{
    if (db::isBusy(error))
        app::tellConnectionProblem(error);
    else
        platform::MsgBox(QStringLiteral("数据未能保存：") + error.message, platform::vbCritical);
}

bool tellIfNotDone(QWidget* window, const Outcome& outcome)
{
    switch (outcome.kind) {
    case Outcome::Done:
        return true;
    case Outcome::Refused:
        // Without a title the message gets a plain OK box; with one, it is shown as an error under
        // that title.
        if (outcome.title.isEmpty())
            platform::MsgBox(outcome.message, platform::vbOKOnly);
        else
            platform::MsgBox(outcome.message, platform::vbCritical, outcome.title);
        // The box is looked up by object name among the window's children; an empty or unknown
        // name moves the cursor nowhere.
        if (QWidget* box = outcome.box.isEmpty() ? nullptr : window->findChild<QWidget*>(outcome.box))
            box->setFocus();
        return false;
    case Outcome::Failed:
        tellSaveFailure(outcome.error);
        return false;
    }
    return false;
}

} // namespace tickets
