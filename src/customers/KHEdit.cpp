#include "customers/KHEdit.h"

KHEdit::KHEdit(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KHEdit"));
    setWindowTitle(QStringLiteral("客户资料"));
}
