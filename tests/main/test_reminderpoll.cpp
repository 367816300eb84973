// The reminder poll: a tick that finds appointments due brings up the
// due-appointments window, closing it lets the next tick bring it back,
// and "我知道了,不再提醒" stops the poll for the rest of the log-in.
#include "mainwindow_fixture.h"
#include "reports/sysalert.h"

#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

class TestReminderPoll : public QObject {
    Q_OBJECT

    MainWindowFixture m_fx;
    qint64 m_customer = 0;

    void appointment(const QDateTime& alertTime)
    {
        m_fx.insert(QStringLiteral("KH_act"), {{QStringLiteral("companyid"), m_customer},
                                               {QStringLiteral("ActionType"), QStringLiteral("送气")},
                                               {QStringLiteral("alerttime"), alertTime},
                                               {QStringLiteral("alert"), QStringLiteral("1")}});
    }

    static sysalert* shownAlert()
    {
        sysalert* w = app::forms::existing<sysalert>();
        return w && w->isVisible() ? w : nullptr;
    }

private slots:
    void init()
    {
        m_fx.start();
        m_customer = m_fx.insert(QStringLiteral("company"), {{QStringLiteral("KH_NO"), QStringLiteral("0001")},
                                                             {QStringLiteral("KH_KH"), QStringLiteral("张三")}});
    }
    void cleanup() { m_fx.stop(); }

    void pollsEveryMinuteFromTheStart()
    {
        QCOMPARE(m_fx.frm->Timer2->interval(), 60000);
        QVERIFY(m_fx.frm->Timer2->isActive());
        // Nothing due yet: a tick opens nothing.
        appointment(QDateTime::currentDateTime().addSecs(3600));
        m_fx.frm->Timer2_Timer();
        QVERIFY(!app::forms::isLoaded<sysalert>());
    }

    void dueAppointmentsComeUpUntilTheOperatorSaysEnough()
    {
        appointment(QDateTime::currentDateTime().addSecs(-60));
        QTimer* poll = m_fx.frm->Timer2;
        poll->setInterval(20);  // the poll as its timer drives it, only sooner
        QTRY_VERIFY(shownAlert());
        QCOMPARE(shownAlert()->ListView1->topLevelItemCount(), 1);
        QCOMPARE(shownAlert()->ListView1->topLevelItem(0)->text(2), QStringLiteral("张三"));

        // Closed, it comes back at the next tick.
        poll->stop();
        shownAlert()->command1->click();
        QTRY_VERIFY(!app::forms::isLoaded<sysalert>());
        poll->start();
        QTRY_VERIFY(shownAlert());

        shownAlert()->command2->click();
        QVERIFY(!poll->isActive());
        QTRY_VERIFY(!app::forms::isLoaded<sysalert>());
        QTest::qWait(100);
        QVERIFY(!app::forms::isLoaded<sysalert>());
        // The appointment stays for the next log-in.
        QCOMPARE(m_fx.db->scalar(QStringLiteral("SELECT count(*) FROM KH_act"))->toInt(), 1);
    }
};

QTEST_MAIN(TestReminderPoll)
#include "test_reminderpoll.moc"
