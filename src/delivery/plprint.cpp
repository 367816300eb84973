#include "delivery/plprint.h"

plprint::plprint(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("plprint"));
    setWindowTitle(QStringLiteral("选择打印路线"));
}
