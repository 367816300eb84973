#include "reports/repTCMX.h"

repTCMX::repTCMX(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("repTCMX"));
    setWindowTitle(QStringLiteral("业务员提成表"));
}
