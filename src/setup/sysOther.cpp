#include "setup/sysOther.h"

sysOther::sysOther(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sysOther"));
    setWindowTitle(QStringLiteral("其它设置"));
}
