// The web-order poll: "1" brings up the new-order alert and refreshes the
// lists, "2" tells of a cancellation exactly once however many ticks come
// while the message is open, other values do nothing, and a flag raised
// again meanwhile is not lost.
#include "mainwindow_fixture.h"
#include "delivery/NewOrdAlt.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>

class TestWebOrderPoll : public QObject {
    Q_OBJECT

    MainWindowFixture m_fx;

    void setFlag(const QString& flag)
    {
        QVERIFY(m_fx.db->exec(QStringLiteral("update JSQ set OrderAlertflag = ?"), {flag}));
    }
    QString flag() { return m_fx.db->scalar(QStringLiteral("select OrderAlertflag from JSQ"))->toString(); }

    static QList<QMessageBox*> openBoxes()
    {
        QList<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                boxes.append(box);
        }
        return boxes;
    }

private slots:
    void init()
    {
        m_fx.start();
        m_fx.frm->Timer3->stop();  // the test ticks by hand
        platform::MsgBoxHook::clear();
    }
    void cleanup() { m_fx.stop(); }

    void pollsEverySevenSecondsAndAHalf()
    {
        m_fx.frm->Timer3->start();
        QCOMPARE(m_fx.frm->Timer3->interval(), 7600);
        setFlag(QStringLiteral("1"));
        m_fx.frm->Timer3->setInterval(20);  // the poll as its timer drives it, only sooner
        QTRY_VERIFY(app::forms::isLoaded<NewOrdAlt>());
    }

    void aNewWebOrderShowsTheAlertAndRefreshesTheLists()
    {
        const int before = m_fx.frm->DataGrid1->model()->rowCount();
        m_fx.insert(QStringLiteral("company"), {{QStringLiteral("KH_NO"), QStringLiteral("W001")}});
        setFlag(QStringLiteral("1"));
        m_fx.frm->Timer3_Timer();
        NewOrdAlt* alert = app::forms::existing<NewOrdAlt>();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(flag(), QStringLiteral("0"));
        QCOMPARE(m_fx.frm->DataGrid1->model()->rowCount(), before + 1);
        QCOMPARE(platform::MsgBoxHook::count(), 0);

        alert->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_fx.frm->Timer3_Timer();
        QVERIFY(!app::forms::isLoaded<NewOrdAlt>());
    }

    void otherFlagsDoNothing()
    {
        for (const QString& value : {QString(), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral(" 1"),
                                     QStringLiteral("2 ")}) {
            setFlag(value);
            m_fx.frm->Timer3_Timer();
            QVERIFY2(!app::forms::isLoaded<NewOrdAlt>(), qPrintable(value));
            QCOMPARE(platform::MsgBoxHook::count(), 0);
            QCOMPARE(flag(), value);
        }
    }

    // The ticks that come while the message is open find "2" still, and add
    // no second message; the flag goes back to "0" once it is closed.
    void aCancellationIsToldOnce()
    {
        setFlag(QStringLiteral("2"));
        platform::MsgBoxHook::uninstall();
        int boxesSeen = -1;
        int boxesAfterTick = -1;
        int boxesInTick = 0;
        QString flagWhileOpen;
        QString text;
        QTimer::singleShot(50, [&] {
            boxesSeen = int(openBoxes().size());
            if (boxesSeen > 0)
                text = openBoxes().first()->text();
            flagWhileOpen = flag();
            // Were the tick to show a box of its own, this would count both.
            QTimer::singleShot(50, [&] {
                boxesInTick = int(openBoxes().size());
                for (QMessageBox* box : openBoxes())
                    box->done(QMessageBox::Ok);
            });
            m_fx.frm->Timer3_Timer();
            boxesAfterTick = int(openBoxes().size());
            for (QMessageBox* box : openBoxes())
                box->done(QMessageBox::Ok);
        });
        // Never wait for ever when a box stays.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [] {
            for (QMessageBox* box : openBoxes())
                box->done(QMessageBox::Ok);
        });
        guard.start(3000);
        m_fx.frm->Timer3_Timer();
        guard.stop();
        platform::MsgBoxHook::install();
        QCOMPARE(boxesSeen, 1);
        QCOMPARE(text, QStringLiteral("收到微信订单取消，请到配送管理-->退单查询 里查看。"));
        QCOMPARE(flagWhileOpen, QStringLiteral("2"));
        QCOMPARE(boxesAfterTick, 1);
        QTest::qWait(100);
        QCOMPARE(boxesInTick, 0);  // the tick returned before the check ran: no box of its own
        QCOMPARE(flag(), QStringLiteral("0"));

        m_fx.frm->Timer3_Timer();
        QCOMPARE(platform::MsgBoxHook::count(), 0);
    }

    // A new order announced while the cancellation message is open is kept
    // for the next tick.
    void aFlagRaisedWhileTheMessageIsOpenIsKept()
    {
        setFlag(QStringLiteral("2"));
        platform::MsgBoxHook::uninstall();
        QTimer::singleShot(50, [&] {
            setFlag(QStringLiteral("1"));
            for (QMessageBox* box : openBoxes())
                box->done(QMessageBox::Ok);
        });
        m_fx.frm->Timer3_Timer();
        platform::MsgBoxHook::install();
        QCOMPARE(flag(), QStringLiteral("1"));
        m_fx.frm->Timer3_Timer();
        QVERIFY(app::forms::isLoaded<NewOrdAlt>());
        QCOMPARE(flag(), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestWebOrderPoll)
#include "test_weborderpoll.moc"
