#include "delivery/backstore.h"

backstore::backstore(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backstore"));
    setWindowTitle(QStringLiteral("销售商品退回入库"));
}
