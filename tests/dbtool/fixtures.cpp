/*
 * Helpers that seed the maintenance tool's tests with rows and files. The row adders and count
 * stop the whole run through qFatal on any SQL error instead of returning it, so a test never
 * carries on from a half-built fixture. readAll and writeAll move whole files as bytes. The two
 * damage helpers build broken copies from the bytes of a real file.
 */
#include "fixtures.h"

#include <QFile>
#include <QtTest>

namespace fixtures {

namespace {

// Each entry of params binds, in order, to the next ? placeholder in sql.
void run(db::Database& conn, const QString& sql, const QVariantList& params)
{
    auto r = conn.exec(sql, params);
    if (!r)
        qFatal("fixture statement failed: %s", qPrintable(r.error().message));
}

} // namespace

// Every order gets customer 'K1' and state 0; a null number gives a row that has no order number.
void addOrder(db::Database& conn, const QVariant& number, const QString& date)
{
    run(conn, QStringLiteral("INSERT INTO Sales (Sal_NO, KH_NO, Sal_DATE, Odstate) VALUES (?, 'K1', ?, 0)"),
        {number, date});
}

void addLine(db::Database& conn, const QVariant& product, const QString& date)
{
    run(conn, QStringLiteral("INSERT INTO SalesMX (productname, num, Sal_DATE, KH_NO) VALUES (?, 1, ?, 'K1')"),
        {product, date});
}

void addCall(db::Database& conn, const QString& date)
{
    run(conn, QStringLiteral("INSERT INTO LDKH (RQ, KH_ID, DH) VALUES (?, 1, '5550001')"), {date});
}

void addEnquiry(db::Database& conn, const QString& date)
{
    run(conn, QStringLiteral("INSERT INTO Tv_Cidlist (\"DateTime\", CallerID, Contant) VALUES (?, '5550001', 'x')"),
        {date});
}

qint64 count(db::Database& conn, const QString& sql, const QVariantList& params)
{
    auto r = conn.scalar(sql, params);
    if (!r)
        qFatal("fixture query failed: %s", qPrintable(r.error().message));
    return r->toLongLong();
}

// A file that cannot be opened gives an empty array, the same as an empty file gives.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void makeDatabase(const QString& path, const QString& key, const QString& script)
{
    db::Database conn;
    if (!conn.open(path, key, db::Database::OpenMode::CreateIfMissing))
        qFatal("cannot create %s", qPrintable(path));
    if (db::Status s = conn.execScript(script); !s)
        qFatal("fixture script failed: %s", qPrintable(s.message()));
}

// The inner block adds 300 orders so the file grows, then closes the connection before the file's
// bytes are read.
QByteArray damagedBackup(const QString& workSet, const QString& key)
{
    {
        db::Database conn;
        if (!conn.open(workSet, key))
            qFatal("cannot open %s", qPrintable(workSet));
        run(conn,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                           "INSERT INTO Sales (Sal_NO, KH_NO, Sal_DATE, Odstate) "
                           "SELECT 'B-' || i, 'K1', '2024-03-01 08:00:00', 2 FROM n"),
            {});
    }
    QByteArray bytes = readAll(workSet);
    bytes.chop(500);
    return bytes;
}

// The file must be at least three 4096-byte pages long. The 1000 bytes from offset 16 are
// overwritten, and the first 16 bytes are kept.
QByteArray damagedAtStart(const QString& file)
{
    QByteArray bytes = readAll(file);
    if (bytes.size() < 3 * 4096)
        qFatal("%s is too small to damage", qPrintable(file));
    bytes.replace(16, 1000, QByteArray(1000, '\x5a'));
    return bytes;
}

} // namespace fixtures
