/*
 * Reads the data source and password from a semicolon-separated key=value string and writes them
 * back in the OLE DB form. parseConnStr takes one pair per loop, and buildConnStr quotes each
 * value through quoteIfNeeded.
 */
#include "db/connstr.h"

#include <QStringList>

namespace db {

namespace {

QString quoteIfNeeded(const QString& value)
{
    // A value is quoted only where the parser would misread it bare: a ';' would end it early, a
    // leading quote would open a quoted value, and padding blanks would be trimmed away.
    const bool needs = value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('"'))
                       || value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1Char(' '))
                       || value.endsWith(QLatin1Char(' '));
    if (!needs)
        return value;
    QString quoted = value;
    // Inner double quotes are doubled, and the parser reads each pair back as one: a;"b becomes
    // "a;""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

ConnectionInfo parseConnStr(const QString& connStr)
{
    ConnectionInfo info;
    const int n = int(connStr.size());
    int i = 0;
    while (i < n) {
        // Key up to '='.
        const int eq = connStr.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = connStr.mid(i, eq - i).trimmed().toLower();
        int j = eq + 1;
        while (j < n && connStr.at(j) == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < n && (connStr.at(j) == QLatin1Char('"') || connStr.at(j) == QLatin1Char('\''))) {
            const QChar quote = connStr.at(j);
            ++j;
            while (j < n) {
                if (connStr.at(j) == quote) {
                    if (j + 1 < n && connStr.at(j + 1) == quote) {
                        value += quote;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += connStr.at(j++);
            }
            // Whatever follows the closing quote up to the next ';' is dropped, and an unclosed
            // quote takes the rest of the string as the value.
            const int semi = connStr.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? n : semi + 1;
        } else {
            const int semi = connStr.indexOf(QLatin1Char(';'), j);
            const int end = semi < 0 ? n : semi;
            value = connStr.mid(j, end - j);
            // A path's own blanks stay; only the blanks that pad the value go.
            value = value.trimmed();
            i = semi < 0 ? n : semi + 1;
        }
        // A later data source key overrides an earlier one, and valid follows the last one found,
        // so a trailing empty dbq= leaves the result invalid.
        if (key == QLatin1String("data source") || key == QLatin1String("dbq")) {
            info.dataSource = value;
            info.valid = !value.isEmpty();
        } else if (key == QLatin1String("jet oledb:database password") || key == QLatin1String("pwd")
                   || key == QLatin1String("password")) {
            info.password = value;
        }
    }
    return info;
}

QString buildConnStr(const QString& dataSource, const QString& password)
{
    return QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data source =")
           + quoteIfNeeded(dataSource) + QStringLiteral(";Jet OLEDB:Database Password=") + quoteIfNeeded(password);
}

} // namespace db
