#include "customers/KHedit_big.h"

KHedit_big::KHedit_big(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KHedit_big"));
    setWindowTitle(QStringLiteral("客户资料"));
}
