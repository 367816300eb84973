#include "cylinders/frmGPsearch.h"

frmGPsearch::frmGPsearch(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGPsearch"));
    setWindowTitle(QStringLiteral("钢瓶号查询"));
}
