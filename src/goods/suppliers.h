#pragma once
// Suppliers in `GYS`: the list with its totals, adding, changing and
// deleting a supplier. Purchases refer to a supplier by name; names need
// not be unique.
#include "db/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace goods {

// The supplier list: the key, then the columns under their captions.
QString supplierListSelect();

// Totals over every supplier; an empty figure adds nothing. Counts are
// 64-bit so that no number of suppliers overflows them; money is summed in
// ten-thousandths, as it is stored.
struct SupplierTotals {
    qint64 owedCylinders = 0;
    qint64 unpaidTenThousandths = 0;
    qint64 purchasesTenThousandths = 0;
    qint64 quantity = 0;

    // As the list's labels show them: plain numbers.
    QString owedCylindersText() const;
    QString unpaidText() const;
    QString purchasesText() const;
    QString quantityText() const;
};
db::Result<SupplierTotals> readSupplierTotals(db::Database& conn);

// The names for a purchase's supplier list, in table order.
db::Result<QStringList> supplierNames(db::Database& conn);

// A supplier as the add and edit windows' boxes hold it.
struct SupplierFields {
    QString number;         // GYS_BH
    QString name;           // GYS_MC
    QString phone;          // GYS_DH
    QString fax;            // GYS_CZ
    QString paymentMethod;  // GYS_FKFS
    QString address;        // GYS_DZ
    QString business;       // GYS_BZ
    QString owedCylinders;  // GYS_QT
    QString unpaid;         // GYS_WFJE
    QString purchases;      // GYS_ZJE
    QString quantity;       // GYS_ZSL
};

enum class SupplierOutcome { Done, EmptyName, NotFound, Failed };

struct SupplierResult {
    SupplierOutcome outcome = SupplierOutcome::Failed;
    qint64 id = 0;
    db::Error error;
};

// A new supplier with the trimmed texts; a figure that is no number is
// not written (the column keeps its default).
SupplierResult addSupplier(db::Database& conn, const SupplierFields& fields);

// The supplier with this key, or none.
db::Result<std::optional<SupplierFields>> readSupplier(db::Database& conn, qint64 id);

// Writes the edited supplier; a figure that is no number leaves the stored
// figure as it was. NotFound when the supplier has been deleted meanwhile.
SupplierResult saveSupplier(db::Database& conn, qint64 id, const SupplierFields& fields);

SupplierOutcome deleteSupplier(db::Database& conn, qint64 id);

} // namespace goods
