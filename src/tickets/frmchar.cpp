#include "tickets/frmchar.h"

frmchar::frmchar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmchar"));
    setWindowTitle(QStringLiteral("其它费用出入录入"));
}
