#include "customers/SetAddress.h"

SetAddress::SetAddress(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SetAddress"));
    setWindowTitle(QStringLiteral("批量调价"));
}
