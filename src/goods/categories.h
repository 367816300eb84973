#pragma once
// Product categories: one name per row of `category`, found by name. Names
// need not be unique; products hold a category by its name, so changing
// or deleting one leaves the products as they are.
#include "db/database.h"

#include <QList>
#include <QString>

namespace goods {

struct CategoryRow {
    qint64 rowid = 0;  // the table has no key of its own
    QString name;
};
db::Result<QList<CategoryRow>> listCategories(db::Database& conn);

enum class CategoryOutcome { Done, EmptyName, NotFound, Failed };

// Adds the trimmed name, also when that name is listed already.
CategoryOutcome addCategory(db::Database& conn, const QString& typed);
// Deletes one row of this name (the first stored); the others stay.
CategoryOutcome deleteCategory(db::Database& conn, const QString& name);
// A name changed in the list, written to its row as typed.
CategoryOutcome renameCategory(db::Database& conn, qint64 rowid, const QString& name);

} // namespace goods
