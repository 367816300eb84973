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

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QtTest>
#include <algorithm>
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

    // A row a test needs; one that cannot be written ends the test program.
    static void write(db::Database& conn, const QString& table, const db::FieldValues& fields)
    {
        auto r = db::insertRow(conn, table, fields);
        if (!r || !r->refused.isEmpty())
            qFatal("cannot write the test row into %s", qPrintable(table));
    }

    // A busy day in the lists: a dozen orders and calls of the last hour,
    // with the texts each column was made for at their longest (the order
    // number, the age in minutes after the time as in "09:05-37", a
    // three-character delivery person), and sums large enough that the
    // status row carries its longest texts.
    void fillABusyDay() const
    {
        const QDateTime now = QDateTime::currentDateTime();
        auto conn = open();
        const QString address = QStringLiteral("东门路8号3单元502");
        write(*conn, QStringLiteral("company"),
              {{QStringLiteral("KH_NO"), QStringLiteral("000123")},
               {QStringLiteral("KH_KH"), QStringLiteral("东门液化气用户")},
               {QStringLiteral("KH_DH"), QStringLiteral("13800138000")},
               {QStringLiteral("KH_DZ"), address},
               {QStringLiteral("KH_PQ"), QStringLiteral("东片区")}});
        for (int i = 0; i < 12; ++i) {
            const QDateTime when = std::max(now.addSecs(-60 * (37 + i)), QDateTime(now.date(), QTime(0, 0)));
            const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            write(*conn, QStringLiteral("Sales"),
                  {{QStringLiteral("Sal_NO"), QStringLiteral("SH%1-%2")
                                                  .arg(now.toString(QStringLiteral("yyMMdd")))
                                                  .arg(i + 1, 4, 10, QLatin1Char('0'))},
                   {QStringLiteral("KH_NO"), QStringLiteral("000123")},
                   {QStringLiteral("KH_DZ"), address},
                   {QStringLiteral("Sal_DATE"), stamp},
                   {QStringLiteral("totlemoney"), 98765.5},
                   {QStringLiteral("receivemoney"), 87654.5},
                   {QStringLiteral("TotalNum"), 1234},
                   {QStringLiteral("HT"), 321},
                   {QStringLiteral("SP"), 45},
                   {QStringLiteral("Odstate"), i % 3},
                   {QStringLiteral("Sal_YWY"), QStringLiteral("王师傅")},
                   {QStringLiteral("operater"), QStringLiteral("system")},
                   {QStringLiteral("Sal_SKFS"), QStringLiteral("月结")},
                   {QStringLiteral("description"), QStringLiteral("下午送到")}});
            write(*conn, QStringLiteral("LDKH"),
                  {{QStringLiteral("RQ"), stamp},
                   {QStringLiteral("KH_ID"), 2},
                   {QStringLiteral("DH"), QStringLiteral("13800138000")},
                   {QStringLiteral("CL"), i % 2},
                   {QStringLiteral("pp"), QStringLiteral("15KG液化气")},
                   {QStringLiteral("JSR"), QStringLiteral("system")},
                   {QStringLiteral("DESCRIPT"), QStringLiteral("订气")}});
        }
        write(*conn, QStringLiteral("XJMX"),
              {{QStringLiteral("KH_NO"), QStringLiteral("000123")},
               {QStringLiteral("FSDate"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
               {QStringLiteral("XJitemName"), QStringLiteral("收押金")},
               {QStringLiteral("XJJE"), 12345},
               {QStringLiteral("XJTTSL"), 67},
               {QStringLiteral("XJCZZ"), QStringLiteral("system")}});
    }

    // The interface pictures as shipped, in the test's program folder.
    void copyPictures() const
    {
        const QDir shipped(qEnvironmentVariable("KELN_SOURCE_DIR") + QStringLiteral("/assets/bmp"));
        QDir().mkpath(programFile(QStringLiteral("bmp")));
        for (const QString& name : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(name), programFile(QStringLiteral("bmp/") + name));
    }
};
