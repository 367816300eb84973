#include "cylinders/frmGpquery.h"

frmGpquery::frmGpquery(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGpquery"));
    setWindowTitle(QStringLiteral("钢瓶号查询"));
}
