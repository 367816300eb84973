#include "setup/CompanySet.h"

CompanySet::CompanySet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CompanySet"));
    setWindowTitle(QStringLiteral("打印设置"));
}
