#include "calls/frmzxjl.h"

frmzxjl::frmzxjl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmzxjl"));
    setWindowTitle(QStringLiteral("咨询记录"));
}
