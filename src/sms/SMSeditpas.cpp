#include "sms/SMSeditpas.h"

SMSeditpas::SMSeditpas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMSeditpas"));
    setWindowTitle(QStringLiteral("修改短讯网关密码"));
}
