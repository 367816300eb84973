// The new-customer window: the number it proposes, the starting values and
// lists, the addresses it offers while one is typed, the name helps, the
// photo, the save with its refusals and the calls it hands over, and the
// save that goes on to the order.
#include "cardfixture.h"
#include "customers/KHadd_big.h"
#include "customers/newcustomer.h"
#include "goods/stamp.h"
#include "mainstandin.h"
#include "orders/SalesAdd.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

namespace {

// Returns the row texts of a list widget in display order, so a comparison also checks the order
// and any repeats.
QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

} // namespace

// Each test opens KHadd_big windows against a fresh CardFixture database, with a MainStandIn
// recording what the window asks of the main window.
class NewCustomerTest : public QObject {
    Q_OBJECT

    CardFixture f;
    // Made anew in init and destroyed in cleanup, so its callerNumber, loads and lastSql start
    // empty in every test.
    std::unique_ptr<MainStandIn> main;

    KHadd_big* open()
    {
        // While the window is open, this returns the same window without filling it again, as the
        // starting-values test checks.
        return app::forms::show<KHadd_big>();
    }

    // Fills the boxes a save needs, the rest as the window starts.
    KHadd_big* openFilled(const QString& number, const QString& address)
    {
        // Only the number and the address are set; every other box keeps the value it starts with.
        KHadd_big* w = open();
        w->KH_NO->setText(number);
        w->KH_DZ->setText(address);
        return w;
    }

    // Saves through the button; true when the window closed.
    bool saved(KHadd_big* w, QToolButton* button = nullptr)
    {
        // The QPointer turns null once the window is deleted, which is how a closed window is told
        // apart from one that stayed open.
        QPointer<KHadd_big> watch(w);
        QTest::mouseClick(button ? button : w->command2, Qt::LeftButton);
        // Deferred deletes are handled here, so a window that closes through a later delete
        // already counts as closed when the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watch.isNull();
    }

    std::optional<db::Row> rowOf(const QString& sql, const QVariantList& params = {})
    {
        auto row = f.db->queryOne(sql, params);
        // A row is returned only when both the query and its row are present; any other case gives
        // nullopt.
        return row && *row ? std::optional<db::Row>(**row) : std::nullopt;
    }

    qint64 customers() { return f.scalar(QStringLiteral("select count(*) from company")).toLongLong(); }

    // The khPic folder inside the fixture folder; cleanup removes it, so only tests that create it
    // can store a photo.
    QString photoFolder() { return f.folder->file(QStringLiteral("khPic")); }

    QString writePicture(const QString& name)
    {
        const QString path = f.folder->file(name);
        // The picture is saved as JPEG so the window's picture check accepts it; qFatal stops the
        // run if it cannot be written.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        if (!image.save(path, "JPEG"))
            qFatal("cannot write the test picture");
        return path;
    }

private slots:
    void init()
    {
        f.start();
        main = std::make_unique<MainStandIn>();
        platform::DialogHook::install();
        platform::DialogHook::clear();
    }
    void cleanup()
    {
        f.stop();
        platform::DialogHook::uninstall();
        main.reset();
        QDir(photoFolder()).removeRecursively();
    }
    void cleanupTestCase() { f.finish(); }

    void theNextNumberCountsOnInItsLastFourDigits_data()
    {
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QString>("next");  // empty: none
        QTest::newRow("first") << "00001" << "00002";
        // Only the last four characters are counted on: A0009 becomes A0010, and the leading
        // letter stays as typed.
        QTest::newRow("carry into tens") << "A0009" << "A0010";
        QTest::newRow("carry into hundreds") << "KH0099" << "KH0100";
        QTest::newRow("carry into thousands") << "0999" << "1000";
        // 9999 plus one needs five digits, so X9999 gives X10000, one character longer.
        QTest::newRow("past 9999, one longer") << "X9999" << "X10000";
        // Anything before the last four characters is kept, even digits and a dash.
        QTest::newRow("letters stay") << "ab12-0123" << "ab12-0124";
        // Fewer than four characters give no proposal, and an empty text gives none either.
        QTest::newRow("too short") << "123" << "";
        QTest::newRow("empty") << "" << "";
        // Any of the last four characters that is not a digit 0 to 9 gives no proposal; full-width
        // digits count as not digits.
        QTest::newRow("a letter among the four") << "AB1C3" << "";
        QTest::newRow("a blank among the four") << "A 123" << "";
        QTest::newRow("full-width digits") << "A１２３４" << "";
    }
    void theNextNumberCountsOnInItsLastFourDigits()
    {
        QFETCH(QString, newest);
        QFETCH(QString, next);
        const std::optional<QString> proposed = customers::followingNumber(newest);
        QCOMPARE(proposed.value_or(QString()), next);
        // Both the proposed text and whether there is a proposal at all are compared, so an empty
        // proposal would fail here.
        QCOMPARE(proposed.has_value(), !next.isEmpty());
    }

    void theProposalFollowsTheNewestCustomerByKey()
    {
        KHadd_big* w = open();
        QTest::mouseClick(w->Comm3, Qt::LeftButton);
        // With no customer stored, the proposal starts at 00001.
        QCOMPARE(w->KH_NO->text(), QStringLiteral("00001"));

        f.addCustomer(QStringLiteral("00050"));
        f.addCustomer(QStringLiteral("00007"));
        QTest::mouseClick(w->Comm3, Qt::LeftButton);
        // 00007 was added after 00050, and the proposal is 00008, so it follows the newest row by
        // key, not the largest number.
        QCOMPARE(w->KH_NO->text(), QStringLiteral("00008"));

        // A newest number it cannot follow leaves the box as it is.
        f.addCustomer(QStringLiteral("甲"));
        w->KH_NO->setText(QStringLiteral("typed"));
        QTest::mouseClick(w->Comm3, Qt::LeftButton);
        QCOMPARE(w->KH_NO->text(), QStringLiteral("typed"));
        QVERIFY(f.prompts().isEmpty());
    }

    void theWindowStartsWithItsListsAndTheLastCall()
    {
        // Each row sets both flags: KH_YWY lists the rows with SS set and KH_SSY those with YW
        // set, each in insert order.
        for (const auto& [name, delivers, sells] :
             {std::tuple{"张三", true, false}, {"李四", true, true}, {"王五", false, true}, {"赵六", false, false}})
            f.insert(QStringLiteral("YWY"), {{QStringLiteral("XM"), QString::fromUtf8(name)},
                                             {QStringLiteral("SS"), delivers},
                                             {QStringLiteral("YW"), sells}});
        for (const char* district : {"城东", "城西"})
            f.insert(QStringLiteral("PQ"), {{QStringLiteral("pq"), QString::fromUtf8(district)}});
        for (const char* product : {"液化气15KG", "液化气5KG"})
            f.insert(QStringLiteral("product"), {{QStringLiteral("product"), QString::fromUtf8(product)}});
        // The caller number comes from the main window and starts the phone box.
        main->callerNumber = QStringLiteral("13800000009");

        KHadd_big* w = open();
        QCOMPARE(CardFixture::items(w->KH_YWY), (QStringList{"张三", "李四"}));
        QCOMPARE(CardFixture::items(w->KH_SSY), (QStringList{"李四", "王五"}));
        QCOMPARE(CardFixture::items(w->KH_PQ), (QStringList{"城东", "城西"}));
        for (QComboBox* products : {w->KH_PP1, w->KH_PP2, w->KH_PP3, w->KH_YT, w->KH_YT2}) {
            // Every product box starts with an empty item ahead of the stored products and shows
            // that empty item.
            QCOMPARE(CardFixture::items(products), (QStringList{"", "液化气15KG", "液化气5KG"}));
            QCOMPARE(products->currentText(), QString());
        }
        QCOMPARE(w->KH_DH->toPlainText(), QStringLiteral("13800000009"));
        QCOMPARE(w->KH_KKR->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w->KH_KH->text(), QString::fromUtf8(customers::kNameHint));
        QCOMPARE(w->KH_type->currentText(), QStringLiteral("居民用户"));
        // The payment box starts with nothing chosen, so nothing is stored unless the operator
        // picks one.
        QCOMPARE(w->KH_SKFS->currentIndex(), -1);
        QVERIFY(w->KH_DZ->text().isEmpty());
        QVERIFY(!w->List1->isVisible());

        // Opened again while open, nothing is filled afresh.
        w->KH_DH->setPlainText(QStringLiteral("typed"));
        // A new caller number changes nothing once the window is open, since open returns the same
        // window.
        main->callerNumber = QStringLiteral("13900000000");
        QCOMPARE(open(), w);
        QCOMPARE(w->KH_DH->toPlainText(), QStringLiteral("typed"));
    }

    void theCompletionOffersStoredAddressesThatBeginAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("offered");
        // Only addresses that begin with the text, in the same letter case, are offered, in stored
        // order and with repeats; 新人民路3号 is left out.
        QTest::newRow("a beginning, repeats kept")
            << "人民路" << true << QStringList{"人民路1号", "人民路2号", "人民路1号"};
        // These rows show the list with no items, while nowhere hides it; % and _ are taken
        // literally, so no stored address matches them.
        QTest::newRow("inside only") << "民路" << true << QStringList{};
        QTest::newRow("nowhere") << "解放路" << false << QStringList{};
        QTest::newRow("letter case differs") << "abc" << true << QStringList{};
        QTest::newRow("a typed % is no wildcard") << "人%" << false << QStringList{};
        QTest::newRow("a typed _ is no wildcard") << "人_路" << false << QStringList{};
    }
    void theCompletionOffersStoredAddressesThatBeginAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        QFETCH(QStringList, offered);
        // The customers have addresses but no numbers, and the offer comes from the address column
        // alone.
        for (const char* address : {"人民路1号", "人民路2号", "新人民路3号", "人民路1号", "Abc路"})
            f.addCustomer(QString(), {{QStringLiteral("KH_DZ"), QString::fromUtf8(address)}});
        KHadd_big* w = open();
        w->KH_DZ->setText(typed);
        QCOMPARE(w->List1->isVisible(), shown);
        if (shown)
            QCOMPARE(items(w->List1), offered);
    }

    void takingAnAddressHidesTheList()
    {
        for (const char* address : {"人民路1号", "Abc路"})
            f.addCustomer(QString(), {{QStringLiteral("KH_DZ"), QString::fromUtf8(address)}});
        KHadd_big* w = open();
        w->show();

        // Blank text changes nothing.
        w->KH_DZ->setText(QStringLiteral("人民"));
        QVERIFY(w->List1->isVisible());
        w->KH_DZ->setText(QStringLiteral("  "));
        QVERIFY(w->List1->isVisible());

        // A click on an item.
        w->KH_DZ->setText(QStringLiteral("人民"));
        // A click in the middle of item 0 takes its text and hides the list.
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {},
                          w->List1->visualItemRect(w->List1->item(0)).center());
        QCOMPARE(w->KH_DZ->text(), QStringLiteral("人民路1号"));
        QVERIFY(!w->List1->isVisible());

        // Enter on an address stored in other letter case takes the stored one.
        w->KH_DZ->setText(QStringLiteral("abc路"));
        QVERIFY(w->List1->isVisible());
        QTest::keyClick(w->KH_DZ, Qt::Key_Return);
        QCOMPARE(w->KH_DZ->text(), QStringLiteral("Abc路"));
        QVERIFY(!w->List1->isVisible());

        // Enter on anything else only hides the list.
        w->KH_DZ->setText(QStringLiteral("人民路"));
        QVERIFY(w->List1->isVisible());
        QTest::keyClick(w->KH_DZ, Qt::Key_Enter);
        QCOMPARE(w->KH_DZ->text(), QStringLiteral("人民路"));
        QVERIFY(!w->List1->isVisible());

        // An unlisted caller's location starts the address and the offer.
        w->takeCallerLocation(QStringLiteral("人民"));
        QCOMPARE(w->KH_DZ->text(), QStringLiteral("人民"));
        QVERIFY(w->List1->isVisible());
        w->KH_DZ_LostFocus();
        QVERIFY(!w->List1->isVisible());
    }

    void theNameBoxHelps()
    {
        KHadd_big* w = open();
        // Only the hint text is removed on focus; whatever the operator typed around it stays.
        w->KH_KH->setText(QStringLiteral("前") + QString::fromUtf8(customers::kNameHint) + QStringLiteral("后"));
        w->KH_KH_GotFocus();
        QCOMPARE(w->KH_KH->text(), QStringLiteral("前后"));

        w->KH_DZ->setText(QStringLiteral(" 人民路8号 "));
        // A double-click on Label2 copies the address into the name box as it is, blanks included,
        // and an empty address empties the name.
        QTest::mouseDClick(w->Label2, Qt::LeftButton);
        QCOMPARE(w->KH_KH->text(), QStringLiteral(" 人民路8号 "));
        w->KH_DZ->clear();
        QTest::mouseDClick(w->Label2, Qt::LeftButton);
        QCOMPARE(w->KH_KH->text(), QString());
    }

    void theRefusalsComeInTheirOrderAndWriteNothing_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        // The number is checked first: with both boxes blank, only the number prompt appears.
        QTest::newRow("number blank, address empty") << "  " << "" << "客户编号不能为空";
        QTest::newRow("address blank") << "00009" << "   " << "客户地址不能为空";
        // The number is trimmed before it is compared, so " 00001 " matches the stored 00001.
        QTest::newRow("number taken") << " 00001 " << "新地址" << "该编号或地址已存在，请勿重复输入";
        QTest::newRow("address of a numbered customer") << "00009" << "人民路8号" << "该编号或地址已存在，请勿重复输入";
        // The unnumbered customer with the address comes back first; the
        // numbered one with the same address after it still refuses.
        QTest::newRow("every row counts") << "00009" << "同一路" << "该编号或地址已存在，请勿重复输入";
    }
    void theRefusalsComeInTheirOrderAndWriteNothing()
    {
        QFETCH(QString, number);
        QFETCH(QString, address);
        QFETCH(QString, message);
        f.addCustomer(QString(), {{QStringLiteral("KH_DZ"), QStringLiteral("同一路")}});
        f.addCustomer(QStringLiteral("00001"), {{QStringLiteral("KH_DZ"), QStringLiteral("人民路8号")}});
        f.addCustomer(QStringLiteral("00002"), {{QStringLiteral("KH_DZ"), QStringLiteral("同一路")}});
        // The call belongs to customer 1, the one that unlisted calls are kept on, and it must
        // stay there after every refusal.
        const qint64 call = f.addCall(1, QStringLiteral("13800000001"));
        const qint64 before = customers();

        KHadd_big* w = openFilled(number, address);
        w->KH_DH->setPlainText(QStringLiteral("13800000001"));
        // Both the plain save and the save-and-order button refuse in the same way; prompts are
        // cleared before each one.
        for (QToolButton* button : {w->command2, w->command1}) {
            platform::MsgBoxHook::clear();
            QVERIFY(!saved(w, button));
            QCOMPARE(f.prompts(), QStringList{message});
        }
        QCOMPARE(customers(), before);
        QCOMPARE(f.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {call}).toLongLong(), 1);
        QCOMPARE(w->KH_NO->text(), number);
        QCOMPARE(w->KH_DZ->text(), address);
        QVERIFY(!app::forms::isLoaded<SalesAdd>());
        // A refusal writes nothing, moves no call, opens no order and reloads nothing in the main
        // window.
        QVERIFY(main->loads.isEmpty());
    }

    void anUnnumberedCustomersAddressDoesNotRefuse()
    {
        // A number made only of blanks counts as no number, so its address does not block the new
        // customer.
        f.addCustomer(QStringLiteral("   "), {{QStringLiteral("KH_DZ"), QStringLiteral("人民路8号")}});
        QVERIFY(saved(openFilled(QStringLiteral("00002"), QStringLiteral("人民路8号"))));
        // The address is now stored twice, once for each customer.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from company where KH_DZ = '人民路8号'")).toLongLong(), 2);
    }

    void aSaveTheDataSetRefusesIsToldAndTheWindowStays()
    {
        const qint64 call = f.addCall(1, QStringLiteral("13800000001"));
        const qint64 before = customers();
        KHadd_big* w = openFilled(QStringLiteral("00011"), QStringLiteral("人民路8号"));
        w->KH_DH->setPlainText(QStringLiteral("13800000001"));
        // Another station holds the write lock.
        db::Database::setOpenBusyTimeout(200);
        QVERIFY(f.db->begin());
        // The update changes nothing but starts writing, which keeps the database's write lock
        // open until the rollback.
        QVERIFY(f.db->exec(QStringLiteral("update DriveInfo set kh_name = kh_name")));
        const bool closed = saved(w);
        // The rollback comes before any check, so a failed check cannot leave the lock held for
        // the next test.
        QVERIFY(f.db->rollback());
        db::Database::setOpenBusyTimeout(0);
        QVERIFY(!closed);
        QCOMPARE(f.prompts().size(), 1);
        QVERIFY(f.prompts().first().startsWith(QStringLiteral("客户资料没有保存")));
        QCOMPARE(customers(), before);
        QCOMPARE(f.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {call}).toLongLong(), 1);
        QVERIFY(main->loads.isEmpty());
        QCOMPARE(w->KH_NO->text(), QStringLiteral("00011"));

        // Once the other station is done, the same window saves.
        QVERIFY(saved(w));
        QCOMPARE(customers(), before + 1);
    }

    void theSaveWritesEachBoxByItsKind()
    {
        // The number and the address are trimmed on save, as the query for 00012 shows.
        KHadd_big* w = openFilled(QStringLiteral("  00012 "), QStringLiteral(" 人民路8号 "));
        w->KH_LXR->setText(QStringLiteral("陈经理"));
        w->KH_SKFS->setCurrentIndex(w->KH_SKFS->findText(QStringLiteral("月结")));
        w->KH_KKR->setText(QStringLiteral("2024-3-5"));
        w->KH_type->setEditText(QStringLiteral("商业用户"));
        w->KH_PP1->setEditText(QStringLiteral("液化气15KG"));
        w->KH_PP1DJ->setText(QStringLiteral("120.5"));
        w->KH_PP2DJ->setText(QStringLiteral("0"));
        w->KH_YJ->setText(QStringLiteral("300"));
        w->KH_QT->setText(QStringLiteral("两个"));
        w->KH_JJNUM->setText(QStringLiteral("三"));
        w->KH_YTSL->setText(QStringLiteral(" 2 "));
        w->KH_ZJE->setText(QStringLiteral("99"));
        w->KH_ZSL->setText(QStringLiteral("99"));
        w->KH_BZ->setPlainText(QStringLiteral("备注"));
        QVERIFY(saved(w));
        QVERIFY(f.prompts().isEmpty());

        const std::optional<db::Row> row = rowOf(QStringLiteral("select * from company where KH_NO = '00012'"));
        QVERIFY(row);
        QCOMPARE(row->text(u"KH_KH"), QStringLiteral("人民路8号"));  // the hint gives way to the address
        QCOMPARE(row->text(u"KH_DZ"), QStringLiteral("人民路8号"));
        QCOMPARE(row->text(u"KH_LXR"), QStringLiteral("陈经理"));
        QCOMPARE(row->text(u"KH_SKFS"), QStringLiteral("月结"));
        // The date goes in as typed, with no zero padding added.
        QCOMPARE(row->text(u"KH_ajDate"), QStringLiteral("2024-3-5"));
        QCOMPARE(row->text(u"KH_type"), QStringLiteral("商业用户"));
        QCOMPARE(row->toDouble(u"KH_PP1DJ"), 120.5);
        QCOMPARE(row->value(u"KH_PP2DJ").toDouble(), 0.0);
        // A price of 0 is stored as 0, while an empty price box is stored as null.
        QVERIFY(!row->isNull(u"KH_PP2DJ"));
        QVERIFY(row->isNull(u"KH_PP3DJ"));
        QCOMPARE(row->toDouble(u"KH_YJ"), 300.0);
        QCOMPARE(row->toInt(u"KH_QT"), 0);  // letters: the default stays
        // Unlike KH_QT, which keeps its default of 0 for letters, KH_JJNUM is stored as null for
        // letters.
        QVERIFY(row->isNull(u"KH_JJNUM"));
        QCOMPARE(row->toInt(u"KH_YTSL"), 2);
        // The typed 99 is not stored in KH_ZJE or KH_ZSL; both stay 0, and KH_XJPD and KH_DSPD get
        // 90 and 7 whatever is typed.
        QCOMPARE(row->toInt(u"KH_ZJE"), 0);
        QCOMPARE(row->toInt(u"KH_ZSL"), 0);
        QCOMPARE(row->toInt(u"KH_XJPD"), 90);
        QCOMPARE(row->toInt(u"KH_DSPD"), 7);
        QCOMPARE(row->text(u"KH_BZ"), QStringLiteral("备注"));
        // With no picture chosen the photo column stays null.
        QVERIFY(row->isNull(u"KH_PiC"));

        // The main window lists the new customer, address before name.
        QCOMPARE(main->loads, QStringList{QStringLiteral("customers")});
        QVERIFY(main->lastSql.contains(QStringLiteral("KH_DZ as 地址,KH_KH as 客户")));
    }

    void aDateThatIsNoDateAndAnEmptiedNameAreKeptOut()
    {
        KHadd_big* w = openFilled(QStringLiteral("00013"), QStringLiteral("人民路9号"));
        // A text that is no date is stored as null rather than as typed.
        w->KH_KKR->setText(QStringLiteral("明天"));
        // Removing the hint leaves the name empty, and an emptied name is stored empty, not
        // replaced by the address.
        w->KH_KH_GotFocus();
        QVERIFY(saved(w));
        const std::optional<db::Row> row = rowOf(QStringLiteral("select * from company where KH_NO = '00013'"));
        QVERIFY(row);
        QVERIFY(row->isNull(u"KH_ajDate"));
        QCOMPARE(row->text(u"KH_KH"), QString());
    }

    void theUnlistedCallersCallsFromTheNewNumbersMoveOver()
    {
        const qint64 first = f.addCall(1, QStringLiteral("13800000001"));
        const qint64 second = f.addCall(1, QStringLiteral("13900000002"), QStringLiteral("2020-01-01 08:00:00"));
        // 39000 is part of 13900000002, and the check below shows that such a call moves too.
        const qint64 part = f.addCall(1, QStringLiteral("39000"));
        const qint64 other = f.addCall(1, QStringLiteral("057188888888"));
        const qint64 someoneElse = f.addCustomer(QStringLiteral("00001"));
        // This call has one of the new numbers but belongs to another customer, so it must stay
        // where it is.
        const qint64 theirs = f.addCall(someoneElse, QStringLiteral("13800000001"));

        KHadd_big* w = openFilled(QStringLiteral("00002"), QStringLiteral("人民路8号"));
        // Each line of the phone box is a number of its own.
        w->KH_DH->setPlainText(QStringLiteral("13800000001\n13900000002"));
        w->KH_PP1->setEditText(QStringLiteral(" 液化气15KG "));
        QVERIFY(saved(w));
        const qint64 id = f.scalar(QStringLiteral("select KH_ID from company where KH_NO = '00002'")).toLongLong();

        for (qint64 call : {first, second, part}) {
            const auto row = rowOf(QStringLiteral("select * from LDKH where LD_ID = ?"), {call});
            QVERIFY(row);
            QCOMPARE(row->toInt(u"KH_ID"), id);
            QVERIFY(row->toBool(u"CL"));
            QCOMPARE(row->toInt(u"sl"), 1);
            // Every moved call is marked CL, given quantity 1 and the first product with its
            // blanks trimmed.
            QCOMPARE(row->text(u"pp"), QStringLiteral("液化气15KG"));
        }
        // A call that matches none of the numbers stays on customer 1.
        QCOMPARE(f.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {other}).toLongLong(), 1);
        QCOMPARE(f.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {theirs}).toLongLong(), someoneElse);

        // An empty phone box moves nothing.
        const qint64 left = f.addCall(1, QStringLiteral("13700000003"));
        w = openFilled(QStringLiteral("00003"), QStringLiteral("人民路10号"));
        // A phone box of blanks counts as empty, so the call on 13700000003 stays on customer 1.
        w->KH_DH->setPlainText(QStringLiteral("  "));
        QVERIFY(saved(w));
        QCOMPARE(f.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {left}).toLongLong(), 1);
    }

    void aPictureIsCopiedUnderAStampedNameWithItsOwnSuffix()
    {
        QVERIFY(QDir().mkpath(photoFolder()));
        // The fixed clock makes the stamped name predictable; it is reset after the save so later
        // tests use the real clock.
        goods::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)); });
        const QString source = writePicture(QStringLiteral("front.jpeg"));

        KHadd_big* w = openFilled(QStringLiteral("00004"), QStringLiteral("人民路8号"));
        platform::DialogHook::queueFileName(source);
        QTest::mouseClick(w->Image5, Qt::LeftButton);
        QCOMPARE(platform::DialogHook::last().filter,
                 QStringLiteral("图片文件(*.jpg)|*.jpg|图片文件(*.bmp)|*.bmp|所有文件(*.*)|*.*"));
        QCOMPARE(w->picpath->text(), source);
        // A cancel keeps the choice.
        platform::DialogHook::queueCancel();
        QTest::mouseClick(w->Image5, Qt::LeftButton);
        QCOMPARE(w->picpath->text(), source);

        QVERIFY(saved(w));
        goods::setClock({});
        const QString name = f.scalar(QStringLiteral("select KH_PiC from company where KH_NO = '00004'")).toString();
        // 2024, 3, 5, 8, 7, 9 without zero padding give 202435879; five more digits, the first not
        // 0, follow, and the source's .jpeg suffix is kept.
        QVERIFY2(QRegularExpression(QStringLiteral("^202435879[1-9][0-9]{4}\\.jpeg$")).match(name).hasMatch(),
                 qPrintable(name));
        QVERIFY(QFileInfo(QDir(photoFolder()).filePath(name)).isFile());
        // The source file stays where it was, since it is copied and not moved.
        QVERIFY(QFileInfo(source).isFile());
        QVERIFY(f.prompts().isEmpty());
    }

    void aFileThatIsNoPictureIsNotTaken()
    {
        const QString text = f.folder->file(QStringLiteral("notes.jpg"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file has a picture suffix but holds plain text.
        file.write("no picture");
        file.close();

        KHadd_big* w = open();
        w->picpath->setText(QStringLiteral("/earlier/choice.jpg"));
        platform::DialogHook::queueFileName(text);
        QTest::mouseClick(w->Image5, Qt::LeftButton);
        // The refused file does not replace the earlier choice, and one prompt says it is not a
        // picture.
        QCOMPARE(w->picpath->text(), QStringLiteral("/earlier/choice.jpg"));
        QCOMPARE(f.prompts().size(), 1);
        QVERIFY(f.prompts().first().contains(QStringLiteral("不是")));
    }

    void aPhotoThatCannotBeCopiedIsNotNamed()
    {
        // No picture folder: the customer is stored without a photo, and the
        // operator is told.
        KHadd_big* w = openFilled(QStringLiteral("00005"), QStringLiteral("人民路8号"));
        // The folder is missing, so the copy fails, but the customer is still stored, with a null
        // photo and one prompt.
        w->picpath->setText(writePicture(QStringLiteral("a.jpg")));
        QVERIFY(saved(w));
        QVERIFY(f.scalar(QStringLiteral("select KH_PiC from company where KH_NO = '00005'")).isNull());
        QCOMPARE(f.prompts().size(), 1);
        QVERIFY(f.prompts().first().startsWith(QStringLiteral("客户已保存，照片没有保存")));
        QVERIFY(!QFileInfo::exists(photoFolder()));

        // A refused save takes its copy away again.
        QVERIFY(QDir().mkpath(photoFolder()));
        // 00005 is already taken, so this save is refused after the photo has been copied.
        w = openFilled(QStringLiteral("00005"), QStringLiteral("别处"));
        w->picpath->setText(writePicture(QStringLiteral("b.jpg")));
        QVERIFY(!saved(w));
        // The refusal removes the copy, leaving the folder empty.
        QVERIFY(QDir(photoFolder()).entryList(QDir::Files).isEmpty());
    }

    void saveAndOrderStartsTheOrderForTheNewCustomer()
    {
        KHadd_big* w = openFilled(QStringLiteral("00006"), QStringLiteral("人民路8号"));
        // command1 saves and then starts an order for the new customer.
        QVERIFY(saved(w, w->command1));
        const qint64 id = f.scalar(QStringLiteral("select KH_ID from company where KH_NO = '00006'")).toLongLong();
        // The order takes the new customer's key and number through the shared values.
        QCOMPARE(app::shared().OrderCustomerId, qint32(id));
        QCOMPARE(app::shared().OrderCustomerNo, QStringLiteral("00006"));
        SalesAdd* order = app::forms::existing<SalesAdd>();
        QVERIFY(order && order->isVisible());
        QCOMPARE(order->KH_id->text(), QStringLiteral("00006"));
        // The order window shows the new customer's number and address.
        QCOMPARE(order->KH_DZ->currentText(), QStringLiteral("人民路8号"));
    }
};

// QTEST_MAIN runs every private slot with init and cleanup around each one; the moc include is
// needed for the Q_OBJECT class declared in this file.
QTEST_MAIN(NewCustomerTest)
#include "test_newcustomer.moc"
