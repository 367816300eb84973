// The other settings and the print settings: what they load, what they
// refuse, what they store and where, and the colour and folder pickers.
#include "../app/apptest.h"
#include "app/forms.h"
#include "app/login.h"
#include "app/module1.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "setup/CompanySet.h"
#include "setup/sysOther.h"
#include "testenv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

using platform::MsgBoxHook::last;

// Returns the Base palette colour, which is the box's fill colour. The tests compare it to see
// whether a colour number was painted into a box or the default was left.
QColor background(const QLineEdit* box)
{
    return box->palette().color(QPalette::Base);
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;

    // Runs a statement on a fresh connection to the program folder's database, with the SQL text
    // as the failure message. The check returns only from this helper, so a failed statement marks
    // the test failed but the calling test keeps running.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        QVERIFY2(home->open()->exec(sql, params), qPrintable(sql));
    }

    // queryOne's result has two layers: the outer one is empty when the query fails, and the inner
    // one is empty when no row matched. Either case aborts the whole run with qFatal instead of
    // failing one test, because every caller reads columns from the row right away.
    db::Row row(const QString& sql)
    {
        auto r = home->open()->queryOne(sql);
        if (!r || !r->has_value())
            qFatal("no row: %s", qPrintable(sql));
        return **r;
    }

    // The settings window reads and writes the station row, so the tests read the first DriveInfo
    // row by rowid.
    db::Row station() { return row(QStringLiteral("SELECT * FROM DriveInfo ORDER BY rowid LIMIT 1")); }
    // The row of the operator named in init. The colour and pop-up size tests read it back after
    // each save.
    db::Row me() { return row(QStringLiteral("SELECT * FROM sys_user WHERE user_name = 'system'")); }
    QString printOption() { return row(QStringLiteral("SELECT PrintOpt FROM JSQ")).text(u"PrintOpt"); }

    // Whether the window went away (closing unloads it).
    template <class T>
    static bool unloaded(QPointer<T>& window)
    {
        // Closing a form deletes it later through the event loop. qWaitFor spins that loop for up
        // to 1000 ms until the QPointer goes null, which shows the window was destroyed and not
        // just hidden.
        return QTest::qWaitFor([&] { return window.isNull(); }, 1000);
    }

private slots:
    void init()
    {
        // Each test gets a newly started program with its own program folder, so rows changed by
        // one test never reach the next.
        home = apptest::startProgram();
        platform::DialogHook::install();
        // Clearing right after install drops any dialog answers still queued by an earlier test.
        // Otherwise a leftover queued colour or cancel would answer this test's first dialog.
        platform::DialogHook::clear();
        // The forms take their connection and operator from app::shared(), so both must be set
        // before any form is shown.
        app::shared().ConnStr = home->connStr();
        app::shared().UserName = QStringLiteral("system");
    }

    void cleanup()
    {
        // The hook comes off before endProgram tears down the program and its folder, in the
        // reverse order of init.
        platform::DialogHook::uninstall();
        apptest::endProgram(home);
    }

    // ---- Other settings ---------------------------------------------------

    void otherSettingsLoad()
    {
        // Fills every station column the window loads. DelRecDay is NULL here to show that Text3
        // keeps its own value of 30 when nothing is stored.
        exec(QStringLiteral("UPDATE DriveInfo SET OutLine = '9', FlterChar = 'x', RecordFlag = '1', DelRecDay = NULL, "
                            "RecPath = '/rec', OrderSX = '45', JFDW = 2.5"));
        // menucolor holds a number and toolcolor holds a word. The two cases show that only a
        // number paints its box.
        exec(QStringLiteral("UPDATE sys_user SET menucolor = '255', toolcolor = 'red', Winsize = '1'"));
        auto* w = app::forms::show<sysOther>();
        QCOMPARE(w->windowTitle(), QStringLiteral("其它设置"));
        QCOMPARE(w->Text1->text(), QStringLiteral("9"));
        QCOMPARE(w->Text2->text(), QStringLiteral("x"));
        QVERIFY(w->Check1->isChecked());
        QCOMPARE(w->Text3->text(), QStringLiteral("30"));  // no value: the box's own
        QCOMPARE(w->Text4->text(), QStringLiteral("/rec"));
        QCOMPARE(w->OrderSX->text(), QStringLiteral("45"));
        QCOMPARE(w->JFDW->text(), QStringLiteral("2.5"));
        QCOMPARE(w->Text5->text(), QStringLiteral("255"));
        // The stored text 255 paints the box (255, 0, 0), so the low byte of the number gives red.
        QCOMPARE(background(w->Text5), QColor(255, 0, 0));
        QCOMPARE(w->Text6->text(), QStringLiteral("red"));  // no number: the colour stays
        // Text1 carries no colour, so its Base colour is the default that a non-numeric colour
        // leaves unchanged.
        QCOMPARE(background(w->Text6), w->Text1->palette().color(QPalette::Base));
        // A stored Winsize of "1" selects Option2. The popupSize rows show that "0" selects
        // Option1.
        QVERIFY(w->Option2->isChecked() && !w->Option1->isChecked());
    }

    // Any pop-up size but "0" and "1" selects neither button, and saving the
    // colours then leaves it as it is.
    void popupSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("large");
        QTest::newRow("0") << "0" << true << false;
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("2") << "2" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void popupSize()
    {
        QFETCH(QString, stored);
        QFETCH(bool, small);
        QFETCH(bool, large);
        // Bound as a parameter so that the empty row really stores an empty string.
        exec(QStringLiteral("UPDATE sys_user SET Winsize = ?"), {stored});
        auto* w = app::forms::show<sysOther>();
        QCOMPARE(w->Option1->isChecked(), small);
        QCOMPARE(w->Option2->isChecked(), large);
        // Image4 saves the colours. It also writes Winsize from the buttons, and with neither
        // button checked it writes nothing there, so the stored text survives even for "2" and the
        // empty value.
        w->Image4->click();
        QCOMPARE(last().prompt, QStringLiteral("颜色设置已保存，下次登录生效！"));
        QCOMPARE(me().text(u"Winsize"), stored);

        // clickOption clicks like a user would. The two buttons must switch each other off, which
        // is checked both ways before the final save.
        apptest::clickOption(w->Option2);
        QVERIFY(w->Option2->isChecked() && !w->Option1->isChecked());
        apptest::clickOption(w->Option1);
        QVERIFY(w->Option1->isChecked() && !w->Option2->isChecked());
        w->Image4->click();
        // Once Option1 is checked, saving writes "0" whatever was stored before.
        QCOMPARE(me().text(u"Winsize"), QStringLiteral("0"));
    }

    // The two number tests refuse before anything is stored; an empty box
    // passes.
    void stationNumberTests_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("refusal");
        // A prefix with a letter is refused by the number test, and so are blanks alone. An empty
        // box passes, and " 9 " passes and is stored as "9".
        QTest::newRow("letter in the prefix") << "12a" << "30" << "号码不是一个数值";
        QTest::newRow("blanks as prefix") << "  " << "30" << "号码不是一个数值";
        QTest::newRow("letters as days") << "9" << "abc" << "天数不是一个数值";
        QTest::newRow("both empty") << "" << "" << "";
        QTest::newRow("numbers") << " 9 " << " 15 " << "";
    }
    void stationNumberTests()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, days);
        QFETCH(QString, refusal);
        QPointer<sysOther> w = app::forms::show<sysOther>();
        w->Text1->setText(prefix);
        w->Text3->setText(days);
        w->Text2->setText(QStringLiteral("other"));
        w->command1->click();
        if (!refusal.isEmpty()) {
            // Exactly one message box, an OK-only one naming the refused box, appears and nothing
            // else.
            QCOMPARE(platform::MsgBoxHook::count(), 1);
            QCOMPARE(last().prompt, refusal);
            QCOMPARE(last().style, int(platform::vbOKOnly));
            QCOMPARE(station().text(u"FlterChar"), QString());  // not even the other boxes
            // A refusal leaves the window open so the user can correct the box.
            QVERIFY(!w.isNull() && w->isVisible());
            return;
        }
        QCOMPARE(last().prompt, QStringLiteral("设置已生效"));
        // Accepted values are stored trimmed: " 15 " becomes "15". Two empty boxes are stored
        // empty.
        QCOMPARE(station().text(u"OutLine"), prefix.trimmed());
        QCOMPARE(station().text(u"DelRecDay"), days.trimmed());
        QCOMPARE(station().text(u"FlterChar"), QStringLiteral("other"));
        // An accepted save shows its confirmation and then unloads the window.
        QVERIFY(unloaded(w));
    }

    // Everything is stored trimmed, and the next log-in takes it.
    void stationSettingsReachTheNextLogIn()
    {
        // The recording folder is created inside the program folder, so the trimmed path stored
        // later is a real directory.
        const QString folder = home->file(QStringLiteral("rec"));
        QVERIFY(QDir().mkpath(folder));
        auto* w = app::forms::show<sysOther>();
        w->Text1->setText(QStringLiteral(" 0 "));
        w->Check1->setChecked(true);
        w->Text4->setText(QStringLiteral(" %1 ").arg(folder));
        w->OrderSX->setText(QStringLiteral(" 90 "));
        w->JFDW->setText(QStringLiteral(" 0.5 "));
        w->command1->click();
        QCOMPARE(last().prompt, QStringLiteral("设置已生效"));
        QCOMPARE(station().text(u"RecordFlag"), QStringLiteral("1"));
        QCOMPARE(station().text(u"RecPath"), folder);
        QCOMPARE(station().text(u"OrderSX"), QStringLiteral("90"));
        QCOMPARE(station().toDouble(u"JFDW"), 0.5);

        // The save writes only to the database. The running program's shared OrderTimeLimit stays
        // 0 until the next log-in reads it.
        QCOMPARE(app::shared().OrderTimeLimit, qint16(0));  // the running program keeps its values
        // Clearing the shared state and going through startUp and logIn again proves that the
        // stored values, not leftovers in memory, feed the next session.
        app::resetShared();
        (void)app::login::startUp(app::shared(), home->path(), QDate::currentDate());
        QCOMPARE(app::login::logIn(app::shared(), false, QStringLiteral("system"), QString(), home->path()),
                 app::login::Outcome::LoggedIn);
        // " 0 " was trimmed on save, so the prefix comes back as "0" and not with blanks.
        QCOMPARE(app::shared().OutsideLinePrefix, QStringLiteral("0"));
        QCOMPARE(app::shared().RecordCallsFlag, QStringLiteral("1"));
        QCOMPARE(app::shared().RecordingFolder, folder);
        QCOMPARE(app::shared().OrderTimeLimit, qint16(90));
        QCOMPARE(app::shared().PointsRate, 0.5);
    }

    // A value a column cannot hold stores nothing, says which setting it
    // was, and keeps the window open with what was typed.
    void aRefusedStationValueStoresNothing()
    {
        QPointer<sysOther> w = app::forms::show<sysOther>();
        w->Text2->setText(QStringLiteral("other"));
        // "abc" cannot be stored in the numeric JFDW column. The refusal comes from the database
        // and not from the two number tests.
        w->JFDW->setText(QStringLiteral("abc"));
        w->command1->click();
        // The message names the setting that failed, here the points conversion box, and no
        // success text is added to it.
        QVERIFY2(last().prompt.contains(QStringLiteral("积分换算")), qPrintable(last().prompt));
        QVERIFY(!last().prompt.contains(QStringLiteral("设置已生效")));
        // FlterChar was typed but not stored. Together with JFDW keeping its 1.0, this shows the
        // whole save was dropped.
        QCOMPARE(station().text(u"FlterChar"), QString());
        QCOMPARE(station().toDouble(u"JFDW"), 1.0);
        QVERIFY(!w.isNull() && w->isVisible());
        // What the user typed stays in the box, so it can be corrected in place.
        QCOMPARE(w->JFDW->text(), QStringLiteral("abc"));
    }

    void noStationRowIsReported()
    {
        // With no station row, saving cannot update anything. The window says so and stays loaded.
        exec(QStringLiteral("DELETE FROM DriveInfo"));
        QPointer<sysOther> w = app::forms::show<sysOther>();
        w->command1->click();
        QVERIFY2(last().prompt.contains(QStringLiteral("找不到系统设置记录")), qPrintable(last().prompt));
        QVERIFY(!w.isNull());
    }

    // The colours are stored as typed, only by the save button; the
    // defaults are stored at once and leave the pop-up size.
    void coloursAndDefaults()
    {
        exec(QStringLiteral("UPDATE sys_user SET Winsize = '1'"));
        auto* w = app::forms::show<sysOther>();
        // The blanks around the number are stored as typed, because the colour boxes are not
        // trimmed, unlike the station boxes.
        w->Text5->setText(QStringLiteral(" 65280 "));
        w->Text6->setText(QStringLiteral("abc"));
        // Choosing a button stores nothing by itself: menucolor still holds the default until
        // Image4 is clicked.
        apptest::clickOption(w->Option1);
        QCOMPARE(me().text(u"menucolor"), QStringLiteral("16445950"));
        w->Image4->click();
        QCOMPARE(me().text(u"menucolor"), QStringLiteral(" 65280 "));
        QCOMPARE(me().text(u"toolcolor"), QStringLiteral("abc"));
        QCOMPARE(me().text(u"Winsize"), QStringLiteral("0"));
        QVERIFY(w->isVisible());

        // Winsize is set back to "1" so the next steps can show that the defaults button leaves it
        // alone.
        exec(QStringLiteral("UPDATE sys_user SET Winsize = '1'"));
        platform::MsgBoxHook::clear();
        // Image5 restores both default colours in one step, with no message box. It fills the
        // boxes, paints them and stores them at once.
        w->Image5->click();
        QCOMPARE(platform::MsgBoxHook::count(), 0);
        QCOMPARE(w->Text5->text(), QStringLiteral("16445950"));
        QCOMPARE(w->Text6->text(), QStringLiteral("14866937"));
        // The default 16445950 paints (254, 241, 250), with red again taken from the low byte, as
        // 255 gave (255, 0, 0) on load.
        QCOMPARE(background(w->Text5), QColor(254, 241, 250));
        QCOMPARE(background(w->Text6), QColor(249, 217, 226));
        QCOMPARE(me().text(u"menucolor"), QStringLiteral("16445950"));
        QCOMPARE(me().text(u"toolcolor"), QStringLiteral("14866937"));
        QCOMPARE(me().text(u"Winsize"), QStringLiteral("1"));
    }

    void anOperatorWithoutARowIsTold()
    {
        // No sys_user row has this name, so both colour buttons must report the missing operator
        // instead of updating nothing without a word.
        app::shared().UserName = QStringLiteral("nobody");
        auto* w = app::forms::show<sysOther>();
        w->Image4->click();
        QVERIFY2(last().prompt.contains(QStringLiteral("找不到当前操作员")), qPrintable(last().prompt));
        w->Image5->click();
        QVERIFY2(last().prompt.contains(QStringLiteral("找不到当前操作员")), qPrintable(last().prompt));
        // The 'system' row still holds its default, so neither click touched another operator's
        // row.
        QCOMPARE(me().text(u"menucolor"), QStringLiteral("16445950"));
    }

    // A colour chosen in the dialog goes into its box, shown but not
    // stored; a cancelled dialog changes nothing.
    void colourDialog()
    {
        auto* w = app::forms::show<sysOther>();
        const QColor before = background(w->Text6);
        // Queues 255 as the colour the next colour dialog returns.
        platform::DialogHook::queueColor(255);
        w->Command4->click();
        QCOMPARE(platform::DialogHook::last().kind, platform::DialogHook::Kind::Color);
        // The dialog opens on the colour now in Text5, here the default 16445950.
        QCOMPARE(platform::DialogHook::last().color, qint64(16445950));  // starts from the box's colour
        QCOMPARE(w->Text5->text(), QStringLiteral("255"));
        QCOMPARE(background(w->Text5), QColor(255, 0, 0));
        // A chosen colour only goes into the box and its fill. It is stored only by the Image4
        // save.
        QCOMPARE(me().text(u"menucolor"), QStringLiteral("16445950"));

        // A cancelled dialog changes neither the text nor the fill of either box.
        platform::DialogHook::queueCancel();
        w->Command5->click();
        QCOMPARE(w->Text6->text(), QStringLiteral("14866937"));
        QCOMPARE(background(w->Text6), before);
        platform::DialogHook::queueCancel();
        w->Command4->click();
        QCOMPARE(w->Text5->text(), QStringLiteral("255"));
        // Not even the colour the dialog last showed comes in.
        w->Text6->setText(QStringLiteral("abc"));
        platform::DialogHook::queueCancel();
        w->Command5->click();
        QCOMPARE(w->Text6->text(), QStringLiteral("abc"));
        QCOMPARE(background(w->Text6), before);
    }

    void recordingFolderPicker()
    {
        auto* w = app::forms::show<sysOther>();
        w->Text4->setText(QStringLiteral("/old"));
        platform::DialogHook::queueCancel();
        w->command3->click();
        // The folder is picked through a Save dialog that offers a fixed file name. Cancelling
        // keeps the old path.
        QCOMPARE(platform::DialogHook::last().kind, platform::DialogHook::Kind::Save);
        QCOMPARE(platform::DialogHook::last().fileName, QStringLiteral("2010-1212001.wav"));
        QCOMPARE(w->Text4->text(), QStringLiteral("/old"));

        const QString chosen = home->file(QStringLiteral("calls"));
        // Only the directory part of the chosen path goes into Text4, and the file name is
        // dropped.
        platform::DialogHook::queueFileName(chosen + QStringLiteral("/2010-1212001.wav"));
        w->command3->click();
        QCOMPARE(w->Text4->text(), chosen);
        // Picking a folder writes nothing. RecPath stays as the new program folder left it until
        // command1 is clicked.
        QCOMPARE(station().text(u"RecPath"), QString());  // stored only by the save button
    }

    // ---- Print settings ---------------------------------------------------

    void printSettingsLoad_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("selected");
        QTest::newRow("不打印") << "不打印" << 0;
        QTest::newRow("宽行打印") << "宽行打印" << 1;
        QTest::newRow("窄行打印") << "窄行打印" << 2;
        // A PrintOpt that matches no caption, empty or otherwise, leaves all three buttons
        // unchecked.
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("other") << "打印" << -1;
    }
    void printSettingsLoad()
    {
        QFETCH(QString, option);
        QFETCH(int, selected);
        exec(QStringLiteral("UPDATE JSQ SET PrintOpt = ?"), {option});
        // serno and topmargin are NULL to show their fallbacks, 9 and -288. des1 keeps its blanks
        // to show that loading does not trim.
        exec(QStringLiteral("UPDATE DriveInfo SET kh_name = '燃气站', kh_add = '北街1号', kh_tel = '123', des1 = ' 说明 ', "
                            "serno = NULL, leftmargin = '-1550', topmargin = NULL"));
        auto* w = app::forms::show<CompanySet>();
        QCOMPARE(w->windowTitle(), QStringLiteral("打印设置"));
        QCOMPARE(w->kh_name->text(), QStringLiteral("燃气站"));
        QCOMPARE(w->KH_add->text(), QStringLiteral("北街1号"));
        QCOMPARE(w->kh_tel->text(), QStringLiteral("123"));
        QCOMPARE(w->des1->text(), QStringLiteral(" 说明 "));
        QCOMPARE(w->serno->text(), QStringLiteral("9"));
        QCOMPARE(w->leftmargin->text(), QStringLiteral("-1550"));
        QCOMPARE(w->topmargin->text(), QStringLiteral("-288"));
        // Option1 is a group of three buttons indexed 0 to 2, in the same order as the data rows
        // above.
        QCOMPARE(w->Option1.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w->Option1[i]->isChecked(), i == selected);
    }

    // The header's three boxes are trimmed, the rest stored as typed (no
    // checks); the option is stored by its caption; choosing one leaves the
    // format boxes alone.
    void printSettingsSave()
    {
        QPointer<CompanySet> w = app::forms::show<CompanySet>();
        // Only the name, address and phone are trimmed on save. des2, serno and the margins are
        // stored exactly as typed.
        w->kh_name->setText(QStringLiteral("  燃气站 "));
        w->KH_add->setText(QStringLiteral(" 北街 "));
        w->des2->setText(QStringLiteral("  两边有空格  "));
        // serno is not checked for being a number, so "大" is stored as it is.
        w->serno->setText(QStringLiteral("大"));
        // Choosing a print option must not reset the format boxes. serno keeps "大" and leftmargin
        // keeps the loaded -288.
        apptest::clickOption(w->Option1[1]);
        QVERIFY(w->Option1[1]->isChecked() && !w->Option1[2]->isChecked());
        QCOMPARE(w->serno->text(), QStringLiteral("大"));
        QCOMPARE(w->leftmargin->text(), QStringLiteral("-288"));
        w->leftmargin->setText(QStringLiteral("-1550"));
        w->Command2->click();

        QCOMPARE(last().prompt, QStringLiteral("设置已生效"));
        // The confirmation combines the question icon with OK only, under the settings title.
        QCOMPARE(last().style, int(platform::vbQuestion | platform::vbOKOnly));
        QCOMPARE(last().title, QStringLiteral("系统设置"));
        const db::Row s = station();
        QCOMPARE(s.text(u"kh_name"), QStringLiteral("燃气站"));
        QCOMPARE(s.text(u"kh_add"), QStringLiteral("北街"));
        QCOMPARE(s.text(u"des2"), QStringLiteral("  两边有空格  "));
        QCOMPARE(s.text(u"serno"), QStringLiteral("大"));
        QCOMPARE(s.text(u"leftmargin"), QStringLiteral("-1550"));
        // The option is stored by its caption. Option1[1] is saved as "宽行打印".
        QCOMPARE(printOption(), QStringLiteral("宽行打印"));
        QVERIFY(unloaded(w));
    }

    void noPrintOptionChosenKeepsTheStoredOne()
    {
        // With PrintOpt empty, no button is checked. Saving must then keep the stored option while
        // still saving the header.
        exec(QStringLiteral("UPDATE JSQ SET PrintOpt = ''"));
        auto* w = app::forms::show<CompanySet>();
        w->kh_tel->setText(QStringLiteral("88"));
        w->Command2->click();
        QCOMPARE(last().prompt, QStringLiteral("设置已生效"));
        // Saving without a checked button leaves PrintOpt empty instead of writing a caption.
        QCOMPARE(printOption(), QString());
        QCOMPARE(station().text(u"kh_tel"), QStringLiteral("88"));
    }

    // Nothing of a save is stored when part of it cannot be: not the header,
    // not the option; the window stays open.
    void aPrintSaveIsWholeOrNothing_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("told");
        // An empty "before" means that a 300-digit left margin, too long for its column, makes the
        // save fail. The other rows delete the row that the save needs.
        QTest::newRow("margin too long") << "" << "左边距";
        QTest::newRow("no station row") << "DELETE FROM DriveInfo" << "找不到系统设置记录";
        QTest::newRow("no counters row") << "DELETE FROM JSQ" << "找不到系统设置记录";
    }
    void aPrintSaveIsWholeOrNothing()
    {
        QFETCH(QString, before);
        QFETCH(QString, told);
        QPointer<CompanySet> w = app::forms::show<CompanySet>();
        if (before.isEmpty())
            w->leftmargin->setText(QString(300, QLatin1Char('9')));
        else
            exec(before);
        w->kh_name->setText(QStringLiteral("新名"));
        // A name and an option are both changed, so each count below can show that its half of the
        // save was rolled back too.
        apptest::clickOption(w->Option1[0]);
        w->Command2->click();
        QVERIFY2(last().prompt.contains(told), qPrintable(last().prompt));
        QCOMPARE(last().title, QStringLiteral("系统设置"));
        QVERIFY(!w.isNull() && w->isVisible());
        // A count is used and not station(), because in the "no station row" case no row exists to
        // read.
        auto names = home->open()->scalar(QStringLiteral("SELECT count(*) FROM DriveInfo WHERE kh_name = '新名'"));
        QCOMPARE(names->toInt(), 0);
        auto options = home->open()->scalar(QStringLiteral("SELECT count(*) FROM JSQ WHERE PrintOpt = '不打印'"));
        QCOMPARE(options->toInt(), 0);
    }
};

// QTEST_MAIN provides main(). It builds the application object that the forms need and runs every
// private slot as a test.
QTEST_MAIN(SettingsTest)
#include "test_settings.moc"
