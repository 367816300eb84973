#include "delivery/frmPrtRep.h"

frmPrtRep::frmPrtRep(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrtRep"));
    setWindowTitle(QStringLiteral("请输入打印时间"));
}
