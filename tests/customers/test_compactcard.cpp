// The compact customer card opening on a customer: every box, its lists to
// choose from, the texts of columns without a value, the warnings, the
// extra addresses, the cascade of pop-ups, and the windows its side
// buttons open on the card's own customer.
#include "app/tablemodel.h"
#include "cardfixture.h"
#include "customers/addajpic.h"
#include "customers/customercard.h"
#include "platform/units.h"
#include "tickets/frmTuiTong.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

namespace {

// Drives the compact customer card, KHEdit, through CardFixture and checks what it shows and how
// it behaves. Each slot seeds customers and list rows, then opens or pops up a card. It then
// checks box texts, list items, palette colours, the shared PopupCascadeIndex counter, prompts and
// the windows the side buttons open. The fixture is started before every slot and stopped after
// it, so each slot sees only its own rows. The warning state is detected by comparing a box's Base
// colour with kRed.
const QColor kRed(255, 0, 0);

// Only the Base role is compared, so the light blue (220, 244, 248) that normal balances get
// counts as not red.
bool isRed(const QWidget* box)
{
    return box->palette().color(QPalette::Base) == kRed;
}

} // namespace

class CompactCardTest : public QObject {
    Q_OBJECT

    CardFixture f;

    void addLists()
    {
        // SS and YW are set separately per person. The full-card test shows that KH_YWY lists the
        // SS names (张三, 李四) and KH_SSY lists the YW names (李四, 王五). 赵六, with both false, appears
        // in neither list.
        const struct {
            const char* name;
            bool delivers;
            bool sells;
        } staff[] = {{"张三", true, false}, {"李四", true, true}, {"王五", false, true}, {"赵六", false, false}};
        for (const auto& s : staff)
            f.insert(QStringLiteral("YWY"), {{QStringLiteral("XM"), QString::fromUtf8(s.name)},
                                             {QStringLiteral("SS"), s.delivers},
                                             {QStringLiteral("YW"), s.sells}});
        // The districts fill KH_PQ in insertion order, so 城南 is deliberately not among them for
        // the sparse test.
        for (const char* district : {"城东", "城西"})
            f.insert(QStringLiteral("PQ"), {{QStringLiteral("pq"), QString::fromUtf8(district)}});
        // Every product box shows a blank entry followed by these two rows in insertion order.
        for (const char* product : {"液化气15KG", "液化气5KG"})
            f.insert(QStringLiteral("product"), {{QStringLiteral("product"), QString::fromUtf8(product)}});
    }

private slots:
    // A fresh start per slot keeps rows and opened cards from one slot out of the next.
    void init() { f.start(); }
    void cleanup() { f.stop(); }
    // finish runs once, after the last slot's cleanup.
    void cleanupTestCase() { f.finish(); }

    void aFullCustomerFillsEveryBox()
    {
        // The list rows must exist before the card opens, because the card fills its lists while
        // loading.
        addLists();
        // Some columns show up under other box names: KH_ajDate appears in KH_KKR and KH_Last in
        // KH_XHRQ. KH_lastel feeds Label46 instead of a box.
        const qint64 id = f.addCustomer(QStringLiteral("00017"), {
            {"KH_KH", "东方饭店"}, {"KH_LXR", "陈经理"}, {"KH_DH", "13800000001  02112345678"},
            {"KH_SKFS", "月结"}, {"KH_ajDate", "2024-1-9"}, {"KH_DZ", "人民路8号"}, {"KH_SKR", "25"},
            {"KH_DSPD", 14}, {"KH_type", "酒店"}, {"KH_YWY", "张三"}, {"KH_SSY", "李四"},
            {"KH_YWTC", 0.05}, {"KH_SSTC", 1.5}, {"KH_JJ", "液化气5KG"}, {"KH_YT", "液化气15KG"},
            {"KH_YTSL", 3}, {"KH_YT2", "灶具"}, {"KH_YTSL2", 1}, {"KH_IDCard", "110101199001011234"},
            {"KH_JJNUM", 2}, {"KH_XJPD", 180}, {"KH_PP1", "液化气15KG"}, {"KH_PP1DJ", 120},
            {"KH_PP2", "液化气5KG"}, {"KH_PP2DJ", 45.5}, {"KH_PP3", "灶具"}, {"KH_PP3DJ", "300"},
            {"KH_BZ", "后门送货"}, {"KH_YJ", 200}, {"KH_QT", 0}, {"KH_QK", 0}, {"KH_WSSP", 10},
            {"KH_QP", 0}, {"KH_zhye", 50}, {"KH_PQ", "城东"}, {"KH_ZJE", 12.5}, {"KH_ZSL", 40},
            {"KH_XH", true}, {"KH_Last", "2024-03-0515KG液化气(2)"}, {"KH_lastel", "02112345678"},
        });
        KHEdit* card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        QVERIFY(card->isVisible());
        // The title is the customer number, not the name.
        QCOMPARE(card->windowTitle(), QStringLiteral("00017"));
        // Opening a card also makes its customer the shared current customer.
        QCOMPARE(app::shared().CurrentCustomerNo, QStringLiteral("00017"));
        QVERIFY(card->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        const customers::BoxTexts boxes = card->boxTexts();
        const QList<std::pair<const char*, const char*>> expected = {
            {"KH_NO", "00017"}, {"KH_KH", "东方饭店"}, {"KH_LXR", "陈经理"}, {"KH_DH", "13800000001  02112345678"},
            {"KH_SKFS", "月结"}, {"KH_KKR", "2024-1-9"}, {"KH_DZ", "人民路8号"}, {"KH_SKR", "25"},
            {"KH_DSPD", "14"}, {"KH_type", "酒店"}, {"KH_YWY", "张三"}, {"KH_SSY", "李四"},
            {"KH_YWTC", "0.05"}, {"KH_SSTC", "1.5"}, {"KH_JJ", "液化气5KG"}, {"KH_YT", "液化气15KG"},
            {"KH_YTSL", "3"}, {"KH_YT2", "灶具"}, {"KH_YTSL2", "1"}, {"KH_XH", "1"},
            {"KH_JJNUM", "2"}, {"KH_XJPD", "180"}, {"KH_PP1", "液化气15KG"}, {"KH_PP1DJ", "120"},
            {"KH_PP2", "液化气5KG"}, {"KH_PP2DJ", "45.5"}, {"KH_PP3", "灶具"}, {"KH_PP3DJ", "300"},
            {"KH_BZ", "后门送货"}, {"KH_YJ", "200"}, {"KH_QT", "0"}, {"KH_QK", "0"}, {"KH_WSSP", "10"},
            {"KH_QP", "0"}, {"KH_zhye", "50"}, {"KH_PQ", "城东"}, {"KH_ZJE", "12.5"}, {"KH_ZSL", "40"},
            {"KH_XHRQ", "2024-03-0515KG液化气(2)"},
        };
        // Numbers come back in their shortest form, so 0.05, 1.5 and 45.5 keep their decimals and
        // 120 has none. KH_XH true reads as "1".
        for (const auto& [box, text] : expected)
            QCOMPARE(boxes.value(QLatin1String(box)), QString::fromUtf8(text));
        // No identity card on the compact card.
        QVERIFY(!boxes.contains(QStringLiteral("KH_IDCard")));
        QVERIFY(card->KH_XH->isChecked());
        // The row id sits in a hidden box, separate from the customer number.
        QCOMPARE(card->KH_id->text(), QString::number(id));
        QVERIFY(card->KH_id->isHidden());
        // Label46 puts a fixed prefix before the stored last-call number.
        QCOMPARE(card->Label46->text(), QStringLiteral("最近来电:02112345678"));
        QCOMPARE(card->Label47->text(), QStringLiteral("帐户余额"));

        QCOMPARE(CardFixture::items(card->KH_YWY), (QStringList{"张三", "李四"}));
        QCOMPARE(CardFixture::items(card->KH_SSY), (QStringList{"李四", "王五"}));
        QCOMPARE(CardFixture::items(card->KH_PQ), (QStringList{"城东", "城西"}));
        // The product boxes, including both deposit products, share the same list.
        for (const QComboBox* products : {card->KH_PP1, card->KH_PP2, card->KH_PP3, card->KH_YT, card->KH_YT2})
            QCOMPARE(CardFixture::items(products), (QStringList{"", "液化气15KG", "液化气5KG"}));
        // The payment list is fixed and does not depend on the stored value. Because of that, the
        // sparse test's 刷卡 finds no entry.
        QCOMPARE(CardFixture::items(card->KH_SKFS), (QStringList{"现金", "气票", "月结", "签单", "微信", "支付宝", "储值"}));
        // The type list holds only two entries, yet 酒店 still shows above because KH_type is
        // editable.
        QCOMPARE(CardFixture::items(card->KH_type), (QStringList{"居民用户", "商业用户"}));
        // Choices from their lists only; the second deposit product, the
        // brands and the type take typed text too.
        for (const QComboBox* list : {card->KH_SKFS, card->KH_PQ, card->KH_SSY, card->KH_YWY, card->KH_YT})
            QVERIFY2(!list->isEditable(), qPrintable(list->objectName()));
        for (const QComboBox* combo : {card->KH_DZ, card->KH_type, card->KH_YT2, card->KH_PP1})
            QVERIFY2(combo->isEditable(), qPrintable(combo->objectName()));
        // With no extra address rows, the address box lists only the main address and stays
        // uncoloured. Compare extraAddressesFollowTheMainOne.
        QCOMPARE(CardFixture::items(card->KH_DZ), QStringList{"人民路8号"});
        QVERIFY(!isRed(card->KH_DZ));
        // Balances that need no attention get this light blue, not the default base colour.
        for (QLineEdit* balance : {card->KH_QP, card->KH_QT, card->KH_QK, card->KH_WSSP, card->KH_zhye})
            QCOMPARE(balance->palette().color(QPalette::Base), QColor(220, 244, 248));
        // One opened card moves the cascade counter from 0 to 1.
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(1));
        QVERIFY(f.prompts().isEmpty());
        // It opens on the deliveries.
        QCOMPARE(card->historyModel()->caption(2), QStringLiteral("时间"));
    }

    void aSparseCustomerShowsTheDesignTexts()
    {
        addLists();
        // Each stored value here is missing from its list: 王五 is no YWY name, 张三 is no SSY name,
        // 城南 is no district and 灶具 is no product row.
        const qint64 id = f.addCustomer(QStringLiteral("00002"), {{"KH_YWY", "王五"}, {"KH_SSY", "张三"},
                                                                  {"KH_PQ", "城南"}, {"KH_YT", "灶具"}});
        // NULLing these columns exposes the texts the card shows without a value. KH_lastel is an
        // empty string rather than NULL.
        QVERIFY(f.db->exec(QStringLiteral("update company set KH_YJ = NULL, KH_QT = NULL, KH_QK = NULL, KH_WSSP = NULL, "
                                          "KH_QP = NULL, KH_zhye = NULL, KH_ZJE = NULL, KH_ZSL = NULL, KH_YWTC = NULL, "
                                          "KH_SSTC = NULL, KH_YTSL = NULL, KH_YTSL2 = NULL, KH_DSPD = NULL, "
                                          "KH_XJPD = NULL, KH_KH = NULL, KH_type = NULL, KH_XH = NULL, "
                                          "KH_SKFS = '刷卡', KH_lastel = '' where KH_ID = ?"),
                           {id}));
        KHEdit* card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        const customers::BoxTexts boxes = card->boxTexts();
        // A NULL name shows a hint text. NULL periods show 7 and 365, a NULL type shows 居民用户, and
        // NULL counts show 0.
        QCOMPARE(boxes.value("KH_KH"), QStringLiteral("个人填地址，公司填公司名"));
        QCOMPARE(boxes.value("KH_DSPD"), QStringLiteral("7"));
        QCOMPARE(boxes.value("KH_XJPD"), QStringLiteral("365"));
        QCOMPARE(boxes.value("KH_type"), QStringLiteral("居民用户"));
        QCOMPARE(boxes.value("KH_YTSL"), QStringLiteral("0"));
        QCOMPARE(boxes.value("KH_YTSL2"), QStringLiteral("0"));
        // All other empty columns, including ones never set such as KH_JJNUM, leave their boxes
        // blank.
        for (const char* box : {"KH_YJ", "KH_QT", "KH_QK", "KH_WSSP", "KH_QP", "KH_zhye", "KH_ZJE", "KH_ZSL",
                                "KH_YWTC", "KH_SSTC", "KH_JJNUM", "KH_LXR", "KH_DH", "KH_DZ", "KH_XHRQ"})
            QVERIFY2(boxes.value(QLatin1String(box)).isEmpty(), box);
        QVERIFY(!card->KH_XH->isChecked());
        // A stored value its list does not hold shows nothing.
        for (const QComboBox* list : {card->KH_SKFS, card->KH_YWY, card->KH_SSY, card->KH_PQ, card->KH_YT})
            QCOMPARE(list->currentText(), QString());
        // An empty last-call number leaves the label empty instead of showing the prefix alone.
        QVERIFY(card->Label46->text().isEmpty());
        // Empty balances keep their colour.
        for (QLineEdit* balance : {card->KH_QP, card->KH_QT, card->KH_QK, card->KH_WSSP})
            QVERIFY(!isRed(balance));
        // Loading never writes.
        QCOMPARE(f.customer(id)->text(u"KH_YWY"), QStringLiteral("王五"));
    }

    // Cases found in the rows: KH_QK turns red for -3 and 1 but not 0. KH_QT and KH_QP turn red
    // for 1 to 3. KH_WSSP turns red at 5 or 0 tickets left, but only when paying in 气票. So 6 with
    // 气票 and 5 with 现金 stay plain.
    void balancesThatNeedAttentionTurnRed_data()
    {
        QTest::addColumn<QString>("arrears");
        QTest::addColumn<QString>("cylindersOwed");
        QTest::addColumn<QString>("ticketsOwed");
        QTest::addColumn<QString>("ticketsLeft");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QStringList>("red");

        QTest::newRow("nothing owed") << "0" << "0" << "0" << "10" << "气票" << QStringList{};
        QTest::newRow("arrears of -3") << "-3" << "0" << "0" << "10" << "现金" << QStringList{"KH_QK"};
        QTest::newRow("cylinders owed") << "0" << "2" << "0" << "10" << "现金" << QStringList{"KH_QT"};
        QTest::newRow("tickets owed") << "0" << "0" << "3" << "10" << "现金" << QStringList{"KH_QP"};
        QTest::newRow("five tickets paying in tickets") << "0" << "0" << "0" << "5" << "气票" << QStringList{"KH_WSSP"};
        QTest::newRow("six tickets paying in tickets") << "0" << "0" << "0" << "6" << "气票" << QStringList{};
        QTest::newRow("five tickets paying cash") << "0" << "0" << "0" << "5" << "现金" << QStringList{};
        // Empty strings become NULL columns, and none of the boxes turns red.
        QTest::newRow("empty balances") << "" << "" << "" << "" << "气票" << QStringList{};
        QTest::newRow("everything") << "1" << "1" << "1" << "0" << "气票"
                                    << QStringList{"KH_QK", "KH_QT", "KH_QP", "KH_WSSP"};
    }
    void balancesThatNeedAttentionTurnRed()
    {
        QFETCH(QString, arrears);
        QFETCH(QString, cylindersOwed);
        QFETCH(QString, ticketsOwed);
        QFETCH(QString, ticketsLeft);
        QFETCH(QString, payment);
        QFETCH(QStringList, red);
        // An empty cell text becomes a null QVariant, so the column is stored as NULL and not as
        // 0.
        auto value = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text.toLongLong()); };
        // The payment method is part of the row because the KH_WSSP rule depends on it.
        const qint64 id = f.addCustomer(QStringLiteral("00003"), {{"KH_SKFS", payment}});
        QVERIFY(f.db->exec(QStringLiteral("update company set KH_QK = ?, KH_QT = ?, KH_QP = ?, KH_WSSP = ? where KH_ID = ?"),
                           {value(arrears), value(cylindersOwed), value(ticketsOwed), value(ticketsLeft), id}));
        KHEdit* card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        // Each box is checked both ways: it must be red exactly when its name is in the expected
        // list.
        for (QLineEdit* box : {card->KH_QK, card->KH_QT, card->KH_QP, card->KH_WSSP})
            QCOMPARE(isRed(box), red.contains(box->objectName()));
    }

    void extraAddressesFollowTheMainOne()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00004"), {{"KH_DZ", "人民路8号"}});
        // One extra row repeats the main address. The list keeps it, so duplicates are not merged.
        for (const char* address : {"仓库东门", "人民路8号"})
            f.insert(QStringLiteral("KH_DZ"), {{"KH_DZ", QString::fromUtf8(address)}, {"KH_NO", "00004"}});
        // This row belongs to customer 00040 and must not appear on 00004's card.
        f.insert(QStringLiteral("KH_DZ"), {{"KH_DZ", "别人的地址"}, {"KH_NO", "00040"}});
        KHEdit* card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        // The main address comes first, then this customer's extra rows in insertion order.
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "仓库东门", "人民路8号"}));
        QCOMPARE(card->KH_DZ->currentText(), QStringLiteral("人民路8号"));
        // Having extra addresses is what turns the address box red. Contrast this with the
        // single-address full card.
        QVERIFY(isRed(card->KH_DZ));
    }

    void aMissingCustomerIsToldAndNoCardStays()
    {
        // No customer row has id 4711, so one prompt appears, no card stays loaded and the counter
        // is back at 0.
        QVERIFY(!f.openCard<KHEdit>(4711));
        QCOMPARE(f.prompts(), QStringList{"记录不存在，请刷新列表"});
        QVERIFY(!app::forms::isLoaded<KHEdit>());
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(0));
    }

    void aCustomerWithoutNumberClosesSilently()
    {
        // A customer with an empty number gets no card and, unlike a missing row, no prompt.
        const qint64 id = f.addCustomer(QString());
        QVERIFY(!f.openCard<KHEdit>(id));
        QVERIFY(f.prompts().isEmpty());
        QVERIFY(!app::forms::isLoaded<KHEdit>());
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(0));
    }

    // The thirteenth pop-up wraps the counter from 12 back to 0. Closing a card afterwards brings
    // it to -1, so the counter is not clamped at zero.
    void popUpsStandInACascade()
    {
        QWidget mainWindow;
        mainWindow.show();
        const qint64 id = f.addCustomer(QStringLiteral("00005"));
        // QPointer reads as null if a card is deleted, instead of dangling.
        QList<QPointer<KHEdit>> cards;
        const QList<int> places = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0};
        for (int expected : places) {
            KHEdit* card = f.popUpCard<KHEdit>(id);
            QVERIFY(card);
            QCOMPARE(app::shared().PopupCascadeIndex, qint16(expected));
            cards.append(card);
        }
        for (int i = 0; i < places.size(); ++i)
            checkCascadePlace(cards[i], places[i]);
        // Large and compact cards share the one counter.
        QVERIFY(cards[0]->close());
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(-1));
        // Without a template argument, popUpCard gives the large card. Opening it raises the
        // counter shared with the compact cards from -1 to 0.
        KHedit_big* large = f.popUpCard(id);
        QVERIFY(large);
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(0));
        checkCascadePlace(large, 0);
    }

    void eachCardsSideButtonsWorkOnItsOwnCustomer()
    {
        const qint64 first = f.addCustomer(QStringLiteral("00008"));
        const qint64 second = f.addCustomer(QStringLiteral("00009"));
        KHEdit* a = f.popUpCard<KHEdit>(first);
        KHEdit* b = f.popUpCard<KHEdit>(second);
        QVERIFY(a && b);
        // The card popped up last sets the current customer.
        QCOMPARE(app::shared().CurrentCustomerNo, QStringLiteral("00009"));

        // Image3 opens the journal window and switches the current customer back to card a's
        // number.
        QTest::mouseClick(a->Image3, Qt::LeftButton);
        QCOMPARE(app::shared().CurrentCustomerNo, QStringLiteral("00008"));
        frmTuiTong* journal = app::forms::existing<frmTuiTong>();
        QVERIFY(journal && journal->isVisible());
        QCOMPARE(journal->customerNo(), QStringLiteral("00008"));

        // The journal still open on A is loaded afresh for B.
        QTest::mouseClick(b->Image3, Qt::LeftButton);
        // Flushing deferred deletions before the next lookup means a window deleted after the
        // click is gone when existing<frmTuiTong>() is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        journal = app::forms::existing<frmTuiTong>();
        QVERIFY(journal && journal->isVisible());
        QCOMPARE(journal->customerNo(), QStringLiteral("00009"));

        // Image7 opens the inspection-picture window for the card's own customer.
        QTest::mouseClick(a->Image7, Qt::LeftButton);
        addajpic* inspections = app::forms::existing<addajpic>();
        QVERIFY(inspections && inspections->isVisible());
        QCOMPARE(inspections->customerNo(), QStringLiteral("00008"));

        // The number the card opened with counts, not a number typed since.
        b->KH_NO->setText(QStringLiteral("99999"));
        QTest::mouseClick(b->Image7, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window shows 00009 even though KH_NO now reads 99999.
        QCOMPARE(app::forms::existing<addajpic>()->customerNo(), QStringLiteral("00009"));
        QVERIFY(f.prompts().isEmpty());
    }

    void closingCountsTheCardOut()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00011"));
        KHEdit* card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(1));
        // Closing counts the card out at once, before it is deleted.
        QVERIFY(card->close());
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!app::forms::isLoaded<KHEdit>());
        // Deleting the card later does not lower the counter a second time.
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(0));
    }
};

QTEST_MAIN(CompactCardTest)
#include "test_compactcard.moc"
