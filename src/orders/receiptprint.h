#pragma once
// Prints an order receipt on the program's printer.
#include "orders/receipt.h"
#include "platform/printing.h"

#include <QList>
#include <QString>

namespace orders {

// Prints the pieces as one document on the printer named (empty: the
// default one), then releases it: the default printer with its own font and
// no origin is current again for the next print-out.
platform::PrintJobResult printReceipt(const QList<PrintPiece>& pieces, const QString& printerName);

} // namespace orders
