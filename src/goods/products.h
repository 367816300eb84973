#pragma once
// The goods master table `product`: the list the products window and the
// product picker show, adding a product with its checks, deleting one, and
// the cell edits of the list.
#include "db/database.h"

#include <QString>
#include <QStringList>

namespace goods {

// The products window's list: key, name, size or model, purchase price,
// retail price, unit, stock, empties, returnable flag, slogan, category, in
// the table's own order. The hand-over reads columns 1 to 4 by position.
QString productListSelect();
// Captions of the list's columns, in the select's order.
QStringList productListCaptions();
// The column of `product` behind a list column; empty for the key and for
// columns the list does not have.
QString productListField(int column);

// The category names offered for a new product, in table order.
db::Result<QStringList> categoryNames(db::Database& conn);

// A new product as the boxes hold it.
struct NewProduct {
    QString product;
    QString description;
    QString inprice;
    QString price;
    QString dw;
    QString kcl;
    QString kps;
    bool returnable = false;
    QString category;
    QString pictureName;  // file name in the web pictures folder, or empty
};

enum class ProductOutcome {
    Added,
    EmptyName,      // nothing but blanks in the name
    EmptyUnit,
    BadStock,       // the initial stock is no number
    DuplicateName,  // another product has the name, letter case and blanks aside
    Failed,         // the database refused; nothing was stored
};
// The operator's message for a refusal (empty for Added and Failed).
QString refusalMessage(ProductOutcome outcome);

// The checks of the typed boxes, in their order: name, unit, initial stock.
// Added when all pass.
ProductOutcome checkTypedProduct(const NewProduct& product);
// Those checks, then the name against the table. Failed when the table
// cannot be read.
ProductOutcome checkNewProduct(db::Database& conn, const NewProduct& product);

struct AddResult {
    ProductOutcome outcome = ProductOutcome::Failed;
    qint64 id = 0;
    db::Error error;
    QStringList refused;  // fields left empty: their text did not fit the column
};
// Checks again and stores the product in one step, so that two stations
// adding the same name cannot both succeed. The name and purchase price are
// stored trimmed; prices and empties that are no number leave their column
// empty; the returnable flag is "1" when ticked and not written otherwise.
AddResult addProduct(db::Database& conn, const NewProduct& product);

enum class ChangeOutcome { Done, NotFound, Refused, Failed };

// Deletes the product with this key; rows elsewhere that name it keep the
// name.
ChangeOutcome deleteProduct(db::Database& conn, qint64 id);

// Writes one cell of the list into its product's row: an empty text clears
// the value, a text the column cannot hold is refused and nothing changes.
ChangeOutcome updateProductCell(db::Database& conn, qint64 id, int column, const QString& text);
// The value of one list cell as stored, for showing it again after an edit.
db::Result<QString> productCellText(db::Database& conn, qint64 id, int column);

} // namespace goods
