// The address chooser: the addresses of the customers a number finds, the
// pick writing the call for the very customer of the item picked and
// opening that customer's large card, and a pick without a choice.
#include "callfixture.h"
#include "calls/frmPoP2.h"

#include "platform/units.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

class TestChooser : public QObject {
    Q_OBJECT

    CallFixture m_fx;

    // The main window's callerNumber is set before the chooser is built, because the chooser takes
    // the number when it is created. Changing callerNumber afterwards does not reach a chooser
    // that is already open. The chooser is shown so that its frame geometry is real when the
    // position test reads it.
    frmPoP2* openChooser(const QString& number)
    {
        m_fx.main->callerNumber = number;
        auto* chooser = app::forms::newInstance<frmPoP2>();
        chooser->show();
        return chooser;
    }

private slots:
    // Each test starts the fixture afresh and stops it afterwards. finish runs once, after the
    // last test.
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }
    void cleanupTestCase() { m_fx.finish(); }

    // Customer 0001's KH_DH is the number itself. Customer 0003's KH_DH holds it after another
    // number and spaces. Customer 0002's KH_DH does not hold it at all. So two of the three
    // customers match.
    void listsTheAddressesOfEveryCustomerWithTheNumber()
    {
        m_fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_DH"), QStringLiteral("13800000001")},
                                                  {QStringLiteral("KH_DZ"), QStringLiteral("人民路1号")}});
        m_fx.addCustomer(QStringLiteral("0002"), {{QStringLiteral("KH_DH"), QStringLiteral("13900000000")},
                                                  {QStringLiteral("KH_DZ"), QStringLiteral("解放路2号")}});
        m_fx.addCustomer(QStringLiteral("0003"),
                         {{QStringLiteral("KH_DH"), QStringLiteral("0571-88888888  13800000001")},
                          {QStringLiteral("KH_DZ"), QStringLiteral("人民路1号")}});
        frmPoP2* chooser = openChooser(QStringLiteral("13800000001"));
        // There is one item per matching customer, in the order they were added. The two identical
        // KH_DZ texts are both kept, and 0002 is left out.
        QCOMPARE(CallFixture::items(chooser->Combo1), (QStringList{"人民路1号", "人民路1号"}));
        // No item is preselected, so the user has to pick one.
        QCOMPARE(chooser->Combo1->currentIndex(), -1);
        QVERIFY(chooser->Label2->text().contains(QStringLiteral("13800000001")));
        QVERIFY(chooser->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // Above the task bar's corner, 1000 twips up from the screen's bottom,
    // and never off the screen, whatever its frame and its layout make of
    // its size.
    void standsAtTheBottomRightOfTheScreen()
    {
        QWidget mainWindow;
        mainWindow.show();
        m_fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_DH"), QStringLiteral("13800000001")},
                                                  {QStringLiteral("KH_DZ"), QStringLiteral("人民路1号")}});
        frmPoP2* chooser = openChooser(QStringLiteral("13800000001"));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = chooser->frameGeometry();
        // This guards the test itself. If the window had no frame, frame and client sizes would
        // match, and the checks below could not tell the frame's placement from the client area's.
        QVERIFY(frame.size() != chooser->size());
        // On failure, the message prints the frame's position and size.
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(frame.x()).arg(frame.y())
                                                         .arg(frame.width()).arg(frame.height())));
        QCOMPARE(frame.right(), screen.right());
        // One pixel either way is allowed for rounding in the twips-to-pixels conversion.
        QVERIFY(qAbs(screen.bottom() - frame.bottom() - platform::twipsToPixels(1000)) <= 1);
    }

    void nothingChosenIsRefusedAndNothingWritten()
    {
        m_fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_DH"), QStringLiteral("13800000001")},
                                                  {QStringLiteral("KH_DZ"), QStringLiteral("人民路1号")}});
        // QPointer becomes null if the chooser is deleted, so the test can tell a closed chooser
        // from one still open.
        QPointer<frmPoP2> chooser = openChooser(QStringLiteral("13800000001"));
        chooser->Image1->click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("请选择配送地址"));
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("配送地址选择"));
        // Only the vbCritical bit is checked. Other style bits may be set alongside it.
        QCOMPARE(platform::MsgBoxHook::last().style & platform::vbCritical, int(platform::vbCritical));
        // Queued events run first, so a deferred close would already have happened by the next
        // check.
        CallFixture::settle();
        QVERIFY(chooser);
        // A refused pick writes no call row.
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from LDKH")).toInt(), 0);
    }

    // Two customers at one address: the item picked is the customer taken,
    // and the chooser keeps its own number though another call came since.
    void thePickWritesTheCallOfThatItemsCustomerAndOpensItsCard()
    {
        // Both customers share the number and the KH_DZ text and differ only in KH_PP1. The pp
        // written therefore shows which customer the picked item belongs to; the KH_DZ text alone
        // cannot.
        m_fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_DH"), QStringLiteral("13800000001")},
                                                  {QStringLiteral("KH_DZ"), QStringLiteral("人民路1号")},
                                                  {QStringLiteral("KH_PP1"), QStringLiteral("15kg液化气")}});
        const qint64 second = m_fx.addCustomer(
            QStringLiteral("0002"), {{QStringLiteral("KH_DH"), QStringLiteral("13800000001")},
                                     {QStringLiteral("KH_DZ"), QStringLiteral("人民路1号")},
                                     {QStringLiteral("KH_PP1"), QStringLiteral("50kg液化气")}});
        // UserName is expected in the call's Jsr column.
        app::shared().UserName = QStringLiteral("小王");
        app::shared().Winsize = QStringLiteral("0");  // the chooser opens the large card whatever the size
        QPointer<frmPoP2> chooser = openChooser(QStringLiteral("13800000001"));
        // A later call changes the main window's number. The written DH must still be the number
        // the chooser opened with.
        m_fx.main->callerNumber = QStringLiteral("13999999999");
        // Item 1 is the second customer added, since items follow the order of the customers.
        chooser->Combo1->setCurrentIndex(1);
        chooser->Image1->click();
        CallFixture::settle();

        QVERIFY(!chooser);
        const auto call = m_fx.db->queryOne(QStringLiteral("select * from LDKH"));
        // The outer check is that the query succeeded; the inner one is that it returned a row.
        QVERIFY(call && *call);
        const db::Row& r = **call;
        QCOMPARE(r.toInt(u"KH_ID"), second);
        QCOMPARE(r.text(u"DH"), QStringLiteral("13800000001"));
        QCOMPARE(r.text(u"pp"), QStringLiteral("50kg液化气"));
        QCOMPARE(r.toInt(u"sl"), 1);
        QCOMPARE(r.text(u"Jsr"), QStringLiteral("小王"));
        QVERIFY(r.isNull(u"CL") || !r.toBool(u"CL"));
        // SelectedRecordId is a 32-bit field, so the 64-bit id is narrowed before comparing.
        QCOMPARE(app::shared().SelectedRecordId, qint32(second));
        const QList<KHedit_big*> cards = CallFixture::loadedOf<KHedit_big>();
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards.first()->KH_NO->text(), QStringLiteral("0002"));
        // forms::existing finds no default instance, so the card is a separate window rather than
        // the shared form.
        QVERIFY(app::forms::existing<KHedit_big>() == nullptr);  // a pop-up of its own
        // Picking asks the main window to reload its "calls" view.
        QVERIFY(m_fx.main->loads.contains(QStringLiteral("calls")));
    }

    // The customer behind item 0 is deleted after the chooser has opened. Picking that item writes
    // nothing, keeps the chooser open and leaves only the remaining customer's item.
    void aCustomerDeletedMeanwhileLeavesTheOthersToChoose()
    {
        const qint64 gone = m_fx.addCustomer(QStringLiteral("0001"),
                                             {{QStringLiteral("KH_DH"), QStringLiteral("13800000001")},
                                              {QStringLiteral("KH_DZ"), QStringLiteral("人民路1号")}});
        m_fx.addCustomer(QStringLiteral("0002"), {{QStringLiteral("KH_DH"), QStringLiteral("13800000001")},
                                                  {QStringLiteral("KH_DZ"), QStringLiteral("解放路2号")}});
        QPointer<frmPoP2> chooser = openChooser(QStringLiteral("13800000001"));
        // The row is removed directly through the database, behind the chooser's back.
        QVERIFY(m_fx.db->exec(QStringLiteral("delete from company where KH_ID = ?"), {gone}));
        chooser->Combo1->setCurrentIndex(0);
        chooser->Image1->click();
        CallFixture::settle();
        QVERIFY(chooser);
        QCOMPARE(CallFixture::items(chooser->Combo1), QStringList{"解放路2号"});
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from LDKH")).toInt(), 0);
        QVERIFY(CallFixture::loadedOf<KHedit_big>().isEmpty());
    }
};

QTEST_MAIN(TestChooser)
#include "test_chooser.moc"
