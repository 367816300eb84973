#include "tickets/frmSPquery.h"

frmSPquery::frmSPquery(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSPquery"));
    setWindowTitle(QStringLiteral("气票查询"));
}
