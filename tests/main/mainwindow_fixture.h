#pragma once
// A program folder with a fresh work set, the shared variables pointing at
// it and a loaded main window, for the tests of the main window's lists.
#include "app/forms.h"
#include "app/module1.h"
#include "db/database.h"
#include "db/writer.h"
#include "main/frmMain.h"
#include "platform/msgbox.h"
#include "testenv.h"

#include <QDateEdit>
#include <algorithm>
#include <QSettings>
#include <QtTest>
#include <memory>

// A row's default fields with a test's own values put over them: a field the
// test names replaces the default, a new one is added.
inline db::FieldValues withOverrides(db::FieldValues fields, const db::FieldValues& more)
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

struct MainWindowFixture {
    std::unique_ptr<testenv::ProgramFolder> folder;
    std::unique_ptr<db::Database> db;
    frmMain* frm = nullptr;

    void start()
    {
        app::resetShared();
        // A message nobody expected must not hang a headless run: every box
        // is answered by the hook, and tests read what was shown.
        platform::MsgBoxHook::install();
        platform::MsgBoxHook::clear();
        folder = std::make_unique<testenv::ProgramFolder>();
        // The window's position goes into the user settings store when it
        // closes: the test's own folder, not the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
        db = folder->open();
        app::shared().ConnStr = folder->connStr();
        app::shared().UserRights = QStringLiteral("per=1;b_cust=1;");
        frm = app::forms::load<frmMain>();
    }

    void stop()
    {
        // Closing runs the exit backup, which may ask or tell: answered by
        // the hook (its default button).
        platform::MsgBoxHook::install();
        app::forms::unload(frm);
        platform::MsgBoxHook::uninstall();
        frm = nullptr;
        db.reset();
        folder.reset();
        app::resetShared();
    }

    void setRange(const QString& from, const QString& to)
    {
        frm->Stardate->setDate(QDate::fromString(from, Qt::ISODate));
        frm->Enddate->setDate(QDate::fromString(to, Qt::ISODate));
    }

    // Inserts a row as the windows write one; fails the test on error.
    qint64 insert(const QString& table, const db::FieldValues& fields)
    {
        auto r = db::insertRow(*db, table, fields);
        if (!r || !r->refused.isEmpty())
            qFatal("cannot write the test row into %s", qPrintable(table));
        return r->insertId;
    }
};
