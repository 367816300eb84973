#include "goods/productmgr.h"

productmgr::productmgr(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productmgr"));
    setWindowTitle(QStringLiteral("商品管理"));
}
