/*
 * Sets up the empty, titled window for the new-order alert.
 */
#include "delivery/NewOrdAlt.h"

NewOrdAlt::NewOrdAlt(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NewOrdAlt"));
    setWindowTitle(QStringLiteral("新订单提醒"));
}
