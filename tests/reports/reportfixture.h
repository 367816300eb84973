#pragma once
// A fresh work set that report tests write their orders, lines, customers,
// products and staff into; message boxes, dialogs and the desktop answered
// by the hooks; helpers that read a report list and an exported workbook.
#include "app/forms.h"
#include "app/module1.h"
#include "db/database.h"
#include "db/writer.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/xlsxreader.h"
#include "testenv.h"

#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

struct ReportFixture {
    std::unique_ptr<testenv::ProgramFolder> folder;
    std::unique_ptr<db::Database> db;
    platform::WorkbookReader book;

    // One work set for the whole test program, emptied before each test:
    // keying a fresh set for every case would cost more than the cases.
    void startProgram()
    {
        platform::MsgBoxHook::install();
        platform::DialogHook::install();
        platform::ShellHook::install();
        folder = std::make_unique<testenv::ProgramFolder>();
        db = folder->open();
        // The fixture's own writes need not wait for the disk: nothing
        // survives the test program.
        if (!db->execScript(QStringLiteral("PRAGMA synchronous = OFF")))
            qFatal("cannot set up the test work set");
    }

    void stopProgram()
    {
        app::forms::unloadAllExcept(nullptr);
        platform::ShellHook::uninstall();
        platform::DialogHook::uninstall();
        platform::MsgBoxHook::uninstall();
        db.reset();
        folder.reset();
        app::resetShared();
    }

    // Before each test: no window, nothing shown or asked, the tables the
    // reports read empty but for the unlisted caller.
    void reset()
    {
        app::forms::unloadAllExcept(nullptr);
        app::resetShared();
        app::shared().ConnStr = folder->connStr();
        app::shared().UserName = QStringLiteral("system");
        for (const char* sql : {"DELETE FROM Sales", "DELETE FROM SalesMX", "DELETE FROM product", "DELETE FROM YWY",
                                "DELETE FROM company WHERE KH_ID <> 1"}) {
            if (!db->exec(QString::fromLatin1(sql)))
                qFatal("cannot empty the test work set: %s", sql);
        }
        platform::MsgBoxHook::clear();
        platform::DialogHook::clear();
        platform::ShellHook::clear();
    }

    // The default fields with a test's own put over them.
    static db::FieldValues merged(db::FieldValues fields, const db::FieldValues& more)
    {
        for (const auto& f : more) {
            auto same = std::find_if(fields.begin(), fields.end(), [&f](const auto& g) { return g.first == f.first; });
            if (same != fields.end())
                same->second = f.second;
            else
                fields.append(f);
        }
        return fields;
    }

    qint64 insert(const QString& table, const db::FieldValues& fields)
    {
        auto r = db::insertRow(*db, table, fields);
        if (!r || !r->refused.isEmpty())
            qFatal("cannot write the test row into %s", qPrintable(table));
        return r->insertId;
    }

    qint64 customer(const QString& no, const QString& name, const db::FieldValues& more = {})
    {
        db::FieldValues fields{{QStringLiteral("KH_NO"), no}, {QStringLiteral("KH_KH"), name}};
        fields.append(more);
        return insert(QStringLiteral("company"), fields);
    }

    // An order header; `more` adds or replaces fields.
    void order(const QString& flag, const QString& customerNo, const QString& when, const db::FieldValues& more = {})
    {
        db::FieldValues fields{{QStringLiteral("Sal_NO"), QStringLiteral("SH") + flag},
                               {QStringLiteral("KH_NO"), customerNo},
                               {QStringLiteral("Sal_DATE"), when},
                               {QStringLiteral("indexflag"), flag},
                               {QStringLiteral("Odstate"), 2}};
        insert(QStringLiteral("Sales"), merged(fields, more));
    }

    // An order line of the order `flag`: price times quantity as its amount.
    void line(const QString& flag, const QString& product, double price, double num, const QString& when,
              const db::FieldValues& more = {})
    {
        db::FieldValues fields{{QStringLiteral("indexflag"), flag},
                               {QStringLiteral("productname"), product},
                               {QStringLiteral("price"), price},
                               {QStringLiteral("num"), num},
                               {QStringLiteral("unitprice"), price * num},
                               {QStringLiteral("Sal_DATE"), when}};
        insert(QStringLiteral("SalesMX"), merged(fields, more));
    }

    void product(const QString& name, const QVariant& inPrice)
    {
        insert(QStringLiteral("product"), {{QStringLiteral("product"), name}, {QStringLiteral("inprice"), inPrice}});
    }

    void staff(const QString& name, bool salesperson, bool deliveryPerson)
    {
        insert(QStringLiteral("YWY"), {{QStringLiteral("XM"), name},
                                       {QStringLiteral("YW"), salesperson ? -1 : 0},
                                       {QStringLiteral("SS"), deliveryPerson ? -1 : 0}});
    }

    // Every row of the list, cell texts left to right.
    static QList<QStringList> rows(const QTreeWidget* list)
    {
        QList<QStringList> out;
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells.append(list->topLevelItem(r)->text(c));
            out.append(cells);
        }
        return out;
    }

    static QStringList titles(const QTreeWidget* list)
    {
        QStringList out;
        for (int c = 0; c < list->columnCount(); ++c)
            out.append(list->headerItem()->text(c));
        return out;
    }

    // The workbook at `path`, read back: its one sheet.
    const platform::Worksheet* workbook(const QString& path)
    {
        if (!book.load(path) || book.sheetCount() != 1)
            return nullptr;
        return book.sheet(0);
    }

    // The texts of a sheet's rows from `firstRow` on, each `columns` wide.
    static QList<QStringList> sheetRows(const platform::Worksheet* sheet, int firstRow, int columns)
    {
        QList<QStringList> out;
        for (int r = firstRow; r < sheet->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells.append(sheet->text(r, c));
            out.append(cells);
        }
        return out;
    }
};
