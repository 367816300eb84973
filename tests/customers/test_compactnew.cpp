// The compact new-customer window: its lists and starting values with the
// last caller's number, the number it proposes, the addresses it offers
// while one is typed, the name aids, and the save with its refusals, the
// calls it hands over, the order it goes on to and the close button.
#include "cardfixture.h"
#include "customers/KHAdd.h"
#include "customers/newcustomer.h"
#include "mainstandin.h"
#include "orders/SalesAdd.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// Gathers the text of every row of a QListWidget in row order, so the address offer list can be
// compared as one QStringList; an empty list gives an empty QStringList.
QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

} // namespace

// Each test runs on a freshly started fixture and a new MainStandIn, so rows, the caller number
// and the recorded loads never carry over from one test to the next.
class CompactNewTest : public QObject {
    Q_OBJECT

    CardFixture f;
    std::unique_ptr<MainStandIn> main;

    KHAdd* open() { return app::forms::show<KHAdd>(); }

    // Fills only the number and the address, the two boxes the save checks before it writes
    // anything.
    KHAdd* openFilled(const QString& number, const QString& address)
    {
        KHAdd* w = open();
        w->KH_NO->setText(number);
        w->KH_DZ->setText(address);
        return w;
    }

    // Clicks the given button (command2, the plain save, when none is given) and then runs
    // deferred deletions. The QPointer only turns null once the window has actually been
    // destroyed, so true means the window closed itself; a refusal leaves it alive and gives
    // false.
    bool saved(KHAdd* w, QToolButton* button = nullptr)
    {
        QPointer<KHAdd> watch(w);
        QTest::mouseClick(button ? button : w->command2, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watch.isNull();
    }

    // queryOne's result is checked twice: the outer check is for a query that ran, the inner one
    // for a row that was found. If either is empty, the result is nullopt, so a caller's
    // QVERIFY(row) fails instead of dereferencing nothing.
    std::optional<db::Row> rowOf(const QString& sql, const QVariantList& params = {})
    {
        auto row = f.db->queryOne(sql, params);
        return row && *row ? std::optional<db::Row>(**row) : std::nullopt;
    }

    // The row count in company, taken before and after a save to prove that nothing was written.
    qint64 customers() { return f.scalar(QStringLiteral("select count(*) from company")).toLongLong(); }

private slots:
    void init()
    {
        f.start();
        main = std::make_unique<MainStandIn>();
    }
    void cleanup()
    {
        f.stop();
        main.reset();
    }
    void cleanupTestCase() { f.finish(); }

    void theWindowStartsWithItsListsAndTheLastCall()
    {
        // The flags decide which list a person joins: SS puts the name in KH_YWY and YW puts it in
        // KH_SSY. So 张三 (SS only) is in the first list, 王五 (YW only) in the second, 李四 in both and
        // 赵六 in neither.
        for (const auto& [name, delivers, sells] :
             {std::tuple{"张三", true, false}, {"李四", true, true}, {"王五", false, true}, {"赵六", false, false}})
            f.insert(QStringLiteral("YWY"), {{QStringLiteral("XM"), QString::fromUtf8(name)},
                                             {QStringLiteral("SS"), delivers},
                                             {QStringLiteral("YW"), sells}});
        for (const char* district : {"城东", "城西"})
            f.insert(QStringLiteral("PQ"), {{QStringLiteral("pq"), QString::fromUtf8(district)}});
        for (const char* product : {"液化气15KG", "液化气5KG"})
            f.insert(QStringLiteral("product"), {{QStringLiteral("product"), QString::fromUtf8(product)}});
        main->callerNumber = QStringLiteral("13800000009");

        KHAdd* w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("增加客户资料"));
        QCOMPARE(CardFixture::items(w->KH_YWY), (QStringList{"张三", "李四"}));
        QCOMPARE(CardFixture::items(w->KH_SSY), (QStringList{"李四", "王五"}));
        QCOMPARE(CardFixture::items(w->KH_PQ), (QStringList{"城东", "城西"}));
        QVERIFY(!w->KH_PQ->isEditable());
        QCOMPARE(w->KH_PQ->currentIndex(), -1);
        // Every product box starts with an empty entry ahead of the stored products and shows that
        // empty entry, so no product is preselected.
        for (QComboBox* products : {w->KH_PP1, w->KH_PP2, w->KH_PP3, w->KH_YT, w->KH_YT2}) {
            QCOMPARE(CardFixture::items(products), (QStringList{"", "液化气15KG", "液化气5KG"}));
            QCOMPARE(products->currentText(), QString());
        }
        QCOMPARE(CardFixture::items(w->KH_type), (QStringList{"居民用户", "商业用户"}));
        QCOMPARE(w->KH_type->currentText(), QStringLiteral("居民用户"));
        QCOMPARE(w->KH_DH->toPlainText(), QStringLiteral("13800000009"));
        // The opening date box holds today's date in yyyy-MM-dd form.
        QCOMPARE(w->KH_KKR->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w->KH_KH->text(), QString::fromUtf8(customers::kNameHint));
        QCOMPARE(w->KH_SKFS->currentIndex(), -1);
        QCOMPARE(w->KH_XJPD->text(), QStringLiteral("90"));
        QCOMPARE(w->KH_DSPD->text(), QStringLiteral("7"));
        // These numeric boxes start at 0, while the next-check date and the address start empty.
        for (QLineEdit* zero : {w->KH_YWTC, w->KH_SSTC, w->KH_YTSL, w->KH_YTSL2, w->KH_YJ, w->KH_QT, w->KH_QK,
                                w->KH_QP, w->KH_WSSP, w->KH_zhye, w->KH_ZJE, w->KH_ZSL})
            QCOMPARE(zero->text(), QStringLiteral("0"));
        QVERIFY(w->KH_ZJXJ->text().isEmpty());
        QVERIFY(w->KH_DZ->text().isEmpty());
        QVERIFY(!w->List1->isVisible());
        QCOMPARE(w->Comm3->toolTip(), QStringLiteral("点击自动生成编号"));
        QCOMPARE(w->Label2->toolTip(), QStringLiteral("双击复制地址内容到客户栏"));
    }

    void noCallYetLeavesThePhoneEmpty()
    {
        KHAdd* w = open();
        QVERIFY(w->KH_DH->toPlainText().isEmpty());
    }

    // Each row adds customers in the listed order and then expects the number Comm3 proposes. The
    // digits at the end are raised by one and keep their width: KH0009 gives KH0010 and 0123 gives
    // 0124. They widen only on a carry out of all the digits: 9999 gives 10000. With no customers
    // added the proposal is 00001, and a number of three characters leaves the typed box as it
    // was.
    void theProposalFollowsTheNewestCustomerByKey_data()
    {
        QTest::addColumn<QStringList>("numbers");  // in the order added
        QTest::addColumn<QString>("proposed");     // the box afterwards
        QTest::newRow("only the unlisted caller") << QStringList{} << "00001";
        QTest::newRow("KH0009") << QStringList{"KH0009"} << "KH0010";
        QTest::newRow("A0999") << QStringList{"A0999"} << "A1000";
        QTest::newRow("0123") << QStringList{"0123"} << "0124";
        QTest::newRow("9999") << QStringList{"9999"} << "10000";
        QTest::newRow("KH9999") << QStringList{"KH9999"} << "KH10000";
        QTest::newRow("too short: the box stays") << QStringList{"123"} << "typed";
        // KH0100 is added first and KH0050 second. The proposal follows the later key, KH0050, so
        // it is KH0051 and not KH0101.
        QTest::newRow("the newest by key, not the highest") << QStringList{"KH0100", "KH0050"} << "KH0051";
    }
    void theProposalFollowsTheNewestCustomerByKey()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, proposed);
        for (const QString& n : numbers)
            f.addCustomer(n);
        KHAdd* w = open();
        w->KH_NO->setText(QStringLiteral("typed"));
        QTest::mouseClick(w->Comm3, Qt::LeftButton);
        QCOMPARE(w->KH_NO->text(), proposed);
        // Proposing a number never raises a message box, even when the box is left unchanged.
        QVERIFY(f.prompts().isEmpty());
    }

    // Offers are stored addresses that begin with the typed text. "Old Main Road" is never offered
    // for "Main" because it only contains it. Typed "main" shows the list but with no entries. A
    // typed % is taken literally, so "M%" matches nothing and the list stays hidden.
    void theOfferShowsStoredAddressesThatBeginAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("a beginning") << "Main" << true << QStringList{"Main Street 5"};
        QTest::newRow("letter case differs: shown empty") << "main" << true << QStringList{};
        QTest::newRow("nowhere") << "解放路" << false << QStringList{};
        QTest::newRow("a typed % is no wildcard") << "M%" << false << QStringList{};
    }
    void theOfferShowsStoredAddressesThatBeginAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        QFETCH(QStringList, offered);
        for (const char* address : {"Main Street 5", "Old Main Road"})
            f.addCustomer(QString(), {{QStringLiteral("KH_DZ"), QString::fromUtf8(address)}});
        KHAdd* w = open();
        w->KH_DZ->setText(typed);
        // The entries are compared only when the list is shown, because a hidden list is not
        // checked for contents.
        QCOMPARE(w->List1->isVisible(), shown);
        if (shown)
            QCOMPARE(items(w->List1), offered);
    }

    void takingAnAddressHidesTheList()
    {
        for (const char* address : {"人民路1号", "Abc路"})
            f.addCustomer(QString(), {{QStringLiteral("KH_DZ"), QString::fromUtf8(address)}});
        KHAdd* w = open();

        // Two stored addresses are enough to check showing, picking by mouse, picking by key, and
        // hiding on focus loss.
        w->KH_DZ->setText(QStringLiteral("人民"));
        QVERIFY(w->List1->isVisible());
        // Blanks neither show nor hide it.
        w->KH_DZ->setText(QStringLiteral("  "));
        QVERIFY(w->List1->isVisible());

        w->KH_DZ->setText(QStringLiteral("人民"));
        // Clicking the first offered entry copies its full text into the address box and hides the
        // list.
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {},
                          w->List1->visualItemRect(w->List1->item(0)).center());
        QCOMPARE(w->KH_DZ->text(), QStringLiteral("人民路1号"));
        QVERIFY(!w->List1->isVisible());

        // Typed in lower case, "abc路" still shows the list, and Return replaces the box with the
        // stored "Abc路".
        w->KH_DZ->setText(QStringLiteral("abc路"));
        QVERIFY(w->List1->isVisible());
        QTest::keyClick(w->KH_DZ, Qt::Key_Return);
        QCOMPARE(w->KH_DZ->text(), QStringLiteral("Abc路"));
        QVERIFY(!w->List1->isVisible());

        w->KH_DZ->setText(QStringLiteral("人民路"));
        QVERIFY(w->List1->isVisible());
        // Return took an entry above. The keypad Enter here leaves the typed "人民路" in place and
        // only hides the list.
        QTest::keyClick(w->KH_DZ, Qt::Key_Enter);
        QCOMPARE(w->KH_DZ->text(), QStringLiteral("人民路"));
        QVERIFY(!w->List1->isVisible());

        w->KH_DZ->setText(QStringLiteral("人民"));
        QVERIFY(w->List1->isVisible());
        // Losing focus hides the list without changing the typed text.
        w->KH_DZ_LostFocus();
        QVERIFY(!w->List1->isVisible());
    }

    void theNameBoxHelps()
    {
        KHAdd* w = open();
        // On focus the whole name hint is selected, so the first key typed replaces it. Pending
        // events are run first so the selection has taken effect before it is read.
        w->KH_KH_GotFocus();
        QCoreApplication::processEvents();
        QCOMPARE(w->KH_KH->selectedText(), QString::fromUtf8(customers::kNameHint));
        QCOMPARE(w->KH_KH->text(), QString::fromUtf8(customers::kNameHint));

        w->KH_DZ->setText(QStringLiteral(" 人民路8号 "));
        // A double click on Label2 copies the address into the name box exactly as typed,
        // surrounding blanks included.
        QTest::mouseDClick(w->Label2, Qt::LeftButton);
        QCOMPARE(w->KH_KH->text(), QStringLiteral(" 人民路8号 "));
    }

    // The checks run in a fixed order. A blank number is refused before the address is looked at,
    // then a blank address, then a number or address already stored. The number is matched after
    // trimming (" 00001 " hits 00001). The address is matched ignoring letter case ("main street
    // 5" hits "Main Street 5"), unlike the offer list.
    void theRefusalsComeInTheirOrderAndWriteNothing_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("number blank, address empty") << "  " << "" << "客户编号不能为空";
        QTest::newRow("address blank") << "00009" << "   " << "客户地址不能为空";
        QTest::newRow("number taken apart from blanks") << " 00001 " << "新地址" << "该编号或地址已存在，请勿重复输入";
        QTest::newRow("address in other letter case") << "00009" << "main street 5" << "该编号或地址已存在，请勿重复输入";
        // 同一路 belongs first to a customer without a number and then to 00002. The unnumbered row
        // alone would not refuse the save, but the numbered one does.
        QTest::newRow("an unnumbered one first, a numbered one after") << "00009" << "同一路"
                                                                       << "该编号或地址已存在，请勿重复输入";
    }
    void theRefusalsComeInTheirOrderAndWriteNothing()
    {
        QFETCH(QString, number);
        QFETCH(QString, address);
        QFETCH(QString, message);
        f.addCustomer(QString(), {{QStringLiteral("KH_DZ"), QStringLiteral("同一路")}});
        f.addCustomer(QStringLiteral("00001"), {{QStringLiteral("KH_DZ"), QStringLiteral("Main Street 5")}});
        f.addCustomer(QStringLiteral("00002"), {{QStringLiteral("KH_DZ"), QStringLiteral("同一路")}});
        // A call from this phone number sits on customer 1, so a save that went through would have
        // moved it.
        const qint64 call = f.addCall(1, QStringLiteral("13800000001"));
        const qint64 before = customers();

        KHAdd* w = openFilled(number, address);
        w->KH_DH->setPlainText(QStringLiteral("13800000001"));
        // Both save buttons, the plain save and save-and-order, must refuse the same way. The hook
        // is cleared before each press so each press's prompts are compared alone.
        for (QToolButton* button : {w->command2, w->command1}) {
            platform::MsgBoxHook::clear();
            QVERIFY(!saved(w, button));
            QCOMPARE(f.prompts(), QStringList{message});
        }
        // After a refusal nothing has changed: no customer row, the call still on customer 1, the
        // number box untrimmed, no order window and no reload.
        QCOMPARE(customers(), before);
        QCOMPARE(f.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {call}).toLongLong(), 1);
        QCOMPARE(w->KH_NO->text(), number);
        QVERIFY(!app::forms::isLoaded<SalesAdd>());
        QVERIFY(main->loads.isEmpty());
    }

    void anUnnumberedCustomersAddressDoesNotRefuse()
    {
        // The existing number is blanks only, so this customer counts as unnumbered and its
        // address does not refuse the save; afterwards two rows share the address.
        f.addCustomer(QStringLiteral("   "), {{QStringLiteral("KH_DZ"), QStringLiteral("人民路8号")}});
        QVERIFY(saved(openFilled(QStringLiteral("00002"), QStringLiteral("人民路8号"))));
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from company where KH_DZ = '人民路8号'")).toLongLong(), 2);
    }

    // The save trims the number and the address. Because the name box still holds the hint, the
    // trimmed address is stored as the name.
    void theSaveWritesEachBoxByItsKind()
    {
        KHAdd* w = openFilled(QStringLiteral("  00012 "), QStringLiteral(" 人民路8号 "));
        w->KH_LXR->setText(QStringLiteral("陈经理"));
        w->KH_KKR->setText(QStringLiteral("2024-3-5"));
        w->KH_ZJXJ->setText(QStringLiteral("2024-2-1"));
        w->KH_type->setEditText(QStringLiteral("商业用户"));
        w->KH_PP1->setEditText(QStringLiteral("液化气15KG"));
        w->KH_PP1DJ->setText(QStringLiteral("120.5"));
        w->KH_PP2DJ->setText(QStringLiteral("abc"));
        w->KH_YJ->setText(QStringLiteral("300"));
        w->KH_zhye->setText(QStringLiteral("50"));
        w->KH_QT->setText(QStringLiteral("两个"));
        w->KH_JJNUM->setText(QStringLiteral("三"));
        w->KH_ZJE->setText(QStringLiteral("99"));
        w->KH_ZSL->setText(QStringLiteral("99"));
        w->KH_BZ->setPlainText(QStringLiteral("备注"));
        QVERIFY(saved(w));
        QVERIFY(f.prompts().isEmpty());

        const std::optional<db::Row> row = rowOf(QStringLiteral("select * from company where KH_NO = '00012'"));
        QVERIFY(row);
        QCOMPARE(row->text(u"KH_KH"), QStringLiteral("人民路8号"));
        QCOMPARE(row->text(u"KH_DZ"), QStringLiteral("人民路8号"));
        QCOMPARE(row->text(u"KH_LXR"), QStringLiteral("陈经理"));
        // No payment method and no district chosen: both stored empty.
        QCOMPARE(row->text(u"KH_SKFS"), QString());
        QVERIFY(!row->isNull(u"KH_SKFS"));
        QCOMPARE(row->text(u"KH_PQ"), QString());
        QVERIFY(!row->isNull(u"KH_PQ"));
        QCOMPARE(row->text(u"KH_ajDate"), QStringLiteral("2024-3-5"));
        // The opening date is stored exactly as typed, but the next-check date is stored
        // normalised: "2024-2-1" comes back beginning with 2024-02-01.
        QCOMPARE(row->text(u"KH_ZJXJ").left(10), QStringLiteral("2024-02-01"));
        QCOMPARE(row->text(u"KH_type"), QStringLiteral("商业用户"));
        // Boxes are stored by kind. A price that is not a number is stored as null ("abc" in
        // KH_PP2DJ), while "两个" in KH_QT becomes 0 rather than null. KH_ZJE and KH_ZSL are stored
        // as 0 even though 99 was typed.
        QCOMPARE(row->toDouble(u"KH_PP1DJ"), 120.5);
        QVERIFY(row->isNull(u"KH_PP2DJ"));
        QCOMPARE(row->toDouble(u"KH_YJ"), 300.0);
        QCOMPARE(row->toDouble(u"KH_zhye"), 50.0);
        QCOMPARE(row->toInt(u"KH_QT"), 0);
        QVERIFY(row->isNull(u"KH_JJNUM"));
        QCOMPARE(row->toInt(u"KH_ZJE"), 0);
        QCOMPARE(row->toInt(u"KH_ZSL"), 0);
        QCOMPARE(row->toInt(u"KH_XJPD"), 90);
        QVERIFY(!row->toBool(u"KH_XH"));
        QVERIFY(row->isNull(u"KH_XHRQ"));
        QVERIFY(row->isNull(u"KH_IDCard") || row->text(u"KH_IDCard").isEmpty());
        QCOMPARE(row->text(u"KH_BZ"), QStringLiteral("备注"));
        // The save reloads the customers grid once. The reload leaves out customer 1 and puts the
        // newest key first.
        QCOMPARE(main->loads, QStringList{QStringLiteral("customers")});
        QVERIFY(main->lastSql.contains(QStringLiteral("where KH_ID<>1 order by KH_ID desc")));
    }

    // Dates that are not dates are stored as null. A name box emptied by hand stays empty instead
    // of taking the address as the hint did.
    void aDateThatIsNoDateAndAnEmptiedNameAreKeptOut()
    {
        KHAdd* w = openFilled(QStringLiteral("00013"), QStringLiteral("人民路9号"));
        w->KH_KKR->setText(QStringLiteral("明天"));
        w->KH_ZJXJ->setText(QStringLiteral("上周"));
        w->KH_KH->clear();
        QVERIFY(saved(w));
        const std::optional<db::Row> row = rowOf(QStringLiteral("select * from company where KH_NO = '00013'"));
        QVERIFY(row);
        QVERIFY(row->isNull(u"KH_ajDate"));
        QVERIFY(row->isNull(u"KH_ZJXJ"));
        QCOMPARE(row->text(u"KH_KH"), QString());
    }

    void theUnlistedCallersCallsFromTheNewNumbersMoveOver()
    {
        // Customer 1 holds three calls. The second, from an older date, still moves because it
        // comes from a listed number; the third comes from a number not in the phone box.
        const qint64 first = f.addCall(1, QStringLiteral("13800000001"));
        const qint64 second = f.addCall(1, QStringLiteral("13900000002"), QStringLiteral("2020-01-01 08:00:00"));
        const qint64 other = f.addCall(1, QStringLiteral("057188888888"));
        KHAdd* w = openFilled(QStringLiteral("00002"), QStringLiteral("人民路8号"));
        // Both numbers in the phone box, separated by a blank, have their calls moved to the new
        // customer.
        w->KH_DH->setPlainText(QStringLiteral("13800000001 13900000002"));
        w->KH_PP1->setEditText(QStringLiteral(" 液化气15KG "));
        QVERIFY(saved(w));
        const qint64 id = f.scalar(QStringLiteral("select KH_ID from company where KH_NO = '00002'")).toLongLong();
        // Each moved call is marked handled with quantity 1 and the first product box's text,
        // trimmed.
        for (qint64 call : {first, second}) {
            const auto row = rowOf(QStringLiteral("select * from LDKH where LD_ID = ?"), {call});
            QVERIFY(row);
            QCOMPARE(row->toInt(u"KH_ID"), id);
            QVERIFY(row->toBool(u"CL"));
            QCOMPARE(row->toInt(u"sl"), 1);
            QCOMPARE(row->text(u"pp"), QStringLiteral("液化气15KG"));
        }
        QCOMPARE(f.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {other}).toLongLong(), 1);

        const qint64 left = f.addCall(1, QStringLiteral("13700000003"));
        w = openFilled(QStringLiteral("00003"), QStringLiteral("人民路10号"));
        // With the phone box emptied, no call moves, so the new call stays on customer 1.
        w->KH_DH->setPlainText(QString());
        QVERIFY(saved(w));
        QCOMPARE(f.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {left}).toLongLong(), 1);
    }

    void withoutTheListRightTheCustomerIsStoredAndTheGridEmptied()
    {
        // UserRights with b_cust=0 still lets the save store the customer. The grid reload then
        // uses a condition that is never true, so the grid comes back empty.
        app::shared().UserRights = QStringLiteral("per=0;e_cust=1;b_cust=0;");
        QVERIFY(saved(openFilled(QStringLiteral("00014"), QStringLiteral("人民路14号"))));
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from company where KH_NO = '00014'")).toLongLong(), 1);
        QCOMPARE(main->loads, QStringList{QStringLiteral("customers")});
        QVERIFY(main->lastSql.contains(QStringLiteral("where 2=3")));
    }

    // command1 stores the customer, hands its new KH_ID and number to the shared order fields, and
    // opens SalesAdd with that number.
    void saveAndOrderStartsTheOrderForTheNewCustomer()
    {
        KHAdd* w = openFilled(QStringLiteral("00006"), QStringLiteral("人民路8号"));
        QVERIFY(saved(w, w->command1));
        const qint64 id = f.scalar(QStringLiteral("select KH_ID from company where KH_NO = '00006'")).toLongLong();
        QCOMPARE(app::shared().OrderCustomerId, qint32(id));
        QCOMPARE(app::shared().OrderCustomerNo, QStringLiteral("00006"));
        SalesAdd* order = app::forms::existing<SalesAdd>();
        QVERIFY(order && order->isVisible());
        QCOMPARE(order->KH_id->text(), QStringLiteral("00006"));
    }

    // command3 closes the window, so saved() is true, but nothing is written, reloaded or
    // prompted.
    void closeStoresNothing()
    {
        const qint64 before = customers();
        KHAdd* w = openFilled(QStringLiteral("00007"), QStringLiteral("人民路7号"));
        QVERIFY(saved(w, w->command3));
        QCOMPARE(customers(), before);
        QVERIFY(main->loads.isEmpty());
        QVERIFY(f.prompts().isEmpty());
    }
};

QTEST_MAIN(CompactNewTest)
#include "test_compactnew.moc"
