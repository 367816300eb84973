#pragma once
// Converts a value to what its column can hold, as the old engine did when a
// field was assigned; a value the column cannot hold is refused (no value).
#include "db/schema.h"

#include <QVariant>
#include <optional>

namespace db {

// A NULL (invalid or null QVariant) is held as NULL by every column.
std::optional<QVariant> convertForColumn(const Column& column, const QVariant& value);

} // namespace db
