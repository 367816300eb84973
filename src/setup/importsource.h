#pragma once
// The file a database import reads from: an Access file (read through
// libmdb) or a data set of this system (read through the data layer, keyed
// with the database password when it is keyed). Told apart by their
// contents, not their names. Read only; tables are only ever named as the
// file itself lists them.
#include "db/database.h"
#include "platform/mdbreader.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace setup {

class ImportSource {
public:
    enum class Kind { None, Access, DataSet };
    enum class Problem {
        None,
        Unreadable,    // missing or not readable
        NotADatabase,  // neither an Access file nor a data set this password opens
        Damaged,       // an Access file cut short or broken
        TooLarge,
        Busy,          // locked by another program past the wait
    };

    ImportSource();
    ~ImportSource();
    ImportSource(const ImportSource&) = delete;
    ImportSource& operator=(const ImportSource&) = delete;

    // Opens the file. `password` is the database password: it keys a data
    // set of this system and is never handed to an Access file.
    bool open(const QString& path, const QString& password);
    void close();
    bool isOpen() const { return m_kind != Kind::None; }
    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }
    Problem problem() const { return m_problem; }
    // What the operator is told when the file cannot be opened.
    static QString problemText(Problem problem);

    // The user tables, in the file's own order.
    QStringList tables() const { return m_tables; }
    // The listed table whose name equals `name` without letter case, in
    // the file's spelling; empty when there is none.
    QString findTable(const QString& name) const;

    // A listed table's rows, read one after another.
    class Rows {
    public:
        virtual ~Rows() = default;
        virtual QStringList columns() const = 0;
        // How many rows the table holds (as far as the file tells).
        virtual qint64 rowCount() const = 0;
        // The next row; false at the end.
        virtual bool next(db::Row* row) = 0;
    };
    // Null when `table` is not a listed table or cannot be read.
    std::unique_ptr<Rows> rows(const QString& table);
    // The columns of a listed table; empty when it cannot be read.
    QStringList columns(const QString& table);

private:
    bool fail(Problem problem);

    Kind m_kind = Kind::None;
    Problem m_problem = Problem::None;
    QString m_path;
    QStringList m_tables;
    platform::MdbReader m_mdb;
    std::shared_ptr<db::Database> m_db;
};

} // namespace setup
