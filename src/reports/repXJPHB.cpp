#include "reports/repXJPHB.h"

repXJPHB::repXJPHB(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("repXJPHB"));
    setWindowTitle(QStringLiteral("现金收支利润平衡表"));
}
