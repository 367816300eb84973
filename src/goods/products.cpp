/*
 * Builds the product list's query and captions from one column table, and maps list columns back
 * to fields of `product`. It also runs the add, delete and cell-edit statements of the products
 * window. Adding checks the typed boxes first and then the name against the table, inside the same
 * transaction as the insert. Cell edits and read-backs go through productListField, so the key
 * column and out-of-range columns are turned away before any SQL runs.
 */
#include "goods/products.h"

#include "db/gridrows.h"
#include "db/writer.h"
#include "platform/numtext.h"

#include <array>

namespace goods {

namespace {

struct ListColumn {
    const char* field;    // column of `product`, empty for none
    const char* caption;
};

// The order is the picker's contract: 1 name, 2 size or model, 3 purchase
// price, 4 retail price.
constexpr std::array<ListColumn, 11> kListColumns = {{
    {"id", "id"},
    {"product", "产品名称"},
    {"description", "规格型号"},
    {"inprice", "进货价"},
    {"price", "零售价"},
    {"dw", "单位"},
    {"kcl", "库存"},
    {"KPS", "空桶"},
    {"isHP", "需回桶"},
    {"PrdAD", "广告语"},
    {"category", "所属分类"},
}};

// Matched without letter case against the field names the list table gives.
bool isNumberField(const QString& field)
{
    static const QStringList numbers = {QStringLiteral("inprice"), QStringLiteral("price"), QStringLiteral("kcl"),
                                        QStringLiteral("KPS")};
    return numbers.contains(field, Qt::CaseInsensitive);
}

} // namespace

// The columns must stay in the order of kListColumns: the captions and productListField are
// indexed by this select's column position.
QString productListSelect()
{
    return QStringLiteral("SELECT id, product, description, inprice, price, dw, kcl, KPS, isHP, PrdAD, category "
                          "FROM product ORDER BY id");
}

QStringList productListCaptions()
{
    QStringList captions;
    for (const ListColumn& c : kListColumns)
        captions.append(QString::fromUtf8(c.caption));
    return captions;
}

// Column 0 is the key and is never edited. Column 3 gives inprice, while 11 or -1 give an empty
// string, since the table has 11 entries.
QString productListField(int column)
{
    if (column <= 0 || column >= int(kListColumns.size()))
        return {};
    return QString::fromLatin1(kListColumns[size_t(column)].field);
}

db::Result<QStringList> categoryNames(db::Database& conn)
{
    // Read in rowid order; a failed query passes its error on unchanged.
    db::Result<QList<db::Row>> rows = conn.query(QStringLiteral("SELECT category FROM category ORDER BY rowid"));
    if (!rows)
        return rows.error();
    QStringList names;
    for (const db::Row& row : *rows)
        names.append(row.text(u"category"));
    return names;
}

QString refusalMessage(ProductOutcome outcome)
{
    switch (outcome) {
    case ProductOutcome::EmptyName:
        return QStringLiteral("产品名不能为空");
    case ProductOutcome::EmptyUnit:
        return QStringLiteral("产品单位不能为空");
    case ProductOutcome::BadStock:
        return QStringLiteral("库存量为非法数字");
    case ProductOutcome::DuplicateName:
        return QStringLiteral("商品名称不能相同");
    case ProductOutcome::Added:
    // Failed carries no refusal text; the caller reports the database error instead.
    case ProductOutcome::Failed:
        break;
    }
    return {};
}

ProductOutcome checkTypedProduct(const NewProduct& p)
{
    // The name is stored trimmed: blanks alone would make a product without
    // a name.
    if (p.product.trimmed().isEmpty())
        return ProductOutcome::EmptyName;
    if (p.dw.isEmpty())
        return ProductOutcome::EmptyUnit;
    // Only the initial stock must parse as a number here; prices and empties are not checked.
    if (!platform::parseNumber(p.kcl))
        return ProductOutcome::BadStock;
    return ProductOutcome::Added;
}

ProductOutcome checkNewProduct(db::Database& conn, const NewProduct& p)
{
    // The typed checks run first, so a name of blanks never reaches the query.
    if (const ProductOutcome typed = checkTypedProduct(p); typed != ProductOutcome::Added)
        return typed;
    // The column compares without letter case.
    db::Result<QVariant> found =
        conn.scalar(QStringLiteral("SELECT 1 FROM product WHERE product = ? LIMIT 1"), {p.product.trimmed()});
    // A failed read gives Failed, and addProduct then takes the error from conn.lastError().
    if (!found)
        return ProductOutcome::Failed;
    // scalar yields an invalid QVariant when no row matched, so a valid value means a product with
    // that name exists.
    return found->isValid() ? ProductOutcome::DuplicateName : ProductOutcome::Added;
}

AddResult addProduct(db::Database& conn, const NewProduct& p)
{
    AddResult result;
    // The duplicate check and the insert share this transaction; every early return below leaves
    // before commit.
    db::Transaction tx(conn);
    if (!tx.ok()) {
        result.error = tx.status().error();
        return result;
    }
    result.outcome = checkNewProduct(conn, p);
    if (result.outcome != ProductOutcome::Added) {
        if (result.outcome == ProductOutcome::Failed)
            result.error = conn.lastError();
        return result;
    }
    // Only the name and the purchase price are trimmed here; the other boxes are stored as typed.
    db::FieldValues fields = {
        {QStringLiteral("product"), p.product.trimmed()},
        {QStringLiteral("InPrice"), p.inprice.trimmed()},
        {QStringLiteral("price"), p.price},
        {QStringLiteral("dw"), p.dw},
        {QStringLiteral("description"), p.description},
        {QStringLiteral("category"), p.category},
        {QStringLiteral("KCL"), p.kcl},
        {QStringLiteral("KPS"), p.kps},
    };
    // An unticked box writes no isHP at all, rather than a "0".
    if (p.returnable)
        fields.append({QStringLiteral("isHP"), QStringLiteral("1")});
    if (!p.pictureName.isEmpty())
        fields.append({QStringLiteral("Product_no"), p.pictureName});
    db::Result<db::WriteResult> written = db::insertRow(conn, QStringLiteral("product"), fields);
    if (!written) {
        result.outcome = ProductOutcome::Failed;
        result.error = written.error();
        return result;
    }
    if (db::Status s = tx.commit(); !s) {
        result.outcome = ProductOutcome::Failed;
        result.error = s.error();
        return result;
    }
    result.id = written->insertId;
    // refused names fields the insert left empty; the product is still added and the outcome stays
    // Added.
    result.refused = written->refused;
    return result;
}

ChangeOutcome deleteProduct(db::Database& conn, qint64 id)
{
    db::Result<int> deleted = conn.exec(QStringLiteral("DELETE FROM product WHERE id = ?"), {id});
    if (!deleted)
        return ChangeOutcome::Failed;
    // Zero deleted rows means no product had the key: NotFound, not Failed.
    return *deleted > 0 ? ChangeOutcome::Done : ChangeOutcome::NotFound;
}

ChangeOutcome updateProductCell(db::Database& conn, qint64 id, int column, const QString& text)
{
    const QString field = productListField(column);
    if (field.isEmpty())
        return ChangeOutcome::Refused;
    // A cleared number cell holds no value rather than an empty text.
    const QVariant value = text.isEmpty() && isNumberField(field) ? QVariant() : QVariant(text);
    db::Result<db::WriteResult> written =
        db::updateRows(conn, QStringLiteral("product"), {{field, value}}, QStringLiteral("id = ?"), {id});
    if (!written)
        return ChangeOutcome::Failed;
    // A refused value means the row was not changed, so the caller can show the stored value
    // again.
    if (!written->refused.isEmpty())
        return ChangeOutcome::Refused;
    return written->rowsChanged > 0 ? ChangeOutcome::Done : ChangeOutcome::NotFound;
}

db::Result<QString> productCellText(db::Database& conn, qint64 id, int column)
{
    const QString field = productListField(column);
    // The key column and out-of-range columns read back as empty text without touching the
    // database.
    if (field.isEmpty())
        return QString();
    db::Result<db::GridRows> rows = db::GridRows::fromSelect(
        conn, QStringLiteral("SELECT %1 FROM product WHERE id = ?").arg(db::quoteIdentifier(field)), {id});
    if (!rows)
        return rows.error();
    return rows->text(0, 0);
}

} // namespace goods
