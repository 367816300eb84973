// The customer card opening on a customer: every box, the lists, the texts
// of columns without a value, the warnings, the extra addresses, the
// cascade of pop-ups, the photo, and the windows its buttons open.
#include "cardfixture.h"
#include "customers/addajpic.h"
#include "customers/customercard.h"
#include "customers/frmAddaddress.h"
#include "platform/units.h"
#include "tickets/frmTuiTong.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

namespace {

// The warning colour isRed compares against.
const QColor kRed(255, 0, 0);


// A box counts as red when the Base role of its palette is pure red.
bool isRed(const QWidget* box)
{
    return box->palette().color(QPalette::Base) == kRed;
}

} // namespace

class CardLoadTest : public QObject {
    Q_OBJECT

    CardFixture f;

    // Fills the staff, district and product tables that the card's lists are read from.
    void addLists()
    {
        const struct {
            const char* name;
            bool delivers;
            bool sells;
        } staff[] = {{"张三", true, false}, {"李四", true, true}, {"王五", false, true}, {"赵六", false, false}};
        for (const auto& s : staff)
            f.insert(QStringLiteral("YWY"), {{QStringLiteral("XM"), QString::fromUtf8(s.name)},
                                             {QStringLiteral("SS"), s.delivers},
                                             {QStringLiteral("YW"), s.sells}});
        for (const char* district : {"城东", "城西"})
            f.insert(QStringLiteral("PQ"), {{QStringLiteral("pq"), QString::fromUtf8(district)}});
        for (const char* product : {"液化气15KG", "液化气5KG"})
            f.insert(QStringLiteral("product"), {{QStringLiteral("product"), QString::fromUtf8(product)}});
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }
    void cleanupTestCase() { f.finish(); }

    void aFullCustomerFillsEveryBox()
    {
        addLists();
        // A customer with every column set. KH_SSY holds a name that is in no list, KH_PP3 a
        // product that is not in the product table, and KH_PP3DJ a number given as text.
        const qint64 id = f.addCustomer(QStringLiteral("00017"), {
            {"KH_KH", "东方饭店"}, {"KH_LXR", "陈经理"}, {"KH_DH", "13800000001  02112345678"},
            {"KH_SKFS", "月结"}, {"KH_ajDate", "2024-1-9"}, {"KH_DZ", "人民路8号"}, {"KH_SKR", "25"},
            {"KH_DSPD", 14}, {"KH_type", "酒店"}, {"KH_YWY", "张三"}, {"KH_SSY", "不在名单"},
            {"KH_YWTC", 0.05}, {"KH_SSTC", 1.5}, {"KH_JJ", "液化气5KG"}, {"KH_YT", "液化气15KG"},
            {"KH_YTSL", 3}, {"KH_YT2", "液化气5KG"}, {"KH_YTSL2", 1}, {"KH_IDCard", "110101199001011234"},
            {"KH_JJNUM", 2}, {"KH_XJPD", 180}, {"KH_PP1", "液化气15KG"}, {"KH_PP1DJ", 120},
            {"KH_PP2", "液化气5KG"}, {"KH_PP2DJ", 45.5}, {"KH_PP3", "灶具"}, {"KH_PP3DJ", "300"},
            {"KH_BZ", "后门送货"}, {"KH_YJ", 200}, {"KH_QT", 0}, {"KH_QK", 0}, {"KH_WSSP", 10},
            {"KH_QP", 0}, {"KH_zhye", 50}, {"KH_PQ", "城东"}, {"KH_ZJE", 12.5}, {"KH_ZSL", 40},
            {"KH_Last", "2024-03-0515KG液化气(2)"}, {"KH_lastel", "02112345678"},
        });
        KHedit_big* card = f.openCard(id);
        QVERIFY(card);
        QVERIFY(card->isVisible());
        QCOMPARE(card->windowTitle(), QStringLiteral("00017"));
        QCOMPARE(app::shared().CurrentCustomerNo, QStringLiteral("00017"));
        // The card opens visible and stays on top. Its caption and the shared CurrentCustomerNo
        // both take the customer number.
        QVERIFY(card->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        const customers::BoxTexts boxes = card->boxTexts();
        // Most boxes share their column's name. The exceptions are KH_ajDate, which feeds KH_KKR,
        // and KH_Last, which feeds KH_XHRQ. Numbers show as their shortest text, e.g. 14 as "14"
        // and 0.05 as "0.05".
        const QList<std::pair<const char*, const char*>> expected = {
            {"KH_NO", "00017"}, {"KH_KH", "东方饭店"}, {"KH_LXR", "陈经理"}, {"KH_DH", "13800000001  02112345678"},
            {"KH_SKFS", "月结"}, {"KH_KKR", "2024-1-9"}, {"KH_DZ", "人民路8号"}, {"KH_SKR", "25"},
            {"KH_DSPD", "14"}, {"KH_type", "酒店"}, {"KH_YWY", "张三"}, {"KH_SSY", "不在名单"},
            {"KH_YWTC", "0.05"}, {"KH_SSTC", "1.5"}, {"KH_JJ", "液化气5KG"}, {"KH_YT", "液化气15KG"},
            {"KH_YTSL", "3"}, {"KH_YT2", "液化气5KG"}, {"KH_YTSL2", "1"}, {"KH_IDCard", "110101199001011234"},
            {"KH_JJNUM", "2"}, {"KH_XJPD", "180"}, {"KH_PP1", "液化气15KG"}, {"KH_PP1DJ", "120"},
            {"KH_PP2", "液化气5KG"}, {"KH_PP2DJ", "45.5"}, {"KH_PP3", "灶具"}, {"KH_PP3DJ", "300"},
            {"KH_BZ", "后门送货"}, {"KH_YJ", "200"}, {"KH_QT", "0"}, {"KH_QK", "0"}, {"KH_WSSP", "10"},
            {"KH_QP", "0"}, {"KH_zhye", "50"}, {"KH_PQ", "城东"}, {"KH_ZJE", "12.5"}, {"KH_ZSL", "40"},
            {"KH_XHRQ", "2024-03-0515KG液化气(2)"},
        };
        for (const auto& [box, text] : expected)
            QCOMPARE(boxes.value(QLatin1String(box)), QString::fromUtf8(text));
        QCOMPARE(card->KH_id->text(), QString::number(id));
        QVERIFY(card->KH_id->isHidden());
        // KH_lastel feeds no box of its own but the Label47 text.
        QCOMPARE(card->Label47->text(), QStringLiteral("最近来电:02112345678"));

        QCOMPARE(CardFixture::items(card->KH_YWY), (QStringList{"张三", "李四"}));
        QCOMPARE(CardFixture::items(card->KH_SSY), (QStringList{"李四", "王五"}));
        QCOMPARE(CardFixture::items(card->KH_PQ), (QStringList{"城东", "城西"}));
        // Every product list begins with an empty item, so that no product can be chosen.
        for (const QComboBox* products : {card->KH_PP1, card->KH_PP2, card->KH_PP3, card->KH_YT, card->KH_YT2})
            QCOMPARE(CardFixture::items(products), (QStringList{"", "液化气15KG", "液化气5KG"}));
        // The payment list is fixed and does not depend on the data.
        QCOMPARE(CardFixture::items(card->KH_SKFS), (QStringList{"现金", "月结", "气票", "签单", "微信", "支付宝", "储值"}));
        // Without extra addresses the address list holds just the main one and is not red. Extra
        // addresses turn it red, as the address test shows.
        QCOMPARE(CardFixture::items(card->KH_DZ), QStringList{"人民路8号"});
        QVERIFY(!isRed(card->KH_DZ));
        for (QLineEdit* balance : {card->KH_QP, card->KH_QT, card->KH_QK, card->KH_WSSP})
            QCOMPARE(balance->palette().color(QPalette::Base), QColor(220, 244, 248));
        QVERIFY(card->KH_pic->isHidden());
        QVERIFY(card->photoName().isEmpty());
        // Opening the first card moves the shared cascade index from 0 to 1.
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(1));
        QVERIFY(f.prompts().isEmpty());
    }

    void aSparseCustomerShowsTheDesignTexts()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00002"));
        // NULL balances, a payment method outside the list, a photo name of blanks only and an
        // empty last-call number.
        QVERIFY(f.db->exec(QStringLiteral("update company set KH_YJ = NULL, KH_QT = NULL, KH_QK = NULL, KH_WSSP = NULL, "
                                          "KH_QP = NULL, KH_zhye = NULL, KH_ZJE = NULL, KH_ZSL = NULL, "
                                          "KH_YTSL = NULL, KH_YTSL2 = NULL, KH_SKFS = '刷卡', KH_PiC = '   ', "
                                          "KH_lastel = '' where KH_ID = ?"),
                           {id}));
        KHedit_big* card = f.openCard(id);
        QVERIFY(card);
        const customers::BoxTexts boxes = card->boxTexts();
        // Columns without a value fall back to the design's texts. KH_KH gets its hint text,
        // KH_DSPD 7, KH_XJPD 90, KH_type its default type, and each balance, quantity and
        // percentage box 0.
        QCOMPARE(boxes.value("KH_KH"), QStringLiteral("个人填地址，公司填公司名"));
        QCOMPARE(boxes.value("KH_DSPD"), QStringLiteral("7"));
        QCOMPARE(boxes.value("KH_XJPD"), QStringLiteral("90"));
        QCOMPARE(boxes.value("KH_type"), QStringLiteral("居民用户"));
        for (const char* box : {"KH_YJ", "KH_QT", "KH_QK", "KH_WSSP", "KH_QP", "KH_zhye", "KH_ZJE", "KH_ZSL",
                                "KH_YTSL", "KH_YTSL2", "KH_YWTC", "KH_SSTC"})
            QCOMPARE(boxes.value(QLatin1String(box)), QStringLiteral("0"));
        for (const char* box : {"KH_JJNUM", "KH_LXR", "KH_DH", "KH_DZ", "KH_PP1DJ", "KH_XHRQ", "KH_IDCard"})
            QVERIFY2(boxes.value(QLatin1String(box)).isEmpty(), box);
        // A payment method that is none of the list's leaves nothing chosen.
        QCOMPARE(card->KH_SKFS->currentIndex(), -1);
        // A photo name of blanks only keeps the photo hidden, and an empty last-call number leaves
        // Label47 blank.
        QVERIFY(card->KH_pic->isHidden());
        QVERIFY(card->Label47->text().isEmpty());
        for (QLineEdit* balance : {card->KH_QP, card->KH_QT, card->KH_QK, card->KH_WSSP})
            QVERIFY(!isRed(balance));
    }

    void balancesThatNeedAttentionTurnRed_data()
    {
        QTest::addColumn<double>("arrears");
        QTest::addColumn<int>("cylindersOwed");
        QTest::addColumn<int>("ticketsOwed");
        QTest::addColumn<int>("ticketsLeft");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QStringList>("red");

        // KH_QK turns red for any non-zero arrears, paid in advance as well as owed. KH_QT turns
        // red for any non-zero cylinder count. KH_WSSP turns red only for a customer paying in 气票
        // whose tickets left are 5 or fewer: 5 is red, 6 is not, and 5 paid in cash is not.
        QTest::newRow("nothing owed") << 0.0 << 0 << 0 << 10 << "气票" << QStringList{};
        QTest::newRow("paid in advance") << -50.0 << 0 << 0 << 10 << "现金" << QStringList{"KH_QK"};
        QTest::newRow("money owed") << 12.5 << 0 << 0 << 10 << "现金" << QStringList{"KH_QK"};
        QTest::newRow("cylinders owed") << 0.0 << 2 << 0 << 10 << "现金" << QStringList{"KH_QT"};
        QTest::newRow("cylinders handed back too many") << 0.0 << -1 << 0 << 10 << "现金" << QStringList{"KH_QT"};
        QTest::newRow("tickets owed") << 0.0 << 0 << 3 << 10 << "现金" << QStringList{"KH_QP"};
        QTest::newRow("five tickets paying in tickets") << 0.0 << 0 << 0 << 5 << "气票" << QStringList{"KH_WSSP"};
        QTest::newRow("six tickets paying in tickets") << 0.0 << 0 << 0 << 6 << "气票" << QStringList{};
        QTest::newRow("five tickets paying cash") << 0.0 << 0 << 0 << 5 << "现金" << QStringList{};
        QTest::newRow("everything") << 1.0 << 1 << 1 << 0 << "气票"
                                    << QStringList{"KH_QK", "KH_QT", "KH_QP", "KH_WSSP"};
    }

    void balancesThatNeedAttentionTurnRed()
    {
        QFETCH(double, arrears);
        QFETCH(int, cylindersOwed);
        QFETCH(int, ticketsOwed);
        QFETCH(int, ticketsLeft);
        QFETCH(QString, payment);
        QFETCH(QStringList, red);
        const qint64 id = f.addCustomer(QStringLiteral("00003"), {{"KH_QK", arrears},
                                                                  {"KH_QT", cylindersOwed},
                                                                  {"KH_QP", ticketsOwed},
                                                                  {"KH_WSSP", ticketsLeft},
                                                                  {"KH_SKFS", payment}});
        KHedit_big* card = f.openCard(id);
        QVERIFY(card);
        for (QLineEdit* box : {card->KH_QK, card->KH_QT, card->KH_QP, card->KH_WSSP})
            QCOMPARE(isRed(box), red.contains(box->objectName()));
    }

    void balanceTextsTheWarningsRead_data()
    {
        QTest::addColumn<QString>("arrears");
        QTest::addColumn<bool>("red");
        // balanceWarnings reads the box texts. "0.00" and "0" count as zero. A negative amount, or
        // text that is no number, sets the money warning.
        QTest::newRow("zero with decimals") << "0.00" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-0.01" << true;
        QTest::newRow("no number") << "abc" << true;
    }

    void balanceTextsTheWarningsRead()
    {
        QFETCH(QString, arrears);
        QFETCH(bool, red);
        // KH_WSSP is not a number, yet fewTickets stays false because the payment is 现金.
        customers::BoxTexts boxes = {{"KH_QK", arrears}, {"KH_QT", "0"}, {"KH_QP", "0"}, {"KH_WSSP", "abc"},
                                     {"KH_SKFS", "现金"}};
        const customers::BalanceWarnings w = customers::balanceWarnings(boxes);
        QCOMPARE(w.moneyOwed, red);
        QVERIFY(!w.cylindersOwed && !w.ticketsOwed);
        QVERIFY(!w.fewTickets);  // only for a customer who pays in tickets
    }

    void extraAddressesFollowTheMainOne()
    {
        const qint64 id = f.addCustomer(QStringLiteral("00004"), {{"KH_DZ", "人民路8号"}});
        for (const char* address : {"仓库东门", "人民路8号后院"})
            f.insert(QStringLiteral("KH_DZ"), {{"KH_DZ", QString::fromUtf8(address)}, {"KH_NO", "00004"}});
        f.insert(QStringLiteral("KH_DZ"), {{"KH_DZ", "别人的地址"}, {"KH_NO", "00040"}});
        KHedit_big* card = f.openCard(id);
        QVERIFY(card);
        // The main address comes first, then the extras in the order they were inserted here. The
        // main one stays selected, and the presence of extras turns the box red.
        QCOMPARE(CardFixture::items(card->KH_DZ), (QStringList{"人民路8号", "仓库东门", "人民路8号后院"}));
        QCOMPARE(card->KH_DZ->currentText(), QStringLiteral("人民路8号"));
        QVERIFY(isRed(card->KH_DZ));
    }

    void aMissingCustomerIsToldAndNoCardStays()
    {
        // A key with no row. The operator gets one message under the program title, and no card
        // stays loaded.
        KHedit_big* card = f.openCard(4711);
        QVERIFY(!card);
        QCOMPARE(f.prompts(), QStringList{"记录不存在，请刷新列表"});
        QCOMPARE(platform::MsgBoxHook::last().title, QString::fromUtf8(platform::kProgramTitle));
        QVERIFY(!app::forms::isLoaded<KHedit_big>());
        // A card that never opens leaves the cascade index at 0.
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(0));
    }

    void aCustomerWithoutNumberClosesSilently()
    {
        // A customer without a number closes the card without any message.
        const qint64 id = f.addCustomer(QString());
        QVERIFY(!f.openCard(id));
        QVERIFY(f.prompts().isEmpty());
        QVERIFY(!app::forms::isLoaded<KHedit_big>());
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(0));
    }

    void popUpsStandInACascade()
    {
        QWidget mainWindow;
        mainWindow.show();
        const qint64 id = f.addCustomer(QStringLiteral("00005"));
        QList<QPointer<KHedit_big>> cards;
        // Each pop-up raises the index by one. After 12 it wraps to 0, so the thirteenth stands at
        // place 0 and the fourteenth at 1.
        const QList<int> places = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1};
        for (int expected : places) {
            KHedit_big* card = f.popUpCard(id);
            QVERIFY(card);
            QCOMPARE(app::shared().PopupCascadeIndex, qint16(expected));
            cards.append(card);
        }
        // The thirteenth stands centred on the screen, the others 200 twips
        // right and down from it per place, as far as the screen goes.
        for (int i = 0; i < places.size(); ++i)
            checkCascadePlace(cards[i], places[i]);

        // Each close lowers the index by one without wrapping: from 1 after the fourteenth pop-up
        // down to −13 after the last close.
        for (int i = 0; i < 14; ++i) {
            QVERIFY(cards[i]->close());
            QCOMPARE(app::shared().PopupCascadeIndex, qint16(-i));
        }
        // The counter went below 0: the next card stands left of and above
        // the centre, on the screen still.
        KHedit_big* next = f.popUpCard(id);
        QVERIFY(next);
        // The next pop-up raises −13 to −12.
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(-12));
        checkCascadePlace(next, -12);
    }

    void theDefaultCardKeepsItsCustomer()
    {
        const qint64 first = f.addCustomer(QStringLiteral("00006"));
        const qint64 second = f.addCustomer(QStringLiteral("00007"));
        KHedit_big* card = f.openCard(first);
        QVERIFY(card);
        // openCard of another customer returns the same card, keeps the first customer's caption
        // and leaves the index at 1.
        QCOMPARE(f.openCard(second), card);
        QCOMPARE(card->windowTitle(), QStringLiteral("00006"));
        QCOMPARE(app::shared().PopupCascadeIndex, qint16(1));
        // A pop-up of a call is a card of its own.
        KHedit_big* popUp = f.popUpCard(second);
        QVERIFY(popUp && popUp != card);
        QCOMPARE(popUp->windowTitle(), QStringLiteral("00007"));
        QCOMPARE(app::shared().CurrentCustomerNo, QStringLiteral("00007"));
    }

    void eachCardHandsItsOwnCustomerToItsWindows()
    {
        const qint64 first = f.addCustomer(QStringLiteral("00008"), {{"KH_DZ", "一号路"}});
        const qint64 second = f.addCustomer(QStringLiteral("00009"));
        KHedit_big* a = f.popUpCard(first);
        KHedit_big* b = f.popUpCard(second);
        QVERIFY(a && b);
        QCOMPARE(app::shared().CurrentCustomerNo, QStringLiteral("00009"));

        // Image3 opens frmTuiTong for this card's customer and sets the shared number to it.
        QTest::mouseClick(a->Image3, Qt::LeftButton);
        QCOMPARE(app::shared().CurrentCustomerNo, QStringLiteral("00008"));
        frmTuiTong* journal = app::forms::existing<frmTuiTong>();
        QVERIFY(journal && journal->isVisible());

        QTest::mouseClick(b->Image7, Qt::LeftButton);
        QCOMPARE(app::shared().CurrentCustomerNo, QStringLiteral("00009"));
        addajpic* inspections = app::forms::existing<addajpic>();
        QVERIFY(inspections && inspections->isVisible());

        // The caption's number counts, not a number typed since.
        a->KH_NO->setText(QStringLiteral("99999"));
        QTest::mouseClick(a->Image3, Qt::LeftButton);
        QCOMPARE(app::shared().CurrentCustomerNo, QStringLiteral("00008"));
        // The click reuses the journal window already open rather than creating a second one.
        QCOMPARE(app::forms::existing<frmTuiTong>(), journal);

        QTest::mouseClick(b->Image9, Qt::LeftButton);
        frmAddaddress* address = app::forms::existing<frmAddaddress>();
        QVERIFY(address && address->isVisible());
        // The address window receives this card's customer number and its own address list.
        QCOMPARE(address->cardCustomerNo(), QStringLiteral("00009"));
        QCOMPARE(address->cardAddressList(), b->KH_DZ);
    }

    void thePhotoOpensOnlyAsAPictureInsideItsFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("file");      // written into the picture folder; empty: none
        QTest::addColumn<bool>("picture");      // the file holds a picture
        QTest::addColumn<bool>("ownFolder");    // the configured picture folder, not khPic
        QTest::addColumn<bool>("opened");

        // Stored is the KH_PiC value and file is the name written into the folder. A path leaving
        // the folder, or a missing file, must not open, even though a picture exists one level up.
        QTest::newRow("a photo") << "2024351230112345.png" << "2024351230112345.png" << true << false << true;
        QTest::newRow("in the configured folder") << "p.png" << "p.png" << true << true << true;
        QTest::newRow("blanks around the name") << " p.png " << " p.png " << true << false << true;
        QTest::newRow("no such file") << "gone.png" << "" << true << false << false;
        QTest::newRow("not a picture") << "tool.png" << "tool.png" << false << false << false;
        QTest::newRow("a path out of the folder") << "../escape.png" << "" << true << false << false;
    }

    void thePhotoOpensOnlyAsAPictureInsideItsFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, file);
        QFETCH(bool, picture);
        QFETCH(bool, ownFolder);
        QFETCH(bool, opened);
        // The configured folder is set in CustomerPictureFolder only for the ownFolder rows. The
        // other rows use khPic under the fixture's folder.
        const QString folder = ownFolder ? f.folder->file(QStringLiteral("share/pictures")) : f.folder->file("khPic");
        QVERIFY(QDir().mkpath(folder));
        if (ownFolder)
            app::shared().CustomerPictureFolder = folder;
        // A real picture just outside the folder, which no stored name may reach.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(f.folder->file(QStringLiteral("escape.png")), "PNG"));
        // With an empty file name, path is just the folder and nothing is written, so the stored
        // name finds no file.
        const QString path = QDir(folder).filePath(file);
        if (!file.isEmpty()) {
            if (picture) {
                QVERIFY(image.save(path, "PNG"));
            } else {
                QFile text(path);
                QVERIFY(text.open(QIODevice::WriteOnly));
                // A text file under a picture's name. It must be refused because its content is no
                // picture.
                text.write("#!/bin/sh\necho hi\n");
            }
        }
        const qint64 id = f.addCustomer(QStringLiteral("00010"), {{"KH_PiC", stored}});
        KHedit_big* card = f.openCard(id);
        QVERIFY(card);
        // The photo link shows whenever a name is stored, whether or not that name opens.
        // photoName returns the stored text unchanged, blanks included.
        QVERIFY(!card->KH_pic->isHidden());
        QCOMPARE(card->photoName(), stored);

        QTest::mouseClick(card->KH_pic, Qt::LeftButton);
        // ShellHook records each opening. An accepted photo opens once, as a local file URL of the
        // very path written.
        const auto calls = platform::ShellHook::calls();
        QCOMPARE(calls.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(calls.first().url, QUrl::fromLocalFile(path));
        // A refused photo is refused silently, without any prompt.
        QVERIFY(f.prompts().isEmpty());
    }
};

QTEST_MAIN(CardLoadTest)
#include "test_cardload.moc"
