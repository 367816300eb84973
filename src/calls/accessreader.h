#pragma once
// Reading rows of a table of an Access (Jet) file, read only, through
// libmdb: the outside files the office only looks things up in.
#include "db/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace calls {

// The named columns (matched without letter case) of the rows of `table`
// that `keep` accepts, each row's texts in the order of `columns`, in the
// order the file holds them; at most `limit` rows (0: all). A missing or
// unreadable file, a missing table or a missing column is an error.
db::Result<QList<QStringList>> readAccessRows(const QString& path, const QString& table, const QStringList& columns,
                                              const std::function<bool(const QStringList&)>& keep = {},
                                              int limit = 0);

} // namespace calls
