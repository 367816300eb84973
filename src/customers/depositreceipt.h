#pragma once
// The deposit receipt a customer keeps as proof of the deposit held for
// the cylinders, printed from the customer card's boxes as they stand, in
// the wide boxed layout or the narrow one.
#include "customers/customercard.h"
#include "platform/printing.h"

#include <QDateTime>
#include <QString>

namespace customers {

struct DepositReceipt {
    QString name;
    QString number;
    QString address;
    QString product;  // the deposit cylinders' product
    QString count;    // how many cylinders
    QString money;    // the deposit
    QString issuer;   // the operator
    QDateTime printedAt;
    ReceiptSettings settings;
};

// The deposit for one cylinder in the shortest plain form (up to 15
// significant digits); empty when the money or the count is no number or
// the count is 0.
QString unitDepositText(const QString& money, const QString& count);

// The wide layout's three pieces: the title (station name, bold and
// large), the boxed body and the notes of the receipt header.
struct WideDepositPieces {
    QString title;
    QString body;
    QString notes;
};
WideDepositPieces wideDepositPieces(const DepositReceipt& receipt);
// The compact card's receipt: the wide layout, its note speaking of gas
// cylinders.
WideDepositPieces compactDepositPieces(const DepositReceipt& receipt);
QString narrowDepositText(const DepositReceipt& receipt);

// Prints the receipt in the wide layout when the print option is
// "宽行打印", else in the narrow one, and ends the document.
platform::PrintJobResult printDepositReceipt(const DepositReceipt& receipt);
// Prints the compact card's receipt, always in the wide layout whatever the
// print option, and ends the document.
platform::PrintJobResult printCompactDepositReceipt(const DepositReceipt& receipt);

} // namespace customers
