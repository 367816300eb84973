#include "tickets/frmDS.h"

frmDS::frmDS(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDS"));
    setWindowTitle(QStringLiteral("充气票"));
}
