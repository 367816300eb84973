#include "goods/frmGysAdd.h"

frmGysAdd::frmGysAdd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGysAdd"));
    setWindowTitle(QStringLiteral("增加供应商"));
}
