#include "customers/KHAdd.h"

KHAdd::KHAdd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KHAdd"));
    setWindowTitle(QStringLiteral("增加客户资料"));
}
