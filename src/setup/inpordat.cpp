#include "setup/inpordat.h"

inpordat::inpordat(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inpordat"));
    setWindowTitle(QStringLiteral("选择数据库"));
}
