/*
 * Sets up the delivery tests: one program folder and connection for a whole test program, per-case
 * setup and teardown of the shared application state and the hooks, and helpers that write rows as
 * order entry does. Program::create runs once, start before each case (it empties the order,
 * product, staff and customer tables), finish after each case, and destroy at the end. The add
 * helpers write through db::insertRow, and merge lets a case put its own fields over a row's
 * defaults. dump, snapshot and figures turn rows into texts for exact comparison, and
 * closingAsOpened builds the closing the close-order window would send.
 */
#pragma once
// What the delivery tests start from: a program folder with its own work
// set, message boxes and printing answered by the hooks, and helpers that
// write customers, products, staff and orders with their lines as order
// entry stores them.
#include "app/forms.h"
#include "app/module1.h"
#include "db/database.h"
#include "db/writer.h"
#include "delivery/closing.h"
#include "platform/msgbox.h"
#include "platform/printing.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariantList>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace deliverytest {

// One order line: the product name, the price of one unit and the number of units.
struct Line {
    QString product;
    double price = 0;
    double num = 0;
};

// A test's own values put over a row's defaults.
inline void merge(db::FieldValues& fields, const db::FieldValues& more)
{
    // Each field of `more` replaces the value of the first field with the same name, or is
    // appended when no field matches. Names are compared exactly. If `more` names a field twice,
    // the second value wins, because the first was already appended.
    for (const auto& f : more) {
        auto same = std::find_if(fields.begin(), fields.end(), [&f](const auto& g) { return g.first == f.first; });
        if (same != fields.end())
            same->second = f.second;
        else
            fields.append(f);
    }
}

// One program folder for all the cases of a test program (writing keyed
// data sets takes a while); each case starts from empty tables.
struct Program {
    // The folder owns the files, and db is the fixture's own connection, separate from the
    // application's shared one.
    std::unique_ptr<testenv::ProgramFolder> folder;
    std::unique_ptr<db::Database> db;

    void create()
    {
        folder = std::make_unique<testenv::ProgramFolder>();
        db = folder->open();
        // Turning off SQLite's synchronous writes on this connection only speeds up writing the
        // test rows.
        QVERIFY(db->execScript(QStringLiteral("PRAGMA synchronous = OFF")).ok());
    }

    void start()
    {
        // Shared state is reset, and both hooks are installed and then cleared, so earlier cases'
        // prompts and print jobs are not counted.
        app::resetShared();
        platform::MsgBoxHook::install();
        platform::MsgBoxHook::clear();
        platform::PrinterHook::install();
        platform::PrinterHook::clear();
        // All deletes run in one transaction. The customer with KH_ID 1 is kept, and other tables
        // are left as they are.
        QVERIFY(db->execScript(QStringLiteral("BEGIN; DELETE FROM company WHERE KH_ID <> 1; DELETE FROM product; "
                                              "DELETE FROM Sales; DELETE FROM SalesMX; DELETE FROM YWY; COMMIT;"))
                    .ok());
        // The code under test finds the data set and the user through the shared state. "system"
        // matches the operater that addOrder writes.
        app::shared().ConnStr = folder->connStr();
        app::shared().UserName = QStringLiteral("system");
    }

    void finish()
    {
        // Forms are unloaded and their deferred deletes run before CloseConn, so no window still
        // holds the shared connection when it closes. The hooks come off after that, and the state
        // is reset last.
        app::forms::unloadAllExcept(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::CloseConn();
        platform::PrinterHook::uninstall();
        platform::MsgBoxHook::uninstall();
        app::resetShared();
    }

    void destroy()
    {
        // The connection is released before the folder it was opened in.
        db.reset();
        folder.reset();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        // QVERIFY2 returns only from this helper. A failed statement marks the case failed, but
        // the caller goes on running.
        db::Result<int> r = db->exec(sql, params);
        QVERIFY2(r.ok(), qPrintable(r.error().message));
    }

    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        // An error gives a warning and an invalid QVariant instead of stopping the case.
        db::Result<QVariant> r = db->scalar(sql, params);
        if (!r)
            qWarning("%s", qPrintable(r.error().message));
        return r ? *r : QVariant();
    }

    db::Row row(const QString& sql, const QVariantList& params = {})
    {
        // A missing row or a query error gives a warning and an empty Row.
        db::Result<std::optional<db::Row>> r = db->queryOne(sql, params);
        if (!r || !r->has_value())
            qWarning("no row: %s", qPrintable(sql));
        return r && r->has_value() ? **r : db::Row();
    }

    qint64 insert(const QString& table, const db::FieldValues& fields)
    {
        // A failed or refused insert ends the whole program through qFatal, since every later case
        // shares this folder.
        auto r = db::insertRow(*db, table, fields);
        if (!r || !r->refused.isEmpty())
            qFatal("cannot write the test row into %s", qPrintable(table));
        return r->insertId;
    }

    qint64 addProduct(const QString& name, double kcl, double kps, const QVariant& isHP,
                      const QString& description = QStringLiteral("15KG"))
    {
        // The price is always 100. kcl and KPS are the two stock figures the cases compare, and
        // isHP is a QVariant so cases can pass the text "1" or "0".
        return insert(QStringLiteral("product"), {{QStringLiteral("product"), name},
                                                  {QStringLiteral("description"), description},
                                                  {QStringLiteral("price"), 100},
                                                  {QStringLiteral("kcl"), kcl},
                                                  {QStringLiteral("KPS"), kps},
                                                  {QStringLiteral("isHP"), isHP}});
    }

    // A customer with every balance at 0 unless `more` says otherwise.
    qint64 addCustomer(const QString& no, const QString& method, const db::FieldValues& more = {})
    {
        // Name, address and phone are built from the number. For example, "0001" gives KH_DH
        // "5550001". KH_SSTC is 2 unless `more` overrides it.
        db::FieldValues fields = {{QStringLiteral("KH_NO"), no},
                                  {QStringLiteral("KH_KH"), QStringLiteral("客户") + no},
                                  {QStringLiteral("KH_DZ"), QStringLiteral("幸福路") + no + QStringLiteral("号")},
                                  {QStringLiteral("KH_DH"), QStringLiteral("555") + no},
                                  {QStringLiteral("KH_SKFS"), method},
                                  {QStringLiteral("KH_SSTC"), 2}};
        merge(fields, more);
        return insert(QStringLiteral("company"), fields);
    }

    void addStaff(const QString& name) { insert(QStringLiteral("YWY"), {{QStringLiteral("XM"), name}}); }

    // An order as order entry saves it: printed, nothing received yet, its
    // total and quantity those of its lines.
    qint64 addOrder(const QString& no, const QString& customerNo, const QString& method, const QList<Line>& lines,
                    const db::FieldValues& more = {})
    {
        // The flag ties an order to its lines through indexflag. Order "SH0001" gets "IFSH0001".
        const QString flag = QStringLiteral("IF") + no;
        double total = 0;
        double quantity = 0;
        for (const Line& l : lines) {
            total += l.price * l.num;
            quantity += l.num;
            insert(QStringLiteral("SalesMX"), {{QStringLiteral("productname"), l.product},
                                               {QStringLiteral("price"), l.price},
                                               {QStringLiteral("num"), l.num},
                                               {QStringLiteral("unitprice"), l.price * l.num},
                                               {QStringLiteral("indexflag"), flag},
                                               {QStringLiteral("KH_NO"), customerNo},
                                               {QStringLiteral("description"), QStringLiteral("15KG")},
                                               {QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 09:05:00")}});
        }
        // The order is saved in state 1 with nothing received, a fixed salesman and a fixed date.
        // `more` can override any of these.
        db::FieldValues fields = {{QStringLiteral("Sal_NO"), no},
                                  {QStringLiteral("KH_NO"), customerNo},
                                  {QStringLiteral("Sal_YWY"), QStringLiteral("老王")},
                                  {QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 09:05:00")},
                                  {QStringLiteral("totlemoney"), total},
                                  {QStringLiteral("receivemoney"), 0},
                                  {QStringLiteral("TotalNum"), quantity},
                                  {QStringLiteral("indexflag"), flag},
                                  {QStringLiteral("Odstate"), 1},
                                  {QStringLiteral("operater"), QStringLiteral("system")},
                                  {QStringLiteral("Sal_SKFS"), method}};
        merge(fields, more);
        return insert(QStringLiteral("Sales"), fields);
    }

    // Every row of a select, its cells joined by "|" ("<null>" for no value).
    QStringList dump(const QString& sql, const QVariantList& params = {})
    {
        return testenv::rowTexts(*db, sql, params);
    }

    // Everything a closing or a dispatch may write, for before-and-after
    // comparisons.
    QStringList snapshot()
    {
        QStringList out;
        // Four tables are read in a fixed order, each sorted by its key, so two snapshots compare
        // row by row.
        const char* selects[] = {
            "SELECT * FROM Sales ORDER BY Sal_ID", "SELECT rowid, * FROM SalesMX ORDER BY rowid",
            "SELECT * FROM product ORDER BY id", "SELECT * FROM company ORDER BY KH_ID"};
        for (const char* sql : selects)
            out += dump(QString::fromLatin1(sql));
        return out;
    }

    // The figures of a row as plain texts ("" for no value), for exact
    // comparisons.
    QStringList figures(const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        const db::Row r = row(sql, params);
        for (int i = 0; i < r.size(); ++i) {
            const QVariant v = r.value(i);
            // A null becomes "". Doubles go through QString::number, so 260.0 reads "260" and
            // 154.5 reads "154.5". Other values use their own text.
            out.append(v.isNull() ? QString() : v.typeId() == QMetaType::Double ? QString::number(v.toDouble())
                                                                               : v.toString());
        }
        return out;
    }
};

// The closing the close-order window sends for the order as it opens it:
// everything delivered, the empties of returnable products back, nothing
// received.
inline delivery::Closing closingAsOpened(db::Database& conn, qint64 orderId)
{
    delivery::Closing c;
    // An order that cannot be read, or is not found, ends the program.
    auto read = delivery::readOrderToClose(conn, orderId);
    if (!read || !read->has_value())
        qFatal("order %lld cannot be read", orderId);
    const delivery::OpenOrder& order = **read;
    c.orderId = orderId;
    c.asLoaded = order.asLoaded;
    c.method = order.customerMethod;
    c.deliveryPerson = order.deliveryPerson;
    // The four money and ticket fields start at "0", so nothing is received.
    c.sp = c.SYJ = c.YTS = c.SK = QStringLiteral("0");
    double returned = 0;
    for (const delivery::OpenLine& l : order.lines) {
        // Each line is closed with its ordered number for every quantity, so everything counts as
        // delivered.
        c.rows.append({l.line, l.productname, l.num, l.product, l.num, l.num, l.price, l.returnedKind,
                       l.returnedCount, order.commission, QStringLiteral("0")});
        // HT is the sum of the lines' returned counts. Lines with 2 and 0 give "2".
        returned += l.returnedCount.toDouble();
    }
    c.HT = QString::number(returned);
    return c;
}

inline QStringList prompts()
{
    QStringList out;
    // Every prompt shown since the hook was last cleared or installed, in the order shown.
    for (const auto& shown : platform::MsgBoxHook::shown())
        out.append(shown.prompt);
    return out;
}

inline void settle()
{
    // Deletes the objects whose deletion was posted, so a form closed with deferred deletion is
    // gone before the case checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace deliverytest
