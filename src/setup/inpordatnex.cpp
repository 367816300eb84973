#include "setup/inpordatnex.h"

inpordatnex::inpordatnex(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inpordatnex"));
    setWindowTitle(QStringLiteral("字段映射"));
}
