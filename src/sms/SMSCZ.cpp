#include "sms/SMSCZ.h"

SMSCZ::SMSCZ(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMSCZ"));
    setWindowTitle(QStringLiteral("短讯帐户充值"));
}
