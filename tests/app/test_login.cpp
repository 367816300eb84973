// The log-in: the running-copy lock, the operator list, the purge of old
// recordings, the operator's check and the shared variables it fills.
#include "apptest.h"
#include "app/forms.h"
#include "app/frmLogin.h"
#include "app/login.h"
#include "app/module1.h"
#include "db/dates.h"
#include "db/filelocks.h"
#include "db/schema.h"
#include "platform/msgbox.h"
#include "platform/passwords.h"
#include "platform/singleinstance.h"
#include "testenv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUuid>
#include <QtTest>

namespace {

using platform::MsgBoxHook::shown;

// The key every data set in these tests is opened and created with.
const QString kKey = QString::fromUtf8(testenv::kTestPassword);

// Any failure to open ends the whole run through qFatal, instead of failing only one test.
std::unique_ptr<db::Database> openFile(const QString& path)
{
    auto conn = std::make_unique<db::Database>();
    if (!conn->open(path, kKey))
        qFatal("cannot open %s", qPrintable(path));
    return conn;
}

// A failed statement ends the run with the statement and the error message.
void exec(db::Database& conn, const QString& sql, const QVariantList& params = {})
{
    auto r = conn.exec(sql, params);
    if (!r)
        qFatal("%s: %s", qPrintable(sql), qPrintable(r.error().message));
}

// Rights columns get a fixed pattern, which successFillsTheSharedVariables expects back in
// UserRights; a null QVariant stores NULL as the password.
void addOperator(db::Database& conn, const QString& name, const QVariant& password, int permission = 0)
{
    exec(conn,
         QStringLiteral("INSERT INTO sys_user (user_name, User_pwd, permission, e_cust, e_conn, e_sals, d_cust, "
                        "d_conn, d_sals, b_rept, a_chan, b_work, b_cust) VALUES (?, ?, ?, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1)"),
         {name, password, permission});
}

// The bytes of a file keyed with the test password that holds a table of
// its own and none of the system's.
QByteArray keyedFileWithout(const QString& path)
{
    {
        // The block closes the database before its bytes are read below.
        db::Database other;
        // The file is created if it does not exist and gets one table of its own, none of the
        // system's.
        if (!other.open(path, kKey, db::Database::OpenMode::CreateIfMissing)
            || !other.execScript(QStringLiteral("CREATE TABLE notes (x)")))
            qFatal("cannot write %s", qPrintable(path));
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// No WHERE clause: every DriveInfo row gets the value. The column name is quoted as an identifier,
// since it is spliced into the SQL.
void setStation(db::Database& conn, const QString& column, const QVariant& value)
{
    exec(conn, QStringLiteral("UPDATE DriveInfo SET %1 = ?").arg(db::quoteIdentifier(column)), {value});
}

QStringList comboItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Whether another program would find the data set in use: a hold of its
// own on it is refused.
bool heldOpen(const QString& file)
{
    db::UseLock hold;
    // An exclusive hold that comes back busy means someone else holds the file.
    return db::isBusy(hold.acquire(file, db::UseLock::Kind::Exclusive, 0).error());
}

QString storedPassword(db::Database& conn, const QString& name)
{
    // Dereferences the scalar result directly, so a missing operator must not be asked for.
    return conn.scalar(QStringLiteral("SELECT User_pwd FROM sys_user WHERE user_name = ?"), {name})->toString();
}

} // namespace

class LoginTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;

    // The log-in window, as the program shows it.
    frmLogin* openLogin() { return app::forms::show<frmLogin>(); }

    // Types into the name box and the password box, then clicks the log-in button, as an operator
    // does.
    void logInWith(frmLogin* w, const QString& name, const QString& password)
    {
        w->Text1->setEditText(name);
        w->Text2->setText(password);
        QTest::mouseClick(w->command1, Qt::LeftButton);
    }

    // A server folder holding a work set of its own, as a workstation
    // reaches it through the share.
    QString makeServerShare()
    {
        // The share is a folder under the program folder.
        const QString share = home->file(QStringLiteral("srv/zelmo$"));
        QDir().mkpath(share);
        // The server's own work set, created with the test key.
        const db::Status s = db::createDataSet(QDir(share).filePath(QStringLiteral("keln.kld")), kKey,
                                               db::DataFile::WorkSet);
        if (!s)
            qFatal("cannot write the server work set");
        auto server = openFile(QDir(share).filePath(QStringLiteral("keln.kld")));
        // Its operator exists only here, with a plain text password.
        addOperator(*server, QStringLiteral("server-op"), QStringLiteral("pw"));
        setStation(*server, QStringLiteral("workmodel"), QStringLiteral("2"));
        // The server's outside-line prefix differs from the local one, so the tests can tell which
        // set the station settings came from.
        setStation(*server, QStringLiteral("OutLine"), QStringLiteral("9"));
        return share;
    }

private slots:
    // Each test runs against a freshly started program folder, ended again in cleanup().
    void init() { home = apptest::startProgram(); }
    void cleanup() { apptest::endProgram(home); }

    void secondRunningCopyIsRefused()
    {
        // A name made unique for each run, so other copies of the program or test cannot share it.
        const QString name = platform::instanceName(QStringLiteral("Keln-test"), QUuid::createUuid().toString());
        platform::SingleInstance first(name);
        platform::SingleInstance second(name);
        // The first instance asked is the running copy: not refused and no message.
        QVERIFY(!app::refuseSecondCopy(first));
        QCOMPARE(platform::MsgBoxHook::count(), 0);
        // The second instance with that name is refused with exactly one message.
        QVERIFY(app::refuseSecondCopy(second));
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("程序已在运行，请不要重复登录！"));
        // OK only: the message asks nothing.
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbOKOnly));
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("TalvoOrvane"));
    }

    void opensOnTheWorkSetWithItsOperators()
    {
        {
            auto conn = home->open();
            // Both operators have a NULL password.
            addOperator(*conn, QStringLiteral("张三"), QVariant());
            addOperator(*conn, QStringLiteral("li"), QVariant());
            setStation(*conn, QStringLiteral("RecordFlag"), QStringLiteral("1"));
        }
        frmLogin* w = openLogin();
        // "system" comes first, then the operators in the order they were added.
        QCOMPARE(comboItems(w->Text1), (QStringList{"system", "张三", "li"}));
        QCOMPARE(w->Text1->currentText(), QStringLiteral("system"));
        // Option1[0] selects the work set and is chosen when the window opens.
        QVERIFY(w->Option1[0]->isChecked());
        QCOMPARE(w->windowTitle(), QStringLiteral("Talvo液化气配送系统(V20.0.0版)----用户登录"));
        // The station's recording flag is read into the shared state when the window opens.
        QCOMPARE(app::shared().RecordCallsFlag, QStringLiteral("1"));
        // The connection string already points at the work set before anyone logs in.
        QCOMPARE(app::shared().ConnStr, app::connStrFor(home->workSet()));
        QCOMPARE(platform::MsgBoxHook::count(), 0);
    }

    // A work set that cannot be read is named with its cause in the first
    // message, and no log-in is offered on it; the practice set still is.
    // Nothing is written to the file.
    void unreadableWorkSetIsNamedAndOffersNoLogIn_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("told");
        // The words expected for damage the file shows; 0 bytes and a file without the tables each
        // get words of their own.
        const QStringList damaged = {QStringLiteral("已损坏"), QStringLiteral("Vostrel"), QStringLiteral("数据恢复")};
        QTest::newRow("missing") << QStringLiteral("missing") << QStringList{QStringLiteral("找不到数据库文件")};
        QTest::newRow("cut to its first page") << QStringLiteral("first page") << damaged;
        QTest::newRow("last 500 bytes lost") << QStringLiteral("tail") << damaged;
        QTest::newRow("not a database") << QStringLiteral("garbage") << damaged;
        QTest::newRow("emptied to 0 bytes") << QStringLiteral("empty")
                                            << QStringList{QStringLiteral("0 字节"), QStringLiteral("Vostrel"),
                                                           QStringLiteral("数据恢复")};
        QTest::newRow("a database without the system's tables")
            << QStringLiteral("no tables")
            << QStringList{QStringLiteral("不是本系统的数据库"), QStringLiteral("缺少表"), QStringLiteral("sys_user"),
                           QStringLiteral("数据恢复")};
    }

    void unreadableWorkSetIsNamedAndOffersNoLogIn()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, told);
        {
            // Enough rows that the operators do not all sit on the first pages.
            auto conn = home->open();
            // 400 more operators, so a cut to the first page loses rows.
            exec(*conn, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                       "INSERT INTO sys_user (user_name) SELECT 'clerk' || i FROM n"));
            // An old call and DelRecDay 0 would purge on opening, so an unchanged file shows that
            // opening wrote nothing.
            exec(*conn, QStringLiteral("INSERT INTO LDKH (RQ, WavFile) VALUES ('2000-01-01 00:00:00', 'x.wav')"));
            setStation(*conn, QStringLiteral("DelRecDay"), QStringLiteral("0"));
        }
        {
            auto practice = openFile(home->practiceSet());
            addOperator(*practice, QStringLiteral("trainee"), QVariant());
        }
        const QString file = home->workSet();
        // The work set's bytes before the damage, compared again at the end.
        QByteArray bytes;
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(file));
        } else {
            if (damage == QLatin1String("first page"))
                bytes.truncate(db::Database::kNewPageSize);
            else if (damage == QLatin1String("tail"))
                bytes.chop(500);
            else if (damage == QLatin1String("empty"))
                bytes.clear();
            else if (damage == QLatin1String("no tables"))
                bytes = keyedFileWithout(home->file(QStringLiteral("other.kld")));
            else
                bytes = QByteArray(8192, 'x');
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Writes the whole damaged content before the window opens.
            QCOMPARE(f.write(bytes), bytes.size());
        }

        frmLogin* w = openLogin();
        // Opening names the trouble in exactly one message.
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        const QString prompt = platform::MsgBoxHook::last().prompt;
        // The message names the file in native path form.
        QVERIFY2(prompt.contains(QDir::toNativeSeparators(file)), qPrintable(prompt));
        for (const QString& part : told)
            QVERIFY2(prompt.contains(part), qPrintable(prompt));
        // Except when the file is missing, the message also names the backup folder.
        if (damage != QLatin1String("missing"))
            QVERIFY2(prompt.contains(QDir::toNativeSeparators(home->file(QStringLiteral("bak")))), qPrintable(prompt));
        // No operators are listed and the log-in button is disabled.
        QCOMPARE(w->Text1->count(), 0);
        QVERIFY(!w->command1->isEnabled());

        // Enter in the password box asks nothing more and lets nobody in.
        w->Text1->setEditText(QStringLiteral("system"));
        // Enter in the password box gives no second message and sets no user.
        QTest::keyClick(w->Text2, Qt::Key_Return);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QVERIFY(app::shared().UserName.isEmpty());

        // The practice set is offered as usual.
        apptest::clickOption(w->Option1[1]);
        QCOMPARE(comboItems(w->Text1), (QStringList{"system", "trainee"}));
        QVERIFY(w->command1->isEnabled());
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        // Back on the work set, it is named again.
        apptest::clickOption(w->Option1[0]);
        QCOMPARE(platform::MsgBoxHook::count(), 2);
        QVERIFY(!w->command1->isEnabled());

        // Not one byte written, no journal left beside it.
        if (damage == QLatin1String("missing")) {
            QVERIFY(!QFile::exists(file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The damaged bytes are left exactly as written.
            QVERIFY(f.readAll() == bytes);
        }
        // No journal file is left beside the data set.
        QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    }

    // Should the work set become unreadable between the list and the
    // log-in, the attempt says why instead of "no such operator".
    void logInOnAnUnreadableSetSaysWhy()
    {
        frmLogin* w = openLogin();
        // The window listed the operators while the set could still be read.
        QVERIFY(w->command1->isEnabled());
        QFile f(home->workSet());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The work set is overwritten after the list was shown.
        f.write(QByteArray(4096, 'x'));
        f.close();
        logInWith(w, QStringLiteral("system"), QString());
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        // The attempt reports the damage, not an unknown operator.
        QVERIFY(platform::MsgBoxHook::last().prompt.contains(QStringLiteral("已损坏")));
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("用户登录"));
        // The log-in button is disabled after the failed attempt.
        QVERIFY(!w->command1->isEnabled());
        QVERIFY(app::shared().UserName.isEmpty());
    }

    void optionButtonsListTheChosenSet()
    {
        {
            auto practice = openFile(home->practiceSet());
            addOperator(*practice, QStringLiteral("trainee"), QVariant());
        }
        frmLogin* w = openLogin();
        apptest::clickOption(w->Option1[1]);
        // The practice set's own operators, "system" first.
        QCOMPARE(comboItems(w->Text1), (QStringList{"system", "trainee"}));
        // The connection string follows the chosen option.
        QCOMPARE(app::shared().ConnStr, app::connStrFor(home->practiceSet()));
        apptest::clickOption(w->Option1[0]);
        // The work set here holds only "system".
        QCOMPARE(comboItems(w->Text1), QStringList{"system"});
        QCOMPARE(app::shared().ConnStr, app::connStrFor(home->workSet()));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString noUser = QStringLiteral("用户名不存在,系统默认帐号选system，密码为空");
        const QString badPassword = QStringLiteral("用户密码不对,系统默认帐号选system，密码为空");
        QTest::newRow("empty name") << QString() << QString() << QStringLiteral("用户名不能为空");
        // A name of blanks counts as empty.
        QTest::newRow("blank name") << QStringLiteral("   ") << QString() << QStringLiteral("用户名不能为空");
        QTest::newRow("unknown name") << QStringLiteral("nobody") << QString() << noUser;
        // The stored value is the hash of the right password, so any other password is refused.
        QTest::newRow("wrong password") << QStringLiteral("clerk") << QStringLiteral("guess") << badPassword;
        // The password is compared with letter case kept.
        QTest::newRow("password in other case") << QStringLiteral("clerk") << QStringLiteral("SECRET") << badPassword;
        // A NULL stored password accepts only an empty one: "x" is refused.
        QTest::newRow("missing password typed") << QStringLiteral("system") << QStringLiteral("x") << badPassword;
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        {
            auto conn = home->open();
            // The password is stored as a hash, as on a new account.
            addOperator(*conn, QStringLiteral("clerk"), platform::hashPassword(QStringLiteral("secret")));
        }
        frmLogin* w = openLogin();
        logInWith(w, name, password);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, message);
        // Refusals show in the critical style under the log-in title.
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbCritical));
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("用户登录"));
        // The window stays as it was for the next try.
        QCoreApplication::processEvents();
        QCOMPARE(app::forms::existing<frmLogin>(), w);
        // The typed password is not cleared.
        QCOMPARE(w->Text2->text(), password);
        QVERIFY(app::shared().UserName.isEmpty());
    }

    void nameAndPasswordMatchAsTheAccountHoldsThem_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedPassword");
        // The name is matched without letter case and with blanks trimmed; the password only with
        // blanks trimmed.
        QTest::newRow("as stored") << QStringLiteral("Clerk") << QStringLiteral("secret");
        QTest::newRow("other letter case") << QStringLiteral("cLERK") << QStringLiteral("secret");
        QTest::newRow("blanks around") << QStringLiteral("  clerk ") << QStringLiteral(" secret  ");
    }

    void nameAndPasswordMatchAsTheAccountHoldsThem()
    {
        QFETCH(QString, typedName);
        QFETCH(QString, typedPassword);
        {
            auto conn = home->open();
            addOperator(*conn, QStringLiteral("Clerk"), platform::hashPassword(QStringLiteral("secret")));
        }
        frmLogin* w = openLogin();
        logInWith(w, typedName, typedPassword);
        QCOMPARE(platform::MsgBoxHook::count(), 0);
        // UserName takes the name as the account holds it, not as typed.
        QCOMPARE(app::shared().UserName, QStringLiteral("Clerk"));
    }

    void emptyStoredPasswordAcceptsTheEmptyPassword()
    {
        frmLogin* w = openLogin();
        // Blanks alone trim to an empty password, accepted against an empty stored one.
        logInWith(w, QStringLiteral("system"), QStringLiteral("   "));
        QCOMPARE(platform::MsgBoxHook::count(), 0);
        QCOMPARE(app::shared().UserName, QStringLiteral("system"));
        // An empty value stays empty: there is no clear text to replace.
        QVERIFY(storedPassword(*home->open(), QStringLiteral("system")).isEmpty());
    }

    void plainTextPasswordIsReplacedByItsHash()
    {
        {
            auto conn = home->open();
            // An old account with its password stored as plain text.
            addOperator(*conn, QStringLiteral("old"), QStringLiteral("1234"));
        }
        // The second argument false logs in to the work set; the last is the program folder.
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("old"), QStringLiteral("123"), home->path()),
                 app::login::Outcome::WrongPassword);
        // A failed attempt leaves the plain text untouched.
        QCOMPARE(storedPassword(*home->open(), QStringLiteral("old")), QStringLiteral("1234"));

        // The right plain password logs in and replaces the stored text with its hash.
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("old"), QStringLiteral("1234"), home->path()),
                 app::login::Outcome::LoggedIn);
        const QString stored = storedPassword(*home->open(), QStringLiteral("old"));
        QVERIFY(platform::isPasswordHash(stored));
        QVERIFY(platform::verifyPassword(stored, QStringLiteral("1234")));

        // The hash itself typed as a password must not get in.
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("old"), stored, home->path()),
                 app::login::Outcome::WrongPassword);
        // The plain password still works against the new hash.
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("old"), QStringLiteral("1234"), home->path()),
                 app::login::Outcome::LoggedIn);
    }

    void successFillsTheSharedVariables()
    {
        // The recording folder exists, so it is used as given.
        const QString recordings = home->file(QStringLiteral("rec"));
        QDir().mkpath(recordings);
        {
            auto conn = home->open();
            addOperator(*conn, QStringLiteral("clerk"), QVariant());
            // pctHorTop 40000 is beyond 32767 and toolcolor is not a number: both come back as 0
            // below.
            exec(*conn, QStringLiteral("UPDATE sys_user SET pctVerWidth = 5000, pctHorTop = 40000, Dg1heigh = 285, "
                                       "DG2ColSJwith = 1995, DG1ColDZwith = 2430, menucolor = '16445950', "
                                       "toolcolor = 'red', Winsize = '1' WHERE user_name = 'clerk'"));
            setStation(*conn, QStringLiteral("RecPath"), recordings);
            setStation(*conn, QStringLiteral("OutLine"), QStringLiteral("0"));
            setStation(*conn, QStringLiteral("OrderSX"), QStringLiteral("45"));
            // A fraction, read back as PointsRate.
            setStation(*conn, QStringLiteral("JFDW"), 0.5);
        }
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("clerk"), QString(), home->path()),
                 app::login::Outcome::LoggedIn);
        const app::Module1& m = app::shared();
        QCOMPARE(m.UserName, QStringLiteral("clerk"));
        // Flags ticked in the operator window never include the administrator's.
        QCOMPARE(m.UserRights, QStringLiteral("per=0;e_cust=1;e_conn=0;e_sals=1;d_cust=0;d_conn=0;d_sals=0;"
                                              "b_rept=1;a_chan=0;b_work=0;b_cust=1;"));
        QVERIFY(!app::IsAdministrator(m.UserRights));
        QCOMPARE(m.UserLayout.pctVerWidth, qint16(5000));
        QCOMPARE(m.UserLayout.pctHorTop, qint16(0));  // beyond 16 bits
        QCOMPARE(m.UserLayout.Dg1heigh, qint16(285));
        QCOMPARE(m.UserLayout.Dg2heigh, qint16(300));  // not written: the default
        QCOMPARE(m.UserLayout.DG2ColSJwith, qint16(1995));
        QCOMPARE(m.UserLayout.DG1ColDZwith, qint16(2430));
        QCOMPARE(m.UserLayout.menucolor, qint32(16445950));
        QCOMPARE(m.UserLayout.toolcolor, qint32(0));
        QCOMPARE(m.Winsize, QStringLiteral("1"));
        QCOMPARE(m.RecordingFolder, recordings);
        QCOMPARE(m.OutsideLinePrefix, QStringLiteral("0"));
        QCOMPARE(m.OrderTimeLimit, qint16(45));
        QCOMPARE(m.PointsRate, 0.5);
        // The connection string is kept, but no connection stays open.
        QCOMPARE(m.ConnStr, app::connStrFor(home->workSet()));
        QVERIFY(m.CustomerPictureFolder.isEmpty());
        QVERIFY(!m.Conn);
    }

    void recordingFolderFallsBackToWavFile_data()
    {
        QTest::addColumn<QString>("recPath");
        // Both an empty path and one that does not exist fall back.
        QTest::newRow("empty") << QString();
        QTest::newRow("missing folder") << QStringLiteral("/nonexistent/recordings");
    }

    void recordingFolderFallsBackToWavFile()
    {
        QFETCH(QString, recPath);
        {
            auto conn = home->open();
            setStation(*conn, QStringLiteral("RecPath"), recPath);
        }
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("system"), QString(), home->path()),
                 app::login::Outcome::LoggedIn);
        // The fallback is the WavFile folder in the program folder, ending with a slash.
        QCOMPARE(app::shared().RecordingFolder, QDir(home->path()).filePath(QStringLiteral("WavFile")) + u'/');
    }

    void successHandsOverOnceTheLoginIsGone()
    {
        int handedOver = 0;
        bool loginGone = false;
        // The hand-over records whether the log-in window was already gone when it ran.
        app::setLoginHandOver([&] {
            ++handedOver;
            loginGone = !app::forms::existing<frmLogin>();
        });
        frmLogin* w = openLogin();
        QPointer<frmLogin> login(w);
        logInWith(w, QStringLiteral("system"), QString());
        // The hand-over comes later from the event loop, so the test waits up to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(handedOver, 1, 5000);
        QVERIFY(loginGone);
        QVERIFY(login.isNull());
        // The lambda holds references to locals of this test, so it is removed before they end.
        app::setLoginHandOver({});
    }

    void enterInThePasswordBoxLogsIn()
    {
        int handedOver = 0;
        app::setLoginHandOver([&] { ++handedOver; });
        frmLogin* w = openLogin();
        QPointer<frmLogin> login(w);
        // The typed name in capitals; the account is stored as "system".
        w->Text1->setEditText(QStringLiteral("SYSTEM"));
        // Enter in the name box logs nobody in.
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(app::shared().UserName.isEmpty());
        // An editable combo box adds the typed text on Enter by default; one item shows it does
        // not here.
        QCOMPARE(w->Text1->count(), 1);  // Enter in the name box adds no name either
        QVERIFY(!login.isNull());

        QTest::keyClick(w->Text2, Qt::Key_Return);
        // Enter in the password box logs in at once, with the stored spelling of the name.
        QCOMPARE(app::shared().UserName, QStringLiteral("system"));
        QTRY_COMPARE_WITH_TIMEOUT(handedOver, 1, 5000);
        QVERIFY(login.isNull());
        app::setLoginHandOver({});
    }

    void showsTheInstallationsIconOverTheBanner()
    {
        QDir().mkpath(home->file(QStringLiteral("bmp")));
        // The icon shipped in the source tree, put in the folder the banner reads from.
        QVERIFY(QFile::copy(qEnvironmentVariable("KELN_SOURCE_DIR") + QStringLiteral("/assets/bmp/icon.bmp"),
                            home->file(QStringLiteral("bmp/icon.bmp"))));
        frmLogin* w = openLogin();
        // The holder is filled during a paint, so one grab is enough.
        w->grab();  // one paint
        QVERIFY(!w->Image3->pixmap().isNull());
        // 15 twips to the pixel: 3480 / 15 = 232 and 360 / 15 = 24, where the holder sits.
        QCOMPARE(w->Image3->geometry().topLeft(), QPoint(3480 / 15, 360 / 15));
    }

    void closeButtonUnloadsTheWindow()
    {
        QPointer<frmLogin> login(openLogin());
        // The close button.
        QTest::mouseClick(login->command3, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(login.isNull(), 5000);
        // No form of the program is left loaded.
        QVERIFY(app::forms::loaded().isEmpty());
    }

    // From the log-in until the program ends or logs in elsewhere, the
    // data set it works on counts as open, idle or not; the log-in window
    // and a refused attempt hold nothing of their own.
    void theSessionHoldsTheSetItLoggedInTo()
    {
        frmLogin* w = openLogin();
        // An open log-in window holds nothing.
        QVERIFY(!heldOpen(home->workSet()));
        logInWith(w, QStringLiteral("system"), QStringLiteral("wrong"));
        QCOMPARE(shown().last().prompt, QStringLiteral("用户密码不对,系统默认帐号选system，密码为空"));
        // A refused attempt holds nothing either.
        QVERIFY(!heldOpen(home->workSet()));

        logInWith(w, QStringLiteral("system"), QString());
        QVERIFY(heldOpen(home->workSet()));
        // Only the set logged in to is held.
        QVERIFY(!heldOpen(home->practiceSet()));
        // No connection stays open for it.
        QCOMPARE(db::Database::openCount(), 0);

        // true logs in to the practice set; the hold moves there from the work set.
        QCOMPARE(app::login::logIn(app::shared(), true, QStringLiteral("system"), QString(), home->path()),
                 app::login::Outcome::LoggedIn);
        QVERIFY(heldOpen(home->practiceSet()));
        QVERIFY(!heldOpen(home->workSet()));
        // An attempt that fails keeps the session it found.
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("nobody"), QString(), home->path()),
                 app::login::Outcome::NoSuchUser);
        QVERIFY(heldOpen(home->practiceSet()));

        // Ending the session releases the hold.
        app::EndSession();
        QVERIFY(!heldOpen(home->practiceSet()));
    }

    void workstationModeLogsInToTheServersWorkSet()
    {
        const QString share = makeServerShare();
        {
            auto conn = home->open();
            // Workstation mode, with the work path pointing at the share.
            setStation(*conn, QStringLiteral("workmodel"), QStringLiteral("1"));
            setStation(*conn, QStringLiteral("workpath"), share);
        }
        const QString serverConnStr = app::connStrFor(QDir(share).filePath(QStringLiteral("keln.kld")));
        frmLogin* w = openLogin();
        // The list comes from the server's work set.
        QCOMPARE(comboItems(w->Text1), (QStringList{"system", "server-op"}));
        QCOMPARE(app::shared().ConnStr, serverConnStr);

        // Reached after a look at the practice set, the work set still leads
        // to the server, even though the option lists the local operators.
        apptest::clickOption(w->Option1[1]);
        apptest::clickOption(w->Option1[0]);
        // After visiting the practice set, the work set option lists only the local "system".
        QCOMPARE(comboItems(w->Text1), QStringList{"system"});
        // The operator exists only on the server, so a successful log-in proves the attempt went
        // there.
        logInWith(w, QStringLiteral("server-op"), QStringLiteral("pw"));
        QCOMPARE(platform::MsgBoxHook::count(), 0);
        QCOMPARE(app::shared().UserName, QStringLiteral("server-op"));
        QCOMPARE(app::shared().ConnStr, serverConnStr);
        // The customer picture folder is khPic beside the share, in the share's parent folder.
        QCOMPARE(app::shared().CustomerPictureFolder, home->file(QStringLiteral("srv/khPic")));
        // The station settings come from the server set, whose prefix is 9.
        QCOMPARE(app::shared().OutsideLinePrefix, QStringLiteral("9"));
        // The station works on the server's work set, not on its own.
        QVERIFY(heldOpen(QDir(share).filePath(QStringLiteral("keln.kld"))));
        // The local work set is not held.
        QVERIFY(!heldOpen(home->workSet()));
    }

    void practiceSetNeverLandsOnTheWorkSet()
    {
        const QString share = makeServerShare();
        {
            auto conn = home->open();
            setStation(*conn, QStringLiteral("workmodel"), QStringLiteral("1"));
            setStation(*conn, QStringLiteral("workpath"), share);
            auto practice = openFile(home->practiceSet());
            setStation(*practice, QStringLiteral("workmodel"), QStringLiteral("1"));
            // The practice set is given the same workstation settings.
            setStation(*practice, QStringLiteral("workpath"), share);
        }
        // A failed attempt on the work set leaves the picture share behind...
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("server-op"), QStringLiteral("no"),
                                   home->path()),
                 app::login::Outcome::WrongPassword);
        // The failed attempt on the work set still set the customer picture folder.
        QVERIFY(!app::shared().CustomerPictureFolder.isEmpty());
        // ...which the practice set does not keep.
        QCOMPARE(app::login::logIn(app::shared(), true, QStringLiteral("server-op"), QStringLiteral("pw"),
                                   home->path()),
                 app::login::Outcome::NoSuchUser);
        QCOMPARE(app::login::logIn(app::shared(), true, QStringLiteral("system"), QString(), home->path()),
                 app::login::Outcome::LoggedIn);
        QCOMPARE(app::shared().ConnStr, app::connStrFor(home->practiceSet()));
        // A practice log-in clears the picture folder left by the work set attempt.
        QVERIFY(app::shared().CustomerPictureFolder.isEmpty());
    }

    void purgeCutoff_data()
    {
        QTest::addColumn<QVariant>("delRecDay");
        QTest::addColumn<QDate>("cutoff");
        const QDate today(2024, 3, 10);
        // 0 days puts the cutoff on the given day itself.
        QTest::newRow("0 days") << QVariant(QStringLiteral("0")) << today;
        // Blanks around the number are ignored: thirty days before the given day.
        QTest::newRow("30 days") << QVariant(QStringLiteral(" 30 ")) << QDate(2024, 2, 9);
        // A missing, empty, non-numeric or fractional value gives no cutoff at all.
        QTest::newRow("missing") << QVariant() << QDate();
        QTest::newRow("empty") << QVariant(QString()) << QDate();
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << QDate();
        QTest::newRow("part of a day") << QVariant(QStringLiteral("1.5")) << QDate();
    }

    void purgeCutoff()
    {
        QFETCH(QVariant, delRecDay);
        QFETCH(QDate, cutoff);
        // A fixed day is passed in, so the result does not depend on the clock.
        const std::optional<QDate> got = app::login::purgeCutoff(delRecDay, QDate(2024, 3, 10));
        QCOMPARE(got.value_or(QDate()), cutoff);
    }

    void purgeKeepsCallsAfterTheCutoffMidnight_data()
    {
        QTest::addColumn<QString>("callTime");
        QTest::addColumn<bool>("purged");
        QTest::newRow("day before, last second") << QStringLiteral("2024-03-09 23:59:59") << true;
        // A call exactly at the cutoff midnight is still purged; one second later it is kept.
        QTest::newRow("cutoff midnight") << QStringLiteral("2024-03-10 00:00:00") << true;
        QTest::newRow("cutoff day after midnight") << QStringLiteral("2024-03-10 00:00:01") << false;
        QTest::newRow("cutoff day, evening") << QStringLiteral("2024-03-10 20:00:00") << false;
    }

    void purgeKeepsCallsAfterTheCutoffMidnight()
    {
        QFETCH(QString, callTime);
        QFETCH(bool, purged);
        const QString folder = home->file(QStringLiteral("rec"));
        QDir().mkpath(folder);
        // An empty recording file named by the call row.
        QFile file(QDir(folder).filePath(QStringLiteral("call.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        auto conn = home->open();
        exec(*conn, QStringLiteral("INSERT INTO LDKH (RQ, WavFile) VALUES (?, 'call.wav')"), {callTime});

        // The cutoff day is passed in directly; the connection stays open for it.
        const app::login::PurgeResult r = app::login::purgeRecordings(*conn, folder, QDate(2024, 3, 10));
        // A purged call both loses its file and gets its link cleared to empty text.
        QCOMPARE(r.unlinked, purged ? 1 : 0);
        QCOMPARE(QFile::exists(file.fileName()), !purged);
        QCOMPARE(conn->scalar(QStringLiteral("SELECT WavFile FROM LDKH"))->toString(),
                 purged ? QString() : QStringLiteral("call.wav"));
    }

    void purgeRemovesOnlyBareFileNamesInsideTheFolder()
    {
        const QString folder = home->file(QStringLiteral("rec"));
        QDir().mkpath(folder);
        auto touch = [](const QString& path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        // Only a.wav lies inside the recording folder; the other two sit beside it in the program
        // folder.
        touch(QDir(folder).filePath(QStringLiteral("a.wav")));
        touch(home->file(QStringLiteral("outside.wav")));
        touch(home->file(QStringLiteral("abs.wav")));
        auto conn = home->open();
        const QString old = QStringLiteral("2020-01-01 10:00:00");
        // A bare name, a relative path out of the folder, an absolute path, a name with no file
        // and a backslash path.
        for (const QString& link : {QStringLiteral("a.wav"), QStringLiteral("../outside.wav"),
                                    home->file(QStringLiteral("abs.wav")), QStringLiteral("gone.wav"),
                                    QStringLiteral("..\\outside.wav")})
            exec(*conn, QStringLiteral("INSERT INTO LDKH (RQ, WavFile) VALUES (?, ?)"), {old, link});
        exec(*conn, QStringLiteral("INSERT INTO LDKH (RQ, WavFile) VALUES (?, '   ')"), {old});

        const app::login::PurgeResult r = app::login::purgeRecordings(*conn, folder, QDate(2024, 3, 10));
        // All five links are cleared, but only the bare name's file is deleted; the files outside
        // stay.
        QCOMPARE(r.unlinked, 5);
        QCOMPARE(r.filesDeleted, 1);
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("a.wav"))));
        QVERIFY(QFile::exists(home->file(QStringLiteral("outside.wav"))));
        QVERIFY(QFile::exists(home->file(QStringLiteral("abs.wav"))));
        QCOMPARE(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LDKH WHERE WavFile = ''"))->toInt(), 5);
        // A link of blanks only is no recording and is left as it is.
        QCOMPARE(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LDKH WHERE WavFile = '   '"))->toInt(), 1);
    }

    void openingTheWindowPurgesWithTheStationSettings()
    {
        const QString folder = home->file(QStringLiteral("rec"));
        QDir().mkpath(folder);
        // Both files exist before the window opens.
        for (const char* name : {"old.wav", "today.wav"}) {
            QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        {
            auto conn = home->open();
            // 0 days puts the cutoff on today.
            setStation(*conn, QStringLiteral("DelRecDay"), QStringLiteral("0"));
            setStation(*conn, QStringLiteral("RecPath"), folder);
            const QDate today = QDate::currentDate();
            // Yesterday at noon: before the cutoff and purged.
            exec(*conn, QStringLiteral("INSERT INTO LDKH (RQ, WavFile) VALUES (?, 'old.wav')"),
                 {db::dateTimeText(today.addDays(-1).startOfDay().addSecs(12 * 3600))});
            // One second after today's midnight: after the cutoff and kept.
            exec(*conn, QStringLiteral("INSERT INTO LDKH (RQ, WavFile) VALUES (?, 'today.wav')"),
                 {db::dateTimeText(today.startOfDay().addSecs(1))});
        }
        // Opening the window runs the purge with the station's settings.
        openLogin();
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("old.wav"))));
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("today.wav"))));
        auto conn = home->open();
        // Only the old call's link is cleared.
        QCOMPARE(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM LDKH WHERE WavFile = ''"))->toInt(), 1);
    }

    void noDelRecDayPurgesNothing()
    {
        {
            auto conn = home->open();
            // A NULL DelRecDay gives no cutoff.
            setStation(*conn, QStringLiteral("DelRecDay"), QVariant());
            exec(*conn, QStringLiteral("INSERT INTO LDKH (RQ, WavFile) VALUES ('2000-01-01 00:00:00', 'x.wav')"));
        }
        // The start-up run that the window performs, called directly with a fixed day.
        const app::login::StartupResult r = app::login::startUp(app::shared(), home->path(), QDate(2024, 3, 10));
        QVERIFY(!r.openFailed());
        // Nothing purged, even for a call from long ago.
        QCOMPARE(r.purged.unlinked, 0);
        QCOMPARE(home->open()->scalar(QStringLiteral("SELECT WavFile FROM LDKH"))->toString(),
                 QStringLiteral("x.wav"));
    }
};

QTEST_MAIN(LoginTest)
#include "test_login.moc"
