// Enquiry notes and the day's enquiry log: a note keeps its number, time
// and text, a note that cannot be saved is told and kept; the log lists
// one day's notes newest first, steps across month and year ends and
// refuses a day that is no date.
#include "callfixture.h"
#include "calls/frmLDJL.h"
#include "calls/frmzxjl.h"
#include "db/dates.h"
#include "platform/dateformats.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

// Each test runs on a fresh CallFixture state: init starts it, cleanup stops it, and
// cleanupTestCase finishes it once after the last test.
class TestEnquiries : public QObject {
    Q_OBJECT

    CallFixture m_fx;

    // Writes an enquiry row straight into Tv_Cidlist with an exact DateTime, CallerID and Contant,
    // so the log tests control the times and order without going through the note window.
    void note(const QString& when, const QString& number, const QString& text)
    {
        m_fx.insert(QStringLiteral("Tv_Cidlist"), {{QStringLiteral("DateTime"), when},
                                                   {QStringLiteral("CallerID"), number},
                                                   {QStringLiteral("Contant"), text}});
    }

    // Reads column c of every top-level item in display order, so one comparison checks both
    // content and order, e.g. {"222", "333", "111"}.
    static QStringList column(const QTreeWidget* list, int c)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(c));
        return texts;
    }

    // The day is typed and Return is pressed; the Return press is what makes the log reload for
    // the typed day.
    static void showDay(frmzxjl* log, const QString& day)
    {
        log->tvDay->setText(day);
        QTest::keyClick(log->tvDay, Qt::Key_Return);
    }

private slots:
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }
    void cleanupTestCase() { m_fx.finish(); }

    void aNoteIsSavedWithItsNumberTimeAndText()
    {
        // The caller id carries three trailing NUL characters, and the window is expected to show
        // the number without them, both in Label3 and as the note's starting text.
        m_fx.main->callerId = QStringLiteral("0571-88886666") + QString(3, QChar(0));
        QPointer<frmLDJL> w = app::forms::show<frmLDJL>();
        QCOMPARE(w->Label3->text(), QStringLiteral("0571-88886666"));
        QCOMPARE(w->Text1->toPlainText(), QStringLiteral("0571-88886666"));
        // The time shown when the window opens is kept, because the stored DateTime must equal it
        // rather than the moment of saving.
        const auto shownTime = db::parseDateTime(w->Label4->text());
        QVERIFY(shownTime);
        w->Text1->setPlainText(QStringLiteral("0571-88886666 问送气价格"));
        // command1 saves and closes; settle runs the deferred deletion, so only after it does the
        // QPointer become null.
        w->command1->click();
        CallFixture::settle();
        QVERIFY(!w);
        const auto row = m_fx.db->queryOne(QStringLiteral("select * from Tv_Cidlist"));
        // queryOne's result must succeed and also hold a row.
        QVERIFY(row && *row);
        QCOMPARE((*row)->text(u"CallerID"), QStringLiteral("0571-88886666"));
        QCOMPARE((*row)->text(u"Contant"), QStringLiteral("0571-88886666 问送气价格"));
        QCOMPARE(db::fromStorage((*row)->text(u"DateTime")), shownTime);

        // An empty note is stored empty; closing stores nothing.
        w = app::forms::show<frmLDJL>();
        // A cleared text still saves a row with Contant = '', which is counted before settle,
        // while the window is still being torn down.
        w->Text1->clear();
        w->command1->click();
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from Tv_Cidlist where Contant = ''")).toInt(), 1);
        CallFixture::settle();
        w = app::forms::show<frmLDJL>();
        // command2 closes without writing, so the count stays at the two rows from the earlier
        // saves.
        w->command2->click();
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from Tv_Cidlist")).toInt(), 2);
    }

    void aNoteThatCannotBeSavedIsToldAndKept()
    {
        // The trigger makes every insert into Tv_Cidlist abort, so the save fails.
        QVERIFY(m_fx.db->execScript(QStringLiteral(
            "create trigger no_notes before insert on Tv_Cidlist begin select raise(abort, 'refused'); end")));
        QPointer<frmLDJL> w = app::forms::show<frmLDJL>();
        w->Text1->setPlainText(QStringLiteral("回电"));
        w->command1->click();
        // On the failure the user gets a message, and the window stays open with its text as
        // typed.
        QVERIFY(platform::MsgBoxHook::last().prompt.startsWith(QStringLiteral("咨询记录没有保存")));
        CallFixture::settle();
        QVERIFY(w);
        QCOMPARE(w->Text1->toPlainText(), QStringLiteral("回电"));
        // With the trigger dropped, the same window saves its kept text and closes, leaving
        // exactly one row.
        QVERIFY(m_fx.db->execScript(QStringLiteral("drop trigger no_notes")));
        w->command1->click();
        CallFixture::settle();
        QVERIFY(!w);
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from Tv_Cidlist")).toInt(), 1);
    }

    void theLogListsOneDayNewestFirst()
    {
        // There are three notes on 2024-03-05 inserted out of time order, at both edges of the
        // day, and one at midnight of the next day that must not be listed for the 5th.
        note(QStringLiteral("2024-03-05 00:00:00"), QStringLiteral("111"), QStringLiteral("早"));
        note(QStringLiteral("2024-03-05 23:59:59"), QStringLiteral("222"), QStringLiteral("晚"));
        note(QStringLiteral("2024-03-05 12:00:00"), QStringLiteral("333"), QStringLiteral("中"));
        note(QStringLiteral("2024-03-06 00:00:00"), QStringLiteral("444"), QStringLiteral("次日"));
        frmzxjl* log = app::forms::show<frmzxjl>();
        // The log opens on today's date in the platform's short date format, and shows a count of
        // 0 because no notes are dated today.
        QCOMPARE(log->tvDay->text(), platform::shortDateText(QDate::currentDate()));
        QCOMPARE(log->ldian->text(), QStringLiteral("0"));
        QCOMPARE(log->ListView3->headerItem()->text(3), QStringLiteral("来电描述"));

        showDay(log, QStringLiteral("2024-03-05"));
        QCOMPARE(log->ldian->text(), QStringLiteral("3"));
        // Column 0 numbers the rows 1..n, and rows run newest first: 23:59:59 (222), 12:00:00
        // (333), 00:00:00 (111).
        QCOMPARE(column(log->ListView3, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(log->ListView3, 1), (QStringList{"222", "333", "111"}));
        QCOMPARE(column(log->ListView3, 2).first(), QStringLiteral("2024-03-05 23:59:59"));
        QCOMPARE(column(log->ListView3, 3), (QStringList{"晚", "中", "早"}));

        // image16 steps one day forward and reloads; the 6th holds only the midnight note 444.
        log->image16->click();
        QCOMPARE(log->tvDay->text(), platform::shortDateText(QDate(2024, 3, 6)));
        QCOMPARE(column(log->ListView3, 1), QStringList{"444"});

        // image12 goes back to today, which has no notes.
        log->image12->click();
        QCOMPARE(log->tvDay->text(), platform::shortDateText(QDate::currentDate()));
        QCOMPARE(log->ListView3->topLevelItemCount(), 0);
    }

    void stepsAcrossMonthAndYearEnds()
    {
        frmzxjl* log = app::forms::show<frmzxjl>();
        // image14 steps back one day: 2024-03-01 becomes 2024-02-29, a leap day. Then 2024-12-31
        // stepped forward becomes 2025-01-01.
        log->tvDay->setText(QStringLiteral("2024-03-01"));
        log->image14->click();
        QCOMPARE(log->tvDay->text(), platform::shortDateText(QDate(2024, 2, 29)));
        log->tvDay->setText(QStringLiteral("2024-12-31"));
        log->image16->click();
        QCOMPARE(log->tvDay->text(), platform::shortDateText(QDate(2025, 1, 1)));
    }

    void aDayThatIsNoDateIsRefused()
    {
        note(QStringLiteral("2024-03-05 08:00:00"), QStringLiteral("111"), QStringLiteral("早"));
        frmzxjl* log = app::forms::show<frmzxjl>();
        showDay(log, QStringLiteral("2024-03-05"));
        // The hook is cleared so that the counts below cover only the refused day.
        platform::MsgBoxHook::clear();
        showDay(log, QStringLiteral("abc"));
        // "abc" raises exactly one message and leaves the list and the count from the 5th as they
        // were.
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("非法日期"));
        QCOMPARE(log->ListView3->topLevelItemCount(), 1);
        QCOMPARE(log->ldian->text(), QStringLiteral("1"));
        // Stepping from a day that is no date is refused too: a second message appears, the text
        // stays "abc", and the list is unchanged.
        log->image14->click();
        QCOMPARE(platform::MsgBoxHook::count(), 2);
        QCOMPARE(log->tvDay->text(), QStringLiteral("abc"));
        QCOMPARE(log->ListView3->topLevelItemCount(), 1);
    }
};

QTEST_MAIN(TestEnquiries)
#include "test_enquiries.moc"
