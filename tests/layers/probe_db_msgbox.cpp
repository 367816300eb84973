// The data layer showing a message.
#include "platform/msgbox.h"

int probe()
{
    return platform::MsgBox(QStringLiteral("?"));
}
