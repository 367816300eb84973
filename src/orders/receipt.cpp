/*
 * Builds the text of an order receipt in two layouts from a ReceiptOrder and an optional customer
 * record. composeReceipt writes a wide table drawn with box characters and a narrow list ruled
 * with hyphens. Cells are padded by display width with padColumns or by character count with
 * padCharacters, and ConvToMoney spells the total in capital figures for the wide table's last
 * row. readReceiptHeader reads the shop details from the first DriveInfo row. receiptPrintout
 * joins the bodies and that header into title, body and notes pieces for the wide or narrow
 * option, and gives none for any other. The kind picks headings, narrow column widths and the
 * remark and ticket lines for a new order or a reprint.
 */
#include "orders/receipt.h"

#include "platform/dateformats.h"
#include "platform/numtext.h"
#include "platform/textwidth.h"

#include <cmath>

namespace orders {

namespace {

using platform::trimBlanks;

QString trimTrailingBlanks(const QString& text)
{
    // Only plain spaces at the end are removed; leading blanks and other whitespace stay.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

bool hasMoreThanBlanks(const QString& text)
{
    return !trimBlanks(text).isEmpty();
}

QString blanks(int n)
{
    // A count of zero or less gives an empty text, so padding a text already wider than its cell
    // adds nothing.
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

QString withoutCarriageReturns(QString text)
{
    // Drops every carriage return, so a text holding CR LF keeps only the line feed.
    return text.remove(QLatin1Char('\r'));
}

// The horizontal rule between the corners of every wide border: 39 box-drawing characters.
const QString kWideRule = QString(39, QChar(0x2500));  // ─

QString wideBorder(QChar left, QChar right)
{
    return left + kWideRule + right + QLatin1Char('\n');
}

const QString kNewOrderHeading =
    QStringLiteral("│       商品名称          │  规  格     │ 单 价│ 数 量│ 小 计│ 备   注    │");
const QString kReprintHeading =
    QStringLiteral("│       商品名称          │  规  格     │ 单 价│ 数 量│ 小 计│ 退   残    │");
// The width in characters of the heading's first cell with its bars.
constexpr int kProductCellCharacters = 23;
// The last cell of every wide row is left empty, padded with blanks between its bars.
const QString kEmptyLastCell = QStringLiteral("│            │");

// The narrow layout's differences between a new order and a reprint.
struct NarrowColumns {
    int product;
    int description;
    int num;
    int rule;
    QString priceHeading;
    QString emptiesLabel;      // after the tickets
    QString emptiesCollected;  // after the money received
};

// A new order gets the narrower columns and bucket labels; every other kind gets wider columns, a
// 42-hyphen rule and bottle labels.
NarrowColumns narrowColumns(ReceiptKind kind)
{
    if (kind == ReceiptKind::NewOrder)
        return {12, 7, 5, 40, QStringLiteral(" 单价"), QStringLiteral("回桶:"), QStringLiteral("收桶:")};
    return {13, 9, 6, 42, QStringLiteral("  单价"), QStringLiteral("回瓶:"), QStringLiteral("收瓶:")};
}

// The product cell of a wide row: the name after its bar, brought to the
// heading's cell, then nudged as the receipt has always done it.
QString productCell(const QString& product)
{
    // Wide characters take fewer characters to fill the 25 columns, so the character count decides
    // the nudge: below kProductCellCharacters two blanks are added, otherwise the last character
    // is dropped.
    QString cell = padColumns(QStringLiteral("│") + trimTrailingBlanks(product), 25);
    if (cell.size() < kProductCellCharacters)
        cell += QStringLiteral("  ");
    else
        cell.chop(1);
    return cell;
}

std::optional<double> numberOf(const QString& text)
{
    return platform::parseNumber(text);
}

QString phoneOf(const ReceiptCustomer& c)
{
    // KH_lastel is used unless it is blank; then KH_DH.
    return hasMoreThanBlanks(c.KH_lastel) ? c.KH_lastel : c.KH_DH;
}

QString nowText(const QDateTime& now)
{
    return platform::shortDateText(now.date()) + QLatin1Char(' ') + platform::timeFormatText(now.time());
}

} // namespace

QString padColumns(const QString& text, int columns)
{
    // The width is measured on the text with blanks trimmed, but the text is returned with its own
    // blanks kept and the padding added after them.
    return text + blanks(columns - platform::displayWidth(trimBlanks(text)));
}

QString padCharacters(const QString& text, int characters)
{
    // Counts characters, not display width: "2" padded to 6 gets five blanks.
    return text + blanks(characters - int(trimBlanks(text).size()));
}

// "110" gives the digits "110.00". Working from the units digit, 0 at the 元 position writes 元,
// then 1 gives 壹拾 and 1 gives 壹佰. Adding 整 and removing 零角零分 yields "壹佰壹拾元整". An amount that is no
// number gives an empty text.
QString ConvToMoney(const QString& amount)
{
    const std::optional<double> value = platform::parseNumber(amount);
    if (!value)
        return QString();
    QString text = amount;
    QString closing = QStringLiteral("整");
    // For a negative amount the length check uses the text of its absolute value, and the closing
    // marks the amount as negative.
    if (*value < 0) {
        text = platform::numText(std::fabs(*value));
        closing = QStringLiteral("整(负)");
    }
    // Eleven characters leave at most eight digits before the point, one for each entry in units,
    // so units.at never goes past its end.
    if (text.isEmpty() || text.size() > 11)
        return QString();
    QString formatted = QString::number(platform::roundHalfEven(std::fabs(*value), 2), 'f', 2);
    // An amount below 1 loses its leading zero: "0.50" becomes ".50", the point is at 0, the loop
    // does not run, and the result is "伍角零分整".
    if (formatted.startsWith(QLatin1String("0.")))
        formatted.remove(0, 1);
    if (formatted.size() > 11)
        return QString();

    static const QString capitals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("元拾佰仟万拾佰仟");
    auto capital = [](QChar digit) { return capitals.at(digit.digitValue()); };
    const qsizetype point = formatted.indexOf(QLatin1Char('.'));
    QString result = capital(formatted.at(point + 1)) + QStringLiteral("角") + capital(formatted.at(point + 2))
                     + QStringLiteral("分");
    bool lastWasZero = false;
    for (qsizetype i = point - 1, position = 1; i >= 0; --i, ++position) {
        const QChar digit = formatted.at(i);
        const QChar unit = units.at(position - 1);
        if (digit != QLatin1Char('0')) {
            result.prepend(QString(capital(digit)) + unit);
            lastWasZero = false;
        } else if (position == 1 || position == 5) {
            result.prepend(unit);
            lastWasZero = true;
        } else {
            if (!lastWasZero)
                result.prepend(QStringLiteral("零"));
            lastWasZero = true;
        }
    }
    result += closing;
    // The jiao and fen are removed only when both are zero: "1.50" keeps its fen as "壹元伍角零分整".
    return result.remove(QStringLiteral("零角零分"));
}

QString changLine(const QString& text)
{
    QString out = trimBlanks(text);
    // An address wider than 32 columns gets a line break after its 11th character; a shorter one
    // stays on one line.
    if (platform::displayWidth(out) > 32)
        out.insert(11, QLatin1Char('\n'));
    return out;
}

ReceiptCustomer receiptCustomerOf(const db::Row& row)
{
    ReceiptCustomer c;
    c.KH_NO = row.text(u"KH_NO");
    c.KH_KH = row.text(u"KH_KH");
    c.KH_DZ = row.text(u"KH_DZ");
    c.KH_DH = row.text(u"KH_DH");
    c.KH_lastel = row.text(u"KH_lastel");
    c.KH_BZ = row.text(u"KH_BZ");
    c.KH_SKFS = row.text(u"KH_SKFS");
    c.KH_WSSP = row.text(u"KH_WSSP");
    c.KH_QP = row.text(u"KH_QP");
    return c;
}

db::Result<ReceiptHeader> readReceiptHeader(db::Database& conn)
{
    db::Result<std::optional<db::Row>> found = conn.queryOne(QStringLiteral(
        "SELECT kh_name, kh_tel, kh_add, des1, des2, des3, serno, leftmargin, topmargin FROM DriveInfo "
        "ORDER BY rowid LIMIT 1"));
    // Only a query error fails; an empty DriveInfo gives a header with all texts empty.
    if (!found)
        return found.error();
    ReceiptHeader h;
    if (const std::optional<db::Row>& row = *found) {
        h.kh_name = row->text(u"kh_name");
        h.kh_tel = row->text(u"kh_tel");
        h.kh_add = row->text(u"kh_add");
        h.des1 = row->text(u"des1");
        h.des2 = row->text(u"des2");
        h.des3 = row->text(u"des3");
        h.serno = row->text(u"serno");
        h.leftmargin = row->text(u"leftmargin");
        h.topmargin = row->text(u"topmargin");
    }
    return h;
}

ReceiptBodies composeReceipt(ReceiptKind kind, const ReceiptOrder& order,
                             const std::optional<ReceiptCustomer>& customer, const QDateTime& now)
{
    const bool newOrder = kind == ReceiptKind::NewOrder;
    const NarrowColumns narrowCols = narrowColumns(kind);
    // Without a customer record the pieces that show it are left out.
    const ReceiptCustomer none;
    const ReceiptCustomer& c = customer ? *customer : none;
    const bool known = customer.has_value();
    const bool addressKnown = newOrder || known;

    QString wide;
    // The narrow body starts with an empty line.
    QString narrow = QStringLiteral("\n");

    // With a customer, the name and number take 49 columns and the acceptance number follows on
    // the same line.
    if (known)
        wide += QStringLiteral("客户名称:")
                + padColumns(withoutCarriageReturns(order.customerName + QLatin1Char('(') + c.KH_NO + QLatin1Char(')')),
                             49);
    wide += QStringLiteral("受理编号:") + order.number + QLatin1Char('\n');
    if (addressKnown)
        wide += QStringLiteral("客户地址:") + padColumns(withoutCarriageReturns(order.address), 48);
    if (known)
        wide += QStringLiteral(" 客户电话:") + phoneOf(c) + QLatin1Char('\n');
    wide += wideBorder(QChar(0x250C), QChar(0x2510));  // ┌ ┐
    wide += (newOrder ? kNewOrderHeading : kReprintHeading) + QLatin1Char('\n');
    wide += wideBorder(QChar(0x251C), QChar(0x2524));  // ├ ┤

    narrow += QStringLiteral("时间:") + nowText(now) + QLatin1Char('\n');
    narrow += QStringLiteral("单号:") + order.number + QLatin1Char('\n');
    narrow += QStringLiteral("员工:") + order.deliveryPerson + QLatin1Char('\n');
    if (known) {
        narrow += QStringLiteral("客户:") + c.KH_KH + QLatin1Char('\n');
        narrow += QStringLiteral("电话:") + phoneOf(c) + QLatin1Char('\n');
    }
    if (addressKnown)
        narrow += changLine(order.address) + QStringLiteral("\n\n");
    narrow += QStringLiteral(" 产品名称") + QStringLiteral("   规格   ") + QStringLiteral("数量") + narrowCols.priceHeading
              + QLatin1Char('\n');
    const QString hyphens = QString(narrowCols.rule, QLatin1Char('-')) + QLatin1Char('\n');
    narrow += hyphens;

    double quantity = 0;
    // Only quantities that parse as numbers add to the total quantity; each line is still printed
    // as typed.
    for (const ReceiptLine& line : order.lines) {
        if (const std::optional<double> n = numberOf(line.num))
            quantity += *n;
        wide += productCell(line.product) + QStringLiteral("│") + padColumns(line.description, 13) + QStringLiteral("│")
                + padColumns(line.price, 6) + QStringLiteral("│") + padCharacters(line.num, 6) + QStringLiteral("│")
                + padColumns(line.amount, 6) + kEmptyLastCell + QLatin1Char('\n');
        wide += wideBorder(QChar(0x251C), QChar(0x2524));
        narrow += padColumns(line.product, narrowCols.product) + padColumns(line.description, narrowCols.description)
                  + padCharacters(line.num, narrowCols.num) + line.price + QLatin1Char('\n');
    }

    // Only for a new order with a customer: each '$' in either body becomes the order's address,
    // or is removed when the customer's KH_DZ equals KH_KH.
    if (newOrder && known) {
        const QString dollar = c.KH_DZ == c.KH_KH ? QString() : order.address;
        wide.replace(QLatin1Char('$'), dollar);
        narrow.replace(QLatin1Char('$'), dollar);
    }

    // The closing row holds the total in capital figures (empty when the total is no number), the
    // summed quantity and the total as typed.
    wide += QStringLiteral("│大写：") + padColumns(ConvToMoney(order.total), 37) + QStringLiteral(" 总计│")
            + padColumns(platform::numText(quantity), 6) + QStringLiteral("│") + padColumns(order.total, 6)
            + kEmptyLastCell + QLatin1Char('\n');
    wide += wideBorder(QChar(0x2514), QChar(0x2518));  // └ ┘
    narrow += hyphens;

    // A new order prints its remark only when it holds more than blanks. A reprint always prints
    // the narrow remark line, and the wide one, with the customer's KH_BZ added, only with a
    // customer.
    if (newOrder) {
        if (hasMoreThanBlanks(order.remark)) {
            wide += QStringLiteral("备注：") + order.remark + QLatin1Char('\n');
            narrow += QStringLiteral("备注：") + order.remark + QLatin1Char('\n');
        }
    } else {
        if (known)
            wide += QStringLiteral("备注：") + trimBlanks(order.remark) + QStringLiteral("  ") + trimBlanks(c.KH_BZ)
                    + QLatin1Char('\n');
        narrow += QStringLiteral("备注：") + order.remark + QLatin1Char('\n');
    }

    if (known) {
        // For the 气票 method the narrow list shows the tickets left and owed. On a reprint the owed
        // amount is KH_QP minus this receipt's quantity: "5" and 2 give "3", and a KH_QP that is
        // no number counts as 0.
        if (c.KH_SKFS == QStringLiteral("气票")) {
            QString owed = c.KH_QP;
            if (!newOrder && !c.KH_QP.isEmpty())
                owed = platform::numText(numberOf(c.KH_QP).value_or(0) - quantity);
            narrow += QStringLiteral("剩票:") + c.KH_WSSP + QStringLiteral(" 上期欠票:") + owed
                      + QStringLiteral("  收票:   ") + narrowCols.emptiesLabel;
        } else {
            narrow += QStringLiteral("总计:") + order.total + QStringLiteral("元  收款:    ") + narrowCols.emptiesCollected
                      + QStringLiteral("     \n");
        }
    }
    narrow += QStringLiteral("\n\n");
    return {wide, narrow};
}

namespace {

std::optional<int> twipsOf(const QString& text)
{
    // A margin that is no number gives none, and a number is rounded to the nearest whole: "12.6"
    // gives 13.
    const std::optional<double> n = platform::parseNumber(text);
    if (!n)
        return std::nullopt;
    return int(std::lround(*n));
}

QString noteText(ReceiptKind kind, const ReceiptHeader& h, const QString& indent)
{
    // des1 and des2 always, des3 only on a reprint; each non-blank note goes on its own line after
    // the indent.
    QStringList notes = {h.des1, h.des2};
    if (kind == ReceiptKind::Reprint)
        notes.append(h.des3);
    QString text;
    for (const QString& note : notes) {
        if (hasMoreThanBlanks(note))
            text += QLatin1Char('\n') + indent + note;
    }
    return text;
}

} // namespace

std::optional<QList<PrintPiece>> receiptPrintout(ReceiptKind kind, const QString& printOption,
                                                 const ReceiptBodies& bodies, const ReceiptHeader& header,
                                                 const QString& deliveryPerson, const QDateTime& now)
{
    // serno is read as the font size: the wide title prints 5 larger than the body. When serno is
    // no number, both sizes are left unset.
    const std::optional<double> size = platform::parseNumber(header.serno);
    QList<PrintPiece> pieces;
    if (printOption == kWidePrint) {
        PrintPiece title;
        title.fontSize = size ? std::optional<double>(*size + 5) : std::nullopt;
        title.scaleLeft = twipsOf(header.leftmargin);
        title.scaleTop = twipsOf(header.topmargin);
        title.toOrigin = true;
        title.fontName = QStringLiteral("黑体");
        title.bold = true;
        // The title is indented by eleven blanks; a reprint adds an empty line under it.
        title.text = blanks(11) + header.kh_name + QLatin1Char('\n');
        if (kind == ReceiptKind::Reprint)
            title.text += QLatin1Char('\n');
        PrintPiece body;
        body.fontSize = size;
        body.bold = false;
        body.text = bodies.wide + QStringLiteral("订购热线:") + padCharacters(header.kh_tel, 25)
                    + QStringLiteral("配送地址:") + header.kh_add + QLatin1Char('\n') + QStringLiteral("打印时间:")
                    + now.toString(QStringLiteral("yy-MM-dd HH:mm")) + QStringLiteral("           配送员:")
                    + deliveryPerson + QStringLiteral("            收货人:");
        PrintPiece notes;
        notes.text = noteText(kind, header, QStringLiteral("  "));
        pieces = {title, body, notes};
    } else if (printOption == kNarrowPrint) {
        PrintPiece title;
        title.scaleLeft = twipsOf(header.leftmargin);
        title.scaleTop = twipsOf(header.topmargin);
        title.toOrigin = true;
        title.fontSize = size;
        // The printer's own font: no face and no weight of the receipt's.
        title.fontName = QString();
        title.bold = false;
        title.text = QStringLiteral("\n ") + header.kh_name;
        PrintPiece body;
        body.text = bodies.narrow + QStringLiteral("订购电话:") + header.kh_tel + QLatin1Char('\n')
                    + QStringLiteral("店家地址:") + header.kh_add + QLatin1Char('\n') + QStringLiteral("收货人:");
        PrintPiece notes;
        notes.text = noteText(kind, header, QString());
        pieces = {title, body, notes};
    } else {
        // Any other option, including "不打印" or an empty one, gives no printout.
        return std::nullopt;
    }
    return pieces;
}

} // namespace orders
