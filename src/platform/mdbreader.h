#pragma once
// Reads the tables of an Access (Jet) database file through libmdb, in
// place of the Jet engine's Access driver: the user tables, their columns
// and their rows, read only. The file comes from outside, so its header is
// checked before libmdb sees it, and nothing of ours (no password) is ever
// handed to it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace platform {

class MdbReader {
public:
    enum class Problem {
        None,
        Unreadable,  // missing, a folder, or the system refused to read it
        NotAccess,   // no Jet or ACE file header
        Damaged,     // an Access header, but the file is cut short or its layout is impossible
        TooLarge,    // beyond what an Access file can hold
    };

    // An Access file is at most 2 GB.
    static constexpr qint64 kMaxFileSize = qint64(2) * 1024 * 1024 * 1024;

    MdbReader();
    ~MdbReader();
    MdbReader(const MdbReader&) = delete;
    MdbReader& operator=(const MdbReader&) = delete;

    // Whether the bytes start like an Access file (Jet 3/4 or ACE).
    static bool looksLikeAccess(const QByteArray& start);

    // Reads the whole file and opens it; false with problem() set when it
    // is no readable Access file.
    bool open(const QString& path);
    // Opens a file held in memory (tests, the fuzz target).
    bool openData(QByteArray data);
    void close();
    bool isOpen() const;
    Problem problem() const { return m_problem; }

    // The user tables in the file's catalog order: system tables, queries
    // and links are left out.
    QStringList tables() const;
    // The listed table whose name equals `name` without letter case (its
    // own spelling), or an empty text when there is none.
    QString findTable(const QString& name) const;

    // One table's rows, from the first on. Values are typed after their
    // column: whole numbers, doubles (money too), bools, QDateTime, text,
    // bytes; an empty or missing value is a null QVariant.
    class Table {
    public:
        ~Table();
        QStringList columns() const { return m_columns; }
        // The number of rows the table's header announces.
        qint64 rowCount() const { return m_rows; }
        // The next row's values in column order; false at the end.
        bool next(QVariantList* values);

    private:
        friend class MdbReader;
        Table() = default;
        struct Data;
        std::unique_ptr<Data> d;
        QStringList m_columns;
        qint64 m_rows = 0;
    };
    // Opens a listed table; null when the name is not listed or its
    // definition cannot be read.
    std::unique_ptr<Table> table(const QString& name);

    struct Handle;

private:
    std::shared_ptr<Handle> m_handle;  // tables keep it alive while they read
    Problem m_problem = Problem::None;
};

} // namespace platform
