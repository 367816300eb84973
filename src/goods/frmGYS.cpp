#include "goods/frmGYS.h"

frmGYS::frmGYS(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGYS"));
    setWindowTitle(QStringLiteral("供应商管理"));
}
