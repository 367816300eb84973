#include "delivery/Repwxpay.h"

Repwxpay::Repwxpay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Repwxpay"));
    setWindowTitle(QStringLiteral("微信支付列表"));
}
