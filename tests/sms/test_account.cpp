// The account window: the balance line from the gateway's answer, read
// through the built SMS library from the stand-in gateway of its tests.
#include "smsfixture.h"
#include "gateway.h"
#include "support.h"
#include "sms/SMSCZ.h"
#include "sms/SMSeditpas.h"
#include "sms/balance.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// Every balance line starts with this label, whether the balance was read, was missing or could
// not be fetched.
const QString kPrefix = QStringLiteral("帐户余额数(条)：");

// Builds the getUserInfo fragment that the request body must contain. Account and password are
// pasted in as given, with no escaping, which suits plain test values such as "acct" and "pw".
std::string userInfoRequest(const char* account, const char* password)
{
    std::string body = "<ns1:getUserInfo><ns1:account>";
    body.append(account).append("</ns1:account><ns1:password>").append(password);
    body.append("</ns1:password></ns1:getUserInfo>");
    return body;
}

} // namespace

class AccountTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;
    std::unique_ptr<smstest::Gateway> gateway;

    void installLibrary()
    {
        // Links the built library into the program folder under the name the window loads. Without
        // the link the window shows the load failure instead of calling the gateway.
        QVERIFY(QFile::link(QStringLiteral(LUMSMS_LIBRARY_PATH), home->file(QStringLiteral("libLumsms.so"))));
    }

    void pointAt(const std::string& url)
    {
        // The window takes the gateway address from Sms/GatewayUrl in Keln.ini. sync writes the
        // file before the window opens and reads it.
        QSettings ini(home->file(QStringLiteral("Keln.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Sms/GatewayUrl"), QString::fromStdString(url));
        ini.sync();
    }

    void answerWithUserInfo(const char* escapedText)
    {
        // The text is already entity-escaped, as it would sit inside the SOAP return element. The
        // window must unescape it before it looks for remainFee.
        gateway->setReply(smstest::answer(smstest::returning("getUserInfo", escapedText)));
    }

    // The label is filled while the window is shown, so it can be read right away. The window is
    // then closed and must unload, so the next show reads the account and the gateway again.
    QString balanceLine()
    {
        SMSCZ* w = app::forms::show<SMSCZ>();
        const QString line = w->Label1->text();
        w->command2_Click();
        if (!smsfixture::unloaded<SMSCZ>())
            qFatal("the account window stayed loaded after closing");
        return line;
    }

private slots:
    void init()
    {
        home = smsfixture::startProgram();
        gateway = std::make_unique<smstest::Gateway>();
        // Every test starts with ComID "E", account "acct" and password "pw" in the SMS account
        // row.
        smsfixture::setAccount(home->smsFile(), QStringLiteral("E"), QStringLiteral("acct"), QStringLiteral("pw"));
    }

    void cleanup()
    {
        // The program and its forms go first, so no window is still using the gateway when it is
        // destroyed.
        smsfixture::endProgram(home);
        gateway.reset();
    }

    void showsTheBalanceAsTheGatewayWroteIt_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("line");
        QTest::newRow("among other elements")
            << "&lt;userInfo&gt;&lt;userName&gt;acct&lt;/userName&gt;&lt;remainFee&gt;356&lt;/remainFee&gt;"
               "&lt;sendFee&gt;1&lt;/sendFee&gt;&lt;/userInfo&gt;"
            << kPrefix + "356";
        QTest::newRow("empty element") << "&lt;remainFee&gt;&lt;/remainFee&gt;" << kPrefix;
        QTest::newRow("not a whole number") << "&lt;remainFee&gt;12.5&lt;/remainFee&gt;" << kPrefix + "12.5";
        // Only the first remainFee counts: 7 and 8 give "7". The text between the tags is shown
        // unchanged, whether it is a decimal, Chinese text or markup.
        QTest::newRow("first element only")
            << "&lt;remainFee&gt;7&lt;/remainFee&gt;&lt;remainFee&gt;8&lt;/remainFee&gt;" << kPrefix + "7";
        QTest::newRow("Chinese text") << "&lt;remainFee&gt;约300条&lt;/remainFee&gt;" << kPrefix + "约300条";
        QTest::newRow("markup stays text")
            << "&lt;remainFee&gt;&lt;b&gt;9&lt;/b&gt;&lt;/remainFee&gt;" << kPrefix + "<b>9</b>";
        QTest::newRow("no closing tag")
            << "&lt;remainFee&gt;356" << kPrefix + "（短讯网关的回答中没有余额）";
        QTest::newRow("closing tag only before")
            << "&lt;/remainFee&gt;&lt;remainFee&gt;356" << kPrefix + "（短讯网关的回答中没有余额）";
        QTest::newRow("no element") << "ok" << kPrefix + "（短讯网关的回答中没有余额）";
    }

    void showsTheBalanceAsTheGatewayWroteIt()
    {
        QFETCH(QString, answer);
        QFETCH(QString, line);
        installLibrary();
        pointAt(gateway->url());
        answerWithUserInfo(answer.toStdString().c_str());
        SMSCZ* w = app::forms::show<SMSCZ>();
        QCOMPARE(w->windowTitle(), QStringLiteral("短讯帐户充值"));
        QCOMPARE(w->Label1->text(), line);
        // Plain text format keeps an unescaped "<b>9</b>" as literal characters instead of bold
        // markup.
        QCOMPARE(w->Label1->textFormat(), Qt::PlainText);
        QCOMPARE(w->TextURL->text(), QString::fromStdString(gateway->url()));
        QVERIFY(w->TextURL->isHidden());
        // The balance is read once on opening. command1 stays disabled and no message box appears.
        QVERIFY(!w->command1->isEnabled());
        QCOMPARE(platform::MsgBoxHook::count(), 0);

        const std::vector<smstest::Request> requests = gateway->requests();
        QCOMPARE(requests.size(), std::size_t(1));
        // Exactly one POST goes to the service path, and its body carries the account row's name
        // and password.
        QCOMPARE(requests[0].requestLine, std::string("POST ").append(smstest::kServicePath).append(" HTTP/1.1"));
        QVERIFY2(requests[0].body.find(userInfoRequest("acct", "pw")) != std::string::npos, requests[0].body.c_str());
    }

    void aFailedCallShowsOnTheBalanceLine_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("line");
        // Each failure shows its error code on the balance line instead of in a message box: -101
        // for the fault answer, -121 when the connection is refused.
        QTest::newRow("client fault") << false << kPrefix + "（未能从短讯网关读到余额，错误代码 -101）";
        QTest::newRow("connection refused") << true << kPrefix + "（未能从短讯网关读到余额，错误代码 -121）";
    }

    void aFailedCallShowsOnTheBalanceLine()
    {
        QFETCH(bool, refused);
        QFETCH(QString, line);
        installLibrary();
        // ClosedPort supplies an address with nothing listening. The fault reply set below is
        // reached only in the client fault row.
        smstest::ClosedPort closed;
        pointAt(refused ? closed.url() : gateway->url());
        gateway->setReply(smstest::answer(smstest::fault("SOAP-ENV:Client"), 500));
        QCOMPARE(balanceLine(), line);
        QCOMPARE(platform::MsgBoxHook::count(), 0);
    }

    void noCallWithoutTheLibraryOrTheAccount_data()
    {
        QTest::addColumn<bool>("withLibrary");
        QTest::addColumn<bool>("withSmsFile");
        QTest::addColumn<QString>("told");
        // Without the library or without SMS.mdb, the reason goes on the balance line and the
        // gateway sees no connection at all.
        QTest::newRow("no library") << false << true << QStringLiteral("（无法载入短讯组件 libLumsms.so）");
        QTest::newRow("no SMS.mdb") << true << false << QStringLiteral("找不到数据库文件");
    }

    void noCallWithoutTheLibraryOrTheAccount()
    {
        QFETCH(bool, withLibrary);
        QFETCH(bool, withSmsFile);
        QFETCH(QString, told);
        if (withLibrary)
            installLibrary();
        if (!withSmsFile)
            QVERIFY(QFile::remove(home->smsFile()));
        pointAt(gateway->url());
        answerWithUserInfo("&lt;remainFee&gt;356&lt;/remainFee&gt;");
        const QString line = balanceLine();
        QVERIFY2(line.startsWith(kPrefix) && line.contains(told), qPrintable(line));
        QCOMPARE(gateway->connections(), 0);
    }

    void theBuiltInAddressServesWhenNoneIsSet()
    {
        SMSCZ* w = app::forms::show<SMSCZ>();
        // No address is written to Keln.ini here, so the hidden address box holds the library's
        // built-in gateway URL.
        QCOMPARE(w->TextURL->text(), QString::fromLatin1(sms::kDefaultGatewayUrl));
    }

    void aPasswordChangedMeanwhileIsUsedAtTheNextOpening()
    {
        installLibrary();
        pointAt(gateway->url());
        answerWithUserInfo("&lt;remainFee&gt;5&lt;/remainFee&gt;");
        QCOMPARE(balanceLine(), kPrefix + "5");

        SMSeditpas* change = app::forms::show<SMSeditpas>();
        // Text3 takes the old password and Text1 and Text2 take the new one twice. The change is
        // written to the account row that the balance call reads.
        change->Text3->setText(QStringLiteral("pw"));
        change->Text1->setText(QStringLiteral("pw2"));
        change->Text2->setText(QStringLiteral("pw2"));
        change->command1_Click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("更改成功！"));

        QCOMPARE(balanceLine(), kPrefix + "5");
        const std::vector<smstest::Request> requests = gateway->requests();
        QCOMPARE(requests.size(), std::size_t(2));
        QVERIFY(requests[0].body.find(userInfoRequest("acct", "pw")) != std::string::npos);
        // The second opening sent "pw2", so the window reads the password from the account row
        // each time it opens instead of keeping the first one.
        QVERIFY2(requests[1].body.find(userInfoRequest("acct", "pw2")) != std::string::npos, requests[1].body.c_str());
    }
};

QTEST_MAIN(AccountTest)
#include "test_account.moc"
