/*
 * Opens an import file as either an Access file or a data set of this system, telling the two
 * apart by the file's first bytes, and hands out any table's rows through the one Rows interface.
 * open() fills m_kind and m_tables, and keeps either m_mdb or m_db. rows() and columns() accept
 * only names from m_tables, matched without letter case, and pick the reader by m_kind. Every
 * failure goes through fail(), which closes whatever was open and keeps the reason for problem().
 */
#include "setup/importsource.h"

#include <QFile>
#include <QFileInfo>
#include <QSharedPointer>

namespace setup {

namespace {

// The smallest file either engine writes: one page of a plain data set.
constexpr qint64 kMinDatabaseSize = 512;

// Rows of an Access table. The column list is built once and shared by every row handed out, so
// each row carries only its own values.
class AccessRows : public ImportSource::Rows {
public:
    explicit AccessRows(std::unique_ptr<platform::MdbReader::Table> table)
        : m_table(std::move(table)), m_names(QSharedPointer<const QStringList>::create(m_table->columns()))
    {
    }
    QStringList columns() const override { return *m_names; }
    qint64 rowCount() const override { return m_table->rowCount(); }
    bool next(db::Row* row) override
    {
        QVariantList values;
        if (!m_table->next(&values))
            return false;
        *row = db::Row(m_names, std::move(values));
        return true;
    }

private:
    std::unique_ptr<platform::MdbReader::Table> m_table;
    QSharedPointer<const QStringList> m_names;
};

// Rows of a data-set table, stepped from one prepared SELECT *. The column names are taken from
// the statement once, in its column order.
class DataSetRows : public ImportSource::Rows {
public:
    DataSetRows(std::shared_ptr<db::Database> db, db::Statement statement, qint64 count)
        : m_db(std::move(db)), m_statement(std::move(statement)), m_count(count)
    {
        for (int i = 0; i < m_statement.columnCount(); ++i)
            m_columns.append(m_statement.columnName(i));
    }
    QStringList columns() const override { return m_columns; }
    // This is the count that rows() took just before the statement was prepared, not a live
    // figure.
    qint64 rowCount() const override { return m_count; }
    bool next(db::Row* row) override
    {
        // An error from step() ends the reading the same way the last row does.
        db::Result<bool> more = m_statement.step();
        if (!more || !*more)
            return false;
        *row = m_statement.row();
        return true;
    }

private:
    // Declared before m_statement, so it is destroyed after it. The Rows also keeps the database
    // alive after the ImportSource has closed and reset its own pointer.
    std::shared_ptr<db::Database> m_db;  // outlives the statement
    db::Statement m_statement;
    qint64 m_count = 0;
    QStringList m_columns;
};

// Maps the Access reader's problems onto this class's. Any value outside the listed ones counts as
// Damaged.
ImportSource::Problem problemOf(platform::MdbReader::Problem p)
{
    using P = platform::MdbReader::Problem;
    switch (p) {
    case P::None:
        return ImportSource::Problem::None;
    case P::Unreadable:
        return ImportSource::Problem::Unreadable;
    case P::NotAccess:
        return ImportSource::Problem::NotADatabase;
    case P::Damaged:
        return ImportSource::Problem::Damaged;
    case P::TooLarge:
        return ImportSource::Problem::TooLarge;
    }
    return ImportSource::Problem::Damaged;
}

} // namespace

ImportSource::ImportSource() = default;

ImportSource::~ImportSource() = default;

// Always returns false, so open() can end with return fail(...). The problem is set after close(),
// because close() resets it to None.
bool ImportSource::fail(Problem problem)
{
    close();
    m_problem = problem;
    return false;
}

bool ImportSource::open(const QString& path, const QString& password)
{
    close();
    // Set before any check, and close() leaves it alone, so path() names the file tried even after
    // a failure.
    m_path = path;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return fail(Problem::Unreadable);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(Problem::Unreadable);
    // The first 64 bytes decide the kind. A 0-byte file gets past the read and is then refused as
    // NotADatabase by the size check, while a missing file was already refused as Unreadable.
    const QByteArray start = file.read(64);
    file.close();
    if (info.size() < kMinDatabaseSize)
        return fail(Problem::NotADatabase);

    if (platform::MdbReader::looksLikeAccess(start)) {
        if (!m_mdb.open(path))
            return fail(problemOf(m_mdb.problem()));
        m_kind = Kind::Access;
        m_tables = m_mdb.tables();
        m_path = path;
        return true;
    }

    // A plain data file opens without a key; anything else can only be a
    // keyed data set of this system, which our own engine tries with the
    // database password in this process. Virtual tables are left out of
    // the list: reading one runs code that its own shadow tables steer.
    const bool plain = start.startsWith(QByteArray("SQLite format 3\0", 16));
    // Without a password, a file that is not plain cannot be opened at all, so it is refused
    // before the engine is tried.
    if (!plain && password.isEmpty())
        return fail(Problem::NotADatabase);
    auto database = std::make_shared<db::Database>();
    db::Status s = database->open(path, plain ? QString() : password, db::Database::OpenMode::ExistingOnly,
                                  db::Database::Sharing::Private);
    // Nothing of the source is ever written, and its pages are checked as
    // they are read: it may be damaged or made to mislead.
    if (s)
        s = database->execScript(QStringLiteral("PRAGMA query_only=ON; PRAGMA cell_size_check=ON"));
    if (!s) {
        if (db::isBusy(s.error()))
            return fail(Problem::Busy);
        if (db::isNotADatabase(s.error()))
            return fail(Problem::NotADatabase);
        return fail(Problem::Unreadable);
    }
    // Lists user tables only. Names starting sqlite_ are left out, with the underscore escaped so
    // LIKE does not take it as a wildcard. The rowid order keeps the file's own listing order.
    db::Result<QList<db::Row>> names = database->query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY rowid"));
    if (!names)
        return fail(db::isBusy(names.error()) ? Problem::Busy : Problem::NotADatabase);
    for (const db::Row& row : *names)
        m_tables.append(row.text(u"name"));
    // The database is kept only once everything has succeeded, so any failure above leaves m_db
    // empty.
    m_db = std::move(database);
    m_kind = Kind::DataSet;
    m_path = path;
    return true;
}

void ImportSource::close()
{
    m_mdb.close();
    m_db.reset();
    m_tables.clear();
    m_kind = Kind::None;
    // The problem is cleared too, so a fresh open starts from None; m_path keeps its value.
    m_problem = Problem::None;
}

QString ImportSource::problemText(Problem problem)
{
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::Unreadable:
        return QStringLiteral("无法打开数据库文件，请确认文件存在并且可以读取。");
    case Problem::NotADatabase:
        return QStringLiteral("所选文件不是Access数据库，也不是本系统的数据库文件（或其数据库密码与本系统不同），无法导入。");
    case Problem::Damaged:
        return QStringLiteral("数据库文件已损坏或不完整，无法导入。");
    case Problem::TooLarge:
        return QStringLiteral("数据库文件过大，不是有效的Access数据库，无法导入。");
    case Problem::Busy:
        return QStringLiteral("数据库文件正被其他程序使用，请稍后再试。");
    }
    return {};
}

// Returns the first case-insensitive match in the file's spelling; for example, "customer" finds
// and returns "Customer".
QString ImportSource::findTable(const QString& name) const
{
    for (const QString& t : m_tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

std::unique_ptr<ImportSource::Rows> ImportSource::rows(const QString& table)
{
    // Only a name the file itself listed is ever put into SQL or passed to the reader; any other
    // name yields null.
    const QString listed = findTable(table);
    if (listed.isEmpty())
        return nullptr;
    if (m_kind == Kind::Access) {
        std::unique_ptr<platform::MdbReader::Table> t = m_mdb.table(listed);
        if (!t)
            return nullptr;
        return std::make_unique<AccessRows>(std::move(t));
    }
    if (m_kind != Kind::DataSet || !m_db)
        return nullptr;
    // The name is one the file listed, quoted as an identifier.
    const QString quoted = db::quoteIdentifier(listed);
    // The count is taken before any row is read. If either query fails, no Rows is made.
    db::Result<QVariant> count = m_db->scalar(QStringLiteral("SELECT count(*) FROM ") + quoted);
    db::Result<db::Statement> st = m_db->prepare(QStringLiteral("SELECT * FROM ") + quoted);
    if (!count || !st)
        return nullptr;
    return std::make_unique<DataSetRows>(m_db, std::move(*st), count->toLongLong());
}

QStringList ImportSource::columns(const QString& table)
{
    // Builds a whole Rows just to read its header; for a data set this also runs the count query.
    std::unique_ptr<Rows> r = rows(table);
    return r ? r->columns() : QStringList();
}

} // namespace setup
