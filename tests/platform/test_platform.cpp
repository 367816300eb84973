// Message boxes, the password setting, the single running copy, numbers as
// text, twips and colour numbers, operator password hashes.
#include "platform/msgbox.h"
#include "platform/numtext.h"
#include "platform/passwords.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "platform/colors.h"
#include "platform/units.h"
#include "testenv.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

// Each test installs the message-box hook first, so MsgBox and InputBox return queued or default
// answers and record each call without showing anything.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void init() { MsgBoxHook::install(); }
    void cleanup() { MsgBoxHook::uninstall(); }

    void msgBoxRecordsAndAnswers()
    {
        // With only a prompt the box has OK alone, and the title expected is the program's name.
        QCOMPARE(MsgBox(QStringLiteral("保存成功！")), int(vbOK));
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("保存成功！"));
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("TalvoOrvane"));

        // Without a queued answer a box takes its default button.
        QCOMPARE(MsgBox(QStringLiteral("删除吗？"), vbYesNo | vbQuestion, QStringLiteral("客户资料")), int(vbYes));
        // vbDefaultButton2 picks the second of Yes/No, so with nothing queued the answer is No;
        // vbDefaultButton3 on Yes/No/Cancel likewise gives Cancel.
        QCOMPARE(MsgBox(QStringLiteral("删除吗？"), vbYesNo | vbDefaultButton2), int(vbNo));
        QCOMPARE(MsgBox(QStringLiteral("x"), vbYesNoCancel | vbDefaultButton3), int(vbCancel));
        // shown() keeps every box in order; entry 1 is the Yes/No question with its own title and
        // the style flags as passed.
        QCOMPARE(MsgBoxHook::shown().at(1).title, QStringLiteral("客户资料"));
        QCOMPARE(MsgBoxHook::shown().at(1).style, int(vbYesNo | vbQuestion));

        // Queued answers are used one per box in order and override the default button.
        MsgBoxHook::queueAnswer(vbNo);
        MsgBoxHook::queueAnswer(vbCancel);
        QCOMPARE(MsgBox(QStringLiteral("a"), vbYesNo), int(vbNo));
        QCOMPARE(MsgBox(QStringLiteral("b"), vbOKCancel), int(vbCancel));
        // Six boxes: one plain OK, three answered by their default buttons, two from the queue.
        QCOMPARE(MsgBoxHook::count(), 6);
    }

    void inputBoxAnswers()
    {
        MsgBoxHook::queueInput(QStringLiteral("123"));
        MsgBoxHook::queueInputCancel();
        // cancelled starts true, so the first check proves InputBox clears it on an answer.
        bool cancelled = true;
        QCOMPARE(InputBox(QStringLiteral("数量"), QString(), QStringLiteral("1"), &cancelled), QStringLiteral("123"));
        QVERIFY(!cancelled);
        // A queued cancel returns an empty string and sets the flag; the next call finds the queue
        // empty and returns the default "1".
        QCOMPARE(InputBox(QStringLiteral("数量"), QString(), QStringLiteral("1"), &cancelled), QString());
        QVERIFY(cancelled);
        QCOMPARE(InputBox(QStringLiteral("数量"), QString(), QStringLiteral("1"), &cancelled), QStringLiteral("1"));
        QVERIFY(MsgBoxHook::last().isInput);
    }

    void passwordSettingIsOwnerOnly()
    {
        QTemporaryDir dir;
        // The variable is saved and removed so the file alone decides the first reads, then
        // restored as it was below.
        const QByteArray saved = qgetenv("KELN_DB_PASSWORD");
        const bool hadSaved = qEnvironmentVariableIsSet("KELN_DB_PASSWORD");
        qunsetenv("KELN_DB_PASSWORD");

        // With no settings file yet, the password reads as empty.
        QCOMPARE(databasePassword(dir.path()), QString());
        // ';' and '=' in the value check that it survives the round trip through the settings file
        // unchanged.
        QVERIFY(storeDatabasePassword(QStringLiteral("s3cret;=x"), dir.path()));
        const QFileInfo ini(settingsFile(dir.path()));
        // All group and other read and write bits must be clear on the written file.
        QCOMPARE(ini.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                      | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(databasePassword(dir.path()), QStringLiteral("s3cret;=x"));

        // The environment overrides the file, even with an empty value.
        qputenv("KELN_DB_PASSWORD", "from-env");
        QCOMPARE(databasePassword(dir.path()), QStringLiteral("from-env"));
        // A set but empty variable still wins over the file, so the stored password is not
        // returned.
        qputenv("KELN_DB_PASSWORD", "");
        QCOMPARE(databasePassword(dir.path()), QString());

        if (hadSaved)
            qputenv("KELN_DB_PASSWORD", saved);
        else
            qunsetenv("KELN_DB_PASSWORD");
        // A generated password has at least 30 characters, and two calls give different ones.
        QVERIFY(generatePassword().size() >= 30);
        QVERIFY(generatePassword() != generatePassword());
    }

    void programFolderFollowsKelnHome()
    {
        testenv::ProgramFolder home(false);
        QCOMPARE(programFolder(), home.path());
        // programPath joins a relative path onto the program folder.
        QCOMPARE(programPath(QStringLiteral("zelmo/keln.kld")), home.file(QStringLiteral("zelmo/keln.kld")));
    }

    void onlyOneRunningCopyPerFolder()
    {
        QTemporaryDir a, b;
        // The same program name and folder give a clashing lock, and another folder gives a
        // separate one; unlocking the first frees the name for the second.
        SingleInstance first(instanceName(QStringLiteral("Keln"), a.path()));
        SingleInstance second(instanceName(QStringLiteral("Keln"), a.path()));
        SingleInstance other(instanceName(QStringLiteral("Keln"), b.path()));
        QVERIFY(first.tryLock());
        QVERIFY(!second.tryLock());
        QVERIFY(other.tryLock());
        first.unlock();
        QVERIFY(second.tryLock());
    }

    // numText shows at most 15 significant digits, so 0.1 + 0.2 prints as 0.3 and 2/3 as
    // 0.666666666666667, with no exponent for large or small values and no sign on negative zero.
    void numbersAsText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 300.0 << "300";
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3";
        QTest::newRow("negative") << -12.5 << "-12.5";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("small") << 0.0001 << "0.0001";
        QTest::newRow("money") << 1234567.89 << "1234567.89";
        QTest::newRow("fifteen digits") << 2.0 / 3.0 << "0.666666666666667";
        QTest::newRow("large") << 123456789012.0 << "123456789012";
    }

    void numbersAsText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numText(value), text);
    }

    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2, and 0.125 to 0.12 at two
    // places; 2.675, stored in binary just under the half, is still treated as the half typed and
    // goes to 2.68, and 12.34565 at four places goes to 12.3456.
    void roundingHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<double>("rounded");
        QTest::newRow("2.5") << 2.5 << 0 << 2.0;
        QTest::newRow("3.5") << 3.5 << 0 << 4.0;
        QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
        QTest::newRow("0.125") << 0.125 << 2 << 0.12;
        QTest::newRow("0.135") << 0.135 << 2 << 0.14;
        QTest::newRow("2.675 as typed") << 2.675 << 2 << 2.68;
        QTest::newRow("not a half") << 2.6751 << 2 << 2.68;
        QTest::newRow("4 places") << 12.34565 << 4 << 12.3456;
    }

    void roundingHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(int, places);
        QFETCH(double, rounded);
        QCOMPARE(roundHalfEven(value, places), rounded);
    }

    // parseNumber trims blanks and accepts groups of three digits split by commas, a leading
    // point, a sign and an exponent; other group sizes, trailing letters or a second point give no
    // value.
    void readingTypedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("blanks") << "  12.5 " << true << 12.5;
        QTest::newRow("grouped") << "1,234,567.5" << true << 1234567.5;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("sign") << "-3" << true << -3.0;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("bad grouping") << "1,23" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
    }

    void readingTypedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto n = parseNumber(text);
        QCOMPARE(n.has_value(), ok);
        if (ok)
            QCOMPARE(*n, value);
    }

    void twipsAndColours()
    {
        // The rows fit 15 twips per pixel, rounded to the nearest: 5740 / 15 = 382.67 gives 383,
        // and 285 gives exactly 19 and back.
        QCOMPARE(twipsToPixels(5740), 383);
        QCOMPARE(twipsToPixels(285), 19);
        QCOMPARE(pixelsToTwips(19), 285);
        // 16445950: red 254, green 241, blue 250.
        const QColor toolbar = colorFromNumber(16445950);
        QCOMPARE(toolbar, QColor(254, 241, 250));
        // Red is the low byte: 249 + 217 × 256 + 226 × 65536 = 14866937.
        QCOMPARE(colorToNumber(QColor(249, 217, 226)), 14866937);
        QCOMPARE(colorToNumber(colorFromNumber(255)), 255);  // pure red
        // System colours come from the palette, not from the low bytes.
        QVERIFY(colorFromNumber(0x8000000FLL).isValid());
        QCOMPARE(colorFromNumber(0x8000000FLL), QGuiApplication::palette().color(QPalette::Button));
    }

    void operatorPasswords()
    {
        // Hashes are Argon2id strings, salted so that one password hashes differently each time.
        const QString hash = hashPassword(QStringLiteral("口令abc"));
        QVERIFY(isPasswordHash(hash));
        QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(verifyPassword(hash, QStringLiteral("口令abc")));
        QVERIFY(!verifyPassword(hash, QStringLiteral("口令ABC")));
        QVERIFY(hashPassword(QStringLiteral("x")) != hashPassword(QStringLiteral("x")));  // salted
        // An earlier release's plain text, compared letter for letter.
        QVERIFY(!isPasswordHash(QStringLiteral("1234")));
        // A stored value that is not a hash is compared exactly, case included.
        QVERIFY(verifyPassword(QStringLiteral("1234"), QStringLiteral("1234")));
        QVERIFY(!verifyPassword(QStringLiteral("Abc"), QStringLiteral("abc")));
        // A missing password is the empty one.
        QVERIFY(verifyPassword(QString(), QString()));
        QVERIFY(!verifyPassword(QString(), QStringLiteral("x")));
    }
};

QTEST_MAIN(PlatformTest)
#include "test_platform.moc"
