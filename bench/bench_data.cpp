/*
 * Builds and keeps the large benchmark work sets. chosenSizes starts from the defaults in Sizes
 * and lets the environment override them. ensureWorkSet names a file after all four sizes under
 * folder(). If that file exists, it re-applies the schema's indexes and the phone index; otherwise
 * it builds the set under a temporary name and renames it into place. Every step goes through
 * check, so any failed create, open, generate or index step prints to stderr and ends the process.
 * key() both creates and opens each set.
 */
#include "bench_data.h"

#include "db/database.h"
#include "db/phoneindex.h"
#include "db/schema.h"
#include "dbtool/generated.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace benchdata {

Sizes chosenSizes()
{
    Sizes sizes;
    // A variable that is unset, not a number, zero or negative leaves the default as it was; for
    // example KELN_BENCH_CUSTOMERS=abc keeps 100000.
    const auto fromEnvironment = [](const char* name, int& size) {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        if (ok && value > 0)
            size = value;
    };
    fromEnvironment("KELN_BENCH_CUSTOMERS", sizes.customers);
    fromEnvironment("KELN_BENCH_ORDERS", sizes.orders);
    return sizes;
}

QString key()
{
    return QStringLiteral("bench-key");
}

QString folder()
{
    const QString env = qEnvironmentVariable("KELN_BENCH_DIR");
    return env.isEmpty() ? QDir::temp().filePath(QStringLiteral("keln-bench")) : env;
}

QString lastDay()
{
    return QStringLiteral("2026-06-30");
}

namespace {

// Exits the whole process with status 1, so no benchmark ever runs on a half-built or unindexed
// set.
[[noreturn]] void fail(const char* what, const db::Status& s)
{
    std::fprintf(stderr, "bench data: %s: %s\n", what, qPrintable(s.message()));
    std::exit(1);
}

void check(const char* what, const db::Status& s)
{
    if (!s)
        fail(what, s);
}

void build(const QString& path, const Sizes& sizes)
{
    check("create", db::createDataSet(path, key(), db::DataFile::WorkSet));
    db::Database conn;
    check("open", conn.open(path, key()));
    sample::GeneratedSizes generated;
    generated.customers = sizes.customers;
    generated.orders = sizes.orders;
    generated.linesPerOrder = sizes.linesPerOrder;
    generated.days = sizes.days;
    generated.lastDay = QDate::fromString(lastDay(), Qt::ISODate);
    check("generate", sample::writeGeneratedOffice(conn, generated));
}

} // namespace

QString ensureWorkSet(const Sizes& sizes)
{
    const QString dir = folder();
    QDir().mkpath(dir);
    // Sizes of 100000 customers, 10000 orders, 3 lines and 365 days give
    // work-100000c-10000o-3l-365d.kld, so sets of different sizes never share a file.
    const QString path = QDir(dir).filePath(QStringLiteral("work-%1c-%2o-%3l-%4d.kld")
                                                .arg(sizes.customers)
                                                .arg(sizes.orders)
                                                .arg(sizes.linesPerOrder)
                                                .arg(sizes.days));
    if (QFileInfo::exists(path)) {
        // A set built before an index was added to the schema gets it now,
        // so that runs compare with a fresh set.
        db::Database conn;
        check("open", conn.open(path, key()));
        // These run on every call for an existing set, and any failure here exits.
        for (const QString& sql : db::indexSql(db::DataFile::WorkSet))
            check("index", conn.execScript(sql));
        check("phone index", db::ensurePhoneIndex(conn));
        return path;
    }
    // Only a finished build is renamed to the final name, so the exists check above never accepts
    // a set left half-built by an interrupted run; leftovers of such a run are removed first.
    const QString temp = path + QStringLiteral(".building");
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral(".new"));
    std::fprintf(stderr, "building benchmark work set %s ...\n", qPrintable(path));
    build(temp, sizes);
    if (!QFile::rename(temp, path)) {
        std::fprintf(stderr, "bench data: cannot move %s into place\n", qPrintable(temp));
        std::exit(1);
    }
    return path;
}

} // namespace benchdata
