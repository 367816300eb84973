#include "cylinders/frmGPalert.h"

frmGPalert::frmGPalert(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGPalert"));
    setWindowTitle(QStringLiteral("钢瓶提醒"));
}
