// The database import without its window: reading Access files and data
// sets of this system, refusing what is neither, the mapped customer
// import and the copy of every table, each run landing whole or not at all.
#include "db/database.h"
#include "db/schema.h"
#include "platform/mdbreader.h"
#include "setup/dbimport.h"
#include "setup/importsource.h"
#include "testenv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

namespace {

using setup::ImportSource;

// Builds the path of a checked-in Access fixture from KELN_SOURCE_DIR, which the test run must
// set; if it is unset, the path starts at "/tests/fixtures/access/".
QString accessFixture(const QString& name)
{
    return qEnvironmentVariable("KELN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/access/") + name;
}

// A fixture that cannot be read stops the whole test binary through qFatal, not just the current
// test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// A short write counts as a failure just like a failed open, so a test never runs against a
// cut-off file it did not ask for.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Runs a one-value query and returns it as a number. A NULL result, such as max() over no rows,
// becomes 0 through toLongLong. A failing query stops the binary.
qint64 count(db::Database& d, const QString& sql, const QVariantList& params = {})
{
    db::Result<QVariant> r = d.scalar(sql, params);
    if (!r)
        qFatal("%s: %s", qPrintable(sql), qPrintable(r.error().message));
    return r->toLongLong();
}

// Turns each result row into one string of cells joined by '|', writing NULL as "<null>" so it
// stays distinct from empty text: a row (NULL, '') becomes "<null>|".
QStringList texts(db::Database& d, const QString& sql)
{
    QStringList out;
    db::Result<QList<db::Row>> rows = d.query(sql);
    if (!rows)
        qFatal("%s: %s", qPrintable(sql), qPrintable(rows.error().message));
    for (const db::Row& row : *rows) {
        QStringList cells;
        for (int i = 0; i < row.size(); ++i)
            cells.append(row.value(i).isNull() ? QStringLiteral("<null>") : db::textOf(row.value(i)));
        out.append(cells.join(QLatin1Char('|')));
    }
    return out;
}

// Runs a statement and drops the affected-row count; only an error matters, and it stops the
// binary.
void exec(db::Database& d, const QString& sql, const QVariantList& params = {})
{
    db::Result<int> r = d.exec(sql, params);
    if (!r)
        qFatal("%s: %s", qPrintable(sql), qPrintable(r.error().message));
}

// Boxes are numbered from 1, as on the import form, so box n fills columns[n - 1]: the pair {4,
// "E"} sets columns[3] to "E". copyTables decides whether the other tables are copied along with
// the customers.
setup::ImportMapping mapping(const QString& table, std::initializer_list<std::pair<int, QString>> boxes,
                             bool copyTables = false)
{
    setup::ImportMapping m;
    m.table = table;
    for (const auto& [box, column] : boxes)
        m.columns[box - 1] = column;
    m.copyTables = copyTables;
    return m;
}

// A plain (unkeyed) data file with one table of outside customers, the
// way another program keeps its list.
QString plainSource(const QString& folder, const QString& createSql, const QList<QVariantList>& rows,
                    const QString& insertSql)
{
    // An earlier file under the same name is removed first, so every call starts from an empty
    // unkeyed file. With no rows, insertSql is never run, which is why an empty table can pass an
    // empty statement.
    const QString path = folder + QStringLiteral("/outside.mdb");
    QFile::remove(path);
    db::Database d;
    if (!d.open(path, QString(), db::Database::OpenMode::CreateIfMissing))
        qFatal("cannot create the source");
    exec(d, createSql);
    for (const QVariantList& r : rows)
        exec(d, insertSql, r);
    return path;
}

} // namespace

// Each test slot gets its own program folder with a fresh work set. init builds it and cleanup
// destroys it, so no test sees another's rows or files.
class DbImportTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and before every data row of a data-driven
    // one.
    void init() { m_home = std::make_unique<testenv::ProgramFolder>(); }
    void cleanup() { m_home.reset(); }

    void accessFileReadAsStored();
    void passwordedAccessFileReadWithoutPassword();
    void emptyAccessFileListsNoTable();
    void damagedAndForeignFilesRefused_data();
    void damagedAndForeignFilesRefused();
    void keptFuzzInputsNeverCrash();
    void dataSetOfThisSystemOpened();
    void dataSetWithAnotherPasswordRefused();
    void kindToldByContentNotName();

    void mappedImportFromAccessFile();
    void madeUpNumbersAndJoinedPhone();
    void accountColumnsOnlyFromThisSystemsTable();
    void tableNamesOnlyAsListed();
    void emptyTableAddsNothing();
    void countsBeyondSixteenBits();
    void workSetItselfRefused();

    void copyOfEveryTableKeepsExistingRows();
    void copyUntickedTouchesOnlyCustomers();
    void failedRunChangesNothing();

private:
    // A data set of this system, keyed with the test password, holding two
    // customers and a row in each copied table.
    QString sourceDataSet();

    // Owns the program folder of the running test; reset in cleanup so its files go away before
    // the next test.
    std::unique_ptr<testenv::ProgramFolder> m_home;
};

// Reads the typed fixture with the low-level reader alone: table listing, name lookup, column
// names, and one typed value per column for both stored rows.
void DbImportTest::accessFileReadAsStored()
{
    platform::MdbReader reader;
    QVERIFY(reader.open(accessFixture("jet4-types.mdb")));
    QCOMPARE(reader.tables(), QStringList({"Table1", "Table2", "Table3", "Table4"}));
    // The lookup ignores case and hands back the stored spelling. The system catalog is not found,
    // just as it is left out of tables().
    QCOMPARE(reader.findTable("table1"), QStringLiteral("Table1"));
    QVERIFY(reader.findTable("MSysObjects").isEmpty());

    std::unique_ptr<platform::MdbReader::Table> t = reader.table("Table1");
    QVERIFY(t);
    QCOMPARE(t->columns(), QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    QCOMPARE(t->rowCount(), 2);
    QVariantList first;
    // next fills the list with the row's values in column order and returns true while a row was
    // read.
    QVERIFY(t->next(&first));
    QCOMPARE(first.value(0).toString(), QStringLiteral("abcdefg"));
    QCOMPARE(first.value(1).toString(), QStringLiteral("hijklmnop"));
    QCOMPARE(first.value(2).toLongLong(), 2);
    QCOMPARE(first.value(3).toLongLong(), 222);
    QCOMPARE(first.value(4).toLongLong(), 333333333);
    QCOMPARE(first.value(5).toDouble(), 444.555);
    QCOMPARE(first.value(6).toDateTime(), QDateTime(QDate(1974, 9, 21), QTime(0, 0)));
    QCOMPARE(first.value(7).toDouble(), 3.5);
    QCOMPARE(first.value(8), QVariant(true));
    QVariantList second;
    QVERIFY(t->next(&second));
    QCOMPARE(second.value(0).toString(), QStringLiteral("a"));
    QCOMPARE(second.value(6).toDateTime(), QDateTime(QDate(1981, 12, 12), QTime(0, 0)));
    QCOMPARE(second.value(8), QVariant(false));
    QVariantList none;
    // After the two rows counted by rowCount, next returns false.
    QVERIFY(!t->next(&none));
}

void DbImportTest::passwordedAccessFileReadWithoutPassword()
{
    // The file's own Jet password is not ours to know, and ours is never
    // handed to it.
    ImportSource source;
    QVERIFY(source.open(accessFixture("jet4-password.mdb"), QString::fromUtf8(testenv::kTestPassword)));
    QCOMPARE(source.kind(), ImportSource::Kind::Access);
    QCOMPARE(source.tables(), QStringList{"Table1"});
    // "TABLE1" resolves to the stored "Table1", so the name typed on the form need not match its
    // case.
    std::unique_ptr<ImportSource::Rows> rows = source.rows("TABLE1");
    QVERIFY(rows);
    QStringList read;
    db::Row row;
    while (rows->next(&row))
        read.append(row.text(u"ID") + ":" + row.text(u"Data"));
    QCOMPARE(read, QStringList({"1:One", "2:Two", "3:Three"}));
}

void DbImportTest::emptyAccessFileListsNoTable()
{
    ImportSource source;
    // An Access file with no user tables still opens: that is not a problem, just an empty
    // listing.
    QVERIFY(source.open(accessFixture("jet4-empty.mdb"), QString()));
    QVERIFY(source.tables().isEmpty());
    // Even on an open file, asking for the hidden catalog by name yields no row reader.
    QVERIFY(!source.rows("MSysObjects"));
}

void DbImportTest::damagedAndForeignFilesRefused_data()
{
    // The expected problem is kept as an int, so the data column needs no metatype for the enum;
    // the test casts it back to compare.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("problem");
    const QByteArray jet = readFile(accessFixture("jet4-types.mdb"));
    // 64 KiB of random bytes from the fixed seed 26, so every run writes the same file.
    QByteArray random(64 * 1024, '\0');
    QRandomGenerator gen(26);
    for (char& c : random)
        c = char(gen.bounded(256));
    QByteArray badVersion = jet;
    // The row named "unknown version" changes only this one byte and expects Damaged, not
    // NotADatabase.
    badVersion[0x14] = char(0x7f);
    // The split the rows check: bytes that do not start like a Jet file, including just its first
    // 100 bytes, are NotADatabase; a file that starts like one but breaks later, such as
    // jet.left(2 * 4096), is Damaged.
    QByteArray jetHeaderThenNoise = jet.left(4096) + random;
    const int notDb = int(ImportSource::Problem::NotADatabase);
    const int damaged = int(ImportSource::Problem::Damaged);

    QTest::newRow("empty file") << QByteArray() << notDb;
    QTest::newRow("random bytes") << random << notDb;
    QTest::newRow("text") << QByteArray("KH_NO,KH_KH\n1,张三\n").repeated(100) << notDb;
    QTest::newRow("workbook") << readFile(qEnvironmentVariable("KELN_SOURCE_DIR") + "/tests/fixtures/xls/customers.xls")
                              << notDb;
    QTest::newRow("header only") << jet.left(100) << notDb;
    QTest::newRow("cut inside a page") << jet.left(3 * 4096 + 1000) << damaged;
    QTest::newRow("cut before the catalog") << jet.left(2 * 4096) << damaged;
    QTest::newRow("unknown version") << badVersion << damaged;
    QTest::newRow("header then noise") << jetHeaderThenNoise << damaged;
}

void DbImportTest::damagedAndForeignFilesRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, problem);
    const QString path = m_home->file("source.mdb");
    // Each data row overwrites the same source.mdb in the fresh program folder.
    writeFile(path, bytes);
    ImportSource source;
    QVERIFY(!source.open(path, QString::fromUtf8(testenv::kTestPassword)));
    QCOMPARE(int(source.problem()), problem);
    QVERIFY(!ImportSource::problemText(source.problem()).isEmpty());
    QVERIFY(source.tables().isEmpty());

    // The run refuses it too, and the work set stays as it was.
    std::unique_ptr<db::Database> target = m_home->open();
    const qint64 before = count(*target, "SELECT count(*) FROM company");
    // The import is handed the refused source anyway; it must fail with the same problem text and
    // leave company as it was.
    const setup::ImportOutcome out = setup::importDatabase(*target, source, mapping("Table1", {{1, "A"}}));
    QVERIFY(!out.ok);
    QCOMPARE(out.error, ImportSource::problemText(source.problem()));
    QCOMPARE(count(*target, "SELECT count(*) FROM company"), before);
}

void DbImportTest::keptFuzzInputsNeverCrash()
{
    // Inputs that once broke the reader: each is refused or read to its end.
    const QDir dir(qEnvironmentVariable("KELN_SOURCE_DIR") + "/tests/fixtures/access/fuzz");
    const QStringList files = dir.entryList({"*.mdb"}, QDir::Files);
    // Guards against an empty or missing folder letting the loop pass without reading anything.
    QVERIFY(!files.isEmpty());
    for (const QString& name : files) {
        platform::MdbReader reader;
        // A refused input is fine here; only inputs that do open must then be read to the end.
        if (!reader.openData(readFile(dir.filePath(name))))
            continue;
        for (const QString& table : reader.tables()) {
            std::unique_ptr<platform::MdbReader::Table> t = reader.table(table);
            QVariantList values;
            // table() may return null for a listed table, so the loop checks t before each next.
            while (t && t->next(&values)) {
                // Every row read must carry one value per column; the failure message names the
                // input file.
                QVERIFY2(values.size() == t->columns().size(), qPrintable(name));
            }
        }
    }
}

QString DbImportTest::sourceDataSet()
{
    // Written under other/, away from the work set. It is keyed with the test password, so opening
    // it with any other key fails.
    const QString path = m_home->file("other/keln.kld");
    QDir().mkpath(m_home->file("other"));
    const QString key = QString::fromUtf8(testenv::kTestPassword);
    if (!db::createDataSet(path, key, db::DataFile::WorkSet))
        qFatal("cannot write the source data set");
    db::Database d;
    if (!d.open(path, key))
        qFatal("cannot open the source data set");
    // Customer 7 carries balances, a deposit and a contact; customer 9 has no balances. Tests use
    // them to see which account columns travel.
    exec(d, "INSERT INTO company (KH_ID, KH_NO, KH_KH, KH_DZ, KH_DH, KH_QT, KH_YJ, KH_KKR) "
            "VALUES (7, 'S07', '王五', '东街1号', '13800000007', 2, 100, '老张')");
    exec(d, "INSERT INTO company (KH_ID, KH_NO, KH_KH, KH_DZ, KH_DH, KH_QT) "
            "VALUES (9, 'S09', '赵六', '西街2号', '13800000009', 0)");
    exec(d, "INSERT INTO Sales (Sal_NO, KH_NO, totlemoney, indexflag, Odstate) VALUES ('D1', 'S07', 90, 'IX1', 2)");
    exec(d, "INSERT INTO SalesMX (productname, num, unitprice, indexflag, KH_NO, SMX_BZ) "
            "VALUES ('15kg液化气', 1, 90, 'IX1', 'S07', '备')");
    exec(d, "INSERT INTO product (product, kcl, KPS) VALUES ('50kg液化气', 5, 3)");
    exec(d, "INSERT INTO YWY (XM, YW, SS) VALUES ('小李', -1, -1)");
    exec(d, "INSERT INTO PQ (PQ) VALUES ('城北')");
    exec(d, "INSERT INTO charge (companyid, chr_JE, Chr_times) VALUES (9, 200, 4)");
    exec(d, "INSERT INTO charge (companyid, chr_JE, Chr_times) VALUES (7, 100, 2)");
    // companyid 404 matches no customer in this data set, so the copy run refuses this top-up and
    // counts it in refused.
    exec(d, "INSERT INTO charge (companyid, chr_JE, Chr_times) VALUES (404, 50, 1)");
    exec(d, "INSERT INTO KH_DZ (KH_NO, KH_DZ) VALUES ('S07', '南街3号')");
    exec(d, "INSERT INTO sys_user (user_name, User_pwd, permission, b_cust) VALUES ('张三', 'pw', 0, 1)");
    // "SYSTEM" differs only in case from the target's own "system" operator, and the copy test
    // expects it skipped.
    exec(d, "INSERT INTO sys_user (user_name, User_pwd, permission) VALUES ('SYSTEM', 'other', 1)");
    // The counters and station settings are given values unlike the target's, so the copy test can
    // show these two tables are left alone.
    exec(d, "UPDATE JSQ SET LSH = 777, PrintOpt = '不打印'");
    exec(d, "UPDATE DriveInfo SET kh_name = '别家公司'");
    return path;
}

void DbImportTest::dataSetOfThisSystemOpened()
{
    const QString path = sourceDataSet();
    ImportSource source;
    // The same password the data set was keyed with opens it and marks it as a data set, not an
    // Access file.
    QVERIFY(source.open(path, QString::fromUtf8(testenv::kTestPassword)));
    QCOMPARE(source.kind(), ImportSource::Kind::DataSet);
    QVERIFY(source.tables().contains("company"));
    QVERIFY(source.tables().contains("KH_DZ"));
    for (const QString& t : source.tables())
        QVERIFY2(!t.startsWith("sqlite_"), qPrintable(t));
    // Column lookup also ignores the table name's case; KH_ID is the first column of company.
    QCOMPARE(source.columns("COMPANY").value(0), QStringLiteral("KH_ID"));
}

void DbImportTest::dataSetWithAnotherPasswordRefused()
{
    const QString path = sourceDataSet();
    ImportSource source;
    // A wrong key is reported as NotADatabase, not Damaged, because the keyed bytes cannot be told
    // apart from foreign ones.
    QVERIFY(!source.open(path, QStringLiteral("not the password")));
    QCOMPARE(source.problem(), ImportSource::Problem::NotADatabase);
    // Without any password a keyed file is nothing we can read.
    QVERIFY(!source.open(path, QString()));
    QCOMPARE(source.problem(), ImportSource::Problem::NotADatabase);
}

void DbImportTest::kindToldByContentNotName()
{
    // A data set under an Access file's ending, an Access file under a data
    // set's: each is read as what it holds.
    const QString dataSet = m_home->file("other/copy.mdb");
    // Also checks that the copy succeeded, since a missing file would fail later for an unrelated
    // reason.
    QVERIFY(QFile::copy(sourceDataSet(), dataSet));
    const QString access = m_home->file("other/old.kld");
    QVERIFY(QFile::copy(accessFixture("jet4-types.mdb"), access));
    ImportSource source;
    QVERIFY(source.open(dataSet, QString::fromUtf8(testenv::kTestPassword)));
    QCOMPARE(source.kind(), ImportSource::Kind::DataSet);
    // Reopening the same ImportSource replaces the data set with the Access file, and the kind
    // follows the new file.
    QVERIFY(source.open(access, QString::fromUtf8(testenv::kTestPassword)));
    QCOMPARE(source.kind(), ImportSource::Kind::Access);
    QCOMPARE(source.tables(), QStringList({"Table1", "Table2", "Table3", "Table4"}));
}

void DbImportTest::mappedImportFromAccessFile()
{
    ImportSource source;
    QVERIFY(source.open(accessFixture("jet4-types.mdb"), QString()));
    std::unique_ptr<db::Database> target = m_home->open();
    // Only rows with a key above this one are read back, so the work set's own customer stays out
    // of the comparison.
    const qint64 lastKey = count(*target, "SELECT max(KH_ID) FROM company");
    // Name from A, address from B, number from E, phone from D and E.
    const setup::ImportOutcome out = setup::importDatabase(
        *target, source, mapping("table1", {{1, "A"}, {2, "b"}, {4, "E"}, {5, "D"}, {7, "E"}, {10, "NoSuchColumn"}}, true));
    QVERIFY2(out.ok, qPrintable(out.error));
    QCOMPARE(out.stored, 2);
    QCOMPARE(out.refused, 0);
    // Phone boxes 5 and 7 are joined in box order, D then E: 222 and 333333333 give
    // "222333333333", and 0 with 0 gives "00". Unmapped KH_BZ stays NULL and KH_QT is 0.
    QCOMPARE(texts(*target, QStringLiteral("SELECT KH_KH, KH_DZ, KH_NO, KH_DH, KH_BZ, KH_QT FROM company "
                                           "WHERE KH_ID > %1 ORDER BY KH_ID").arg(lastKey)),
             QStringList({"abcdefg|hijklmnop|333333333|222333333333|<null>|0", "a|b|0|00|<null>|0"}));
    // An Access file of another program has none of the other tables.
    QCOMPARE(count(*target, "SELECT count(*) FROM Sales"), 0);
}

void DbImportTest::madeUpNumbersAndJoinedPhone()
{
    const QString path = plainSource(
        m_home->path(), "CREATE TABLE 客户 (编号 TEXT, 名称 TEXT, 电话 TEXT, 传真 TEXT, 手机 TEXT)",
        {{"A01", "甲", "123", "456", QVariant()}, {"", "乙", QVariant(), QVariant(), "139"},
         {QVariant(), "丙", "1", QVariant(), QVariant()}, {"   ", "丁", QVariant(), "2", QVariant()},
         {" B5 ", "戊", QVariant(), QVariant(), QVariant()}},
        "INSERT INTO 客户 VALUES (?, ?, ?, ?, ?)");
    ImportSource source;
    QVERIFY(source.open(path, QString::fromUtf8(testenv::kTestPassword)));
    std::unique_ptr<db::Database> target = m_home->open();

    // Boxes 5, 6 and 7 are all phone parts, joined in that order when present.
    setup::ImportOutcome out = setup::importDatabase(
        *target, source, mapping("客户", {{1, "名称"}, {4, "编号"}, {5, "电话"}, {6, "传真"}, {7, "手机"}}));
    QVERIFY2(out.ok, qPrintable(out.error));
    QCOMPARE(out.stored, 5);
    // A number that is NULL, empty or only blanks is replaced by "L" plus the row's position: rows
    // 2, 3 and 4 get L2, L3 and L4. " B5 " has text and is kept with its blanks. Row 1 joins "123"
    // and "456" into "123456".
    QCOMPARE(texts(*target, "SELECT KH_KH, KH_NO, KH_DH FROM company WHERE KH_ID > 1 ORDER BY KH_ID"),
             QStringList({"甲|A01|123456", "乙|L2|139", "丙|L3|1", "丁|L4|2", "戊| B5 |"}));

    // Without a number box the customers get none; with only the mobile box
    // and no mobile value the phone is an empty text.
    exec(*target, "DELETE FROM company WHERE KH_ID > 1");
    // With no box 4, KH_NO stays NULL. With only box 7, rows without a mobile value store an empty
    // phone, not NULL.
    out = setup::importDatabase(*target, source, mapping("客户", {{1, "名称"}, {7, "手机"}}));
    QVERIFY(out.ok);
    QCOMPARE(texts(*target, "SELECT KH_NO, KH_DH FROM company WHERE KH_ID > 1 ORDER BY KH_ID"),
             QStringList({"<null>|", "<null>|139", "<null>|", "<null>|", "<null>|"}));

    // The same file again adds every customer again, made-up numbers too.
    out = setup::importDatabase(*target, source, mapping("客户", {{1, "名称"}, {4, "编号"}}));
    out = setup::importDatabase(*target, source, mapping("客户", {{1, "名称"}, {4, "编号"}}));
    // Made-up numbers restart from row positions on each run and nothing checks for duplicates, so
    // L2 appears twice.
    QCOMPARE(count(*target, "SELECT count(*) FROM company WHERE KH_NO = 'L2'"), 2);
}

void DbImportTest::accountColumnsOnlyFromThisSystemsTable()
{
    // The balances come along only from a table with a column spelled
    // exactly KH_QT.
    const QString lower = plainSource(m_home->path(), "CREATE TABLE company (KH_KH TEXT, kh_qt INTEGER, KH_YJ REAL)",
                                      {{"甲", 3, 50.0}}, "INSERT INTO company VALUES (?, ?, ?)");
    ImportSource source;
    QVERIFY(source.open(lower, QString()));
    std::unique_ptr<db::Database> target = m_home->open();
    QVERIFY(setup::importDatabase(*target, source, mapping("company", {{1, "KH_KH"}})).ok);
    QCOMPARE(texts(*target, "SELECT KH_KH, KH_QT, KH_YJ FROM company WHERE KH_ID > 1"), QStringList({"甲|0|0"}));

    // Closed before the same object opens the data set.
    source.close();
    const QString ours = sourceDataSet();
    QVERIFY(source.open(ours, QString::fromUtf8(testenv::kTestPassword)));
    exec(*target, "DELETE FROM company WHERE KH_ID > 1");
    QVERIFY(setup::importDatabase(*target, source, mapping("company", {{1, "KH_KH"}})).ok);
    // All three customers of the data set come, including the one it was created with. KH_NO stays
    // NULL because box 4 is unmapped, even though the source has S07 and S09. KH_QT, KH_YJ and
    // KH_KKR come only for customer 7, which has them.
    QCOMPARE(texts(*target, "SELECT KH_KH, KH_QT, KH_YJ, KH_KKR, KH_NO FROM company WHERE KH_ID > 1 ORDER BY KH_ID"),
             QStringList({"陌生客户|0|0|<null>|<null>", "王五|2|100|老张|<null>", "赵六|0|0|<null>|<null>"}));
}

void DbImportTest::tableNamesOnlyAsListed()
{
    ImportSource source;
    QVERIFY(source.open(accessFixture("jet4-types.mdb"), QString()));
    std::unique_ptr<db::Database> target = m_home->open();
    const qint64 before = count(*target, "SELECT count(*) FROM company");
    // Text that would change the statement if pasted into SQL, the hidden catalog, an unknown name
    // and blanks: none is a listed table, so each must be refused.
    for (const QString& typed : {QStringLiteral("Table1; DROP TABLE company"), QStringLiteral("MSysObjects"),
                                 QStringLiteral("Table9"), QStringLiteral("  ")}) {
        const setup::ImportOutcome out = setup::importDatabase(*target, source, mapping(typed, {{1, "A"}}));
        QVERIFY2(!out.ok, qPrintable(typed));
        QVERIFY(!out.error.isEmpty());
        // No partial rows either: each refusal stores nothing, and company keeps its count.
        QCOMPARE(out.stored, 0);
    }
    QCOMPARE(count(*target, "SELECT count(*) FROM company"), before);
}

void DbImportTest::emptyTableAddsNothing()
{
    // No rows are passed, so the empty insert statement is never executed.
    const QString path = plainSource(m_home->path(), "CREATE TABLE leer (name TEXT)", {}, QString());
    ImportSource source;
    QVERIFY(source.open(path, QString()));
    std::unique_ptr<db::Database> target = m_home->open();
    const setup::ImportOutcome out = setup::importDatabase(*target, source, mapping("leer", {{1, "name"}}));
    QVERIFY(out.ok);
    QCOMPARE(out.stored, 0);
    // The work set keeps only the customer it started with.
    QCOMPARE(count(*target, "SELECT count(*) FROM company"), 1);
    // Even with nothing stored, the done text starts with the success message.
    QVERIFY(setup::importDoneText(out).startsWith(QStringLiteral("数据已成功导入!")));
}

void DbImportTest::countsBeyondSixteenBits()
{
    const QString path = m_home->file("many.mdb");
    {
        // Scoped so the writer is closed before ImportSource opens the same file.
        db::Database d;
        QVERIFY(d.open(path, QString(), db::Database::OpenMode::CreateIfMissing));
        exec(d, "CREATE TABLE many (name TEXT, no TEXT)");
        // A recursive query makes rows c1 to c40000 with NULL numbers; 40000 is past 32767, the
        // largest signed 16-bit count.
        exec(d, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                "INSERT INTO many SELECT 'c' || i, NULL FROM n");
    }
    ImportSource source;
    QVERIFY(source.open(path, QString()));
    std::unique_ptr<db::Database> target = m_home->open();
    qint64 lastValue = 0;
    qint64 lastMaximum = 0;
    const setup::ImportOutcome out =
        setup::importDatabase(*target, source, mapping("many", {{1, "name"}, {4, "no"}}),
                              [&](const QString&, qint64 value, qint64 maximum) {
                                  lastValue = value;
                                  lastMaximum = maximum;
                              });
    QVERIFY(out.ok);
    QCOMPARE(out.stored, 40000);
    QCOMPARE(lastValue, 40000);
    QCOMPARE(lastMaximum, 40000);
    // The NULL number of the last row becomes L40000, the row's position, which shows the position
    // is not cut to 16 bits either.
    QCOMPARE(texts(*target, "SELECT KH_KH, KH_NO FROM company ORDER BY KH_ID DESC LIMIT 1"),
             QStringList({"c40000|L40000"}));
}

void DbImportTest::workSetItselfRefused()
{
    // The work set read while it is being written would lock itself out.
    ImportSource source;
    // Opening the work set as a source succeeds; the refusal must come from the import run itself.
    QVERIFY(source.open(m_home->workSet(), QString::fromUtf8(testenv::kTestPassword)));
    std::unique_ptr<db::Database> target = m_home->open();
    const setup::ImportOutcome out = setup::importDatabase(*target, source, mapping("company", {{1, "KH_KH"}}, true));
    QVERIFY(!out.ok);
    QCOMPARE(out.error, QStringLiteral("不能从当前使用的数据库导入它自己。"));
    // The refused run leaves the work set's single customer alone.
    QCOMPARE(count(*target, "SELECT count(*) FROM company"), 1);
}

void DbImportTest::copyOfEveryTableKeepsExistingRows()
{
    const QString path = sourceDataSet();
    std::unique_ptr<db::Database> target = m_home->open();
    // Local rows added before the run; the local customer takes the next key, which the top-up of
    // 10 refers to.
    exec(*target, "INSERT INTO company (KH_NO, KH_KH) VALUES ('T01', '本地客户')");
    exec(*target, "INSERT INTO Sales (Sal_NO, KH_NO, indexflag) VALUES ('L1', 'T01', 'LOCAL')");
    exec(*target, "INSERT INTO charge (companyid, chr_JE) VALUES (2, 10)");
    exec(*target, "UPDATE JSQ SET LSH = 5");
    // Snapshots taken before the run, compared after it.
    const QStringList jsqBefore = texts(*target, "SELECT * FROM JSQ");
    const QStringList driveBefore = texts(*target, "SELECT * FROM DriveInfo");

    ImportSource source;
    QVERIFY(source.open(path, QString::fromUtf8(testenv::kTestPassword)));
    QList<QString> statuses;
    const setup::ImportOutcome out = setup::importDatabase(
        *target, source, mapping("company", {{1, "KH_KH"}, {4, "KH_NO"}}, true),
        [&](const QString& status, qint64 value, qint64 maximum) {
            // Each progress call stays within its maximum, phase by phase.
            QVERIFY(value <= maximum);
            // Repeated calls within a phase collapse to one entry, leaving the order of the
            // phases.
            if (statuses.isEmpty() || statuses.last() != status)
                statuses.append(status);
        });
    QVERIFY2(out.ok, qPrintable(out.error));
    QCOMPARE(statuses, QList<QString>({"正在导入客户资料", "正在导入订单", "正在导入订单明细"}));
    // The data set's three customers: the one it was created with, S07 and S09.
    QCOMPARE(out.customersStored, 3);
    // The top-up of the unknown customer 404 and the operators "system" and
    // "SYSTEM" (a name here already) are not taken.
    QCOMPARE(out.refused, 3);
    QCOMPARE(out.skippedOperators, 2);
    QVERIFY(setup::importDoneText(out).contains(QStringLiteral("2 个操作员")));

    // Copied orders are appended after the local one rather than replacing it.
    QCOMPARE(texts(*target, "SELECT Sal_NO, KH_NO, indexflag FROM Sales ORDER BY Sal_ID"),
             QStringList({"L1|T01|LOCAL", "D1|S07|IX1"}));
    QCOMPARE(texts(*target, "SELECT productname, indexflag, SMX_BZ FROM SalesMX"), QStringList({"15kg液化气|IX1|备"}));
    QCOMPARE(texts(*target, "SELECT product, kcl, KPS FROM product WHERE product = '50kg液化气'"),
             QStringList({"50kg液化气|5|3"}));
    QCOMPARE(count(*target, "SELECT count(*) FROM YWY WHERE XM = '小李'"), 1);
    QCOMPARE(count(*target, "SELECT count(*) FROM PQ WHERE PQ = '城北'"), 1);
    QCOMPARE(texts(*target, "SELECT KH_NO, KH_DZ FROM KH_DZ"), QStringList({"S07|南街3号"}));

    // Top-ups follow their customers to the keys they got here.
    QCOMPARE(texts(*target, "SELECT c.KH_NO, h.chr_JE FROM charge h LEFT JOIN company c ON c.KH_ID = h.companyid "
                            "ORDER BY h.ID"),
             QStringList({"T01|10", "S09|200", "S07|100"}));

    // Operators: the new one comes, the name already here does not.
    QCOMPARE(texts(*target, "SELECT user_name FROM sys_user ORDER BY rowid"), QStringList({"system", "张三"}));
    QCOMPARE(texts(*target, "SELECT User_pwd, permission, b_cust FROM sys_user WHERE user_name = '张三'"),
             QStringList({"pw|0|1"}));
    // The counters and the station settings stay the target's own.
    QCOMPARE(texts(*target, "SELECT * FROM JSQ"), jsqBefore);
    QCOMPARE(texts(*target, "SELECT * FROM DriveInfo"), driveBefore);
}

void DbImportTest::copyUntickedTouchesOnlyCustomers()
{
    const QString path = sourceDataSet();
    ImportSource source;
    QVERIFY(source.open(path, QString::fromUtf8(testenv::kTestPassword)));
    std::unique_ptr<db::Database> target = m_home->open();
    const setup::ImportOutcome out =
        setup::importDatabase(*target, source, mapping("company", {{1, "KH_KH"}}, false));
    QVERIFY(out.ok);
    QCOMPARE(out.stored, 3);
    for (const char* table : {"Sales", "SalesMX", "charge", "KH_DZ", "PQ"})
        QCOMPARE(count(*target, QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0);
    // The target's own operator is the only one, so no operator was copied.
    QCOMPARE(count(*target, "SELECT count(*) FROM sys_user"), 1);
}

void DbImportTest::failedRunChangesNothing()
{
    const QString path = sourceDataSet();
    ImportSource source;
    QVERIFY(source.open(path, QString::fromUtf8(testenv::kTestPassword)));
    std::unique_ptr<db::Database> target = m_home->open();
    const QStringList before = texts(*target, "SELECT KH_ID, KH_KH FROM company");

    // Another station reads the work set the whole time: the run cannot
    // write it in the end, and takes back everything it added.
    db::Database::setOpenBusyTimeout(200);
    target->setBusyTimeout(200);
    std::unique_ptr<db::Database> reader = m_home->open();
    // BEGIN DEFERRED takes no lock by itself; the SELECT below takes the read lock that the run's
    // final write cannot get past.
    QVERIFY(reader->execScript("BEGIN DEFERRED"));
    QCOMPARE(count(*reader, "SELECT count(*) FROM company"), 1);
    const setup::ImportOutcome out = setup::importDatabase(*target, source, mapping("company", {{1, "KH_KH"}}, true));
    QVERIFY(reader->execScript("ROLLBACK"));
    // Reset before the checks, because a failing QVERIFY returns at once and would leave the short
    // open timeout set for later tests.
    db::Database::setOpenBusyTimeout(0);
    QVERIFY(!out.ok);
    // The failure must be the busy lock, not some other error.
    QVERIFY(db::isBusy(out.status.error()));
    QCOMPARE(out.stored, 0);
    // The run's transaction was rolled back, not left open: no stored rows, no open transaction,
    // company unchanged and Sales still empty.
    QVERIFY(!target->inTransaction());
    QCOMPARE(texts(*target, "SELECT KH_ID, KH_KH FROM company"), before);
    QCOMPARE(count(*target, "SELECT count(*) FROM Sales"), 0);
}

// Runs the tests without a GUI application object. The moc include below is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(DbImportTest)
#include "test_dbimport.moc"
