#include "calls/GtNewNo.h"

GtNewNo::GtNewNo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GtNewNo"));
}
