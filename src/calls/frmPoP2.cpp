#include "calls/frmPoP2.h"

frmPoP2::frmPoP2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPoP2"));
    setWindowTitle(QStringLiteral("同电话不同地址选择"));
}
