#include "db/phoneindex.h"

#include "db/database.h"

namespace db {

namespace {

// The helper table of character positions 1 .. max+1 that lets the
// triggers walk a phone text without recursion (a trigger may not hold a
// WITH clause).
constexpr const char* kPositionsTable = "KH_DHPos";

// The suffix that starts at position p.n of `text` (an SQL expression such
// as new.KH_DH): from there to the end of its run of digits.
QString suffixAt(const QString& text)
{
    return QStringLiteral(
               "substr(%1, p.n, coalesce((SELECT min(e.n) FROM KH_DHPos e WHERE e.n > p.n "
               "AND (e.n > length(%1) OR substr(%1, e.n, 1) NOT GLOB '[0-9]')), length(%1) + 1) - p.n)")
        .arg(text);
}

// The positions of `text` that hold a digit: where its suffixes start.
QString digitPositions(const QString& text)
{
    return QStringLiteral("KH_DHPos p WHERE p.n <= length(%1) AND substr(%1, p.n, 1) GLOB '[0-9]'").arg(text);
}

QString insertSuffixes(const QString& text, const QString& key)
{
    return QStringLiteral("INSERT OR IGNORE INTO KH_DHSuffix (suffix, KH_ID) SELECT DISTINCT %1, %2 FROM %3;")
        .arg(suffixAt(text), key, digitPositions(text));
}

} // namespace

QStringList phoneIndexSql()
{
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (n INTEGER PRIMARY KEY)").arg(QLatin1String(kPositionsTable));
    // One row per suffix and customer; the key is the index the look-up
    // reads, and the triggers delete by it too.
    out << QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (suffix TEXT NOT NULL, KH_ID INTEGER NOT NULL, "
               "PRIMARY KEY (suffix, KH_ID)) WITHOUT ROWID")
               .arg(QLatin1String(kPhoneIndexTable));
    const QString old = QStringLiteral("old.KH_DH");
    const QString deleteOld =
        QStringLiteral("DELETE FROM KH_DHSuffix WHERE KH_ID = old.KH_ID AND suffix IN (SELECT %1 FROM %2);")
            .arg(suffixAt(old), digitPositions(old));
    out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS KH_DHSuffix_insert AFTER INSERT ON company BEGIN %1 END")
               .arg(insertSuffixes(QStringLiteral("new.KH_DH"), QStringLiteral("new.KH_ID")));
    out << QStringLiteral(
               "CREATE TRIGGER IF NOT EXISTS KH_DHSuffix_update AFTER UPDATE OF KH_DH, KH_ID ON company "
               "WHEN old.KH_DH IS NOT new.KH_DH OR old.KH_ID IS NOT new.KH_ID BEGIN %1 %2 END")
               .arg(deleteOld, insertSuffixes(QStringLiteral("new.KH_DH"), QStringLiteral("new.KH_ID")));
    out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS KH_DHSuffix_delete AFTER DELETE ON company BEGIN %1 END")
               .arg(deleteOld);
    return out;
}

Status installPhoneIndex(Database& db, bool* built)
{
    if (built)
        *built = false;
    const bool hadIndex = db.tableExists(QString::fromLatin1(kPhoneIndexTable));
    for (const QString& sql : phoneIndexSql()) {
        if (Status s = db.execScript(sql); !s)
            return s;
    }
    Result<int> positions = db.exec(
        QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n <= ?) "
                       "INSERT OR IGNORE INTO KH_DHPos (n) SELECT n FROM k"),
        {kPhoneIndexMaxLength});
    if (!positions)
        return positions.error();
    if (!hadIndex) {
        const QString text = QStringLiteral("c.KH_DH");
        // Sorted first, so the index is written page after page even for a
        // large file.
        Result<int> filled = db.exec(QStringLiteral("INSERT OR IGNORE INTO KH_DHSuffix (suffix, KH_ID) "
                                                    "SELECT %1, c.KH_ID FROM company c, %2 ORDER BY 1, 2")
                                         .arg(suffixAt(text), digitPositions(text)));
        if (!filled)
            return filled.error();
        if (built)
            *built = true;
    }
    return {};
}

Status ensurePhoneIndex(Database& db, bool* built)
{
    Transaction tx(db);
    if (!tx.ok())
        return tx.status();
    if (Status s = installPhoneIndex(db, built); !s)
        return s;
    return tx.commit();
}

Status dropPhoneIndex(Database& db)
{
    return db.execScript(QStringLiteral("DROP TRIGGER IF EXISTS KH_DHSuffix_insert; DROP TRIGGER IF EXISTS "
                                        "KH_DHSuffix_update; DROP TRIGGER IF EXISTS KH_DHSuffix_delete; "
                                        "DROP TABLE IF EXISTS KH_DHSuffix;"));
}

bool isDigitKey(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString phoneContainsCondition(const QString& keyColumn, const QString& digits, QVariantList& params)
{
    // Every digit sorts below ':', so the suffixes that begin with the
    // digits are exactly those from the digits up to the digits and ':'.
    params << digits << (digits + QLatin1Char(':'));
    return keyColumn + QStringLiteral(" IN (SELECT KH_ID FROM KH_DHSuffix WHERE suffix >= ? AND suffix < ?)");
}

} // namespace db
