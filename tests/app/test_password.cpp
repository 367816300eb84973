// The password change window: its checks in their order, and what the
// next log-in then accepts.
#include "apptest.h"
#include "app/changePwd.h"
#include "app/forms.h"
#include "app/login.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "platform/passwords.h"
#include "testenv.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// init stores "Clerk" with a hash of "old" and grants no rights; the password window needs none.
class PasswordTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;

    // The fields are name, old password, new password and its repeat, in that order, followed by
    // the change button.
    void change(changePwd* w, const QString& name, const QString& old, const QString& fresh, const QString& again)
    {
        w->Text1->setText(name);
        w->Text2->setText(old);
        w->Text3->setText(fresh);
        w->Text4->setText(again);
        QTest::mouseClick(w->command2, Qt::LeftButton);
    }

    // Returns the raw stored value, whether a hash or plain text, for checks that do not go
    // through log-in.
    QString stored(const QString& name)
    {
        return home->open()
            ->scalar(QStringLiteral("SELECT User_pwd FROM sys_user WHERE user_name = ?"), {name})
            ->toString();
    }

    // A local Module1 keeps these log-ins from touching the shared session, which
    // changeCountsFromTheNextLogIn checks stays as it was.
    app::login::Outcome logIn(const QString& name, const QString& password)
    {
        app::Module1 vars;
        return app::login::logIn(vars, false, name, password, home->path());
    }

private slots:
    void init()
    {
        home = apptest::startProgram();
        QVERIFY(home->open()->exec(QStringLiteral("INSERT INTO sys_user (user_name, User_pwd) VALUES ('Clerk', ?)"),
                           {platform::hashPassword(QStringLiteral("old"))}));
        app::shared().ConnStr = app::connStrFor(home->workSet());
    }

    void cleanup() { apptest::endProgram(home); }

    // Each row is built so that every later check would also fail. For example, the empty-name row
    // also has differing passwords, and the differing row also names no such user. So the message
    // that appears proves which check runs first.
    void refusalsInTheirOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        const QString title = QStringLiteral("更改密码");
        const int critical = platform::vbCritical;
        QTest::newRow("empty name first") << QStringLiteral("  ") << QStringLiteral("bad") << QStringLiteral("a")
                                          << QStringLiteral("b") << QStringLiteral("用户名不能为空") << critical
                                          << title;
        QTest::newRow("new passwords differ") << QStringLiteral("nobody") << QStringLiteral("bad")
                                              << QStringLiteral("a") << QStringLiteral("b")
                                              << QStringLiteral("两次输入新密码不一致") << critical << title;
        QTest::newRow("no such user") << QStringLiteral("nobody") << QStringLiteral("bad") << QStringLiteral("a")
                                      << QStringLiteral("a") << QStringLiteral("系统无此用户") << critical << title;
        // The lookup finds "clerk" despite the stored "Clerk". Only the wrong old password
        // remains, and that message uses a different style and title from the others.
        QTest::newRow("wrong old password") << QStringLiteral("clerk") << QStringLiteral("bad")
                                            << QStringLiteral("a") << QStringLiteral("a")
                                            << QStringLiteral("旧密码输入不正确，更改失败！")
                                            << int(platform::vbOKOnly) << QStringLiteral("TalvoOrvane");
    }

    void refusalsInTheirOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QString, message);
        QFETCH(int, style);
        QFETCH(QString, title);
        changePwd* w = app::forms::show<changePwd>();
        change(w, name, old, fresh, again);
        // A single box means the refusal stopped the change before any success message.
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, message);
        QCOMPARE(platform::MsgBoxHook::last().style, style);
        QCOMPARE(platform::MsgBoxHook::last().title, title);
        // "old" still logging in proves the refused change stored nothing.
        QCOMPARE(logIn(QStringLiteral("Clerk"), QStringLiteral("old")), app::login::Outcome::LoggedIn);
    }

    void changeCountsFromTheNextLogIn()
    {
        // The name is typed in lower case and the session keeps the stored "Clerk"; the comparison
        // below relies on this.
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("clerk"), QStringLiteral("old"), home->path()),
                 app::login::Outcome::LoggedIn);
        const QString rights = app::shared().UserRights;

        changePwd* w = app::forms::show<changePwd>();
        QCOMPARE(w->windowTitle(), QStringLiteral("更改密码"));
        // Other letter case finds the account; blanks around the new
        // passwords do not make them differ.
        change(w, QStringLiteral(" CLERK "), QStringLiteral(" old "), QStringLiteral(" new1"),
               QStringLiteral("new1  "));
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("已成功更改密码，下次登录生效"));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbOKOnly));
        // The box still holds its untrimmed text, so the trimming happens only on the values that
        // are stored.
        QCOMPARE(w->Text3->text(), QStringLiteral(" new1"));  // the window stays as it was
        QVERIFY(platform::isPasswordHash(stored(QStringLiteral("Clerk"))));

        // The operator logged in goes on as he was.
        QCOMPARE(app::shared().UserName, QStringLiteral("Clerk"));
        QCOMPARE(app::shared().UserRights, rights);
        // The session keeps the old rights, but a new log-in already needs the new password.
        QCOMPARE(logIn(QStringLiteral("Clerk"), QStringLiteral("old")), app::login::Outcome::WrongPassword);
        QCOMPARE(logIn(QStringLiteral("Clerk"), QStringLiteral("new1")), app::login::Outcome::LoggedIn);
    }

    void emptyNewPasswordsGiveTheEmptyPassword()
    {
        changePwd* w = app::forms::show<changePwd>();
        // An empty new password and a blanks-only repeat both trim to empty, so they match and set
        // the empty password.
        change(w, QStringLiteral("Clerk"), QStringLiteral("old"), QString(), QStringLiteral("  "));
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("已成功更改密码，下次登录生效"));
        QCOMPARE(logIn(QStringLiteral("Clerk"), QString()), app::login::Outcome::LoggedIn);
        QCOMPARE(logIn(QStringLiteral("Clerk"), QStringLiteral("old")), app::login::Outcome::WrongPassword);
    }

    void legacyAndMissingPasswordsCountAsTheOldOne()
    {
        // A plain-text password is accepted as the old password. After the change, a hash replaces
        // it.
        QVERIFY(home->open()->exec(QStringLiteral("INSERT INTO sys_user (user_name, User_pwd) VALUES ('legacy', 'abc')")));
        changePwd* w = app::forms::show<changePwd>();
        change(w, QStringLiteral("legacy"), QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("x"));
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("已成功更改密码，下次登录生效"));
        QVERIFY(platform::verifyPassword(stored(QStringLiteral("legacy")), QStringLiteral("x")));

        // The shipped account has no password at all.
        change(w, QStringLiteral("system"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("y"));
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("旧密码输入不正确，更改失败！"));
        change(w, QStringLiteral("system"), QString(), QStringLiteral("y"), QStringLiteral("y"));
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("已成功更改密码，下次登录生效"));
        QCOMPARE(logIn(QStringLiteral("system"), QStringLiteral("y")), app::login::Outcome::LoggedIn);
    }

    void unreadableDataSetIsNoSuccess()
    {
        // With the data set removed, the change must report a critical error rather than success.
        // It must also not create a new file.
        QFile::remove(home->workSet());
        changePwd* w = app::forms::show<changePwd>();
        change(w, QStringLiteral("Clerk"), QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("n"));
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbCritical));
        QVERIFY(platform::MsgBoxHook::last().prompt != QStringLiteral("已成功更改密码，下次登录生效"));
        QVERIFY(!QFile::exists(home->workSet()));
    }
};

QTEST_MAIN(PasswordTest)
#include "test_password.moc"
