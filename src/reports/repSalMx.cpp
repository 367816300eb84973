#include "reports/repSalMx.h"

repSalMx::repSalMx(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("repSalMx"));
    setWindowTitle(QStringLiteral("销售明细表"));
}
