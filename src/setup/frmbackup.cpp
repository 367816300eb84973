#include "setup/frmbackup.h"

frmbackup::frmbackup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmbackup"));
    setWindowTitle(QStringLiteral("Nimbrel"));
}
