#include "calls/frmCL.h"

frmCL::frmCL(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCL"));
    setWindowTitle(QStringLiteral("来电记录"));
}
