#include "sms/SMSsend.h"

SMSsend::SMSsend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMSsend"));
    setWindowTitle(QStringLiteral("发送短讯"));
}
