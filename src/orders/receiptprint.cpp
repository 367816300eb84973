/*
 * Prints a receipt's pieces as one document on the shared printer, applying each piece's optional
 * settings before its text. It then ends the document and resets the printer name, font, bold and
 * scale for the next print-out.
 */
#include "orders/receiptprint.h"

namespace orders {

namespace {

void release(platform::Printer& printer)
{
    printer.setPrinterName(QString());
    printer.setFontName(QString());
    printer.setFontBold(false);
    printer.setScaleLeft(0);
    printer.setScaleTop(0);
}

} // namespace

platform::PrintJobResult printReceipt(const QList<PrintPiece>& pieces, const QString& printerName)
{
    platform::Printer& printer = platform::Printer::instance();
    printer.setPrinterName(printerName);
    // A setting that a piece leaves unset carries over from the pieces before it, since nothing is
    // reset until the document ends.
    for (const PrintPiece& piece : pieces) {
        if (piece.fontSize)
            printer.setFontSize(*piece.fontSize);
        if (piece.scaleLeft)
            printer.setScaleLeft(*piece.scaleLeft);
        if (piece.scaleTop)
            printer.setScaleTop(*piece.scaleTop);
        if (piece.toOrigin) {
            printer.setCurrentX(0);
            printer.setCurrentY(0);
        }
        if (piece.fontName)
            printer.setFontName(*piece.fontName);
        if (piece.bold)
            printer.setFontBold(*piece.bold);
        printer.print(piece.text);
    }
    const platform::PrintJobResult result = printer.endDoc();
    release(printer);
    return result;
}

} // namespace orders
