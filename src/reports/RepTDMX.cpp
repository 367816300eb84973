#include "reports/RepTDMX.h"

RepTDMX::RepTDMX(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RepTDMX"));
    setWindowTitle(QStringLiteral("退单明细表"));
}
