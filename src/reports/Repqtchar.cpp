#include "reports/Repqtchar.h"

Repqtchar::Repqtchar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Repqtchar"));
    setWindowTitle(QStringLiteral("其它费用报表"));
}
