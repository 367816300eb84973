// The shared variables, the shared connection, date formats, rights and
// the window conventions.
#include "app/forms.h"
#include "app/module1.h"
#include "db/connstr.h"
#include "platform/dateformats.h"
#include "testenv.h"

#include <QtTest>

namespace {

// Counts constructions in a static so a test can tell whether showing the window built a new one
// or reused the existing one.
class SampleWindow : public QWidget {
public:
    static inline int loads = 0;
    SampleWindow() { ++loads; }
};

class PopupWindow : public QWidget {};

// Counts only the platform's setting-change events and passes every event on to the normal widget
// handling.
class SettingWatcher : public QWidget {
public:
    int seen = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == platform::settingChangeEventType())
            ++seen;
        return QWidget::event(e);
    }
};

} // namespace

class Module1Test : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and clears the shared variables, so a connection string or connection
    // left by one test cannot reach the next.
    void init() { app::resetShared(); }

    void openConnTwiceLeavesOneOpen()
    {
        testenv::ProgramFolder home;
        app::shared().ConnStr = home.connStr();
        const int before = db::Database::openCount();
        QVERIFY(app::OpenConn());
        QVERIFY(app::shared().Conn && app::shared().Conn->isOpen());
        const db::Database* first = app::shared().Conn.get();
        // A second open replaces the connection object, but the open count rises by only one
        // overall, so the first connection was closed first.
        QVERIFY(app::OpenConn());
        QVERIFY(app::shared().Conn->isOpen());
        QVERIFY(app::shared().Conn.get() != first);
        QCOMPARE(db::Database::openCount(), before + 1);
        app::CloseConn();
        QVERIFY(!app::shared().Conn);
        QCOMPARE(db::Database::openCount(), before);
    }

    void failedOpenLeavesAClosedConnection()
    {
        testenv::ProgramFolder home;
        // This connection string is one the database rejects, so opening fails with a "not a
        // database" error.
        app::shared().ConnStr = db::buildConnStr(home.workSet(), QStringLiteral("wrong"));
        const db::Status opened = app::OpenConn();
        QVERIFY(!opened);
        QVERIFY(db::isNotADatabase(opened.error()));
        // A failed open still leaves a connection object in place, but it is closed.
        QVERIFY(app::shared().Conn);
        QVERIFY(!app::shared().Conn->isOpen());
        // The caller's next query fails instead of crashing.
        QVERIFY(!app::shared().Conn->query(QStringLiteral("SELECT * FROM company")));
        db::Status status;
        // The standalone helper returns no connection and reports the failure through the status
        // out-parameter.
        QVERIFY(!app::openConnection(app::shared().ConnStr, &status));
        QVERIFY(!status);
    }

    void rightsString_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<bool>("granted");
        // Only the exact value 1 grants a right; 11, -1 and a null value all deny it.
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("11") << QVariant(11) << false;
        QTest::newRow("-1 (true)") << QVariant(-1) << false;
        QTest::newRow("empty") << QVariant() << false;
    }

    void rightsString()
    {
        QFETCH(QVariant, flag);
        QFETCH(bool, granted);
        testenv::ProgramFolder home;
        auto conn = home.open();
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO sys_user (user_name, permission, b_cust, d_cust) VALUES ('op', 0, ?, 1)"),
                           {flag}));
        auto row = conn->queryOne(QStringLiteral("SELECT * FROM sys_user WHERE user_name = 'op'"));
        // The rights string has one "name=value;" token per flag, with "per" first and "b_cust"
        // last; a null column gives an empty value, so e_cust appears as "e_cust=;".
        const QString rights = app::BuildRights(**row);
        QVERIFY(rights.startsWith(QStringLiteral("per=0;e_cust=;")));
        QVERIFY(rights.endsWith(QStringLiteral(";b_cust=") + (flag.isNull() ? QString() : flag.toString()) + QStringLiteral(";")));
        QCOMPARE(app::HasRight(rights, QStringLiteral("b_cust")), granted);
        QVERIFY(app::HasRight(rights, QStringLiteral("d_cust")));
        QVERIFY(!app::IsAdministrator(rights));
    }

    void rightsTokensAreCaseSensitiveAndAnywhere()
    {
        // Tokens are matched exactly and anywhere in the string: the later "per=1;" makes this
        // string administrator, and "B_CUST" does not count as "b_cust".
        const QString rights = QStringLiteral("per=0;e_cust=1;B_CUST=1;per=1;");
        QVERIFY(app::IsAdministrator(rights));  // "per=1;" anywhere
        QVERIFY(app::HasRight(rights, QStringLiteral("e_cust")));
        QVERIFY(!app::HasRight(rights, QStringLiteral("b_cust")));
        // A token only counts with its closing ";".
        QVERIFY(!app::HasRight(QStringLiteral("per=1"), QStringLiteral("per")));  // no closing ";"

        testenv::ProgramFolder home;
        auto conn = home.open();
        auto system = conn->queryOne(QStringLiteral("SELECT * FROM sys_user WHERE user_name = 'system'"));
        // The built-in system user gets all eleven flags set to 1, in this fixed order.
        QCOMPARE(app::BuildRights(**system),
                 QStringLiteral("per=1;e_cust=1;e_conn=1;e_sals=1;d_cust=1;d_conn=1;d_sals=1;b_rept=1;a_chan=1;b_work=1;b_cust=1;"));
    }

    void setDateFormatsTwice()
    {
        // The window is shown so that it is among those receiving setting-change notifications.
        SettingWatcher window;
        window.show();
        const int before = platform::settingChangeCount();
        app::SetDateFormats();
        const QString shortDate = platform::dateFormat(platform::DateFormatItem::ShortDate);
        app::SetDateFormats();
        QCOMPARE(shortDate, QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(platform::dateFormat(platform::DateFormatItem::ShortDate), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(platform::dateFormat(platform::DateFormatItem::LongDate), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(platform::dateFormat(platform::DateFormatItem::Time), QStringLiteral("HH:mm:ss"));
        // Two calls announce six changes in total, so the second call announces again even though
        // the formats already match.
        QCOMPARE(platform::settingChangeCount() - before, 6);
        // The notifications are events, and they reach the window only once the event loop has
        // run.
        QCoreApplication::processEvents();
        QCOMPARE(window.seen, 6);
        QCOMPARE(platform::shortDateText(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    }

    void defaultInstanceOpensOnce()
    {
        SampleWindow::loads = 0;
        // Showing creates the default instance once; the second call returns the same window
        // without constructing again, and it is modeless.
        auto* first = app::forms::show<SampleWindow>();
        auto* again = app::forms::show<SampleWindow>();
        QCOMPARE(first, again);
        QCOMPARE(SampleWindow::loads, 1);
        QVERIFY(first->isVisible());
        QVERIFY(!first->isModal());

        // Closing unloads it; the next opening starts afresh.
        first->close();
        // Closing only schedules deletion, and flushing the deferred deletes here is what destroys
        // the window and clears its default slot.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!app::forms::isLoaded<SampleWindow>());
        app::forms::show<SampleWindow>();
        QCOMPARE(SampleWindow::loads, 2);
        // The existing instance is looked up without creating one, then unloaded so that no window
        // is left registered.
        app::forms::unload(app::forms::existing<SampleWindow>());
        QVERIFY(app::forms::loaded().isEmpty());
    }

    void popupsAreNewInstancesInLoadingOrder()
    {
        auto* main = app::forms::load<SampleWindow>();
        auto* callA = app::forms::newInstance<PopupWindow>();
        auto* callB = app::forms::newInstance<PopupWindow>();
        QVERIFY(callA != callB);
        // New instances are tracked as loaded but never become the default instance of their type.
        QVERIFY(!app::forms::isLoaded<PopupWindow>());  // no default instance made
        // The loaded list keeps windows in the order they were loaded.
        QCOMPARE(app::forms::loaded(), (QList<QWidget*>{main, callA, callB}));
        app::forms::unloadAllExcept(main);
        QCOMPARE(app::forms::loaded(), (QList<QWidget*>{main}));
        // The window kept above is unloaded too, so no window is left loaded afterwards.
        app::forms::unload(main);
    }
};

QTEST_MAIN(Module1Test)
#include "test_module1.moc"
