// The unlisted-caller window: the number, time and location of its own
// call, the cascade of several at once, and its three actions: attaching
// the number to a customer, a new customer, an enquiry note.
#include "callfixture.h"
#include "calls/GtNewNo.h"
#include "calls/frmLDJL.h"
#include "customers/KHadd_big.h"
#include "db/dates.h"
#include "platform/units.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The location file's two tables as a test wants them.
class OneRangeSource : public calls::LocationSource {
public:
    // Only the first seven digits 1380000 are known, e.g. 13800000001 gives 浙江杭州 and 移动. Every
    // other range yields an empty optional, not an error.
    db::Result<std::optional<calls::Place>> mobileRange(const QString& firstSeven) override
    {
        if (firstSeven == QLatin1String("1380000"))
            return std::optional<calls::Place>(calls::Place{QStringLiteral("浙江杭州"), QStringLiteral("移动")});
        return std::optional<calls::Place>();
    }
    // No area code is ever found, so any place shown for a fixed-line number cannot come from this
    // source.
    db::Result<std::optional<calls::Place>> areaCode(const QString&) override
    {
        return std::optional<calls::Place>();
    }
};

} // namespace

// Each test runs on a fresh CallFixture state, and every window comes from ring.
class TestUnlistedCaller : public QObject {
    Q_OBJECT

    CallFixture m_fx;

    // Sets the main window's caller number and then creates and shows a separate GtNewNo instance,
    // so several pop-ups can be open at once, each reading the number current when it was made.
    GtNewNo* ring(const QString& number)
    {
        m_fx.main->callerNumber = number;
        auto* w = app::forms::newInstance<GtNewNo>(std::make_unique<OneRangeSource>());
        w->show();
        return w;
    }


private slots:
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }
    void cleanupTestCase() { m_fx.finish(); }

    // The surrounding spaces are trimmed from the shown number, and the place is shown as the two
    // parts joined by "--". The window stays on top, and the call list is reloaded once.
    void showsItsCallsNumberAndLocation()
    {
        GtNewNo* w = ring(QStringLiteral(" 13800000001 "));
        QCOMPARE(w->Label2->text(), QStringLiteral("13800000001"));
        QCOMPARE(w->Label4->text(), QStringLiteral("浙江杭州--移动"));
        QVERIFY(db::parseDateTime(w->Label3->text()).has_value());
        QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(m_fx.main->loads, QStringList{"calls"});

        // The big cities need no file, and the list is not reloaded then.
        m_fx.main->loads.clear();
        // 010 yields 北京 although areaCode finds nothing, and no list reload is recorded.
        GtNewNo* beijing = ring(QStringLiteral("01062345678"));
        QCOMPARE(beijing->Label4->text(), QStringLiteral("北京"));
        QVERIFY(m_fx.main->loads.isEmpty());
        // A later call leaves the first window's number as it was.
        QCOMPARE(w->Label2->text(), QStringLiteral("13800000001"));
    }

    void popUpsCascadeAndTheCounterWraps()
    {
        // A plain window is shown first, so window frames are known before the pop-ups show.
        QWidget mainWindow;
        mainWindow.show();
        GtNewNo* first = ring(QStringLiteral("13800000001"));
        GtNewNo* second = ring(QStringLiteral("13800000002"));
        // Two open pop-ups leave the index at 2, placing them at cascade places 1 and 2.
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(2));
        checkCascadePlace(first, 1);
        checkCascadePlace(second, 2);
        // Image3 closes the second pop-up; after its deferred deletion the index drops back to 1.
        second->Image3->click();
        CallFixture::settle();
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(1));

        // From 12 the next ring wraps the index to 0, so that pop-up is centred (place 0) and the
        // following one takes place 1.
        app::shared().PopupCascadeIndex = 12;
        GtNewNo* centred = ring(QStringLiteral("13800000003"));
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(0));
        GtNewNo* next = ring(QStringLiteral("13800000004"));
        checkCascadePlace(centred, 0);
        checkCascadePlace(next, 1);
    }

    void attachesTheNumberAndItsNewestCallToTheCustomer()
    {
        // Two calls from the number belong to customer row 1, the row the fixture keeps; only the
        // newest of them must move to the customer.
        const qint64 customer = m_fx.addCustomer(QStringLiteral("0007"), {{QStringLiteral("KH_DH"), QStringLiteral("88886666")}});
        const qint64 bare = m_fx.addCustomer(QStringLiteral("0008"));
        const qint64 older = m_fx.addCall(1, QStringLiteral("13800000001"), QStringLiteral("2024-03-05 09:00:00"));
        const qint64 newest = m_fx.addCall(1, QStringLiteral("13800000001"), QStringLiteral("2024-03-05 10:00:00"));
        QPointer<GtNewNo> w = ring(QStringLiteral("13800000001"));

        // An empty field asks for a customer number, and an unknown number is reported; in both
        // cases the window stays open and the phone text is unchanged.
        w->command1->click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("请输入客户编号"));
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("输入提醒"));
        w->Text1->setText(QStringLiteral("9999"));
        w->command1->click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("找不到该编号的客户，请核对输入的编号"));
        CallFixture::settle();
        QVERIFY(w);
        QCOMPARE(m_fx.customer(customer)->text(u"KH_DH"), QStringLiteral("88886666"));

        m_fx.main->loads.clear();
        // The spaces around the entered number are trimmed, and the new number is appended after
        // two spaces. Only the 10:00 call moves to the customer, and the calls list is reloaded
        // once.
        w->Text1->setText(QStringLiteral(" 0007 "));
        w->command1->click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("电话号码已功能加入到客户"));
        CallFixture::settle();
        QVERIFY(!w);
        QCOMPARE(m_fx.customer(customer)->text(u"KH_DH"), QStringLiteral("88886666  13800000001"));
        QCOMPARE(m_fx.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {newest}).toLongLong(), customer);
        QCOMPARE(m_fx.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {older}).toLongLong(), 1);
        QCOMPARE(m_fx.main->loads, QStringList{"calls"});

        // An empty phone field gets the two spaces too.
        GtNewNo* again = ring(QStringLiteral("13800000002"));
        // With no earlier phone text, the result still starts with the two spaces.
        again->Text1->setText(QStringLiteral("0008"));
        again->command1->click();
        QCOMPARE(m_fx.customer(bare)->text(u"KH_DH"), QStringLiteral("  13800000002"));
    }

    void startsANewCustomerWithTheNumberAndTheLocation()
    {
        QPointer<GtNewNo> w = ring(QStringLiteral("13800000001"));
        // A later call changes the caller number. Image1 sets it back to this window's own number
        // before opening the new-customer card filled with that number and the place.
        m_fx.main->callerNumber = QStringLiteral("13999999999");  // a later call
        w->Image1->click();
        CallFixture::settle();
        QVERIFY(!w);
        QCOMPARE(m_fx.main->callerNumber, QStringLiteral("13800000001"));
        KHadd_big* added = app::forms::existing<KHadd_big>();
        QVERIFY(added && added->isVisible());
        QCOMPARE(added->KH_DH->toPlainText(), QStringLiteral("13800000001"));
        QCOMPARE(added->KH_DZ->text(), QStringLiteral("浙江杭州--移动"));
    }

    void notesAnEnquiryForItsOwnNumber()
    {
        QPointer<GtNewNo> w = ring(QStringLiteral("13800000001"));
        // A later caller id is set, yet command2 opens the note window on this pop-up's own
        // number.
        m_fx.main->callerId = QStringLiteral("13999999999");  // the box's latest call is another one
        w->command2->click();
        CallFixture::settle();
        QVERIFY(!w);
        frmLDJL* note = app::forms::existing<frmLDJL>();
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->Label3->text(), QStringLiteral("13800000001"));
        QCOMPARE(note->Text1->toPlainText(), QStringLiteral("13800000001"));
    }
};

QTEST_MAIN(TestUnlistedCaller)
#include "test_unlistedcaller.moc"
