#include "goods/category.h"

category::category(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("category"));
    setWindowTitle(QStringLiteral("商品分类设置"));
}
