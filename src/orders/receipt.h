#pragma once
// The order receipt that goes out with the delivery person, in its wide
// layout (a boxed table) and its narrow one (plain columns), composed as
// text whose columns line up by display width. The new-order window prints
// it when it saves an order, the modify-order window when it reprints one;
// where they differ the composition takes the kind of print-out.
#include "db/database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orders {

// The amount in Chinese capital numerals ("壹佰零伍元整"); "" for a text
// that is no number or an amount of nine or more digits before the point.
QString ConvToMoney(const QString& amount);

// The text without leading and trailing blanks, with a line feed after its
// 11th character when it is wider than 32 columns (the narrow receipt's
// address).
QString changLine(const QString& text);

// The text followed by blanks up to `columns`, its width measured without
// leading and trailing blanks; a wider text gets none.
QString padColumns(const QString& text, int columns);
// The same with the character count standing for the width.
QString padCharacters(const QString& text, int characters);

enum class ReceiptKind {
    NewOrder,  // printed when a new order is saved
    Reprint,   // printed again from the modify-order window
};

// One order line as the window's boxes hold it.
struct ReceiptLine {
    QString product;
    QString description;  // size or model
    QString price;
    QString num;
    QString amount;  // TotalSM
};

// What the order window gives the receipt.
struct ReceiptOrder {
    QString customerName;    // Sal_KH
    QString number;          // the order number
    QString deliveryPerson;  // Sal_YWY
    QString remark;          // Sal_BZ
    QString total;           // totalMx
    // The address printed in both layouts: the order's delivery address for
    // a new order, the customer record's for a reprint.
    QString address;
    QList<ReceiptLine> lines;  // the listed lines, line 0 first
};

// The order's customer record; every value as text, none for no record.
struct ReceiptCustomer {
    QString KH_NO;
    QString KH_KH;
    QString KH_DZ;
    QString KH_DH;
    QString KH_lastel;
    QString KH_BZ;
    QString KH_SKFS;
    QString KH_WSSP;
    QString KH_QP;
};
// Reads the customer's values from a row that holds these columns.
ReceiptCustomer receiptCustomerOf(const db::Row& row);

// The station's receipt header (the first row of DriveInfo), as stored.
struct ReceiptHeader {
    QString kh_name;
    QString kh_tel;
    QString kh_add;
    QString des1;
    QString des2;
    QString des3;
    QString serno;       // font size in points
    QString leftmargin;  // twips, negative
    QString topmargin;
};
// An empty header when the table has no row.
db::Result<ReceiptHeader> readReceiptHeader(db::Database& conn);

// Both bodies, composed from the order, its customer and the moment.
struct ReceiptBodies {
    QString wide;
    QString narrow;
};
ReceiptBodies composeReceipt(ReceiptKind kind, const ReceiptOrder& order,
                             const std::optional<ReceiptCustomer>& customer, const QDateTime& now);

// The print options of the order windows.
inline const QString kNoPrint = QStringLiteral("不打印");
inline const QString kNarrowPrint = QStringLiteral("窄行打印");
inline const QString kWidePrint = QStringLiteral("宽行打印");

// One piece of a print-out: the font and origin settings made before it
// (each only when given) and the text printed, which ends its line.
struct PrintPiece {
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<int> scaleLeft;
    std::optional<int> scaleTop;
    bool toOrigin = false;  // the print position goes to (0, 0) first
    QString text;
};

// The print-out of one receipt: title, body with its footer, notes. None
// for a print option other than the wide and the narrow one.
std::optional<QList<PrintPiece>> receiptPrintout(ReceiptKind kind, const QString& printOption,
                                                 const ReceiptBodies& bodies, const ReceiptHeader& header,
                                                 const QString& deliveryPerson, const QDateTime& now);

} // namespace orders
