#include "reports/repkhQTMX.h"

repkhQTMX::repkhQTMX(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("repkhQTMX"));
    setWindowTitle(QStringLiteral("客户欠瓶明细查询"));
}
