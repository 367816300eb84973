#include "reports/repKH.h"

repKH::repKH(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("repKH"));
    setWindowTitle(QStringLiteral("客户报表"));
}
