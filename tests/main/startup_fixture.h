#pragma once
// The main window as the log-in opens it: a program folder of the test's
// own, the operator "system" logged in to the work set (or the practice
// set) so that the shared variables hold what a real log-in leaves there,
// and every box, hand-over and end of the program answered by the hooks.
#include "app/forms.h"
#include "app/login.h"
#include "app/module1.h"
#include "db/database.h"
#include "db/writer.h"
#include "main/frmMain.h"
#include "main/startup.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QtTest>
#include <memory>

struct StartupFixture {
    static inline const QString kAllRights = QStringLiteral(
        "per=1;e_cust=1;e_conn=1;e_sals=1;d_cust=1;d_conn=1;d_sals=1;b_rept=1;a_chan=1;b_work=1;b_cust=1;");

    std::unique_ptr<testenv::ProgramFolder> folder;
    QPointer<frmMain> frm;

    // A fresh program folder; nothing logged in yet.
    void prepare(bool withDataSets = true)
    {
        app::resetShared();
        folder = std::make_unique<testenv::ProgramFolder>(withDataSets);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
        platform::MsgBoxHook::install();
        platform::MsgBoxHook::clear();
        platform::ShellHook::install();
        platform::ShellHook::clear();
        mainwin::ProgramEndHook::install();
    }

    // Logs "system" in, as the log-in window does, then sets the rights.
    void logIn(const QString& rights = kAllRights, bool practiceSet = false)
    {
        const auto outcome = app::login::logIn(app::shared(), practiceSet, QStringLiteral("system"), QString(),
                                               folder->path());
        QVERIFY(outcome == app::login::Outcome::LoggedIn);
        app::shared().UserRights = rights;
    }

    frmMain* load()
    {
        frm = app::forms::load<frmMain>();
        return frm.data();
    }

    frmMain* start(const QString& rights = kAllRights)
    {
        prepare();
        logIn(rights);
        return load();
    }

    // Shown at a size where every splitter position of the tests fits.
    void show(int width = 1280, int height = 900)
    {
        frm->resize(width, height);
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm));
    }

    // Closes the main window (its closing steps run) if it is still there.
    void close()
    {
        if (frm)
            app::forms::unload(frm.data());
    }

    void finish()
    {
        close();
        app::forms::unloadAllExcept(nullptr);
        mainwin::ProgramEndHook::uninstall();
        platform::ShellHook::uninstall();
        platform::MsgBoxHook::uninstall();
        app::resetShared();
        folder.reset();
    }

    std::unique_ptr<db::Database> open(const QString& file = QString()) const
    {
        if (file.isEmpty())
            return folder->open();
        auto conn = std::make_unique<db::Database>();
        if (!conn->open(file, QString::fromUtf8(testenv::kTestPassword)))
            qFatal("cannot open %s", qPrintable(file));
        return conn;
    }

    // A column of the first sys_user row of "system".
    QVariant userField(const QString& column, const QString& file = QString()) const
    {
        auto conn = open(file);
        auto value = conn->scalar(
            QStringLiteral("SELECT %1 FROM sys_user WHERE user_name = 'system' ORDER BY rowid LIMIT 1").arg(column));
        return value ? *value : QVariant();
    }

    void setUserFields(const db::FieldValues& fields, const QString& file = QString()) const
    {
        auto conn = open(file);
        auto r = db::updateRows(*conn, QStringLiteral("sys_user"), fields, QStringLiteral("user_name = 'system'"));
        if (!r || !r->refused.isEmpty())
            qFatal("cannot write the operator's row");
    }

    QString programFile(const QString& relative) const { return folder->file(relative); }

    // The interface pictures as shipped, in the test's program folder.
    void copyPictures() const
    {
        const QDir shipped(qEnvironmentVariable("KELN_SOURCE_DIR") + QStringLiteral("/assets/bmp"));
        QDir().mkpath(programFile(QStringLiteral("bmp")));
        for (const QString& name : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(name), programFile(QStringLiteral("bmp/") + name));
    }
};
