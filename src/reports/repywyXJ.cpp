#include "reports/repywyXJ.h"

repywyXJ::repywyXJ(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("repywyXJ"));
    setWindowTitle(QStringLiteral("配送员检测统计表"));
}
