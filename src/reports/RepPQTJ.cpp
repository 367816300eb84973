#include "reports/RepPQTJ.h"

RepPQTJ::RepPQTJ(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RepPQTJ"));
    setWindowTitle(QStringLiteral("按片区统计销售"));
}
