#pragma once
// Batch closing as the main window's order grid runs it: the operator's
// confirmation, the closing of the ticked orders and the summary.
#include "app/mainseam.h"

#include <QList>

namespace delivery {

// Asks first; closes the ticked orders in grid order and shows the totals
// of those closed. False when the operator cancelled (nothing changed and
// nothing to refresh), or when the data set could not be opened.
bool closeTickedOrders(const QList<app::TickedOrder>& ticked);

} // namespace delivery
