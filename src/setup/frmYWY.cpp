#include "setup/frmYWY.h"

frmYWY::frmYWY(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmYWY"));
    setWindowTitle(QStringLiteral("业务员管理"));
}
