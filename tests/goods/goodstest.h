#pragma once
// What the goods tests start from: a program just started with its own
// program folder and work set, message boxes and dialogs answered by the
// hooks, and small helpers that write and read the goods tables.
#include "app/forms.h"
#include "app/module1.h"
#include "db/database.h"
#include "goods/stamp.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QVariantList>
#include <QtTest>
#include <memory>

namespace goodstest {

inline const QString kAdminRights = QStringLiteral(
    "per=1;e_cust=1;e_conn=1;e_sals=1;d_cust=1;d_conn=1;d_sals=1;b_rept=1;a_chan=1;b_work=1;b_cust=1;");

// A fixed moment: 5 March 2024 08:07:09.
inline QDateTime fixedMoment()
{
    return QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9));
}

// One program folder for all the cases of a test program (writing keyed
// data sets takes a while); each case starts from empty goods tables.
struct Program {
    std::unique_ptr<testenv::ProgramFolder> folder;
    std::unique_ptr<db::Database> db;

    // From initTestCase.
    void create()
    {
        folder = std::make_unique<testenv::ProgramFolder>();
        db = folder->open();
        // The test's own writes need not wait for the disk.
        QVERIFY(db->execScript(QStringLiteral("PRAGMA synchronous = OFF")).ok());
    }

    // From init.
    void start(const QString& rights = kAdminRights)
    {
        app::resetShared();
        platform::MsgBoxHook::install();
        platform::MsgBoxHook::clear();
        platform::DialogHook::install();
        platform::DialogHook::clear();
        goods::setClock(fixedMoment);
        QVERIFY(db->execScript(QStringLiteral("BEGIN; DELETE FROM product; DELETE FROM category; DELETE FROM GYS; "
                                              "DELETE FROM Jhd; DELETE FROM JhMX; DROP TRIGGER IF EXISTS refuse; "
                                              "COMMIT;"))
                    .ok());
        QDir(folder->file(QStringLiteral("Wxweb"))).removeRecursively();
        app::shared().ConnStr = folder->connStr();
        app::shared().UserRights = rights;
    }

    // From cleanup.
    void finish()
    {
        app::forms::unloadAllExcept(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::CloseConn();
        goods::setClock({});
        platform::DialogHook::uninstall();
        platform::MsgBoxHook::uninstall();
        app::resetShared();
    }

    // From cleanupTestCase.
    void destroy()
    {
        db.reset();
        folder.reset();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        db::Result<int> r = db->exec(sql, params);
        QVERIFY2(r.ok(), qPrintable(r.error().message));
    }

    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        db::Result<QVariant> r = db->scalar(sql, params);
        if (!r)
            qWarning("%s", qPrintable(r.error().message));
        return r ? *r : QVariant();
    }

    qint64 addProduct(const QString& name, double inprice, double price, double kcl, double kps, const QVariant& isHP)
    {
        exec(QStringLiteral("INSERT INTO product (product, description, inprice, price, dw, kcl, KPS, isHP) "
                            "VALUES (?, '15KG', ?, ?, '瓶', ?, ?, ?)"),
             {name, inprice, price, kcl, kps, isHP});
        return db->lastInsertId();
    }

    qint64 addSupplier(const QString& name, const QString& method, const QVariant& owed, const QVariant& unpaid,
                       const QVariant& purchases, const QVariant& quantity)
    {
        exec(QStringLiteral("INSERT INTO GYS (GYS_MC, GYS_FKFS, GYS_QT, GYS_WFJE, GYS_ZJE, GYS_ZSL) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {name, method, owed, unpaid, purchases, quantity});
        return db->lastInsertId();
    }
};

// The prompts of the message boxes shown since the last clear.
inline QStringList prompts()
{
    QStringList out;
    for (const auto& shown : platform::MsgBoxHook::shown())
        out.append(shown.prompt);
    return out;
}

// Lets a window that went away instead of showing be destroyed.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace goodstest
