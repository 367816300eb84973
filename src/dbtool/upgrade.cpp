#include "dbtool/upgrade.h"

#include "db/database.h"
#include "db/phoneindex.h"
#include "db/schema.h"
#include "db/writer.h"

#include <QDir>
#include <QRegularExpression>

namespace vostrel {

namespace {

struct AddedColumn {
    const char* table;
    const char* column;
    const char* typeWord;
};

// In the order the upgrade tries them; the names are spelled exactly as the
// main program spells them.
constexpr AddedColumn kAddedColumns[] = {
    {"company", "KH_PP3", "String"},
    {"company", "KH_PP3DJ", "String"},
    {"company", "KH_YT2", "String"},
    {"company", "KH_YTSL2", "int"},
    {"company", "KH_lastel", "String"},
    {"company", "KH_location", "String"},
    {"company", "KH_ajDate", "String"},
    {"company", "KH_type", "String"},
    {"company", "KH_IDCard", "String"},
    {"company", "KH_zhye", "int"},
    {"GYS", "GYS_YJ", "int"},
    {"YWY", "YG_location", "String"},
    {"DriveInfo", "ZX_location", "String"},
    {"DriveInfo", "leftmargin", "String"},
    {"DriveInfo", "topmargin", "String"},
    {"DriveInfo", "OrderSX", "String"},
    {"product", "PrdAD", "String"},
    {"product", "PrdOrd", "String"},
    {"JSQ", "PrintTaskName", "String"},
    {"JSQ", "OrderAlertflag", "String"},
    {"Sales", "KH_DZ", "String"},
    {"Sales", "SYJ", "Integer"},
    {"Sales", "Sal_SKFS", "String"},
    {"sys_user", "pctVerWidth", "Integer"},
    {"sys_user", "pctHorTop", "Integer"},
    {"sys_user", "Dg1heigh", "Integer"},
    {"sys_user", "Dg2heigh", "Integer"},
    {"sys_user", "DG2ColTelwith", "Integer"},
    {"sys_user", "DG2ColDzwith", "Integer"},
    {"sys_user", "DG2ColSJwith", "Integer"},
    {"sys_user", "DG2ColKHwith", "Integer"},
    {"sys_user", "DG1ColKHwith", "Integer"},
    {"sys_user", "DG1ColDZwith", "Integer"},
    {"sys_user", "menucolor", "String"},
    {"sys_user", "toolcolor", "String"},
    {"sys_user", "Winsize", "String"},
};

// Created when missing, in this order, as the schema declares them.
constexpr const char* kCreatedTables[] = {"KH_DZ", "CharMX", "TpChar", "GPgl", "anjian"};

// The kinds of other income and expense a new TpChar starts with.
struct ChargeKind {
    const char* flag;
    const char* name;
};
constexpr ChargeKind kChargeKinds[] = {
    {"支出", "修车费"},
    {"支出", "员工工资"},
    {"支出", "加油费"},
    {"收入", "卖废品"},
};

// Minus 0.2 inch in twips.
constexpr double kReceiptMargin = -0.2 * 1440;
constexpr int kOrderTimeLimit = 60;

QString describe(const QString& what, const db::Error& error)
{
    return QStringLiteral("%1: %2").arg(what, error.message);
}

// Creates the table with its declared columns and, for TpChar, its rows,
// all or nothing, so a later run tries again after a failure.
db::Status createTable(db::Database& conn, const db::Table& table)
{
    db::Transaction tx(conn);
    if (!tx.ok())
        return tx.status();
    if (db::Status s = conn.execScript(db::createTableSql(table)); !s)
        return s;
    if (QString::fromLatin1(table.name) == QLatin1String("TpChar")) {
        for (const ChargeKind& kind : kChargeKinds) {
            auto r = db::insertRow(conn, QStringLiteral("TpChar"),
                                   {{QStringLiteral("SZflag"), QString::fromUtf8(kind.flag)},
                                    {QStringLiteral("TpChar"), QString::fromUtf8(kind.name)}});
            if (!r)
                return r.error();
        }
    }
    return tx.commit();
}

// Sets one column of the rows `where` selects; a missing column or a
// refused value is reported.
void reset(db::Database& conn, const QString& table, const QString& column, const QVariant& value,
           const QString& where, QStringList& skipped)
{
    auto r = db::updateRows(conn, table, {{column, value}}, where);
    const QString what = table + QLatin1Char('.') + column;
    if (!r)
        skipped.append(describe(what, r.error()));
    else if (!r->refused.isEmpty())
        skipped.append(describe(what, db::Error{db::Error::Refused, 0, QStringLiteral("value refused")}));
}

// The stored value was a whole-number column: an older file holds it so
// (and the upgrade adds it so, under the old engine's word "int"), while
// it holds money. The engine cannot change a column's type, so the
// customer table is written anew under today's declaration, rows, keys,
// key counter, indexes and the phone index's triggers kept, all or nothing.
// A table with a column today's declaration lacks is left as it is.
db::Status convertStoredValue(db::Database& conn, bool* converted)
{
    *converted = false;
    const QString table = QStringLiteral("company");
    const QString column = QStringLiteral("KH_zhye");
    if (!TableExists(conn, table))
        return {};
    db::Result<QList<db::Row>> columns = conn.query(QStringLiteral("PRAGMA table_info(company)"));
    if (!columns)
        return columns.error();
    bool wholeNumbers = false;
    for (const db::Row& c : *columns) {
        if (c.text(u"name").compare(column, Qt::CaseInsensitive) == 0)
            wholeNumbers = c.text(u"type").startsWith(QLatin1String("INTEGER"), Qt::CaseInsensitive);
    }
    if (!wholeNumbers)
        return {};
    const db::Table* def = db::findTable(table);
    if (!def)
        return {};
    QStringList names;
    for (const QString& name : conn.columnNames(table)) {
        const db::Column* known = db::findColumn(*def, name);
        if (!known)
            return db::Error{db::Error::Refused, 0, QStringLiteral("company.%1 is not known").arg(name)};
        names.append(db::quoteIdentifier(QString::fromUtf8(known->name)));
    }

    db::Transaction tx(conn);
    if (!tx.ok())
        return tx.status();
    // The new table's key counts on (the engine's sqlite_sequence exists
    // from it on): its counter is set where the old one stood, so that no
    // key is given twice.
    db::Table fresh = *def;
    fresh.name = "keln_company_money";
    if (db::Status s = conn.execScript(db::createTableSql(fresh)); !s)
        return s;
    db::Result<QVariant> counter =
        conn.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'company'"));
    if (!counter)
        return counter.error();
    const QString list = names.join(QStringLiteral(", "));
    const QString move = QStringLiteral("INSERT INTO keln_company_money (%1) SELECT %1 FROM company;\n"
                                        "DROP TABLE company;\nALTER TABLE keln_company_money RENAME TO company;\n"
                                        "DELETE FROM sqlite_sequence WHERE name IN ('company', 'keln_company_money');")
                             .arg(list);
    if (db::Status s = conn.execScript(move); !s)
        return s;
    if (db::Result<int> r = conn.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT 'company', "
                                                     "max(coalesce(?, 0), coalesce(max(KH_ID), 0)) FROM company"),
                                      {*counter});
        !r)
        return r.error();
    for (const QString& sql : db::indexSql(db::DataFile::WorkSet)) {
        if (!sql.contains(QLatin1String(" ON company(")))
            continue;
        if (db::Status s = conn.execScript(sql); !s)
            return s;
    }
    if (TableExists(conn, QString::fromLatin1(db::kPhoneIndexTable))) {
        if (db::Status s = db::installPhoneIndex(conn); !s)
            return s;
    }
    if (db::Status s = tx.commit(); !s)
        return s;
    *converted = true;
    return {};
}

} // namespace

std::optional<db::Column> columnForTypeWord(const char* name, const QString& typeWord)
{
    const QString word = typeWord.trimmed();
    if (word.compare(QLatin1String("String"), Qt::CaseInsensitive) == 0)
        return db::Column{name, db::ColType::Text, 255};
    if (word.compare(QLatin1String("int"), Qt::CaseInsensitive) == 0
        || word.compare(QLatin1String("Integer"), Qt::CaseInsensitive) == 0)
        return db::Column{name, db::ColType::Integer};
    if (word.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0)
        return db::Column{name, db::ColType::DateTime};
    static const QRegularExpression sized(QStringLiteral("^string\\s*\\(\\s*(\\d{1,3})\\s*\\)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = sized.match(word);
    if (m.hasMatch()) {
        const int width = m.captured(1).toInt();
        if (width >= 1 && width <= 255)
            return db::Column{name, db::ColType::Text, width};
    }
    return std::nullopt;
}

bool TableExists(db::Database& conn, const QString& table)
{
    return conn.tableExists(table);
}

AddColumnOutcome AddColumnIfMissing(db::Database& conn, const QString& table, const char* column,
                                    const QString& typeWord)
{
    if (!TableExists(conn, table))
        return AddColumnOutcome::Failed;
    const QString name = QString::fromUtf8(column);
    if (conn.columnNames(table).contains(name, Qt::CaseSensitive))
        return AddColumnOutcome::Present;
    std::optional<db::Column> declared = columnForTypeWord(column, typeWord);
    if (!declared)
        return AddColumnOutcome::Failed;
    // Where the schema declares the same column with the same type, take
    // its default too, so an upgraded file behaves as a new one (an
    // operator added later gets the default layout and colours).
    if (const db::Table* def = db::findTable(table)) {
        const db::Column* known = db::findColumn(*def, name);
        if (known && QString::fromUtf8(known->name) == name && known->type == declared->type
            && known->width == declared->width) {
            declared->defaultZero = known->defaultZero;
            declared->defaultValue = known->defaultValue;
        }
    }
    auto r = conn.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                           .arg(db::quoteIdentifier(table), db::columnDefinitionSql(*declared)));
    return r ? AddColumnOutcome::Added : AddColumnOutcome::Failed;
}

UpgradeResult upgradeSchema(const QString& databaseFile, const QString& password, const QString& programFolder)
{
    UpgradeResult result;
    db::Database conn;
    result.opened = conn.open(databaseFile, password);

    // The pictures of safety inspections live beside the program, whatever
    // becomes of the database file.
    const QDir program(programFolder);
    if (!program.exists(QStringLiteral("ajpic")) && !program.mkpath(QStringLiteral("ajpic")))
        result.skipped.append(QStringLiteral("ajpic"));
    if (!result.opened)
        return result;

    for (const AddedColumn& c : kAddedColumns) {
        const QString table = QString::fromLatin1(c.table);
        const QString what = table + QLatin1Char('.') + QString::fromLatin1(c.column);
        switch (AddColumnIfMissing(conn, table, c.column, QString::fromLatin1(c.typeWord))) {
        case AddColumnOutcome::Added:
            result.added.append(what);
            break;
        case AddColumnOutcome::Present:
            break;
        case AddColumnOutcome::Failed:
            result.skipped.append(what);
            break;
        }
    }

    bool converted = false;
    if (db::Status s = convertStoredValue(conn, &converted); !s)
        result.skipped.append(describe(QStringLiteral("company.KH_zhye"), s.error()));
    else if (converted)
        result.converted.append(QStringLiteral("company.KH_zhye"));

    for (const char* name : kCreatedTables) {
        const QString table = QString::fromLatin1(name);
        if (TableExists(conn, table))
            continue;
        const db::Table* def = db::findTable(table);
        if (!def)
            continue;
        if (db::Status s = createTable(conn, *def); s)
            result.created.append(table);
        else
            result.skipped.append(describe(table, s.error()));
    }

    // The indexes the lists and reports are measured with; an older file
    // gets those it lacks.
    for (const QString& sql : db::indexSql(db::DataFile::WorkSet)) {
        if (db::Status s = conn.execScript(sql); !s)
            result.skipped.append(describe(sql.section(QLatin1Char(' '), 5, 5), s.error()));
    }
    // The call look-up and the phone search read the phone index; a file
    // written before it gets it built from its customers.
    const QString phoneIndex = QString::fromLatin1(db::kPhoneIndexTable);
    bool built = false;
    if (db::Status s = db::ensurePhoneIndex(conn, &built); !s)
        result.skipped.append(describe(phoneIndex, s.error()));
    else if (built)
        result.created.append(phoneIndex);

    const QString sysUser = QStringLiteral("sys_user");
    for (const db::LayoutDefault& d : db::operatorLayoutDefaults())
        reset(conn, sysUser, QString::fromLatin1(d.column), d.value, QString(), result.skipped);
    reset(conn, sysUser, QStringLiteral("menucolor"), QString::fromLatin1(db::kDefaultMenuColor), QString(),
          result.skipped);
    reset(conn, sysUser, QStringLiteral("toolcolor"), QString::fromLatin1(db::kDefaultToolColor), QString(),
          result.skipped);
    reset(conn, sysUser, QStringLiteral("Winsize"), QString::fromLatin1(db::kDefaultWinsize), QString(),
          result.skipped);

    // Only the first station row; an empty table gets no row.
    const QString driveInfo = QStringLiteral("DriveInfo");
    const QString firstRow = QStringLiteral("rowid = (SELECT min(rowid) FROM DriveInfo)");
    reset(conn, driveInfo, QStringLiteral("leftmargin"), kReceiptMargin, firstRow, result.skipped);
    reset(conn, driveInfo, QStringLiteral("topmargin"), kReceiptMargin, firstRow, result.skipped);
    reset(conn, driveInfo, QStringLiteral("OrderSX"), kOrderTimeLimit, firstRow, result.skipped);
    return result;
}

} // namespace vostrel
