/*
 * Creates the safety-inspection window, setting only its name and title.
 */
#include "customers/addajpic.h"

addajpic::addajpic(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("addajpic"));
    setWindowTitle(QStringLiteral("安检"));
}
