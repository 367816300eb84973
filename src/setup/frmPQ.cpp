#include "setup/frmPQ.h"

frmPQ::frmPQ(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPQ"));
    setWindowTitle(QStringLiteral("片区设定"));
}
