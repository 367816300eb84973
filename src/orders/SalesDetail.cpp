#include "orders/SalesDetail.h"

SalesDetail::SalesDetail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SalesDetail"));
    setWindowTitle(QStringLiteral("修改订单"));
}
