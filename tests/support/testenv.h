#pragma once
// A program folder of the test's own in a temporary directory, with fresh
// data sets keyed with a test password, so tests run in parallel and leave
// nothing behind.
#include "db/database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

namespace testenv {

inline constexpr const char* kTestPassword = "test-key;with 'quote'";

// A file's bytes; empty when it cannot be read.
QByteArray readBytes(const QString& file);
// Writes the file anew; false when it could not be written whole.
bool writeBytes(const QString& file, const QByteArray& bytes);

// Every row of a select, its cells joined by "|" ("<null>" for no value);
// a select that fails ends the test program.
QStringList rowTexts(db::Database& conn, const QString& sql, const QVariantList& params = {});

class ProgramFolder {
public:
    // Writes the work set, the practice set and SMS.mdb; points KELN_HOME and
    // KELN_DB_PASSWORD at this folder.
    explicit ProgramFolder(bool withDataSets = true);
    ~ProgramFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const;
    QString workSet() const;
    QString practiceSet() const;
    QString smsFile() const;
    QString connStr() const;  // of the work set
    // A fresh connection to the work set (fails the test when it cannot open).
    std::unique_ptr<db::Database> open() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldPassword;
    bool m_hadHome = false;
    bool m_hadPassword = false;
};

} // namespace testenv
