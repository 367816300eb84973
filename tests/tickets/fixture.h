#pragma once
// A fresh work set with the shared variables pointing at it, a stand-in for
// the main window, and message boxes, dialogs and the desktop answered by
// the test hooks: what the ticket, cash and cylinder windows run on.
#include "app/forms.h"
#include "app/module1.h"
#include "db/database.h"
#include "db/writer.h"
#include "mainstandin.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

// One work set per test program, emptied before each test: writing a fresh
// keyed data set for every case would cost most of the run.
struct DeskFixture {
    std::unique_ptr<testenv::ProgramFolder> folder;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<MainStandIn> main;

    // From initTestCase.
    void open()
    {
        folder = std::make_unique<testenv::ProgramFolder>();
        db = folder->open();
    }
    // From cleanupTestCase.
    void close()
    {
        db.reset();
        folder.reset();
    }

    // From init: the tables the windows work on emptied (the unlisted caller
    // kept), the shared variables as the log-in leaves them.
    void start()
    {
        app::resetShared();
        platform::MsgBoxHook::install();
        platform::MsgBoxHook::clear();
        platform::DialogHook::install();
        platform::DialogHook::clear();
        platform::ShellHook::install();
        platform::ShellHook::clear();
        const auto triggers = db->query(QStringLiteral("select name from sqlite_master where type = 'trigger'"));
        QVERIFY(triggers);
        for (const db::Row& t : *triggers)
            QVERIFY(db->exec(QStringLiteral("drop trigger ") + db::quoteIdentifier(t.text(u"name"))));
        for (const char* table : {"charge", "CharMX", "GPgl", "product", "Sales", "SalesMX", "XJMX"})
            QVERIFY(db->exec(QStringLiteral("delete from ") + QLatin1String(table)));
        QVERIFY(db->exec(QStringLiteral("delete from company where KH_ID <> 1")));
        app::shared().ConnStr = folder->connStr();
        app::shared().UserName = QStringLiteral("张三");
        main = std::make_unique<MainStandIn>();
    }

    // From cleanup.
    void stop()
    {
        app::forms::unloadAllExcept(nullptr);
        settle();
        main.reset();
        platform::ShellHook::uninstall();
        platform::DialogHook::uninstall();
        platform::MsgBoxHook::uninstall();
        app::resetShared();
    }

    // Lets windows that closed themselves go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Inserts a row as the windows write one; fails the test on error.
    qint64 insert(const QString& table, const db::FieldValues& fields)
    {
        auto r = db::insertRow(*db, table, fields);
        if (!r || !r->refused.isEmpty())
            qFatal("cannot write the test row into %s", qPrintable(table));
        return r->insertId;
    }

    // One value of the first row of a select; an empty value when none.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        auto v = db->scalar(sql, params);
        if (!v)
            qFatal("test select failed: %s", qPrintable(v.error().message));
        return *v;
    }
    qint64 count(const QString& table) { return value(QStringLiteral("select count(*) from ") + table).toLongLong(); }

    // The texts of one column of a list, top to bottom.
    static QStringList column(const QTreeWidget* list, int c)
    {
        QStringList texts;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            texts.append(list->topLevelItem(r)->text(c));
        return texts;
    }

    static QStringList prompts()
    {
        QStringList texts;
        for (const auto& shown : platform::MsgBoxHook::shown())
            texts.append(shown.prompt);
        return texts;
    }
};
