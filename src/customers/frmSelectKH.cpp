/*
 * Builds the bare customer picker window and gives it its object name and window title.
 */
#include "customers/frmSelectKH.h"

frmSelectKH::frmSelectKH(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSelectKH"));
    setWindowTitle(QStringLiteral("选取客户"));
}
