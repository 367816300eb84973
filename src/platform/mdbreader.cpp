/*
 * Opens an Access file held whole in memory and reads its user tables through libmdb. open checks
 * the path and size, peeks at the header, then hands the bytes to openData, which checks header,
 * page size and length before libmdb sees them, and then reads the catalog itself into a Handle.
 * The Handle keeps the bytes, the libmdb handle and two parallel lists, table names and catalog
 * entries, which table() looks up by the same index. Each Table shares that Handle, binds one
 * buffer per column and converts every fetched row through typedValue.
 */
#include "platform/mdbreader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <vector>

#include <mdbtools.h>

namespace platform {

namespace {

constexpr char kJetMagic[] = "Standard Jet DB";
constexpr char kAceMagic[] = "Standard ACE DB";
// The magic text follows four leading bytes, so looksLikeAccess needs at least 4 + sizeof
// kJetMagic = 20 bytes and compares 16 of them, the text's closing zero included.
constexpr int kMagicOffset = 4;
constexpr int kVersionOffset = 0x14;
constexpr int kJet3PageSize = 2048;
constexpr int kJet4PageSize = 4096;
// libmdb reads the catalog's table definition from page 2.
constexpr int kMinPages = 3;
// The longest text one value may bring (a memo is cut there).
constexpr size_t kBindSize = 64 * 1024;
// Far more objects than any real file holds: a catalog beyond it is damaged.
constexpr qint64 kMaxCatalogRows = 100000;

// The page size that the header's version byte gives, or 0 for a version
// that no Access file has.
int pageSizeOf(const QByteArray& data)
{
    // A buffer of 20 bytes or fewer has no version byte and gives 0, which openData treats as
    // damaged.
    if (data.size() <= kVersionOffset)
        return 0;
    const auto version = static_cast<unsigned char>(data.at(kVersionOffset));
    if (version == MDB_VER_JET3)
        return kJet3PageSize;
    // Every version from Jet 4 up to the newest ACE one known here shares the 4096-byte page.
    if (version >= MDB_VER_JET4 && version <= MDB_VER_ACCDB_2019)
        return kJet4PageSize;
    return 0;
}

bool isUserTable(MdbCatalogEntry* entry)
{
    // Only table objects pass: libmdb's system tables and any name starting with MSys, in any
    // letter case, are left out too.
    if (!entry || entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
        return false;
    const QString name = QString::fromUtf8(entry->object_name);
    return !name.isEmpty() && !name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive);
}

QVariant typedValue(int type, const char* text, int length)
{
    // A length of 0 is what next() leaves for a column libmdb did not fill, so an empty or null
    // value becomes a null QVariant.
    if (length <= 0)
        return {};
    const QByteArray bytes(text, length);
    bool ok = false;
    switch (type) {
    case MDB_BOOL:
        // openData makes libmdb print booleans as numbers, so only the text 0 is false and any
        // other text is true.
        return QVariant(bytes.trimmed() != "0");
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX: {
        // A whole number that does not parse is kept as its text rather than dropped.
        const qlonglong n = bytes.trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(QString::fromUtf8(bytes));
    }
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: {
        const double d = bytes.trimmed().toDouble(&ok);
        return ok ? QVariant(d) : QVariant(QString::fromUtf8(bytes));
    }
    case MDB_DATETIME: {
        // The pattern matches the date format openData sets on the handle; a text it cannot read
        // stays text.
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(bytes), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return t.isValid() ? QVariant(t) : QVariant(QString::fromUtf8(bytes));
    }
    case MDB_BINARY:
        return QVariant(bytes);
    case MDB_OLE:
        // Pictures and documents: nothing that an import takes over.
        return {};
    default:
        return QVariant(QString::fromUtf8(bytes));
    }
}

} // namespace

struct MdbReader::Handle {
    // mdb_open_buffer reads from this array, so it must outlive mdb; ~Handle closes mdb in its
    // body, before the members are destroyed.
    QByteArray data;  // libmdb reads from this buffer while open
    MdbHandle* mdb = nullptr;
    QStringList tables;
    // Kept in step with tables: entry i belongs to name i, which table() relies on when it turns a
    // name into an index.
    std::vector<std::unique_ptr<MdbCatalogEntry>> entries;  // the user tables, as tables lists them

    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }

    bool readCatalog();
};

// The file's catalog, read here instead of by libmdb's own catalog reader:
// that one also parses every object's property blob, and a blob with a
// false length makes it allocate without end. Only the names, kinds, flags
// and first pages are read; the import needs nothing more.
bool MdbReader::Handle::readCatalog()
{
    // A catalog entry built by hand for the object catalog itself, whose definition sits on page
    // 2; openData's kMinPages check puts that page inside the buffer.
    MdbCatalogEntry objects{};
    objects.mdb = mdb;
    qstrncpy(objects.object_name, "MSysObjects", sizeof objects.object_name);
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    MdbTableDef* table = mdb_read_table(&objects);
    if (!table)
        return false;
    // Frees the definition on every return path, the early failures included.
    const auto freeTable = qScopeGuard([table] { mdb_free_tabledef(table); });
    if (!mdb_read_columns(table) || !table->columns)
        return false;

    const char* wanted[] = {"Id", "Name", "Type", "Flags"};
    // Each buffer holds kBindSize bytes plus one for the closing zero libmdb writes.
    std::vector<std::vector<char>> buffers(std::size(wanted), std::vector<char>(kBindSize + 1, '\0'));
    std::vector<int> lengths(std::size(wanted), 0);
    for (size_t w = 0; w < std::size(wanted); ++w) {
        int found = -1;
        for (guint c = 0; c < table->columns->len; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            // The match ignores letter case; if two columns matched, the later one would be bound.
            if (qstricmp(col->name, wanted[w]) == 0)
                found = int(c);
        }
        // libmdb numbers columns from 1, hence found + 1; one missing column makes the whole
        // catalog unreadable.
        if (found < 0 || mdb_bind_column(table, found + 1, buffers[w].data(), &lengths[w]) == -1)
            return false;
    }
    mdb_rewind_table(table);
    // The reported length is clamped to 0..kBindSize so a bad length never reads past the buffer.
    auto text = [&](size_t w) { return QByteArray(buffers[w].data(), std::clamp(lengths[w], 0, int(kBindSize))); };
    qint64 rows = 0;
    for (;;) {
        // Zeroed before each fetch so a column libmdb leaves untouched in this row reads as empty,
        // not as the previous row's value.
        std::fill(lengths.begin(), lengths.end(), 0);
        if (!mdb_fetch_row(table))
            break;
        // Row 100001 stops the read as damaged.
        if (++rows > kMaxCatalogRows)
            return false;
        // The type is masked to its low seven bits before it is compared with MDB_TABLE; a name
        // too long for object_name is skipped, not cut.
        const int type = text(2).toInt() & 0x7F;
        const QByteArray name = text(1);
        if (type != MDB_TABLE || name.isEmpty() || name.size() > MDB_MAX_OBJ_NAME)
            continue;
        auto entry = std::make_unique<MdbCatalogEntry>();
        *entry = MdbCatalogEntry{};
        entry->mdb = mdb;
        qstrncpy(entry->object_name, name.constData(), sizeof entry->object_name);
        entry->object_type = type;
        // The low 24 bits of Id are taken as the table's first page.
        entry->table_pg = text(0).toULong() & 0x00FFFFFF;
        entry->flags = int(text(3).toLong());
        // Names and entries are appended together so their indexes stay aligned.
        if (isUserTable(entry.get())) {
            tables.append(QString::fromUtf8(name));
            entries.push_back(std::move(entry));
        }
    }
    return true;
}

struct MdbReader::Table::Data {
    // Keeps the Handle, and with it the buffer and the libmdb handle, alive while this table
    // reads, even after the reader closes; ~Data frees the definition before this member is
    // released.
    std::shared_ptr<Handle> handle;
    MdbTableDef* table = nullptr;
    std::vector<int> types;
    std::vector<std::vector<char>> buffers;
    std::vector<int> lengths;

    ~Data()
    {
        if (table)
            mdb_free_tabledef(table);
    }
};

MdbReader::MdbReader() = default;

MdbReader::~MdbReader() = default;

MdbReader::Table::~Table() = default;

bool MdbReader::looksLikeAccess(const QByteArray& start)
{
    if (start.size() < kMagicOffset + int(sizeof kJetMagic))
        return false;
    if (start.left(kMagicOffset) != QByteArray("\x00\x01\x00\x00", 4))
        return false;
    const QByteArray magic = start.mid(kMagicOffset, sizeof kJetMagic);
    return magic == QByteArray(kJetMagic, sizeof kJetMagic) || magic == QByteArray(kAceMagic, sizeof kAceMagic);
}

bool MdbReader::open(const QString& path)
{
    // Any open file is dropped first, so a failed open leaves the reader closed with problem()
    // set.
    close();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        m_problem = Problem::Unreadable;
        return false;
    }
    if (info.size() > kMaxFileSize) {
        m_problem = Problem::TooLarge;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_problem = Problem::Unreadable;
        return false;
    }
    // Only 64 bytes are peeked, so a file that is not Access is refused without being read whole.
    if (!looksLikeAccess(file.peek(64))) {
        m_problem = Problem::NotAccess;
        return false;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_problem = Problem::Unreadable;
        return false;
    }
    return openData(std::move(data));
}

bool MdbReader::openData(QByteArray data)
{
    close();
    // Checked again because openData is also called directly with bytes that never went through
    // open.
    if (data.size() > kMaxFileSize) {
        m_problem = Problem::TooLarge;
        return false;
    }
    if (!looksLikeAccess(data)) {
        m_problem = Problem::NotAccess;
        return false;
    }
    // libmdb trusts the layout it reads; a file cut short, or one whose
    // version names no known page size, is refused before it gets there.
    const int pageSize = pageSizeOf(data);
    // Example: a Jet 4 file needs at least 3 * 4096 = 12288 bytes and a whole number of pages, so
    // 12289 bytes is Damaged.
    if (pageSize == 0 || data.size() < qsizetype(kMinPages) * pageSize || data.size() % pageSize != 0) {
        m_problem = Problem::Damaged;
        return false;
    }

    auto handle = std::make_shared<Handle>();
    handle->data = std::move(data);
    handle->mdb = mdb_open_buffer(handle->data.data(), size_t(handle->data.size()), MDB_NOFLAGS);
    if (!handle->mdb) {
        m_problem = Problem::Damaged;
        return false;
    }
    // This date format is the one typedValue parses, numeric booleans are what its MDB_BOOL case
    // expects, and the bind size caps each value at kBindSize bytes.
    mdb_set_date_fmt(handle->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(handle->mdb);
    mdb_set_bind_size(handle->mdb, kBindSize);
    // On failure handle goes out of scope, ~Handle closes libmdb and m_handle stays empty.
    if (!handle->readCatalog()) {
        m_problem = Problem::Damaged;
        return false;
    }
    m_handle = std::move(handle);
    m_problem = Problem::None;
    return true;
}

void MdbReader::close()
{
    // Tables still open keep their own reference to the handle, so they go on reading after close.
    m_handle.reset();
    m_problem = Problem::None;
}

bool MdbReader::isOpen() const
{
    return m_handle != nullptr;
}

QStringList MdbReader::tables() const
{
    return m_handle ? m_handle->tables : QStringList();
}

QString MdbReader::findTable(const QString& name) const
{
    // The first listed name that matches without letter case is returned in its own spelling,
    // which table() then looks up exactly.
    for (const QString& t : tables())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

std::unique_ptr<MdbReader::Table> MdbReader::table(const QString& name)
{
    const QString listed = findTable(name);
    if (listed.isEmpty())
        return nullptr;
    // The index into tables is the index into entries, as readCatalog appends both together.
    const qsizetype index = m_handle->tables.indexOf(listed);
    if (index < 0 || size_t(index) >= m_handle->entries.size())
        return nullptr;
    MdbCatalogEntry* entry = m_handle->entries[size_t(index)].get();

    std::unique_ptr<Table> out(new Table);
    out->d = std::make_unique<Table::Data>();
    out->d->handle = m_handle;
    out->d->table = mdb_read_table(entry);
    // Returning here destroys out, and ~Data frees whatever table definition was read.
    if (!out->d->table || !mdb_read_columns(out->d->table) || !out->d->table->columns)
        return nullptr;
    MdbTableDef* t = out->d->table;
    const guint count = t->columns->len;
    // A definition whose column list disagrees with its column count, or exceeds libmdb's column
    // limit, is refused.
    if (count != t->num_cols || count > MDB_MAX_COLS)
        return nullptr;
    out->d->types.resize(count);
    out->d->buffers.resize(count);
    out->d->lengths.assign(count, 0);
    for (guint i = 0; i < count; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        out->m_columns.append(QString::fromUtf8(col->name));
        out->d->types[i] = col->col_type;
        // One byte more than libmdb writes, for its closing zero.
        out->d->buffers[i].assign(kBindSize + 1, '\0');
        if (mdb_bind_column(t, int(i) + 1, out->d->buffers[i].data(), &out->d->lengths[i]) == -1)
            return nullptr;
    }
    // The header's row count, not a count of rows fetched.
    out->m_rows = t->num_rows;
    mdb_rewind_table(t);
    return out;
}

bool MdbReader::Table::next(QVariantList* values)
{
    if (!d || !d->table)
        return false;
    // Lengths are zeroed before the fetch so a null column gives length 0 and hence a null
    // QVariant.
    std::fill(d->lengths.begin(), d->lengths.end(), 0);
    if (!mdb_fetch_row(d->table))
        return false;
    values->clear();
    values->reserve(qsizetype(d->types.size()));
    for (size_t i = 0; i < d->types.size(); ++i) {
        // A memo longer than the buffer is cut at kBindSize.
        const int length = std::min(d->lengths[i], int(kBindSize));
        values->append(typedValue(d->types[i], d->buffers[i].data(), length));
    }
    return true;
}

} // namespace platform
