// A rule that shows a message instead of returning its result.
#include "platform/msgbox.h"

int probe()
{
    return platform::MsgBox(QStringLiteral("?"));
}
