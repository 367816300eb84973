#include "reports/RepYYDS.h"

RepYYDS::RepYYDS(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RepYYDS"));
    setWindowTitle(QStringLiteral("预约配送"));
}
