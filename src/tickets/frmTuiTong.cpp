#include "tickets/frmTuiTong.h"

frmTuiTong::frmTuiTong(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTuiTong"));
    setWindowTitle(QStringLiteral("客户现金出入明细"));
}
