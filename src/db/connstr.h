#pragma once
// Connection strings keep the form the office's windows pass around
// ("provider=...;Data source =<file>;Jet OLEDB:Database Password=<password>"),
// so that code that swaps the file name inside one keeps working. Only the
// data source and the password mean anything to this engine.
#include <QString>

namespace db {

struct ConnectionInfo {
    QString dataSource;
    QString password;
    bool valid = false;  // a data source was found
};

// Parses the OLE DB form and the ODBC form ("dbq=...;pwd=..."). Keys are
// matched without letter case and with blanks around them ignored; a value
// may be quoted with " or ' (a doubled quote inside stands for itself).
ConnectionInfo parseConnStr(const QString& connStr);

// The OLE DB form for a file and password; a value that holds ';' or
// starts with a quote or a blank is quoted so that it parses back unchanged.
QString buildConnStr(const QString& dataSource, const QString& password);

} // namespace db
