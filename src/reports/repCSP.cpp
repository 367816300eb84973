#include "reports/repCSP.h"

repCSP::repCSP(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("repCSP"));
    setWindowTitle(QStringLiteral("购买气票报表"));
}
