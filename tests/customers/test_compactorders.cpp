// What the compact card does beyond its own row: a new order for the
// customer the card was opened with (its newest call marked handled), the
// extra delivery addresses added and deleted, and the window title that
// getCaption reads.
#include "app/winroutines.h"
#include "cardfixture.h"
#include "customers/frmAddaddress.h"
#include "orders/SalesAdd.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

// Each test runs against a freshly started fixture, which is stopped afterwards.
class CompactOrdersTest : public QObject {
    Q_OBJECT

    CardFixture f;

    // Any nonzero CL counts as handled, -1 included.
    bool handled(qint64 call)
    {
        return f.scalar(QStringLiteral("select CL from LDKH where LD_ID = ?"), {call}).toLongLong() != 0;
    }

    // The extra delivery addresses stored for a number, in the order they were inserted (rowid).
    QStringList storedAddresses(const QString& number)
    {
        QStringList texts;
        const auto rows = f.db->query(QStringLiteral("select KH_DZ from KH_DZ where KH_NO = ? order by rowid"), {number});
        for (const db::Row& row : *rows)
            texts.append(row.text(u"KH_DZ"));
        return texts;
    }

    // Inserts an extra address straight into the KH_DZ table, without going through the add
    // window.
    void addExtra(const QString& number, const QString& address)
    {
        f.insert(QStringLiteral("KH_DZ"), {{QStringLiteral("KH_NO"), number}, {QStringLiteral("KH_DZ"), address}});
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }
    void cleanupTestCase() { f.finish(); }

    void aNewOrderMarksOnlyTheNewestCallAndTakesTheStoredNumber()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00021"), {{"KH_DZ", "人民路8号"}, {"KH_BZ", "旧备注"}});
        const qint64 other = f.addCustomer(QStringLiteral("00022"));
        const qint64 oldest = f.addCall(id, QStringLiteral("13800000001"), QStringLiteral("2024-03-05 09:00:00"));
        const qint64 older = f.addCall(id, QStringLiteral("13800000001"), QStringLiteral("2024-03-06 09:00:00"));
        // The newest call is chosen by key, not by time: this call is added last although its time
        // is the earliest.
        const qint64 newest = f.addCall(id, QStringLiteral("13800000001"), QStringLiteral("2020-01-01 09:00:00"));
        QVERIFY(f.db->exec(QStringLiteral("update LDKH set CL = -1 where LD_ID = ?"), {newest}));
        const qint64 theirs = f.addCall(other, QStringLiteral("13900000002"));

        // The number and the note are typed but never saved. The order must use the stored 00021,
        // and the note must stay "旧备注" after the card closes.
        QPointer<KHEdit> card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        // Typed, unsaved: lost with the card.
        card->KH_NO->setText(QStringLiteral("99999"));
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        QTest::mouseClick(card->command1, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(handled(newest));
        QVERIFY(!handled(older));
        QVERIFY(!handled(oldest));
        QVERIFY(!handled(theirs));
        // The order takes the card's customer through the shared fields, closes the card and
        // resets PopupCascadeIndex to 0.
        QCOMPARE(app::shared().OrderCustomerId, qint32(id));
        QCOMPARE(app::shared().OrderCustomerNo, QStringLiteral("00021"));
        QVERIFY(card.isNull());
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(0));
        QCOMPARE(f.customer(id)->text(u"KH_BZ"), QStringLiteral("旧备注"));
        SalesAdd* order = app::forms::existing<SalesAdd>();
        QVERIFY(order && order->isVisible());
        QCOMPARE(order->KH_id->text(), QStringLiteral("00021"));
    }

    // With no calls of its own, the order still opens and closes the card, leaves the other
    // customer's call untouched and shows no message.
    void aNewOrderForACustomerWithoutCallsMarksNothing()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00023"));
        const qint64 theirs = f.addCall(f.addCustomer(QStringLiteral("00024")), QStringLiteral("13900000002"));
        QPointer<KHEdit> card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        card->command1_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!handled(theirs));
        QCOMPARE(app::shared().OrderCustomerNo, QStringLiteral("00023"));
        QVERIFY(card.isNull());
        QVERIFY(app::forms::existing<SalesAdd>());
        QVERIFY(f.prompts().isEmpty());
    }

    void getCaptionReadsAWindowsTitle()
    {
        KHEdit* card = f.openCard<KHEdit>(f.addCustomer(QStringLiteral("00025")));
        QVERIFY(card);
        // getCaption gives the title of the window behind a handle. Handle 0, and here the handle
        // 0x7fffffff, give an empty string.
        QCOMPARE(card->getCaption(card->winId()), QStringLiteral("00025"));
        QCOMPARE(card->getCaption(WId(0)), QString());
        QCOMPARE(card->getCaption(WId(0x7fffffff)), QString());
    }

    void anAddedAddressJoinsTheCardsList()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00031"), {{"KH_DZ", "人民路8号"}});
        KHEdit* card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        QCOMPARE(card->Comm3->toolTip(), QStringLiteral("点击加入多个配送地址"));
        // Comm3 opens the add window with the card's number and ties it to the card's KH_DZ box.
        // Image3 stores the address, reports it, appends it to that box and leaves the card open.
        QTest::mouseClick(card->Comm3, Qt::LeftButton);
        frmAddaddress* w = app::forms::existing<frmAddaddress>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->Text1->text(), QStringLiteral("00031"));
        QCOMPARE(w->cardAddressList(), card->KH_DZ);
        w->Text2->setText(QStringLiteral("解放路1号"));
        w->Image3_Click();
        QCOMPARE(f.prompts(), QStringList{"新地址已加入"});
        QCOMPARE(storedAddresses(QStringLiteral("00031")), QStringList{"解放路1号"});
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "解放路1号"}));
        QVERIFY(card->isVisible());
    }

    void deletingRemovesOneRowOfThisCustomerAndTheChosenEntry()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00041"), {{"KH_DZ", "人民路8号"}});
        f.addCustomer(QStringLiteral("00042"));
        addExtra(QStringLiteral("00041"), QStringLiteral("二号路"));
        addExtra(QStringLiteral("00041"), QStringLiteral("三号路"));
        addExtra(QStringLiteral("00041"), QStringLiteral("二号路"));
        addExtra(QStringLiteral("00042"), QStringLiteral("二号路"));
        KHEdit* card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        // The box lists the customer's own address first, then the extra ones in rowid order,
        // duplicates included.
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "二号路", "三号路", "二号路"}));

        // A number typed since the card opened does not choose whose rows go.
        card->KH_NO->setText(QStringLiteral("00042"));
        // Index 3 is the second "二号路". One 00041 row with that text is deleted, the first by
        // rowid, so 三号路 and 二号路 remain. 00042's row of the same text stays, and only entry 3
        // leaves the box.
        card->KH_DZ->setCurrentIndex(3);
        QTest::mouseClick(card->dels, Qt::LeftButton);
        QCOMPARE(f.prompts(), QStringList{"新地址已删除，关闭窗口后刷新"});
        QCOMPARE(storedAddresses(QStringLiteral("00041")), (QStringList{"三号路", "二号路"}));
        QCOMPARE(storedAddresses(QStringLiteral("00042")), QStringList{"二号路"});
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "二号路", "三号路"}));

        // The other row of the same text stays, and shows when the card
        // next opens.
        card->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        card = f.openCard<KHEdit>(id);
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "三号路", "二号路"}));
    }

    void nothingDeletedIsNotReportedAsDeleted_data()
    {
        QTest::addColumn<bool>("typed");  // typed into the box rather than chosen
        QTest::newRow("the customer's own address chosen") << false;
        QTest::newRow("an address typed") << true;
    }
    // The card's own address (index 0) and a typed address both match no extra row of this
    // customer.
    void nothingDeletedIsNotReportedAsDeleted()
    {
        QFETCH(bool, typed);
        const qint64 id = f.addCustomer(QStringLiteral("00051"), {{"KH_DZ", "人民路8号"}});
        addExtra(QStringLiteral("00051"), QStringLiteral("二号路"));
        KHEdit* card = f.openCard<KHEdit>(id);
        QVERIFY(card);
        if (typed)
            card->KH_DZ->setEditText(QStringLiteral("不存在的路"));
        else
            card->KH_DZ->setCurrentIndex(0);
        // When nothing is found, the delete only reports it: the box, the stored extras and the
        // customer's own address all stay as they were.
        card->dels_Click();
        QCOMPARE(f.prompts(), QStringList{"没有找到这个新增的配送地址，没有删除"});
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "二号路"}));
        QCOMPARE(storedAddresses(QStringLiteral("00051")), QStringList{"二号路"});
        QCOMPARE(f.customer(id)->text(u"KH_DZ"), QStringLiteral("人民路8号"));
    }
};

QTEST_MAIN(CompactOrdersTest)
#include "test_compactorders.moc"
