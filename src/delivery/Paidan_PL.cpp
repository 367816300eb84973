#include "delivery/Paidan_PL.h"

Paidan_PL::Paidan_PL(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Paidan_PL"));
    setWindowTitle(QStringLiteral("批量派单"));
}
