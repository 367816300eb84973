// The gateway settings and the gateway password: what is refused, what is
// stored where, and that a failure is never reported as success.
#include "smsfixture.h"
#include "db/schema.h"
#include "sms/SMSSet.h"
#include "sms/SMSeditpas.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The settings window uses this as its title and as the title of its critical refusal boxes.
const QString kSettingsTitle = QStringLiteral("短讯网关设置");
// The permission bits for users outside the owner and group, used to check that none are granted.
const QFileDevice::Permissions kOthers = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Returns the file's permission bits, including setuid, setgid and sticky (mask 07777), so they
// compare exactly with octal modes such as 0640. Returns -1 when stat fails, which no expected
// mode equals.
int modeOf(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;

    // Reads StarSMS from DriveInfo in the program's own data set. When nothing is read it returns
    // a marker text, so any expected flag comparison fails instead of matching an empty value.
    QString startFlag()
    {
        auto flag = home->open()->scalar(QStringLiteral("SELECT StarSMS FROM DriveInfo"));
        return flag ? flag->toString() : QStringLiteral("<unreadable>");
    }

    // The update has no WHERE clause, so it sets StarSMS on every DriveInfo row.
    void setStartFlag(const QVariant& value)
    {
        QVERIFY(home->open()->exec(QStringLiteral("UPDATE DriveInfo SET StarSMS = ?"), {value}));
    }

    // The stored gateway account in the local SMS file, compared as id, name and password.
    QStringList stored() { return smsfixture::storedAccount(home->smsFile()); }

    // ComID, Text1 and Text2 take the gateway id, the registered name and the password. StarSMS is
    // the start-sender flag.
    void fill(SMSSet* w, const QString& comId, const QString& name, const QString& password, bool startSender)
    {
        w->ComID->setText(comId);
        w->Text1->setText(name);
        w->Text2->setText(password);
        w->StarSMS->setChecked(startSender);
    }

    // Text3 holds the old password, Text1 the new one and Text2 its confirmation. The helper fills
    // all three before clicking command1.
    void change(SMSeditpas* w, const QString& old, const QString& fresh, const QString& again)
    {
        w->Text3->setText(old);
        w->Text1->setText(fresh);
        w->Text2->setText(again);
        QTest::mouseClick(w->command1, Qt::LeftButton);
    }

private slots:
    void init() { home = smsfixture::startProgram(); }
    void cleanup() { smsfixture::endProgram(home); }

    // Only the text 1 ticks StarSMS. 0, a null value and any other text such as yes leave it
    // clear.
    void loadShowsTheAccountAndTheStartFlag_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("no value") << QVariant() << false;
        QTest::newRow("other text") << QVariant(QStringLiteral("yes")) << false;
    }

    void loadShowsTheAccountAndTheStartFlag()
    {
        QFETCH(QVariant, flag);
        QFETCH(bool, ticked);
        smsfixture::setAccount(home->smsFile(), QStringLiteral("E-17"), QStringLiteral("acct"), QStringLiteral("Pw 1"));
        setStartFlag(flag);
        SMSSet* w = app::forms::show<SMSSet>();
        QCOMPARE(w->windowTitle(), kSettingsTitle);
        QCOMPARE(w->ComID->text(), QStringLiteral("E-17"));
        QCOMPARE(w->Text1->text(), QStringLiteral("acct"));
        QCOMPARE(w->Text2->text(), QStringLiteral("Pw 1"));
        // The password box is loaded in clear from the file but shown masked.
        QCOMPARE(w->Text2->echoMode(), QLineEdit::Password);
        QCOMPARE(w->StarSMS->isChecked(), ticked);
        QCOMPARE(platform::MsgBoxHook::count(), 0);
    }

    // The name is checked before the password, so a blank name and a blank password together
    // produce only the name refusal. Blanks alone count as empty.
    void saveRefusesABlankNameOrPassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty name") << QString() << QStringLiteral("pw") << QStringLiteral("注册名不能为空");
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("pw") << QStringLiteral("注册名不能为空");
        QTest::newRow("both blank") << QStringLiteral(" ") << QString() << QStringLiteral("注册名不能为空");
        QTest::newRow("blank password") << QStringLiteral("acct") << QStringLiteral("  ") << QStringLiteral("密码不能为空");
    }

    // A refused save shows one critical box titled like the window, keeps the window open, and
    // writes neither the account nor the start flag.
    void saveRefusesABlankNameOrPassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        smsfixture::setAccount(home->smsFile(), QStringLiteral("c"), QStringLiteral("old"), QStringLiteral("oldpw"));
        setStartFlag(QStringLiteral("0"));
        SMSSet* w = app::forms::show<SMSSet>();
        fill(w, QStringLiteral("new"), name, password, true);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, message);
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbCritical));
        QCOMPARE(platform::MsgBoxHook::last().title, kSettingsTitle);
        QCOMPARE(stored(), (QStringList{"c", "old", "oldpw"}));
        QCOMPARE(startFlag(), QStringLiteral("0"));
        QVERIFY(app::forms::isLoaded<SMSSet>());
    }

    void saveStoresTheTrimmedAccountAndTheFlag_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked") << true;
        QTest::newRow("cleared") << false;
    }

    void saveStoresTheTrimmedAccountAndTheFlag()
    {
        QFETCH(bool, ticked);
        // The flag starts at the opposite value, so the check after saving proves the save wrote
        // it.
        setStartFlag(ticked ? QStringLiteral("0") : QStringLiteral("1"));
        // The settings belong to the local files whatever data set the
        // log-in opened (in workstation mode one on the server).
        app::shared().ConnStr = app::connStrFor(home->file(QStringLiteral("server/keln.kld")));
        SMSSet* w = app::forms::show<SMSSet>();
        // Outer blanks are trimmed before storing and inner ones are kept, so " Pw x " is stored
        // as Pw x.
        fill(w, QStringLiteral(" E-9 "), QStringLiteral("  acct "), QStringLiteral(" Pw x "), ticked);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("网关设置成功"));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbOKOnly));
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        // A successful save shows one OK-only box and closes the window. Reopening reads back what
        // was stored.
        QVERIFY(smsfixture::unloaded<SMSSet>());
        QCOMPARE(stored(), (QStringList{"E-9", "acct", "Pw x"}));
        QCOMPARE(startFlag(), ticked ? QStringLiteral("1") : QStringLiteral("0"));

        w = app::forms::show<SMSSet>();
        QCOMPARE(w->StarSMS->isChecked(), ticked);
        QCOMPARE(w->Text1->text(), QStringLiteral("acct"));
    }

    // The gateway password lies in clear in SMS.mdb for its sender: no one
    // outside the office reads it, from the file's first write on, nor in
    // its journal while a write is under way.
    void theFileWithThePasswordIsClosedToOthers()
    {
        // The fixture's SMS file must grant others nothing while staying readable by its owner.
        const QString file = home->smsFile();
        QCOMPARE(QFile::permissions(file) & kOthers, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(file) & QFileDevice::ReadOwner);
        std::unique_ptr<db::Database> sms = smsfixture::openSms(file);
        // The rollback journal exists only while a write transaction is open, so its mode is
        // checked between begin and rollback. The rollback leaves the stored password as it was.
        QVERIFY(sms->begin());
        QVERIFY(sms->exec(QStringLiteral("UPDATE SMSSET SET RegPass = 'new'")));
        const QString journal = file + QStringLiteral("-journal");
        QVERIFY(QFile::exists(journal));
        QCOMPARE(QFile::permissions(journal) & kOthers, QFileDevice::Permissions());
        QVERIFY(sms->rollback());
    }

    // Stations and the sender may run as other users of the office's
    // group: opening the file takes away what others may do, never what
    // the group may.
    void openingClosesTheFileToOthersOnly_data()
    {
        // Opening removes only the other-user bits and leaves owner and group untouched. For
        // example, 0644 becomes 0640 and 0606 becomes 0600.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("group reads and writes") << 0660 << 0660;
        QTest::newRow("all read") << 0644 << 0640;
        QTest::newRow("others write") << 0606 << 0600;
        QTest::newRow("owner only") << 0600 << 0600;
    }

    void openingClosesTheFileToOthersOnly()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        const QString file = home->smsFile();
        // The mode is set before the window opens the file, so saving through the window is what
        // changes it.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(before)) == 0);
        SMSSet* w = app::forms::show<SMSSet>();
        fill(w, QStringLiteral("E"), QStringLiteral("acct"), QStringLiteral("pw"), false);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("网关设置成功"));
        QCOMPARE(stored(), (QStringList{"E", "acct", "pw"}));
        QCOMPARE(modeOf(file), after);
    }

    // A new SMS.mdb is shared as the work set beside it is, never with
    // others, and never more than its owner's when there is no work set.
    void aNewFileTakesTheWorkSetsGroupRights_data()
    {
        // The new file takes the work set's owner and group bits without the other-user bits. So
        // 0666 gives 0660 and 0644 gives 0640, and with no work set the result is 0600.
        QTest::addColumn<int>("workSet");  // -1: no work set beside it
        QTest::addColumn<int>("created");
        QTest::newRow("group reads and writes") << 0660 << 0660;
        QTest::newRow("group reads, all read") << 0644 << 0640;
        QTest::newRow("all write") << 0666 << 0660;
        QTest::newRow("owner only") << 0600 << 0600;
        QTest::newRow("no work set") << -1 << 0600;
    }

    void aNewFileTakesTheWorkSetsGroupRights()
    {
        QFETCH(int, workSet);
        QFETCH(int, created);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString set = folder.filePath(QStringLiteral("keln.kld"));
        if (workSet >= 0) {
            // An empty file is enough, because only its mode is read.
            QFile plain(set);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.close();
            QVERIFY(::chmod(QFile::encodeName(set).constData(), mode_t(workSet)) == 0);
        }
        const QString file = folder.filePath(QStringLiteral("SMS.mdb"));
        // Whatever this program's mask would have taken away.
        const mode_t mask = ::umask(0077);
        const db::Status made = db::createDataSet(file, QString(), db::DataFile::Sms, set);
        ::umask(mask);
        QVERIFY2(made, qPrintable(made.message()));
        QCOMPARE(modeOf(file), created);
        // A newly created SMS file already holds an account row.
        QVERIFY(!smsfixture::storedAccount(file).isEmpty());
    }

    // The two reasons an account cannot be stored: the file is gone, or the file has no SMSSET
    // row.
    void saveThatCannotStoreTheAccountSaysSo_data()
    {
        QTest::addColumn<bool>("fileMissing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no SMS.mdb") << true << QStringLiteral("找不到数据库文件");
        QTest::newRow("no account row") << false << QStringLiteral("没有网关帐户记录");
    }

    void saveThatCannotStoreTheAccountSaysSo()
    {
        QFETCH(bool, fileMissing);
        QFETCH(QString, reason);
        if (fileMissing)
            QVERIFY(QFile::remove(home->smsFile()));
        else
            QVERIFY(smsfixture::openSms(home->smsFile())->exec(QStringLiteral("DELETE FROM SMSSET")));
        setStartFlag(QStringLiteral("0"));
        SMSSet* w = app::forms::show<SMSSet>();
        // Opening without the file already shows a load error, so the hook is cleared to count
        // only the save's box.
        platform::MsgBoxHook::clear();
        fill(w, QStringLiteral("E"), QStringLiteral("acct"), QStringLiteral("pw"), true);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        const QString shown = platform::MsgBoxHook::last().prompt;
        // A failed save starts with its own prefix and names the reason. The window stays open
        // with the typed values. The start flag stays 0 even though StarSMS was ticked, and a
        // missing file is not recreated.
        QVERIFY2(shown.startsWith(QStringLiteral("网关设置未保存。")), qPrintable(shown));
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        QVERIFY(app::forms::isLoaded<SMSSet>());
        QCOMPARE(w->Text1->text(), QStringLiteral("acct"));
        QCOMPARE(startFlag(), QStringLiteral("0"));
        QCOMPARE(QFile::exists(home->smsFile()), !fileMissing);
        if (!fileMissing)
            QCOMPARE(stored(), QStringList());
    }

    // Loading without SMS.mdb shows one box naming the file and leaves both account boxes empty.
    void loadTellsWhenTheAccountCannotBeRead()
    {
        QVERIFY(QFile::remove(home->smsFile()));
        SMSSet* w = app::forms::show<SMSSet>();
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QVERIFY(platform::MsgBoxHook::last().prompt.contains(QStringLiteral("SMS.mdb")));
        QVERIFY(w->Text1->text().isEmpty());
        QVERIFY(w->Text2->text().isEmpty());
    }

    // The two new passwords are compared first, case-sensitively, and only then is the old one
    // checked, also case-sensitively. All three are trimmed, so " Secret " matches, and " n 1 "
    // and "n 1  " both become n 1, which is stored.
    void passwordChangeChecksInOrder_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedAfter");
        const QString differ = QStringLiteral("新密码和确认密码不一致！");
        const QString wrongOld = QStringLiteral("旧密码不正确");
        const QString changed = QStringLiteral("更改成功！");
        QTest::newRow("new passwords differ, old wrong too") << "wrong" << "a1" << "b1" << differ << "Secret";
        QTest::newRow("new passwords differ in case") << "Secret" << "n1" << "N1" << differ << "Secret";
        QTest::newRow("old wrong") << "wrong" << "n1" << "n1" << wrongOld << "Secret";
        QTest::newRow("old right but for case") << "secret" << "n1" << "n1" << wrongOld << "Secret";
        QTest::newRow("old empty") << "" << "n1" << "n1" << wrongOld << "Secret";
        QTest::newRow("all trimmed") << " Secret " << " n 1 " << "n 1  " << changed << "n 1";
    }

    void passwordChangeChecksInOrder()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QString, message);
        QFETCH(QString, storedAfter);
        smsfixture::setAccount(home->smsFile(), QStringLiteral("E"), QStringLiteral("acct"), QStringLiteral("Secret"));
        // All three boxes are masked. Every outcome shows one OK-only box under the program title
        // and leaves the form open.
        SMSeditpas* w = app::forms::show<SMSeditpas>();
        QCOMPARE(w->windowTitle(), QStringLiteral("修改短讯网关密码"));
        for (QLineEdit* box : {w->Text1, w->Text2, w->Text3})
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        change(w, old, fresh, again);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, message);
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbOKOnly));
        QCOMPARE(platform::MsgBoxHook::last().title, QString::fromLatin1(platform::kProgramTitle));
        QCOMPARE(stored(), (QStringList{"E", "acct", storedAfter}));
        QVERIFY(app::forms::isLoaded<SMSeditpas>());
    }

    // Without an account row the change is reported with its own prefix and the missing-row
    // reason, and nothing is written.
    void passwordChangeWithoutTheAccountRowSaysSo()
    {
        QVERIFY(smsfixture::openSms(home->smsFile())->exec(QStringLiteral("DELETE FROM SMSSET")));
        SMSeditpas* w = app::forms::show<SMSeditpas>();
        change(w, QString(), QStringLiteral("n1"), QStringLiteral("n1"));
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        const QString shown = platform::MsgBoxHook::last().prompt;
        QVERIFY2(shown.startsWith(QStringLiteral("密码未更改。")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("没有网关帐户记录")), qPrintable(shown));
        QCOMPARE(stored(), QStringList());
    }

    // command3 closes the settings window and command2 closes the password form. Neither stores
    // anything or shows a box, and the ticked StarSMS does not reach the flag.
    void closeButtonsSaveNothing()
    {
        smsfixture::setAccount(home->smsFile(), QStringLiteral("E"), QStringLiteral("acct"), QStringLiteral("pw"));
        SMSSet* settings = app::forms::show<SMSSet>();
        fill(settings, QStringLiteral("X"), QStringLiteral("other"), QStringLiteral("pw2"), true);
        QTest::mouseClick(settings->command3, Qt::LeftButton);
        SMSeditpas* password = app::forms::show<SMSeditpas>();
        password->Text3->setText(QStringLiteral("pw"));
        password->Text1->setText(QStringLiteral("n"));
        password->Text2->setText(QStringLiteral("n"));
        QTest::mouseClick(password->command2, Qt::LeftButton);
        QVERIFY(smsfixture::unloaded<SMSSet>());
        QVERIFY(smsfixture::unloaded<SMSeditpas>());
        QCOMPARE(stored(), (QStringList{"E", "acct", "pw"}));
        QCOMPARE(startFlag(), QStringLiteral("0"));
        QCOMPARE(platform::MsgBoxHook::count(), 0);
    }
};

// QTEST_MAIN builds a QApplication, because the forms are real widgets receiving mouse clicks.
QTEST_MAIN(SettingsTest)
#include "test_settings.moc"
