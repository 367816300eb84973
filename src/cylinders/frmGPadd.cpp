#include "cylinders/frmGPadd.h"

frmGPadd::frmGPadd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGPadd"));
    setWindowTitle(QStringLiteral("录入刚瓶资料"));
}
