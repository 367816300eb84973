// The main window while another workstation holds the work set locked: the
// operator is told once per action, and every list stays as it was.
#include "commands_fixture.h"
#include "secondstation.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

namespace MsgBoxHook = platform::MsgBoxHook;

namespace {

// Everything the lists and the status row show.
QStringList shownLists(frmMain* frm)
{
    QStringList shown;
    for (const app::TableModel* model : {frm->customerModel(), frm->callModel(), frm->orderModel()}) {
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->text(r, c);
            shown << cells.join(u'|');
        }
        shown << QStringLiteral("--");
    }
    for (const QLabel* label : {frm->custnum, frm->SalesNun, frm->SalesRec, frm->SalesHP, frm->RepXJCR})
        shown << label->text();
    return shown;
}

} // namespace

class TwoStationsWindowTest : public QObject {
    Q_OBJECT

    CommandsFixture m_fx;

private slots:
    void init() { m_fx.startWith(QStringLiteral("per=1;b_cust=1;")); }
    void cleanup()
    {
        db::Database::setOpenBusyTimeout(0);
        m_fx.finish();
    }

    void aLockedWorkSetLeavesEveryListAndTellsOncePerAction()
    {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const qint64 customer = m_fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_KH"), QStringLiteral("张三")}});
        m_fx.addOrder(QStringLiteral("N1"), QStringLiteral("0001"), today + QStringLiteral(" 09:00:00"));
        QVERIFY(m_fx.db->exec(QStringLiteral("INSERT INTO LDKH (RQ, KH_ID, DH, CL) VALUES (?, ?, '13800000000', 0)"),
                              {today + QStringLiteral(" 08:30:00"), customer}));
        m_fx.frm->command4_Click();
        QCOMPARE(m_fx.customers()->rowCount(), 1);
        QCOMPARE(m_fx.orders()->rowCount(), 1);
        QCOMPARE(m_fx.frm->callModel()->rowCount(), 1);
        const QStringList before = shownLists(m_fx.frm);
        QCOMPARE(MsgBoxHook::count(), 0);

        testenv::SecondStation other;
        QVERIFY2(other.start(testenv::SecondStation::Role::Holder, m_fx.folder->workSet(),
                             QString::fromUtf8(testenv::kTestPassword)),
                 qPrintable(other.error()));
        db::Database::setOpenBusyTimeout(200);

        // A refresh reloads four lists: one message for all of them.
        m_fx.frm->command4_Click();
        QCOMPARE(MsgBoxHook::count(), 1);
        const QString prompt = MsgBoxHook::last().prompt;
        QVERIFY2(prompt.contains(QStringLiteral("正被其他工作站使用")), qPrintable(prompt));
        QVERIFY2(prompt.contains(QDir::toNativeSeparators(m_fx.folder->workSet())), qPrintable(prompt));
        QCOMPARE(shownLists(m_fx.frm), before);

        // The next action is told again, and changes nothing either.
        QCoreApplication::processEvents();
        m_fx.frm->Command8_Click();
        QCOMPARE(MsgBoxHook::count(), 2);
        QCOMPARE(MsgBoxHook::last().prompt, prompt);
        QCOMPARE(shownLists(m_fx.frm), before);

        // Once the other station lets go, the lists load as usual.
        QCOMPARE(other.stop(), 0);
        m_fx.addOrder(QStringLiteral("N2"), QStringLiteral("0001"), today + QStringLiteral(" 10:00:00"));
        QCoreApplication::processEvents();
        m_fx.frm->command4_Click();
        QCOMPARE(MsgBoxHook::count(), 2);
        QCOMPARE(m_fx.orders()->rowCount(), 2);
    }
};

KELN_TEST_MAIN_WITH_SECOND_STATION(TwoStationsWindowTest)
#include "test_twostations.moc"
