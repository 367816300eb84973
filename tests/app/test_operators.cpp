// Operator management: the account list, adding, changing and deleting
// accounts, and who may do it.
#include "apptest.h"
#include "app/forms.h"
#include "app/from1.h"
#include "app/login.h"
#include "app/module1.h"
#include "app/operators.h"
#include "platform/msgbox.h"
#include "platform/passwords.h"
#include "testenv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

using apptest::kAdminRights;

// Reads column 1 of each row, because column 0 holds the hidden key. Every row must have an item
// in column 1, or the text lookup has nothing to read.
QStringList gridNames(const QTableWidget* grid)
{
    QStringList names;
    for (int r = 0; r < grid->rowCount(); ++r)
        names.append(grid->item(r, 1)->text());
    return names;
}

// Matches the text exactly, case included, and returns the first matching row. It returns -1 when
// no row matches, which choose turns into a failure that names the account.
int rowOf(const QTableWidget* grid, const QString& name)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 1)->text() == name)
            return r;
    }
    return -1;
}

} // namespace

// init starts a fresh program folder for each test and cleanup ends it, so accounts inserted by
// one test never reach the next. Each test starts with the single shipped account "system", which
// is why the counts begin at 1.
class OperatorsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;

    // Opening succeeds only because init grants administrator rights.
    // onlyAnAdministratorOpensOrActs shows what happens without them.
    from1* openWindow() { return app::forms::show<from1>(); }

    // Setting the current cell in column 1 is what makes the window fill its edit boxes from the
    // chosen row. Clicking the buttons afterwards acts on that row.
    void choose(from1* w, const QString& name)
    {
        const int row = rowOf(w->DataGrid1, name);
        QVERIFY2(row >= 0, qPrintable(name));
        w->DataGrid1->setCurrentCell(row, 1);
    }

    // Every right box is set, not only the ticked ones, so ticks left from an earlier row never
    // leak into the add. Box index i matches rightFlags()[i]; addStoresTheHashAndTheTickedRights
    // checks that pairing column by column.
    void add(from1* w, const QString& name, const QString& password, const QList<int>& ticked = {})
    {
        w->User_name->setText(name);
        w->User_pwd->setText(password);
        const auto boxes = w->rightBoxes();
        for (int i = 0; i < int(boxes.size()); ++i)
            boxes[i]->setChecked(ticked.contains(i));
        QTest::mouseClick(w->command1, Qt::LeftButton);
    }

    // The outer test catches a failed query and the inner one a missing row; both give nullopt.
    // modifyChangesTheChosenAccount depends on this lookup finding the stored "Clerk" when asked
    // for "clerk".
    std::optional<db::Row> account(const QString& name)
    {
        auto row = home->open()->queryOne(QStringLiteral("SELECT * FROM sys_user WHERE user_name = ?"), {name});
        return row && row->has_value() ? std::optional<db::Row>(**row) : std::nullopt;
    }

    // The count includes "system", so a test that inserts one account expects 2 while nothing else
    // changes.
    int accountCount() { return home->open()->scalar(QStringLiteral("SELECT COUNT(*) FROM sys_user"))->toInt(); }

private slots:
    void init()
    {
        home = apptest::startProgram();
        // The connection string must point at this folder's work set before any window opens, or
        // the window would read another data set.
        app::shared().ConnStr = app::connStrFor(home->workSet());
        app::shared().UserRights = kAdminRights;
    }

    void cleanup() { apptest::endProgram(home); }

    // A new window shows only the shipped account, keeps the key column hidden and ticks no right.
    void listsTheAccountsWithTheKeyHidden()
    {
        from1* w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("操作员管理"));
        QCOMPARE(gridNames(w->DataGrid1), QStringList{"system"});
        QVERIFY(w->DataGrid1->isColumnHidden(0));
        QCOMPARE(w->DataGrid1->horizontalHeaderItem(1)->text(), QStringLiteral("用户名称"));
        for (QCheckBox* box : w->rightBoxes())
            QVERIFY(!box->isChecked());
    }

    void choosingARowShowsTheAccountButNotItsPassword()
    {
        {
            // The braces end conn's life before the window opens its own connection.
            auto conn = home->open();
            // The values are chosen to probe the tick rule: e_cust and b_cust hold 1, d_cust holds
            // 11, b_work is NULL, and e_conn is left at the column default.
            QVERIFY(conn->exec(QStringLiteral("INSERT INTO sys_user (user_name, User_pwd, e_cust, d_cust, b_cust, b_work) "
                                      "VALUES ('clerk', 'plain', 1, 11, 1, NULL)")));
        }
        from1* w = openWindow();
        // Typing text first proves that choosing a row clears the password box, rather than the
        // box merely starting empty.
        w->User_pwd->setText(QStringLiteral("typed before"));
        choose(w, QStringLiteral("clerk"));
        QCOMPARE(w->User_name->text(), QStringLiteral("clerk"));
        QVERIFY(w->User_pwd->text().isEmpty());
        QVERIFY(w->e_cust->isChecked());
        QVERIFY(w->b_cust->isChecked());
        QVERIFY(!w->d_cust->isChecked());  // only 1 ticks a box
        QVERIFY(!w->b_work->isChecked());
        QVERIFY(!w->e_conn->isChecked());
    }

    void addStoresTheHashAndTheTickedRights()
    {
        from1* w = openWindow();
        // The name and password are padded with blanks, so the checks below prove both are
        // trimmed. The row is stored as "clerk", and the hash verifies "pw".
        add(w, QStringLiteral("  clerk  "), QStringLiteral(" pw "), {0, 3, 9});
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("用户已成功加入"));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbOKOnly));
        QCOMPARE(gridNames(w->DataGrid1), (QStringList{"system", "clerk"}));
        QCOMPARE(w->User_name->text(), QStringLiteral("  clerk  "));  // the boxes keep their contents
        QVERIFY(w->e_cust->isChecked());

        const std::optional<db::Row> row = account(QStringLiteral("clerk"));
        QVERIFY(row);
        QCOMPARE(row->text(u"user_name"), QStringLiteral("clerk"));
        QVERIFY(platform::isPasswordHash(row->text(u"User_pwd")));
        QVERIFY(platform::verifyPassword(row->text(u"User_pwd"), QStringLiteral("pw")));
        // Adding never writes the administrator flag; everyRightTickedStillMakesNoAdministrator
        // shows the effect of this at log-in.
        QVERIFY(row->isNull(u"permission"));
        const auto& flags = app::operators::rightFlags();
        const QList<int> ticked = {0, 3, 9};
        // The -1 default makes a missing column fail the comparison instead of reading as 0.
        for (int i = 0; i < app::operators::kRightCount; ++i)
            QCOMPARE(row->toInt(QString::fromLatin1(flags[i].key), -1), ticked.contains(i) ? 1 : 0);
    }

    void everyRightTickedStillMakesNoAdministrator()
    {
        from1* w = openWindow();
        // Every right box is ticked and the password is empty, so the later log-in with an empty
        // password must succeed.
        add(w, QStringLiteral("boss"), QString(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        // resetShared clears the session, so the rights checked below come only from this log-in.
        app::resetShared();
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("boss"), QString(), home->path()),
                 app::login::Outcome::LoggedIn);
        QVERIFY(!app::shared().UserRights.contains(QStringLiteral("per=1;")));
        QVERIFY(!app::IsAdministrator(app::shared().UserRights));
        QVERIFY(app::HasRight(app::shared().UserRights, QStringLiteral("b_cust")));
    }

    void addRefusals_data()
    {
        // Each name is trimmed and then compared with existing names regardless of case. For
        // example, " system " is refused as "system", and "CLERK" clashes with the stored "clerk".
        // The message repeats the name as trimmed.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QStringLiteral("   ") << QStringLiteral("用户名称不能为空");
        QTest::newRow("system") << QStringLiteral(" system ") << QStringLiteral("system已存在，请更改登录用户名");
        QTest::newRow("System") << QStringLiteral("System") << QStringLiteral("System已存在，请更改登录用户名");
        QTest::newRow("existing in other case") << QStringLiteral("CLERK")
                                                << QStringLiteral("CLERK已存在，请更改登录用户名");
    }

    void addRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // A stored "clerk" gives the case-clash row something to hit, and it sets the baseline
        // count to 2.
        QVERIFY(home->open()->exec(QStringLiteral("INSERT INTO sys_user (user_name) VALUES ('clerk')")));
        from1* w = openWindow();
        w->show();
        add(w, name, QStringLiteral("x"));
        // Exactly one box means the refusal is the only message; no success message follows it.
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, message);
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("TalvoOrvane"));
        // A count still at 2 proves the refused add wrote nothing.
        QCOMPARE(accountCount(), 2);
    }

    void modifyChangesTheChosenAccount()
    {
        {
            auto conn = home->open();
            QVERIFY(conn->exec(QStringLiteral("INSERT INTO sys_user (user_name, User_pwd, e_cust) VALUES ('clerk', ?, 1)"),
                       {platform::hashPassword(QStringLiteral("old"))}));
        }
        from1* w = openWindow();
        choose(w, QStringLiteral("clerk"));
        // Renaming the chosen account to a name that differs only in case is allowed. The
        // duplicate check must not count the account against itself.
        w->User_name->setText(QStringLiteral(" Clerk "));
        w->e_cust->setChecked(false);
        w->b_rept->setChecked(true);
        QTest::mouseClick(w->command3, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("用户权限已成功修改"));
        QCOMPARE(gridNames(w->DataGrid1), (QStringList{"system", "Clerk"}));
        const std::optional<db::Row> row = account(QStringLiteral("clerk"));
        QCOMPARE(row->text(u"user_name"), QStringLiteral("Clerk"));
        QCOMPARE(row->toInt(u"e_cust"), 0);
        QCOMPARE(row->toInt(u"b_rept"), 1);
        // An empty password box keeps the password.
        QVERIFY(platform::verifyPassword(row->text(u"User_pwd"), QStringLiteral("old")));

        // The blanks around " new " are trimmed before hashing, so "new" verifies.
        w->User_pwd->setText(QStringLiteral(" new "));
        QTest::mouseClick(w->command3, Qt::LeftButton);
        QVERIFY(platform::verifyPassword(account(QStringLiteral("clerk"))->text(u"User_pwd"), QStringLiteral("new")));
    }

    void modifyRefusals()
    {
        // Two accounts exist, so a rename can collide with the other one. The count stays at 3
        // until one of them is deleted.
        QVERIFY(home->open()->exec(QStringLiteral("INSERT INTO sys_user (user_name) VALUES ('clerk'), ('cashier')")));
        from1* w = openWindow();

        // Nothing chosen: nothing is stored, and the operator is told so.
        w->User_name->setText(QStringLiteral("clerk"));
        w->b_cust->setChecked(true);
        QTest::mouseClick(w->command3, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("记录不存在，可能已经被删除"));
        // The -1 default reads the still-NULL b_cust column, showing the tick was not stored.
        QCOMPARE(account(QStringLiteral("clerk"))->toInt(u"b_cust", -1), -1);

        choose(w, QStringLiteral("clerk"));
        // An empty name with a row chosen gets its own message, separate from the one for no row
        // chosen.
        w->User_name->clear();
        QTest::mouseClick(w->command3, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("请先选定用户"));

        // Renaming onto another account's name would make two of a name.
        w->User_name->setText(QStringLiteral("CASHIER"));
        QTest::mouseClick(w->command3, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("CASHIER已存在，请更改登录用户名"));
        // The rename onto "CASHIER" was refused, so "clerk" must still exist.
        QVERIFY(account(QStringLiteral("clerk")));

        // The chosen account deleted meanwhile.
        QVERIFY(home->open()->exec(QStringLiteral("DELETE FROM sys_user WHERE user_name = 'clerk'")));
        w->User_name->setText(QStringLiteral("clerk"));
        QTest::mouseClick(w->command3, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("记录不存在，可能已经被删除"));
        // A count of 2 ("system" and "cashier") shows the modify inserted nothing in place of the
        // deleted row.
        QCOMPARE(accountCount(), 2);
    }

    void deleteAsksAndRemovesTheChosenAccount()
    {
        QVERIFY(home->open()->exec(QStringLiteral("INSERT INTO sys_user (user_name) VALUES ('clerk')")));
        from1* w = openWindow();
        choose(w, QStringLiteral("clerk"));

        // The queued answer is returned by the next confirmation box instead of waiting for a
        // user. vbNo must leave the account in place.
        platform::MsgBoxHook::queueAnswer(platform::vbNo);
        QTest::mouseClick(w->command4, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("真要删除当前记录吗？"));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbYesNo));
        QCOMPARE(accountCount(), 2);

        platform::MsgBoxHook::queueAnswer(platform::vbYes);
        QTest::mouseClick(w->command4, Qt::LeftButton);
        // The two boxes are the two confirmations, one from each click, so a successful delete
        // shows no message of its own.
        QCOMPARE(platform::MsgBoxHook::count(), 2);  // no message after the delete
        QCOMPARE(accountCount(), 1);
        QCOMPARE(gridNames(w->DataGrid1), QStringList{"system"});
    }

    void deleteRefusals()
    {
        from1* w = openWindow();
        // The Yes answer is queued in case a confirmation is asked. With no row chosen, the delete
        // is still refused as a missing record.
        platform::MsgBoxHook::queueAnswer(platform::vbYes);
        QTest::mouseClick(w->command4, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("记录不存在，可能已经被删除"));

        // The shipped account is refused by its own check, with a critical style and its own
        // title.
        choose(w, QStringLiteral("system"));
        platform::MsgBoxHook::queueAnswer(platform::vbYes);
        QTest::mouseClick(w->command4, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("系统管理员帐号不能删除"));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbCritical));
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("用户管理"));
        QCOMPARE(accountCount(), 1);
    }

    void onlyAnAdministratorOpensOrActs()
    {
        // Every right is granted but per is 0, so the user is no administrator, and opening must
        // be refused.
        app::shared().UserRights = QStringLiteral("per=0;e_cust=1;e_conn=1;e_sals=1;d_cust=1;d_conn=1;d_sals=1;"
                                                  "b_rept=1;a_chan=1;b_work=1;b_cust=1;");
        // A QPointer turns null when the refused window is deleted, so the wait below can observe
        // the deletion instead of holding a dangling pointer.
        QPointer<from1> w = app::forms::show<from1>();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("您无权管理操作员"));
        QVERIFY(!w->isVisible());
        // The deletion happens after show returns, so the test polls for it for up to five
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 5000);
        QVERIFY(!app::forms::existing<from1>());

        // A window left open after the rights were lost refuses to act.
        app::shared().UserRights = kAdminRights;
        from1* open = openWindow();
        // Only per=1 grants administration, so per=11 removes the right from a window that is
        // already open.
        app::shared().UserRights = QStringLiteral("per=11;");
        // Clearing the record ensures the message read below comes from this add, not from the
        // earlier refusal.
        platform::MsgBoxHook::clear();
        add(open, QStringLiteral("clerk"), QString());
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("您无权管理操作员"));
        QCOMPARE(accountCount(), 1);
    }
};

QTEST_MAIN(OperatorsTest)
#include "test_operators.moc"
