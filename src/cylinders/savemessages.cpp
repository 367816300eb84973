/*
 * Turns a save's outcome into one message box (or the shared save-failure message for an engine
 * error) and returns true only when the cylinder was stored.
 */
#include "cylinders/savemessages.h"

#include "cylinders/cylinderform.h"
#include "tickets/messages.h"
#include "platform/msgbox.h"

namespace cylinders {

bool tellSaveResult(CylinderForm* form, const SaveResult& result, const QString& done)
{
    switch (result.outcome) {
    case SaveResult::Saved:
        platform::MsgBox(done, platform::vbOKOnly);
        return true;
    case SaveResult::TooLong:
        platform::MsgBox(tooLongMessage(result.field), platform::vbOKOnly);
        // The form may have no box for the field; the cursor moves only when one is returned.
        if (QWidget* box = form->box(result.field))
            box->setFocus();
        return false;
    case SaveResult::NotFound:
        platform::MsgBox(QStringLiteral("钢瓶记录不存在，可能已经被删除"), platform::vbOKOnly);
        return false;
    case SaveResult::Failed:
        tickets::tellSaveFailure(result.error);
        return false;
    }
    // Reached only for an outcome outside the four cases.
    return false;
}

} // namespace cylinders
