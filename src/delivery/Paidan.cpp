#include "delivery/Paidan.h"

Paidan::Paidan(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Paidan"));
    setWindowTitle(QStringLiteral("派单"));
}
