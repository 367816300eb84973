#include "delivery/frmSK.h"

frmSK::frmSK(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSK"));
    setWindowTitle(QStringLiteral("回单"));
}
