// Appointments: the new-appointment window's refusals and what it stores,
// the list with its delete, the appointments due at a fixed moment, and
// the due-appointments window.
#include "customers/frmSelectKH.h"
#include "reportfixture.h"
#include "rowclicks.h"
#include "reports/ActionAdd.h"
#include "reports/RepYYDS.h"
#include "reports/appointments.h"
#include "reports/sysalert.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;
using Rows = QList<QStringList>;

namespace {

// One hour before now, in the same text form the appointments are stored in, so any appointment
// given it is already due.
QString past()
{
    return QDateTime::currentDateTime().addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Each test works on two customers created fresh by init(); their ids change from test to test, so
// they are kept in m_zhang and m_li.
class TestAppointments : public QObject {
    Q_OBJECT

    ReportFixture m_fx;
    qint64 m_zhang = 0;
    qint64 m_li = 0;

    // Inserts one appointment row straight into the table with a fixed creation time and the note
    // "备注", and returns its id. `alert` "1" leaves the reminder on; dueAtAFixedMoment shows that
    // "0" is never counted.
    qint64 appointment(qint64 customer, const QString& alertTime, const QString& type = QStringLiteral("送气"),
                       const QString& alert = QStringLiteral("1"))
    {
        return m_fx.insert(QStringLiteral("KH_act"), {{QStringLiteral("companyid"), customer},
                                                      {QStringLiteral("ActionType"), type},
                                                      {QStringLiteral("BeginTime"), QStringLiteral("2024-05-01 08:00:00")},
                                                      {QStringLiteral("alerttime"), alertTime},
                                                      {QStringLiteral("alert"), alert},
                                                      {QStringLiteral("Action_Discription"), QStringLiteral("备注")},
                                                      {QStringLiteral("Action_CZZ"), QStringLiteral("system")}});
    }

    // Counts every stored appointment, including those whose customer no longer exists.
    qint64 stored()
    {
        return m_fx.db->scalar(QStringLiteral("SELECT count(*) FROM KH_act"))->toLongLong();
    }

    // The new-appointment window as the list's 新建 opens it.
    ActionAdd* openNew()
    {
        // Opens the list and clicks its 新建 button, as a user would, instead of creating the window
        // directly.
        RepYYDS* list = app::forms::show<RepYYDS>();
        list->command4->click();
        ActionAdd* w = app::forms::existing<ActionAdd>();
        // Without the window no test can go on, so the whole program stops.
        if (!w)
            qFatal("the new-appointment window did not open");
        return w;
    }

    // Fills both the shown name and the hidden id field, since saving reads the customer from the
    // id.
    static void pick(ActionAdd* w, qint64 customer, const QString& name)
    {
        // What the customer picker writes.
        w->CustName->setText(name);
        w->KH_id->setText(QString::number(customer));
    }

private slots:
    void initTestCase() { m_fx.startProgram(); }
    void cleanupTestCase() { m_fx.stopProgram(); }
    // The fixture's reset does not empty the appointment table, so it is emptied here before the
    // two customers are added.
    void init()
    {
        m_fx.reset();
        QVERIFY(m_fx.db->exec(QStringLiteral("DELETE FROM KH_act")).ok());
        m_zhang = m_fx.customer(QStringLiteral("0001"), QStringLiteral("张三"));
        m_li = m_fx.customer(QStringLiteral("0002"), QStringLiteral("李四"));
    }

    void opensWithTheTimesOfNow()
    {
        // `before` is a second early, and the check below allows one more second, so a window text
        // cut to whole seconds still falls inside the range.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ActionAdd* w = openNew();
        QVERIFY(w->windowTitle().isEmpty());
        QVERIFY(w->CustName->text().isEmpty());
        QVERIFY(w->KH_id->isHidden());
        // No type is chosen at first, out of two offered.
        QCOMPARE(w->ActionType->currentIndex(), -1);
        QCOMPARE(w->ActionType->count(), 2);
        QCOMPARE(w->BeginTime->text(), w->alerttime->text());
        const QDateTime shown = QDateTime::fromString(w->alerttime->text(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(shown.isValid() && shown >= before.addSecs(-1) && shown <= QDateTime::currentDateTime(),
                 qPrintable(w->alerttime->text()));
        // 新建 again shows the same window with what it holds.
        w->CustName->setText(QStringLiteral("张三"));
        // Calling the list's slot again reuses the open window and keeps what was typed into it.
        app::forms::existing<RepYYDS>()->command4_Click();
        QCOMPARE(app::forms::existing<ActionAdd>(), w);
        QCOMPARE(w->CustName->text(), QStringLiteral("张三"));
        w->command2->click();
        // The picker button records which window asked, so the picker knows where to write the
        // chosen customer.
        QCOMPARE(shared().PickerCallerTag, QStringLiteral("ActionAdd"));
        QVERIFY(app::forms::existing<frmSelectKH>());
        QVERIFY(app::forms::existing<frmSelectKH>()->isVisible());
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("withCustomer");
        QTest::addColumn<QString>("alertTime");
        QTest::addColumn<QString>("message");
        QTest::newRow("no customer") << false << "2024-05-10 09:00:00" << "客户还没选定";
        // With both the customer and the time wrong, only the customer message is shown: that
        // check comes first.
        QTest::newRow("no customer comes first") << false << "明天" << "客户还没选定";
        QTest::newRow("no date or time") << true << "明天" << "提醒时间非法";
        // A well-formed date on a day that does not exist is refused like any other bad time.
        QTest::newRow("no such day") << true << "2024-02-30" << "提醒时间非法";
        QTest::newRow("empty") << true << "" << "提醒时间非法";
    }
    void refusals()
    {
        QFETCH(bool, withCustomer);
        QFETCH(QString, alertTime);
        QFETCH(QString, message);
        ActionAdd* w = openNew();
        if (withCustomer)
            pick(w, m_zhang, QStringLiteral("张三"));
        w->alerttime->setText(alertTime);
        w->Action_Discription->setPlainText(QStringLiteral("下午送"));
        w->command1->click();
        // Exactly one message box is shown, and nothing is stored.
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, message);
        QCOMPARE(stored(), 0);
        // The window stays open with what was typed.
        QTest::qWait(0);
        QCOMPARE(app::forms::existing<ActionAdd>(), w);
        QCOMPARE(w->alerttime->text(), alertTime);
        QCOMPARE(w->Action_Discription->toPlainText(), QStringLiteral("下午送"));
    }

    void savingStoresAndShowsIt_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QVariant>("storedBegin");
        QTest::addColumn<QString>("storedAlert");
        QTest::addColumn<QString>("shownAlert");
        // A short date and time is stored and shown zero-padded with seconds.
        QTest::newRow("delivery") << "送气" << "2024-05-10 08:00:05" << "2024-5-11 9:30" << QVariant("2024-05-10 08:00:05")
                                  << "2024-05-11 09:30:00" << "2024-05-11 09:30:00";
        // A date alone is stored at midnight, but the list shows the time as typed.
        QTest::newRow("a date alone is midnight") << "检测" << "2024-05-10" << "2024-05-11" << QVariant("2024-05-10 00:00:00")
                                                  << "2024-05-11 00:00:00" << "2024-05-11";
        // A time alone is stored on 1899-12-30.
        QTest::newRow("a time alone is on the zero date") << "" << "2024-05-10 08:00:05" << "9:30"
                                                          << QVariant("2024-05-10 08:00:05") << "1899-12-30 09:30:00"
                                                          << "1899-12-30 09:30:00";
        // A creation time that is not a date is stored as null and shown empty.
        QTest::newRow("a creation time that is none") << "" << "早上" << "2024-05-11 09:30:00" << QVariant()
                                                      << "2024-05-11 09:30:00" << "2024-05-11 09:30:00";
    }
    void savingStoresAndShowsIt()
    {
        QFETCH(QString, type);
        QFETCH(QString, begin);
        QFETCH(QString, alert);
        QFETCH(QVariant, storedBegin);
        QFETCH(QString, storedAlert);
        QFETCH(QString, shownAlert);
        // The saving user's name is what goes into Action_CZZ.
        shared().UserName = QStringLiteral("小王");
        ActionAdd* w = openNew();
        RepYYDS* list = app::forms::existing<RepYYDS>();
        QCOMPARE(list->ListView1->topLevelItemCount(), 0);
        pick(w, m_li, QStringLiteral("李四"));
        w->ActionType->setCurrentIndex(w->ActionType->findText(type));
        w->BeginTime->setText(begin);
        w->alerttime->setText(alert);
        w->Action_Discription->setPlainText(QStringLiteral("带新阀门\n下午"));
        w->command1_Click();

        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("预约已成功加入"));
        const auto row = m_fx.db->queryOne(QStringLiteral("SELECT * FROM KH_act"));
        QVERIFY(row.ok() && row->has_value());
        // The query result wraps an optional row, hence the double dereference.
        const db::Row& r = **row;
        QCOMPARE(r.toInt(u"companyid"), m_li);
        QCOMPARE(r.value(u"ActionType").toString(), type);
        if (storedBegin.isNull())
            QVERIFY(r.value(u"BeginTime").isNull());
        else
            QCOMPARE(r.text(u"BeginTime"), storedBegin.toString());
        QCOMPARE(r.text(u"alerttime"), storedAlert);
        QCOMPARE(r.text(u"alert"), QStringLiteral("1"));
        QCOMPARE(r.text(u"Action_Discription"), QStringLiteral("带新阀门\n下午"));
        QCOMPARE(r.text(u"Action_CZZ"), QStringLiteral("小王"));

        // The list shows it at once; the new-appointment window is gone.
        const QString id = r.text(u"id");
        // The list drops a midnight time from the creation time and shows an empty cell for a null
        // one.
        const QString shownBegin = storedBegin.isNull() ? QString() : storedBegin.toString().remove(QStringLiteral(" 00:00:00"));
        QCOMPARE(ReportFixture::rows(list->ListView1),
                 (Rows{{"1", shownAlert, "李四", type, "带新阀门\n下午", shownBegin, id}}));
        // The window closes after the save returns, so this waits for it to unload.
        QTRY_VERIFY(!app::forms::isLoaded<ActionAdd>());
    }

    void listAndDelete()
    {
        const qint64 first = appointment(m_zhang, QStringLiteral("2024-05-10 09:00:00"));
        const qint64 second = appointment(m_li, QStringLiteral("2024-05-09 09:00:00"), QStringLiteral("检测"));
        // An appointment whose customer does not exist is stored but not listed: three rows in the
        // table, two in the list.
        appointment(9999, QStringLiteral("2024-05-08 09:00:00"));  // its customer is gone
        RepYYDS* w = app::forms::show<RepYYDS>();
        QCOMPARE(w->windowTitle(), QStringLiteral("预约配送"));
        QCOMPARE(ReportFixture::titles(w->ListView1),
                 (QStringList{"序号", "提醒时间", "客户", "预约类型", "备注", "创建时间", "id"}));
        QCOMPARE(ReportFixture::rows(w->ListView1),
                 (Rows{{"1", "2024-05-10 09:00:00", "张三", "送气", "备注", "2024-05-01 08:00:00", QString::number(first)},
                       {"2", "2024-05-09 09:00:00", "李四", "检测", "备注", "2024-05-01 08:00:00", QString::number(second)}}));

        // Nothing clicked since the window opened: nothing deleted, nothing told.
        w->command5->click();
        QCOMPARE(stored(), 3);
        QCOMPARE(MsgBoxHook::count(), 0);

        // A real mouse click on the shown list is what sets the chosen appointment's id.
        clickRow(w->ListView1, 1);
        QCOMPARE(w->selectedAppointment, std::optional<qint32>(second));
        w->command5->click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("记录已删除"));
        QCOMPARE(stored(), 2);
        QCOMPARE(ReportFixture::rows(w->ListView1).size(), 1);
        // Again: the appointment is gone, so nothing more is told.
        w->command5_Click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(stored(), 2);

        // The clicked appointment survives a rebuild of the list.
        clickRow(w->ListView1, 0);
        w->dsquery();
        w->command5_Click();
        QCOMPARE(MsgBoxHook::count(), 2);
        QCOMPARE(m_fx.db->scalar(QStringLiteral("SELECT count(*) FROM KH_act WHERE id = ?"), {first})->toInt(), 0);
        QCOMPARE(w->ListView1->topLevelItemCount(), 0);
    }

    void dueAtAFixedMoment()
    {
        // Against this fixed moment: 12:00:00 is due, 12:00:01 is not, the one with alert "0" is
        // not, and the earlier, the gone customer's and the time-alone appointments are due, which
        // makes 4.
        const QDateTime now(QDate(2024, 5, 10), QTime(12, 0, 0));
        const qint64 atNow = appointment(m_zhang, QStringLiteral("2024-05-10 12:00:00"));
        appointment(m_zhang, QStringLiteral("2024-05-10 12:00:01"));
        appointment(m_li, QStringLiteral("2024-05-01 12:00:00"), QStringLiteral("送气"), QStringLiteral("0"));
        const qint64 earlier = appointment(m_li, QStringLiteral("2024-05-01 08:00:00"), QStringLiteral("检测"));
        appointment(9999, QStringLiteral("2024-05-01 08:00:00"));
        const qint64 timeAlone = appointment(m_zhang, QStringLiteral("1899-12-30 09:30:00"));

        // The poll counts every due appointment, its customer gone or not.
        QCOMPARE(reports::dueAppointmentCount(*m_fx.db, now).valueOr(-1), 4);
        // One second earlier, the one at exactly 12:00:00 is not yet due, which leaves 3.
        QCOMPARE(reports::dueAppointmentCount(*m_fx.db, now.addSecs(-1)).valueOr(-1), 3);
        // The rows leave out the gone customer's appointment, so three rows against a count of 4.
        const auto rows = reports::dueAppointmentRows(*m_fx.db, now);
        QVERIFY(rows.ok());
        // Newest appointment first, whatever the reminder times.
        QCOMPARE(*rows, (Rows{{"1899-12-30 09:30:00", "张三", "送气", "备注", "2024-05-01 08:00:00", QString::number(timeAlone)},
                              {"2024-05-01 08:00:00", "李四", "检测", "备注", "2024-05-01 08:00:00", QString::number(earlier)},
                              {"2024-05-10 12:00:00", "张三", "送气", "备注", "2024-05-01 08:00:00", QString::number(atNow)}}));
    }

    void dueWindowShowsWhatWasDueWhenItLoaded()
    {
        const qint64 a = appointment(m_zhang, past());
        const qint64 b = appointment(m_li, past(), QStringLiteral("检测"));
        sysalert* w = sysalert::showDue();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("系统提醒"));
        QCOMPARE(w->Label1->text(), QStringLiteral("系统提醒您"));
        QCOMPARE(w->command2->text(), QStringLiteral("我知道了,不再提醒"));
        QCOMPARE(ReportFixture::titles(w->ListView1),
                 (QStringList{"序号", "提醒时间", "客户", "预约类型", "备注", "创建时间", "id"}));
        const Rows shown = ReportFixture::rows(w->ListView1);
        QCOMPARE(shown.size(), 2);
        // b was added after a, so it is listed first.
        QCOMPARE(shown[0][2], QStringLiteral("李四"));
        QCOMPARE(shown[0][6], QString::number(b));
        QCOMPARE(shown[1][6], QString::number(a));

        // Shown again while open, the list stays as it was.
        appointment(m_zhang, past());
        QCOMPARE(sysalert::showDue(), w);
        QCOMPARE(ReportFixture::rows(w->ListView1), shown);

        // Closing tells nothing; "我知道了" tells the poll to stop.
        QSignalSpy snoozed(w, &sysalert::remindersSnoozed);
        // The plain close emits nothing, and showing the window afterwards loads a fresh list with
        // all three.
        w->command1->click();
        QTRY_VERIFY(!app::forms::isLoaded<sysalert>());
        QCOMPARE(snoozed.count(), 0);
        w = sysalert::showDue();
        QVERIFY(w);
        QCOMPARE(w->ListView1->topLevelItemCount(), 3);
        QSignalSpy snoozedNow(w, &sysalert::remindersSnoozed);
        // This button emits remindersSnoozed once and then closes the window.
        w->command2->click();
        QCOMPARE(snoozedNow.count(), 1);
        QTRY_VERIFY(!app::forms::isLoaded<sysalert>());
        QCOMPARE(stored(), 3);  // nothing changes in the appointments
    }

    void dueOnlyForAGoneCustomerShowsNothing()
    {
        // The only due appointment belongs to a missing customer, and the other is due tomorrow,
        // so showDue opens no window and returns null.
        appointment(9999, past());
        appointment(m_zhang, QDateTime::currentDateTime().addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QCOMPARE(sysalert::showDue(), nullptr);
        QVERIFY(!app::forms::isLoaded<sysalert>());
    }
};

QTEST_MAIN(TestAppointments)
#include "test_appointments.moc"
