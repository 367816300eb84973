// What the customer card does beyond its own row: a new order for the
// customer (its newest call marked handled), and the extra delivery
// addresses added and deleted.
#include "cardfixture.h"
#include "customers/frmAddaddress.h"
#include "orders/SalesAdd.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// Qt Test calls init before each test function, cleanup after it and cleanupTestCase once after
// the last, so no rows or prompts carry over from one test to the next.
class CardOrdersTest : public QObject {
    Q_OBJECT

    CardFixture f;

    // True when the LDKH row with this LD_ID has a nonzero CL. The tests read that flag as whether
    // the call was handled.
    bool handled(qint64 call)
    {
        return f.scalar(QStringLiteral("select CL from LDKH where LD_ID = ?"), {call}).toLongLong() != 0;
    }

    // Returns the extra addresses stored under one customer number in rowid order. Comparisons
    // then see the rows in the order they were added, and can tell which of two equal texts was
    // removed.
    QStringList storedAddresses(const QString& number)
    {
        QStringList texts;
        const auto rows = f.db->query(QStringLiteral("select KH_DZ from KH_DZ where KH_NO = ? order by rowid"), {number});
        for (const db::Row& row : *rows)
            texts.append(row.text(u"KH_DZ"));
        return texts;
    }

    // Clicking Image9 on the card opens the window, which is then fetched through
    // app::forms::existing. A null result means the click opened no window.
    frmAddaddress* openAddressWindow(KHedit_big* card)
    {
        QTest::mouseClick(card->Image9, Qt::LeftButton);
        return app::forms::existing<frmAddaddress>();
    }

    // Writes an extra address row straight to the table, bypassing the window. A card that is
    // already open does not list that row.
    void addExtra(const QString& number, const QString& address)
    {
        f.insert(QStringLiteral("KH_DZ"), {{QStringLiteral("KH_NO"), number}, {QStringLiteral("KH_DZ"), address}});
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }
    void cleanupTestCase() { f.finish(); }

    void aNewOrderMarksTheNewestCallAndHandsOverTheCustomer()
    {
        // The main address set here is the one the order window must show. Customer 00022 only
        // owns a call that must stay unhandled.
        const qint64 id = f.addCustomer(QStringLiteral("00021"), {{"KH_DZ", "人民路8号"}});
        const qint64 other = f.addCustomer(QStringLiteral("00022"));
        const qint64 oldest = f.addCall(id, QStringLiteral("13800000001"), QStringLiteral("2024-03-05 09:00:00"));
        const qint64 older = f.addCall(id, QStringLiteral("13800000001"), QStringLiteral("2024-03-06 09:00:00"));
        // The newest by key, though its time is the earliest.
        const qint64 newest = f.addCall(id, QStringLiteral("13800000001"), QStringLiteral("2020-01-01 09:00:00"));
        const qint64 theirs = f.addCall(other, QStringLiteral("13900000002"));

        QPointer<KHedit_big> card = f.openCard(id);
        QVERIFY(card);
        QTest::mouseClick(card->command1, Qt::LeftButton);
        // The card closes itself with a deferred delete, so posted DeferredDelete events are
        // delivered before the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Only the call inserted last is marked. The two older calls and the other customer's call
        // keep CL at 0.
        QVERIFY(handled(newest));
        QVERIFY(!handled(older));
        QVERIFY(!handled(oldest));
        QVERIFY(!handled(theirs));
        // The customer reaches the order window through the shared state. The row id is narrowed
        // to qint32 there, so it is compared in that type.
        QCOMPARE(app::shared().OrderCustomerId, qint32(id));
        QCOMPARE(app::shared().OrderCustomerNo, QStringLiteral("00021"));
        QVERIFY(card.isNull());
        // The order window must be open and filled from the handed-over customer: its number, with
        // the main address as the current entry.
        SalesAdd* order = app::forms::existing<SalesAdd>();
        QVERIFY(order && order->isVisible());
        QCOMPARE(order->KH_id->text(), QStringLiteral("00021"));
        QCOMPARE(order->KH_DZ->currentText(), QStringLiteral("人民路8号"));
    }

    void aNewOrderForACustomerWithoutCallsMarksNothing()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00023"));
        const qint64 theirs = f.addCall(f.addCustomer(QStringLiteral("00024")), QStringLiteral("13900000002"));
        QPointer<KHedit_big> card = f.openCard(id);
        QVERIFY(card);
        // Calling the slot directly runs the same path as the click in the test above.
        card->command1_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A customer with no calls of its own marks nothing, not even another customer's call, and
        // no prompt appears.
        QVERIFY(!handled(theirs));
        QCOMPARE(app::shared().OrderCustomerId, qint32(id));
        QCOMPARE(app::shared().OrderCustomerNo, QStringLiteral("00023"));
        QVERIFY(card.isNull());
        QVERIFY(app::forms::existing<SalesAdd>());
        QVERIFY(f.prompts().isEmpty());
    }

    void anAddedAddressJoinsTheCardsList()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00031"), {{"KH_DZ", "人民路8号"}});
        KHedit_big* card = f.openCard(id);
        frmAddaddress* w = openAddressWindow(card);
        QVERIFY(w && w->isVisible());
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        // The number box starts out holding the card's customer number, and the address box starts
        // out empty.
        QCOMPARE(w->Text1->text(), QStringLiteral("00031"));
        QCOMPARE(w->Text2->text(), QString());

        // The leading blank is kept: both the stored row and the new list entry carry it exactly
        // as typed.
        w->Text2->setText(QStringLiteral(" 解放路1号"));
        QPointer<frmAddaddress> watch(w);
        // Image3 stores the address. On success the window deletes itself, and the watcher sees
        // that once deferred deletes have run.
        QTest::mouseClick(w->Image3, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watch.isNull());
        QCOMPARE(f.prompts(), QStringList{"新地址已加入"});
        QCOMPARE(storedAddresses(QStringLiteral("00031")), QStringList{" 解放路1号"});
        // The new address is appended after the main one, and the card's selection stays on the
        // main address.
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", " 解放路1号"}));
        QCOMPARE(card->KH_DZ->currentText(), QStringLiteral("人民路8号"));

        // A number typed over the card's files the address under it, and the
        // card's list still gets it.
        w = openAddressWindow(card);
        // A changed number box files the row under 00099, yet the card's list still grows, to
        // three entries.
        w->Text1->setText(QStringLiteral("00099"));
        w->Text2->setText(QStringLiteral("别处"));
        w->Image3_Click();
        QCOMPARE(storedAddresses(QStringLiteral("00099")), QStringList{"别处"});
        QCOMPARE(card->KH_DZ->count(), 3);
    }

    void anAddressThatCannotBeStoredIsNotAdded_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");  // empty: none, the window stays
        // A blank number or blank address is refused with no message and the window left open. An
        // 11-character number, and an address of 71 copies of one character, each get their own
        // message.
        QTest::newRow("blank number") << "  " << "解放路1号" << "";
        QTest::newRow("blank address") << "00031" << "   " << "";
        QTest::newRow("number too long") << "12345678901" << "解放路1号" << "客户编号最多10个字符，新地址没有保存";
        QTest::newRow("address too long") << "00031" << QString(71, QChar(0x8DEF)) << "新地址最多70个字，没有保存";
    }
    void anAddressThatCannotBeStoredIsNotAdded()
    {
        QFETCH(QString, number);
        QFETCH(QString, address);
        QFETCH(QString, message);
        const qint64 id = f.addCustomer(QStringLiteral("00031"), {{"KH_DZ", "人民路8号"}});
        KHedit_big* card = f.openCard(id);
        frmAddaddress* w = openAddressWindow(card);
        w->Text1->setText(number);
        w->Text2->setText(address);
        w->Image3_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.prompts(), message.isEmpty() ? QStringList{} : QStringList{message});
        // A refused address never closes the window, so the same window is still the open one.
        QCOMPARE(app::forms::existing<frmAddaddress>(), w);
        // No KH_DZ row exists under any number, and the card still lists only the main address.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from KH_DZ")).toLongLong(), 0);
        QCOMPARE(card->KH_DZ->count(), 1);
    }

    void deletingRemovesOneRowOfThisCustomerAndTheChosenEntry()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00041"), {{"KH_DZ", "人民路8号"}});
        f.addCustomer(QStringLiteral("00042"));
        // Two rows of 00041 carry the same text at different rowids, and 00042 has one more row
        // with that text.
        addExtra(QStringLiteral("00041"), QStringLiteral("二号路"));
        addExtra(QStringLiteral("00041"), QStringLiteral("三号路"));
        addExtra(QStringLiteral("00041"), QStringLiteral("二号路"));
        addExtra(QStringLiteral("00042"), QStringLiteral("二号路"));
        KHedit_big* card = f.openCard(id);
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "二号路", "三号路", "二号路"}));

        // Index 3 is the second 二号路 in the list.
        card->KH_DZ->setCurrentIndex(3);
        QTest::mouseClick(card->dels, Qt::LeftButton);
        QCOMPARE(f.prompts(), QStringList{"新地址已删除，关闭窗口后刷新"});
        // Exactly one row is deleted, and it is the first-stored 二号路 of 00041, not the row behind
        // the chosen entry. That leaves 三号路 then 二号路, and the 00042 row is untouched.
        QCOMPARE(storedAddresses(QStringLiteral("00041")), (QStringList{"三号路", "二号路"}));
        QCOMPARE(storedAddresses(QStringLiteral("00042")), QStringList{"二号路"});
        // The list drops the chosen entry at index 3.
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "二号路", "三号路"}));
        QCOMPARE(f.customer(id)->text(u"KH_DZ"), QStringLiteral("人民路8号"));
    }

    void theMainAddressStaysInTheList()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00051"), {{"KH_DZ", "人民路8号"}});
        addExtra(QStringLiteral("00051"), QStringLiteral("二号路"));
        KHedit_big* card = f.openCard(id);
        // Index 0 is the main address, and no extra-address row has the same text yet.
        card->KH_DZ->setCurrentIndex(0);

        // No extra address of that text: nothing is deleted, and it says so.
        card->dels_Click();
        QCOMPARE(f.prompts(), QStringList{"没有找到这个新增的配送地址，没有删除"});
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "二号路"}));
        QCOMPARE(storedAddresses(QStringLiteral("00051")), QStringList{"二号路"});

        // An extra address equal to the main one goes; the main entry stays.
        addExtra(QStringLiteral("00051"), QStringLiteral("人民路8号"));
        // The open card does not reload its list, so the entry for the row added above is appended
        // by hand, at index 2.
        card->KH_DZ->addItem(QStringLiteral("人民路8号"));
        card->KH_DZ->setCurrentIndex(0);
        // Clearing the recorded message boxes means the next comparison sees only this deletion's
        // prompt.
        platform::MsgBoxHook::clear();
        card->dels_Click();
        QCOMPARE(f.prompts(), QStringList{"新地址已删除，关闭窗口后刷新"});
        QCOMPARE(storedAddresses(QStringLiteral("00051")), QStringList{"二号路"});
        // The matching extra row is deleted. The list loses the appended entry at index 2 rather
        // than the chosen index 0, so the main address stays listed.
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "二号路"}));
        QCOMPARE(f.customer(id)->text(u"KH_DZ"), QStringLiteral("人民路8号"));
    }
};

QTEST_MAIN(CardOrdersTest)
#include "test_cardorders.moc"
