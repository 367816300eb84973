#include "goods/frmJHd.h"

frmJHd::frmJHd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmJHd"));
    setWindowTitle(QStringLiteral("进货单"));
}
