#pragma once
// How the main window's customer grid and commands and the incoming-call
// handler open a customer: the compact windows for the operator's pop-up
// size "0" (小窗口), the large ones otherwise. Every other opener opens the
// large card itself.
#include <QPointer>
#include <QWidget>

namespace customers {

// True when the operator's pop-up size asks for the compact windows.
bool compactPopUps();

// The card's default instance on customer `id` (the main window's grid and
// commands); null when the card did not stay open (no such customer).
QPointer<QWidget> openCustomerCard(qint64 id);
// A new card on customer `id`, for an incoming call whose number one
// customer has; null when it did not stay open.
QPointer<QWidget> popUpCustomerCard(qint64 id);
// The new-customer window of the pop-up size (the main window's command).
QWidget* openNewCustomerWindow();

} // namespace customers
