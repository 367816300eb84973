/*
 * Test helpers: whole-file byte reads and writes, query rows flattened to text, and ProgramFolder.
 * For its lifetime, ProgramFolder points KELN_HOME and KELN_DB_PASSWORD at a temporary directory,
 * writes fresh data sets there, and puts the variables back on destruction. File paths come from
 * the app:: helpers, so they match where the program itself looks.
 */
#include "testenv.h"

#include "app/module1.h"
#include "db/connstr.h"
#include "db/schema.h"

#include <QDir>
#include <QtTest>

namespace testenv {

QByteArray readBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    // A short write counts as a failure, as does a file that cannot be opened.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList rowTexts(db::Database& conn, const QString& sql, const QVariantList& params)
{
    QStringList out;
    auto rows = conn.query(sql, params);
    // qFatal ends the whole test program, not just the current case.
    if (!rows)
        qFatal("%s", qPrintable(rows.error().message));
    for (const db::Row& r : *rows) {
        QStringList cells;
        for (const QVariant& v : r.values())
            cells.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
        out.append(cells.join(QLatin1Char('|')));
    }
    return out;
}

ProgramFolder::ProgramFolder(bool withDataSets)
{
    // Records whether each variable was set at all, not only its value, so the destructor can
    // unset a variable that was absent instead of leaving it empty.
    m_hadHome = qEnvironmentVariableIsSet("KELN_HOME");
    m_oldHome = qgetenv("KELN_HOME");
    m_hadPassword = qEnvironmentVariableIsSet("KELN_DB_PASSWORD");
    m_oldPassword = qgetenv("KELN_DB_PASSWORD");
    qputenv("KELN_HOME", QFile::encodeName(m_dir.path()));
    qputenv("KELN_DB_PASSWORD", kTestPassword);
    if (withDataSets) {
        const QString key = QString::fromUtf8(kTestPassword);
        // The work set and the practice set are both keyed with the test password and built as
        // WorkSet files; the SMS file gets no key.
        if (!db::createDataSet(workSet(), key, db::DataFile::WorkSet))
            qFatal("cannot write the test work set");
        if (!db::createDataSet(practiceSet(), key, db::DataFile::WorkSet))
            qFatal("cannot write the test practice set");
        if (!db::createDataSet(smsFile(), QString(), db::DataFile::Sms))
            qFatal("cannot write the test SMS.mdb");
    }
}

ProgramFolder::~ProgramFolder()
{
    // The environment is process-wide, so nested folders must be destroyed in reverse order to
    // restore the right values.
    if (m_hadHome)
        qputenv("KELN_HOME", m_oldHome);
    else
        qunsetenv("KELN_HOME");
    if (m_hadPassword)
        qputenv("KELN_DB_PASSWORD", m_oldPassword);
    else
        qunsetenv("KELN_DB_PASSWORD");
}

QString ProgramFolder::file(const QString& relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

QString ProgramFolder::workSet() const
{
    return app::workSetFile(m_dir.path());
}

QString ProgramFolder::practiceSet() const
{
    return app::practiceSetFile(m_dir.path());
}

QString ProgramFolder::smsFile() const
{
    return app::smsFile(m_dir.path());
}

QString ProgramFolder::connStr() const
{
    return db::buildConnStr(workSet(), QString::fromUtf8(kTestPassword));
}

// Each call opens a separate connection that the caller owns.
std::unique_ptr<db::Database> ProgramFolder::open() const
{
    auto conn = std::make_unique<db::Database>();
    db::Status s = conn->open(workSet(), QString::fromUtf8(kTestPassword));
    if (!s)
        qFatal("cannot open the test work set: %s", qPrintable(s.message()));
    return conn;
}

} // namespace testenv
