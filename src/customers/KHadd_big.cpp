#include "customers/KHadd_big.h"

KHadd_big::KHadd_big(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KHadd_big"));
    setWindowTitle(QStringLiteral("录入新客户"));
}
