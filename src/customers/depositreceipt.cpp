/*
 * Builds and prints the deposit receipt from a DepositReceipt. The wide layout is split by
 * widePieces into a title, a boxed body and notes; the large and compact receipts share it and
 * differ only in their note row. printWide prints those pieces, each with its own font. The narrow
 * layout is one plain text. Each print function ends the printer's document after printing.
 */
#include "customers/depositreceipt.h"

#include "app/winroutines.h"
#include "platform/numtext.h"

namespace customers {

namespace {

// Compared exactly with the print option: any other text, an empty one included, selects the
// narrow receipt.
const QString kWideOption = QStringLiteral("宽行打印");
const QString kTitleFace = QStringLiteral("黑体");
constexpr double kTitleSize = 16;
constexpr double kBodySize = 11;
// The wide receipt starts this far right of the page's left edge.
constexpr int kWideLeftTwips = -1550;

// The cells of the deposit row, as wide as the header's columns.
constexpr int kProductWidth = 25;
constexpr int kUnitWidth = 10;
constexpr int kCountWidth = 11;
constexpr int kMoneyWidth = 11;

// A negative count gives no blanks, so a value wider than its cell is printed whole and pushes the
// rest of the row right rather than being cut.
QString blanks(qsizetype n)
{
    return QString(std::max<qsizetype>(n, 0), QLatin1Char(' '));
}

// The value without its surrounding blanks, filled with blanks to `width`
// columns of the printout.
QString padded(const QString& value, int width)
{
    QString text = value;
    // The used width comes from app::CheckStringLength and not from size(), because the cell is
    // measured in columns of the printout.
    const int used = app::CheckStringLength(text);
    return text + blanks(width - used);
}

// The count is filled by its number of characters, not its width: it is
// typed as digits.
QString paddedByCharacters(const QString& value, int width)
{
    // Trimmed first, so paddedByCharacters(" 12 ", 11) gives "12" followed by 9 blanks.
    const QString text = value.trimmed();
    return text + blanks(width - text.size());
}

const QString kBorderTop = QStringLiteral("┌") + QString(39, QChar(0x2500)) + QStringLiteral("┐");
const QString kBorderMiddle = QStringLiteral("├") + QString(39, QChar(0x2500)) + QStringLiteral("┤");
const QString kBorderBottom = QStringLiteral("└") + QString(39, QChar(0x2500)) + QStringLiteral("┘");

const QString kLargeNote = QStringLiteral("注：非本站水瓶瓶一律不退，退押金需凭本押金条，丢失不补，遗失不退，请妥善保管。");
const QString kCompactNote = QStringLiteral("注：非本站煤气瓶一律不退，退押金需凭本押金条，丢失不补，遗失不退，请妥善保管。");

// Declared ahead because wideDepositPieces and compactDepositPieces call it before its definition
// below.
WideDepositPieces widePieces(const DepositReceipt& r, const QString& note);

void printWide(platform::Printer& printer, const WideDepositPieces& pieces, const QString& noteSize)
{
    // The title's font is set in full before it prints; the body then drops the size and the bold
    // but keeps the face.
    printer.setFontName(kTitleFace);
    printer.setFontBold(true);
    printer.setFontSize(kTitleSize);
    printer.setScaleLeft(kWideLeftTwips);
    printer.print(pieces.title);
    printer.setFontSize(kBodySize);
    printer.setFontBold(false);
    printer.print(pieces.body);
    // An unreadable note size leaves the notes at the body size.
    if (const std::optional<double> size = platform::parseNumber(noteSize))
        printer.setFontSize(*size);
    printer.print(pieces.notes);
}

} // namespace

QString unitDepositText(const QString& money, const QString& count)
{
    const std::optional<double> m = platform::parseNumber(money);
    const std::optional<double> n = platform::parseNumber(count);
    // A zero count returns empty instead of dividing; for money 300 and count 2 the text is
    // numText(150).
    if (!m || !n || *n == 0)
        return QString();
    return platform::numText(*m / *n);
}

WideDepositPieces wideDepositPieces(const DepositReceipt& r)
{
    return widePieces(r, kLargeNote);
}

WideDepositPieces compactDepositPieces(const DepositReceipt& r)
{
    return widePieces(r, kCompactNote);
}

namespace {

WideDepositPieces widePieces(const DepositReceipt& r, const QString& note)
{
    WideDepositPieces pieces;
    pieces.title = QStringLiteral("\n") + blanks(11) + r.settings.stationName + QStringLiteral("押金单\n");

    const QStringList body = {
        QStringLiteral("客户名称:") + r.name + blanks(6 - r.number.size()) + QStringLiteral("客户地址:") + r.address
            + QStringLiteral(" 打印时间:") + r.printedAt.toString(QStringLiteral("yy-MM-dd HH:mm")),
        kBorderTop,
        QStringLiteral("│       产品名称          │规  格       │单  价    │数  量     │小  计     │"),
        kBorderMiddle,
        QStringLiteral("│") + padded(r.product, kProductWidth) + QStringLiteral("│ 押 金       │")
            + padded(unitDepositText(r.money, r.count), kUnitWidth) + QStringLiteral("│")
            + paddedByCharacters(r.count, kCountWidth) + QStringLiteral("│") + padded(r.money, kMoneyWidth)
            + QStringLiteral("│"),
        kBorderMiddle,
        QStringLiteral("│") + note + QStringLiteral("│"),
        kBorderMiddle,
        QStringLiteral("│") + blanks(52) + QStringLiteral("│   总  计：│") + padded(r.money, kMoneyWidth)
            + QStringLiteral("│"),
        kBorderBottom,
        QStringLiteral(" 配送电话:") + r.settings.stationPhone + QStringLiteral("       供应地址:")
            + r.settings.stationAddress + QStringLiteral("        制单:") + r.issuer,
        QStringLiteral(" 经 手 人:") + blanks(19) + QStringLiteral("欠瓶单位签名:") + blanks(14)
            + QStringLiteral("客户电话:") + blanks(16),
    };
    // Rows are joined without a trailing newline; each note supplies its own leading one.
    pieces.body = body.join(QLatin1Char('\n'));

    // A blank setting adds nothing, so with both notes blank the notes piece stays empty.
    for (const QString& note : {r.settings.note1, r.settings.note2}) {
        if (!note.trimmed().isEmpty())
            pieces.notes += QStringLiteral("\n  ") + note;
    }
    return pieces;
}

} // namespace

QString narrowDepositText(const DepositReceipt& r)
{
    // Unlike the wide layout it shows the number but not the name, and it prints the date without
    // the time.
    return QStringLiteral("\n编号:") + r.number + QStringLiteral("\n地址:") + r.address + QStringLiteral("\n空瓶名:")
           + r.product + QStringLiteral("\n押瓶数:") + r.count + QStringLiteral("\n收押金:") + r.money
           + QStringLiteral(" 元\n\n提示：退押金需凭本押金条,请妥善保管。\n时间:")
           + r.printedAt.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("\n") + r.settings.stationName;
}

platform::PrintJobResult printDepositReceipt(const DepositReceipt& receipt)
{
    platform::Printer& printer = platform::Printer::instance();
    // The wide branch sets fonts and the left scale; the narrow one sets nothing.
    if (receipt.settings.printOption == kWideOption) {
        printWide(printer, wideDepositPieces(receipt), receipt.settings.noteSize);
    } else {
        // The narrow receipt prints with whatever font the last print-out left.
        printer.print(narrowDepositText(receipt));
    }
    // Reached from both branches, so every receipt ends its document and the caller gets that
    // job's result.
    return printer.endDoc();
}

platform::PrintJobResult printCompactDepositReceipt(const DepositReceipt& receipt)
{
    platform::Printer& printer = platform::Printer::instance();
    // No print option check here: the compact receipt is always wide.
    printWide(printer, compactDepositPieces(receipt), receipt.settings.noteSize);
    return printer.endDoc();
}

} // namespace customers
