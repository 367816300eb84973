#pragma once
// Rows and files the maintenance tool's tests start from.
#include "db/database.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace fixtures {

// An order with the given number (a null QVariant for none) and date text.
void addOrder(db::Database& conn, const QVariant& number, const QString& date);
// An order line with the given product name (null for none) and date text.
void addLine(db::Database& conn, const QVariant& product, const QString& date);
void addCall(db::Database& conn, const QString& date);
void addEnquiry(db::Database& conn, const QString& date);
// The first column of the first row of a query, as a whole number.
qint64 count(db::Database& conn, const QString& sql, const QVariantList& params = {});
QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);
// A keyed database file holding only the given statements' tables.
void makeDatabase(const QString& path, const QString& key, const QString& script);
// A backup of the work set `workSet` (keyed with `key`, given a few hundred
// orders first) that lost its last 500 bytes, as a copy cut short leaves it.
QByteArray damagedBackup(const QString& workSet, const QString& key);
// A copy of the keyed file `file` whose first page is overwritten past its
// salt, as a disk error leaves it: the key still fits every other page.
QByteArray damagedAtStart(const QString& file);

} // namespace fixtures
