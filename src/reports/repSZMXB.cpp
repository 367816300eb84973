#include "reports/repSZMXB.h"

repSZMXB::repSZMXB(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("repSZMXB"));
    setWindowTitle(QStringLiteral("收支明细表（除销售）"));
}
