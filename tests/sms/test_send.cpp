// The send window: the customer list and its search, numbers taken from
// customers' phone texts, the message counter, and the rows it queues for
// the companion sender.
#include "smsfixture.h"
#include "app/tablemodel.h"
#include "db/schema.h"
#include "sms/SMSsend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

namespace {

// One customer row to insert into company. Address and payment have defaults, so most rows in the
// tests give only number, name and phone as UTF-8 C strings.
struct Customer {
    const char* number;
    const char* name;
    const char* phone;
    const char* address = "";
    const char* payment = "现金";
};

// Reads column c of every model row as text, top to bottom, so tests can compare the shown order
// or find a row by its number. An empty model yields an empty list.
QStringList column(const app::TableModel* model, int c)
{
    QStringList cells;
    for (int r = 0; r < model->rowCount(); ++r)
        cells.append(model->text(r, c));
    return cells;
}

} // namespace

class SendTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> home;

    // Inserts each customer through a new connection to the program folder's data set, in list
    // order, so later entries count as newer. Any failed insert fails the test.
    void addCustomers(const QList<Customer>& customers)
    {
        auto conn = home->open();
        for (const Customer& c : customers) {
            // Placeholders map in order to number, name, phone, address, a fixed contact text and
            // payment method.
            QVERIFY(conn->exec(QStringLiteral("INSERT INTO company (KH_NO, KH_KH, KH_DH, KH_DZ, KH_LXR, KH_SKFS) "
                                              "VALUES (?, ?, ?, ?, ?, ?)"),
                               {QString::fromUtf8(c.number), QString::fromUtf8(c.name), QString::fromUtf8(c.phone),
                                QString::fromUtf8(c.address), QStringLiteral("联系人"), QString::fromUtf8(c.payment)}));
        }
    }

    // Lists every queued row of the given SMS file in insertion order. A query that returns
    // nothing reads as an empty queue, so a missing table and an empty one look the same here.
    QList<db::Row> queued(const QString& smsFile)
    {
        auto rows = smsfixture::openSms(smsFile)->query(QStringLiteral("SELECT * FROM sms ORDER BY rowid"));
        return rows ? *rows : QList<db::Row>();
    }

    // Shows the send window through the program's form registry and returns it.
    SMSsend* open() { return app::forms::show<SMSsend>(); }

    // Makes the row whose number column equals the given number current in the grid. QVERIFY2
    // prints the number when no such row is shown.
    void chooseRow(SMSsend* w, const QString& number)
    {
        const int row = column(w->customers(), 1).indexOf(number);
        QVERIFY2(row >= 0, qPrintable(number));
        w->DataGrid1->setCurrentIndex(w->customers()->index(row, 1));
    }

    // Text1 is the numbers box and Text2 the message box.
    void write(SMSsend* w, const QString& numbers, const QString& message)
    {
        w->Text1->setPlainText(numbers);
        w->Text2->setPlainText(message);
    }

private slots:
    // Every test function starts from a fresh program folder, and cleanup ends it, so customers,
    // queue rows and hook records do not carry over.
    void init() { home = smsfixture::startProgram(); }
    void cleanup() { smsfixture::endProgram(home); }

    // Rows are expected newest first, so K3, inserted last, heads the list. Column 0 is the hidden
    // id column, whose caption is compared lowercased. The five search fields run from 编号 to 收款方式,
    // matching captions 1 to 5 of the grid. Sending at once (Option1) is preselected, the time box
    // Text3 starts hidden, and opening raises no message box.
    void opensWithEveryCustomerNewestFirst()
    {
        addCustomers({{"K1", "甲", "13800000001"}, {"K2", "乙", ""}, {"K3", "丙", "0571-1"}});
        SMSsend* w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("发送短讯"));
        QCOMPARE(w->customers()->captions().mid(1), (QStringList{"编号", "客户", "电话", "地址", "联系人", "收款方式"}));
        QCOMPARE(w->customers()->caption(0).toLower(), QStringLiteral("kh_id"));
        QCOMPARE(column(w->customers(), 1), (QStringList{"K3", "K2", "K1"}));  // never the unlisted caller
        QVERIFY(w->DataGrid1->isColumnHidden(0));
        QVERIFY(!w->DataGrid1->isColumnHidden(1));
        QCOMPARE(w->Combo1->count(), 5);
        QCOMPARE(w->Combo1->itemText(0), QStringLiteral("编号"));
        QCOMPARE(w->Combo1->itemText(4), QStringLiteral("收款方式"));
        QVERIFY(w->Option1->isChecked());
        QVERIFY(w->Text3->isHidden());
        QCOMPARE(platform::MsgBoxHook::count(), 0);
    }

    // The Tvsms entry in the program folder is absent, an executable script, a plain
    // non-executable file, or a directory. Only the executable counts as the sender being there.
    void theCompanionSenderStartsOnlyWhenItIsThere_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<bool>("started");
        QTest::newRow("missing") << "" << false;
        QTest::newRow("a program") << "program" << true;
        QTest::newRow("a file that cannot run") << "file" << false;
        QTest::newRow("a folder") << "folder" << false;
    }

    void theCompanionSenderStartsOnlyWhenItIsThere()
    {
        QFETCH(QString, present);
        QFETCH(bool, started);
        // home->file gives the path inside the program folder where the window looks for the
        // sender.
        const QString program = home->file(QStringLiteral("Tvsms"));
        if (present == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(program));
        } else if (!present.isEmpty()) {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A shell header plus the owner execute bit is enough for the file to count as a
            // runnable program.
            file.write("#!/bin/sh\n");
            file.close();
            if (present == QLatin1String("program"))
                QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        }
        // At every opening of the window.
        for (int opening = 1; opening <= 2; ++opening) {
            // command2 closes the window, and the sender launch belongs to opening it. Shell hook
            // calls accumulate across both openings, so after the second opening two detached
            // starts are expected when the program exists, and zero otherwise.
            open()->command2_Click();
            QVERIFY(smsfixture::unloaded<SMSsend>());
            const QList<platform::ShellHook::Call> calls = platform::ShellHook::calls();
            QCOMPARE(calls.size(), started ? opening : 0);
            if (started) {
                QCOMPARE(calls.last().kind, platform::ShellHook::Call::StartDetached);
                // The launch uses the absolute path with no arguments, so the working directory
                // does not affect which file runs.
                QCOMPARE(calls.last().program, QFileInfo(program).absoluteFilePath());
                QVERIFY(QDir::isAbsolutePath(calls.last().program));
                QVERIFY(calls.last().arguments.isEmpty());
            }
        }
    }

    // Found numbers are listed sorted because the order of search results is not checked. With
    // LIKE-style matching, an underscore would let A_1 also match AB1, and 5% would also match
    // 东路5号. Expecting only A_1 and C% shows that both characters are matched literally.
    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("found");  // empty: refused
        QTest::newRow("name") << "客户" << "张" << QStringList{"AB1", "A_1"};  // sorted
        QTest::newRow("phone") << "电话" << "1390" << QStringList{"AB1"};
        QTest::newRow("underscore is itself") << "编号" << "A_1" << QStringList{"A_1"};
        QTest::newRow("percent is itself") << "地址" << "5%" << QStringList{"C%"};
        QTest::newRow("payment, key trimmed") << "收款方式" << " 月结 " << QStringList{"C%"};
        QTest::newRow("nothing matches") << "客户" << "无此人" << QStringList{};
    }

    // Combo1 picks the field by its caption and Text4 holds the key. command5 runs the search. A
    // search must not change the grid's shape: seven columns remain, with the id still hidden.
    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QStringList, found);
        addCustomers({{"A_1", "张三", "13800000001", "东路1号"},
                      {"AB1", "张四", "13900000002", "东路5号"},
                      {"C%", "李五", "", "西路5%号", "月结"}});
        SMSsend* w = open();
        w->Combo1->setCurrentText(field);
        w->Text4->setText(key);
        QTest::mouseClick(w->command5, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::count(), 0);
        QStringList shown = column(w->customers(), 1);
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, found);
        QCOMPARE(w->customers()->columnCount(), 7);
        QVERIFY(w->DataGrid1->isColumnHidden(0));
    }

    // Each case lacks a usable condition: no field selected, a key that is only blanks, or a typed
    // field name that is not one of the combo's items.
    void searchWithoutAConditionIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::newRow("no field") << "" << "张";
        QTest::newRow("blank key") << "客户" << "   ";
        QTest::newRow("typed field that is no item") << "备注" << "张";
    }

    // A refused search shows one OK-only box and leaves the full list in its original newest-first
    // order, K2 before K1.
    void searchWithoutAConditionIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        addCustomers({{"K1", "张三", ""}, {"K2", "李四", ""}});
        SMSsend* w = open();
        w->Combo1->setCurrentText(field);
        w->Text4->setText(key);
        QTest::mouseClick(w->command5, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("查询条件不足"));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbOKOnly));
        QCOMPARE(column(w->customers(), 1), (QStringList{"K2", "K1"}));
    }

    // Only runs of exactly eleven ASCII digits count as mobile numbers. Each number found is put
    // in front of the box text, followed by a comma. So 0571-88886666/13800000001/13900000002
    // becomes 13900000002,13800000001, with the landline dropped and the later number first. Runs
    // of ten or twelve digits and full-width digits add nothing, and a repeated number is added
    // twice.
    void mobileNumbersGoInFrontOfTheBox_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("landline and two mobiles")
            << "0571-88886666/13800000001/13900000002" << "" << "13900000002,13800000001,";
        QTest::newRow("twelve digits") << "138000000012" << "" << "";
        QTest::newRow("ten digits") << "1380000000 x" << "" << "";
        QTest::newRow("typed numbers kept behind") << "13800000001" << "15000000000" << "13800000001,15000000000";
        QTest::newRow("between Chinese text") << "手机13800000001，座机88886666" << "" << "13800000001,";
        QTest::newRow("full-width digits") << "１３８００００００００１" << "x" << "x";
        QTest::newRow("a duplicate stays") << "13800000001 13800000001" << "" << "13800000001,13800000001,";
    }

    void mobileNumbersGoInFrontOfTheBox()
    {
        QFETCH(QString, phone);
        QFETCH(QString, before);
        QFETCH(QString, after);
        // K2 has a mobile number of its own, so a result containing it would show that a row other
        // than the chosen one was read.
        addCustomers({{"K1", "甲", phone.toUtf8().constData()}, {"K2", "乙", "13700000007"}});
        SMSsend* w = open();
        w->Text1->setPlainText(before);
        chooseRow(w, QStringLiteral("K1"));
        // command4 takes the numbers of the current row only.
        QTest::mouseClick(w->command4, Qt::LeftButton);
        QCOMPARE(w->Text1->toPlainText(), after);
    }

    void aDoubleClickTakesTheRowsNumbers()
    {
        addCustomers({{"K1", "甲", "13800000001"}, {"K2", "乙", "13700000007/13700000008"}});
        SMSsend* w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Column 2 is the phone column. The click targets K2's phone cell wherever sorting placed
        // that row.
        const QModelIndex cell = w->customers()->index(column(w->customers(), 1).indexOf("K2"), 2);
        const QPoint at = w->DataGrid1->visualRect(cell).center();
        // The single click makes the row current before the double click, which takes its numbers
        // as command4 does, giving 13700000008 before 13700000007.
        QTest::mouseClick(w->DataGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->DataGrid1->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w->Text1->toPlainText(), QStringLiteral("13700000008,13700000007,"));
    }

    void selectAllTakesEveryCustomersNumbersInPlaceOfTheBox()
    {
        // K3's phone 5 holds no mobile number, and K2's phone holds two numbers between other
        // text.
        addCustomers({{"K1", "甲", "13800000001"}, {"K2", "乙", "a 13800000002 / 13800000003"}, {"K3", "丙", "5"}});
        SMSsend* w = open();
        // The list shows one customer; the box takes them all.
        w->Combo1->setCurrentText(QStringLiteral("编号"));
        w->Text4->setText(QStringLiteral("K3"));
        w->command5_Click();
        QCOMPARE(w->customers()->rowCount(), 1);
        w->Text1->setPlainText(QStringLiteral("15000000000,"));
        // Ticking Check1 replaces the box with every customer's numbers, whatever the search
        // filter shows. Going newest first through K2 then K1, with each row's numbers reversed,
        // gives 13800000003,13800000002,13800000001.
        QTest::mouseClick(w->Check1, Qt::LeftButton);
        QVERIFY(w->Check1->isChecked());
        const QString all = QStringLiteral("13800000003,13800000002,13800000001,");
        QCOMPARE(w->Text1->toPlainText(), all);

        w->Text1->setPlainText(QStringLiteral("typed"));
        QTest::mouseClick(w->Check1, Qt::LeftButton);  // clearing the box does nothing
        QVERIFY(!w->Check1->isChecked());
        QCOMPARE(w->Text1->toPlainText(), QStringLiteral("typed"));
    }

    // The counter shows display width after trimming outer blanks: a Chinese character counts 2
    // and a Latin one 1. So 你好 gives 4, and "  你a  " trims to 你a, giving 2 + 1 = 3.
    void theCounterShowsTheDisplayWidth_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("counter");
        QTest::newRow("two Chinese characters") << "你好" << "字数：4";
        QTest::newRow("Latin") << "ok!" << "字数：3";
        QTest::newRow("outer blanks not counted") << "  你a  " << "字数：3";
        QTest::newRow("empty") << "" << "字数：0";
    }

    void theCounterShowsTheDisplayWidth()
    {
        QFETCH(QString, message);
        QFETCH(QString, counter);
        SMSsend* w = open();
        // Setting x first means the counter has shown 1 before, so the empty case proves the
        // counter is reset to 0, not just left untouched.
        w->Text2->setPlainText(QStringLiteral("x"));
        w->Text2->setPlainText(message);
        QCOMPARE(w->Label3->text(), counter);
        QCOMPARE(w->Text2->toPlainText(), message);  // the box itself is not trimmed
    }

    // Text longer than 140 characters is cut to its first 140. Inserting XYZ at the start of 138
    // characters keeps only XY, leaving exactly 140, which the counter reports.
    void theMessageBoxTakesAtMost140Characters()
    {
        SMSsend* w = open();
        w->Text2->setPlainText(QString(150, QLatin1Char('a')));
        QCOMPARE(w->Text2->toPlainText(), QString(140, QLatin1Char('a')));

        w->Text2->setPlainText(QString(138, QLatin1Char('a')));
        QTextCursor cursor = w->Text2->textCursor();
        cursor.setPosition(0);
        w->Text2->setTextCursor(cursor);
        w->Text2->insertPlainText(QStringLiteral("XYZ"));  // only what fits is kept
        QCOMPARE(w->Text2->toPlainText(), QStringLiteral("XY") + QString(138, QLatin1Char('a')));
        QCOMPARE(w->Label3->text(), QStringLiteral("字数：140"));
    }

    void timedSendingShowsATimeTenMinutesAhead()
    {
        SMSsend* w = open();
        const QDateTime before = QDateTime::currentDateTime();
        // The click lands 5 pixels in, on the radio indicator, so the button toggles whatever its
        // width.
        QTest::mouseClick(w->Option2, Qt::LeftButton, {}, QPoint(5, w->Option2->height() / 2));
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(w->Option2->isChecked());
        QVERIFY(!w->Option1->isChecked());
        QVERIFY(w->Text3->isVisible());
        const QDateTime shown = QDateTime::fromString(w->Text3->text(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(shown.isValid(), qPrintable(w->Text3->text()));
        // The shown time is in whole seconds, so it may fall up to a second short of before plus
        // ten minutes. For example, if before is 10:00:00.700 and the click happens at
        // 10:00:00.800, the box shows 10:10:00, which is after 10:09:59.700.
        QVERIFY(shown >= before.addSecs(600 - 1) && shown <= after.addSecs(600));

        QTest::mouseClick(w->Option1, Qt::LeftButton, {}, QPoint(5, w->Option1->height() / 2));
        QVERIFY(w->Option1->isChecked());
        QVERIFY(!w->Option2->isChecked());
        QVERIFY(w->Text3->isHidden());
    }

    // The numbers box is checked before the message, so when both are missing only the numbers
    // refusal appears. A timed send with a text that does not parse as a date and time is refused.
    void sendRefusals_data()
    {
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("time");  // empty: at once
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no numbers") << " \n  " << "hi" << "" << "发送手机号不能为空";
        QTest::newRow("no message") << "13800000001" << "  \n" << "" << "发送内容不能为空";
        QTest::newRow("both missing") << "" << "" << "" << "发送手机号不能为空";
        QTest::newRow("no such month") << "13800000001" << "hi" << "2026-13-01 10:00:00" << "定时发送时间非法";
        QTest::newRow("no date") << "13800000001" << "hi" << "明天" << "定时发送时间非法";
    }

    void sendRefusals()
    {
        QFETCH(QString, numbers);
        QFETCH(QString, message);
        QFETCH(QString, time);
        QFETCH(QString, refusal);
        SMSsend* w = open();
        // Ticking Option2 and calling its handler reveals Text3 before the test overwrites the
        // suggested time.
        if (!time.isEmpty()) {
            w->Option2->setChecked(true);
            w->Option2_Click();
            w->Text3->setText(time);
        }
        write(w, numbers, message);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, refusal);
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbOKOnly));
        QVERIFY(queued(home->smsFile()).isEmpty());
    }

    // The numbers text is queued with only its outer blanks and newline removed. Its mixed
    // separators, including the full-width semicolon and the stray x, are kept as typed. The
    // message is queued exactly as written, with its blanks.
    void sendingAtOnceQueuesTheRow()
    {
        SMSsend* w = open();
        const QString message = QStringLiteral("  燃气到了，请开门 ");
        write(w, QStringLiteral(" 13800000001；13800000002,13800000003;x \n"), message);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("信息已发送到短讯列队！"));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbOKOnly));

        const QList<db::Row> rows = queued(home->smsFile());
        QCOMPARE(rows.size(), 1);
        const db::Row& row = rows.first();
        // LmtSend 1 marks an immediate send with no SendTime. RecState starts at 0, SMSCZZ holds
        // the logged-in operator, here clerk, and RecTime holds today's date.
        QCOMPARE(row.text(u"LmtSend"), QStringLiteral("1"));
        QVERIFY(row.isNull(u"SendTime"));
        QCOMPARE(row.text(u"MobilNO"), QStringLiteral("13800000001;13800000002,13800000003;x"));
        QCOMPARE(row.text(u"Content"), message);
        QCOMPARE(row.text(u"RecState"), QStringLiteral("0"));
        QCOMPARE(row.text(u"SMSCZZ"), QStringLiteral("clerk"));
        QCOMPARE(row.text(u"RecTime"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

        // The boxes keep their contents: the same message can go again.
        QCOMPARE(w->Text2->toPlainText(), message);
        // A second click queues a second row from the same contents.
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(queued(home->smsFile()).size(), 2);

        // command3 empties both the numbers box and the message box.
        QTest::mouseClick(w->command3, Qt::LeftButton);
        QVERIFY(w->Text1->toPlainText().isEmpty());
        QVERIFY(w->Text2->toPlainText().isEmpty());
    }

    // A timed send stores LmtSend 0 and the time as digits only. 2026-05-01 14:05:09 becomes
    // 20260501140509.
    void sendingAtATimeQueuesItsTime()
    {
        SMSsend* w = open();
        QTest::mouseClick(w->Option2, Qt::LeftButton, {}, QPoint(5, w->Option2->height() / 2));
        w->Text3->setText(QStringLiteral("2026-05-01 14:05:09"));
        write(w, QStringLiteral("13800000001,"), QStringLiteral("hi"));
        w->command1_Click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("信息已发送到短讯列队！"));
        const QList<db::Row> rows = queued(home->smsFile());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().text(u"LmtSend"), QStringLiteral("0"));
        QCOMPARE(rows.first().text(u"SendTime"), QStringLiteral("20260501140509"));
    }

    // The queue file is looked up beside the data set named in ConnStr. A practice set is refused
    // outright, and a server folder without SMS.mdb is reported as a missing file.
    void theQueueIsTheOneBesideTheLogInsDataSet_data()
    {
        QTest::addColumn<QString>("logIn");
        QTest::addColumn<QString>("told");  // empty: queued there
        QTest::newRow("work set on a server") << "server" << "";
        QTest::newRow("server without SMS.mdb") << "bare server" << "找不到数据库文件";
        QTest::newRow("practice set") << "practice" << "练习数据";
    }

    void theQueueIsTheOneBesideTheLogInsDataSet()
    {
        QFETCH(QString, logIn);
        QFETCH(QString, told);
        // The server folder lives inside the program folder, so its keln.kld and SMS.mdb are
        // separate from the local SMS file the other tests use.
        const QString server = home->file(QStringLiteral("server"));
        QVERIFY(QDir().mkpath(server));
        const QString serverSet = QDir(server).filePath(QStringLiteral("keln.kld"));
        const QString serverQueue = QDir(server).filePath(QStringLiteral("SMS.mdb"));
        if (logIn == QLatin1String("practice")) {
            app::shared().ConnStr = app::connStrFor(home->practiceSet());
        } else {
            QVERIFY(db::createDataSet(serverSet, QString::fromUtf8(testenv::kTestPassword), db::DataFile::WorkSet));
            if (logIn == QLatin1String("server"))
                QVERIFY(db::createDataSet(serverQueue, QString(), db::DataFile::Sms));
            app::shared().ConnStr = app::connStrFor(serverSet);
        }
        SMSsend* w = open();
        write(w, QStringLiteral("13800000001"), QStringLiteral("hi"));
        w->command1_Click();
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        const QString shown = platform::MsgBoxHook::last().prompt;
        // In every case the local queue stays empty. Only a server folder with its own SMS.mdb
        // receives the row.
        QVERIFY(queued(home->smsFile()).isEmpty());
        if (told.isEmpty()) {
            QCOMPARE(shown, QStringLiteral("信息已发送到短讯列队！"));
            QCOMPARE(queued(serverQueue).size(), 1);
        } else {
            QVERIFY2(shown.contains(told), qPrintable(shown));
            QVERIFY2(!shown.contains(QStringLiteral("信息已发送到短讯列队")), qPrintable(shown));
            // A refusal must not create SMS.mdb beside the server's data set.
            QVERIFY(!QFile::exists(serverQueue));
        }
    }
};

// QTEST_MAIN builds a QApplication, because the tests show widgets and send mouse events.
QTEST_MAIN(SendTest)
#include "test_send.moc"
