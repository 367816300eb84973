#include "sms/SMSSet.h"

SMSSet::SMSSet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMSSet"));
    setWindowTitle(QStringLiteral("短讯网关设置"));
}
