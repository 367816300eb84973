/*
 * Reads, adds, deletes and renames rows of the category table. Names may repeat, so a row is
 * addressed by its rowid. Each function reports a CategoryOutcome; listCategories returns the
 * query error. Opening and closing the connection is left to the caller.
 */
#include "goods/categories.h"

namespace goods {

db::Result<QList<CategoryRow>> listCategories(db::Database& conn)
{
    // The rowid is returned with each name so that a rename in the list can reach that exact row.
    db::Result<QList<db::Row>> rows = conn.query(QStringLiteral("SELECT rowid AS r, category FROM category ORDER BY rowid"));
    if (!rows)
        return rows.error();
    QList<CategoryRow> out;
    for (const db::Row& row : *rows)
        out.append({row.toInt(u"r"), row.text(u"category")});
    return out;
}

CategoryOutcome addCategory(db::Database& conn, const QString& typed)
{
    // A name of blanks only would be stored as an empty category.
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return CategoryOutcome::EmptyName;
    db::Result<int> added = conn.exec(QStringLiteral("INSERT INTO category (category) VALUES (?)"), {name});
    return added ? CategoryOutcome::Done : CategoryOutcome::Failed;
}

CategoryOutcome deleteCategory(db::Database& conn, const QString& name)
{
    // The subquery picks the lowest rowid with this name, so with two rows named "Tea" only the
    // first is deleted. A name with no row changes 0 rows and gives NotFound.
    db::Result<int> deleted = conn.exec(
        QStringLiteral("DELETE FROM category WHERE rowid = "
                       "(SELECT rowid FROM category WHERE category = ? ORDER BY rowid LIMIT 1)"),
        {name});
    if (!deleted)
        return CategoryOutcome::Failed;
    return *deleted > 0 ? CategoryOutcome::Done : CategoryOutcome::NotFound;
}

CategoryOutcome renameCategory(db::Database& conn, qint64 rowid, const QString& name)
{
    // Unlike addCategory, the name is written as given, without trimming and without refusing an
    // empty one.
    db::Result<int> changed = conn.exec(QStringLiteral("UPDATE category SET category = ? WHERE rowid = ?"), {name, rowid});
    if (!changed)
        return CategoryOutcome::Failed;
    return *changed > 0 ? CategoryOutcome::Done : CategoryOutcome::NotFound;
}

} // namespace goods
