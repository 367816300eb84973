// The deposit receipt printed from the customer card: the wide boxed layout
// line by line with its fonts, the cells of the deposit row, the narrow
// layout, and a printer that refuses the job.
#include "app/winroutines.h"
#include "cardfixture.h"
#include "customers/depositreceipt.h"
#include "platform/printing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using platform::PrinterHook::Document;

// Prints through the KHedit_big card and also calls wideDepositPieces directly. The printer hook
// is reset around each test, as the compact receipt test does.
class DepositReceiptTest : public QObject {
    Q_OBJECT

    CardFixture f;

    // Writes the station details and both notes into every DriveInfo row and the print option into
    // JSQ. The second note defaults to the line that ends the wide receipt.
    void setStation(const QString& printOption, const QString& note1 = QString(),
                    const QString& note2 = QStringLiteral("节假日照常送气"))
    {
        QVERIFY(f.db->exec(QStringLiteral("update DriveInfo set kh_name = ?, kh_tel = ?, kh_add = ?, des1 = ?, "
                                          "des2 = ?, serno = ?"),
                           {QStringLiteral("城东气站"), QStringLiteral("0571-8888"), QStringLiteral("城东路1号"), note1,
                            note2, QStringLiteral("9")}));
        QVERIFY(f.db->exec(QStringLiteral("update JSQ set PrintOpt = ?"), {printOption}));
    }

    // Adds customer 00012 with a deposit of 100 and the given count, which defaults to 3, and
    // opens its card.
    KHedit_big* openCustomer(const QString& count = QStringLiteral("3"))
    {
        const qint64 id = f.addCustomer(QStringLiteral("00012"), {{"KH_KH", "东方饭店"}, {"KH_DZ", "人民路8号"},
                                                                  {"KH_YT", "液化气15KG"}, {"KH_YTSL", count},
                                                                  {"KH_YJ", 100}});
        return f.openCard(id);
    }

    // Prints from the card; the printed document and the minutes the print
    // time may show.
    Document print(KHedit_big* card, QStringList* times = nullptr)
    {
        const QDateTime before = QDateTime::currentDateTime();
        QTest::mouseClick(card->command3, Qt::LeftButton);
        const QDateTime after = QDateTime::currentDateTime();
        if (times)
            *times = {before.toString(QStringLiteral("yy-MM-dd HH:mm")), after.toString(QStringLiteral("yy-MM-dd HH:mm"))};
        return platform::PrinterHook::last();
    }

private slots:
    void init()
    {
        f.start();
        platform::PrinterHook::install();
        platform::PrinterHook::clear();
    }
    void cleanup()
    {
        f.stop();
        platform::PrinterHook::uninstall();
    }
    void cleanupTestCase() { f.finish(); }

    void theWideReceiptLineByLine()
    {
        setStation(QStringLiteral("宽行打印"));
        KHedit_big* card = openCustomer(QStringLiteral("4"));
        QStringList times;
        const Document doc = print(card, &times);
        QCOMPARE(platform::PrinterHook::count(), 1);
        QVERIFY(doc.accepted);

        QStringList texts = doc.texts();
        QVERIFY(texts.size() > 3);
        const QString head = QStringLiteral("客户名称:东方饭店 客户地址:人民路8号 打印时间:");
        // The print time must be one of the two minutes recorded around the click. It is then cut
        // off so the whole list can be compared.
        QVERIFY2(texts.at(3) == head + times.first() || texts.at(3) == head + times.last(), qPrintable(texts.at(3)));
        texts[3] = head;
        // The unit price of 25 is the deposit of 100 divided by the count of 4.
        const QStringList expected = {
            "",
            "           城东气站押金单",
            "",
            head,
            "┌───────────────────────────────────────┐",
            "│       产品名称          │规  格       │单  价    │数  量     │小  计     │",
            "├───────────────────────────────────────┤",
            "│液化气15KG               │ 押 金       │25        │4          │100        │",
            "├───────────────────────────────────────┤",
            "│注：非本站水瓶瓶一律不退，退押金需凭本押金条，丢失不补，遗失不退，请妥善保管。│",
            "├───────────────────────────────────────┤",
            "│                                                    │   总  计：│100        │",
            "└───────────────────────────────────────┘",
            " 配送电话:0571-8888       供应地址:城东路1号        制单:system",
            " 经 手 人:                   欠瓶单位签名:              客户电话:                ",
            "",
            "  节假日照常送气",
        };
        QCOMPARE(texts, expected);
        // Every ruled and boxed line is 82 columns wide.
        for (int i = 4; i <= 12; ++i)
            QCOMPARE(app::displayWidth(texts.at(i)), 82);

        // The title bold and large, the body plain, the notes in their size,
        // all 1550 twips in from the left edge.
        for (const auto& line : doc.lines) {
            QCOMPARE(line.font, QStringLiteral("黑体"));
            QCOMPARE(line.scaleLeft, -1550);
        }
        QCOMPARE(doc.lines.at(1).size, 16.0);
        QVERIFY(doc.lines.at(1).bold);
        QCOMPARE(doc.lines.at(5).size, 11.0);
        QVERIFY(!doc.lines.at(5).bold);
        QCOMPARE(doc.lines.last().size, 9.0);
        QVERIFY(!doc.lines.last().bold);
    }

    // The name is padded by the length of the number. Six characters get no blank and two
    // characters get four.
    void theDepositRowsCells_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("head");  // line 1 up to the address caption
        QTest::addColumn<QString>("row");
        // 33.3333333333333 is 16 characters, wider than the 10-column unit cell, so no blank
        // follows.
        QTest::newRow("a unit deposit wider than its cell")
            << "00012" << "液化气15KG" << "3" << "100" << "客户名称:东方饭店 客户地址:"
            << "│液化气15KG               │ 押 金       │33.3333333333333│3          │100        │";
        // Thirteen Chinese characters take 26 columns, one more than the product cell, so the
        // product is printed whole without padding.
        QTest::newRow("a product as wide as 13 Chinese characters, a six-character number")
            << "000012" << "一二三四五六七八九十一二三" << "12" << "300" << "客户名称:东方饭店客户地址:"
            << "│一二三四五六七八九十一二三│ 押 金       │25        │12         │300        │";
        // A count of 0 gives an empty unit cell of ten blanks.
        QTest::newRow("no count: an empty unit cell, a short number")
            << "12" << "液化气5KG" << "0" << "100" << "客户名称:东方饭店    客户地址:"
            << "│液化气5KG                │ 押 金       │          │0          │100        │";
        // The count cell is padded by characters, not columns. 两个 gets 9 blanks to make 11
        // characters, although it is 13 columns wide. A count that is not a number also leaves the
        // unit cell empty.
        QTest::newRow("a Chinese count is filled by its characters")
            << "00012" << "液化气15KG" << "两个" << "100" << "客户名称:东方饭店 客户地址:"
            << "│液化气15KG               │ 押 金       │          │两个         │100        │";
    }
    void theDepositRowsCells()
    {
        QFETCH(QString, number);
        QFETCH(QString, product);
        QFETCH(QString, count);
        QFETCH(QString, money);
        QFETCH(QString, head);
        QFETCH(QString, row);
        // The receipt is built directly, without a card or printer. printedAt is fixed, so the
        // print time is exact to the minute and the seconds are dropped.
        customers::DepositReceipt r;
        r.name = QStringLiteral("东方饭店");
        r.number = number;
        r.address = QStringLiteral("人民路8号");
        r.product = product;
        r.count = count;
        r.money = money;
        r.printedAt = QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9));
        const QStringList body = customers::wideDepositPieces(r).body.split(QLatin1Char('\n'));
        QCOMPARE(body.size(), 12);
        QCOMPARE(body.at(0), head + QStringLiteral("人民路8号 打印时间:24-03-05 08:07"));
        QCOMPARE(body.at(4), row);
    }

    void theNarrowReceiptKeepsTheLastFont_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("窄行打印") << "窄行打印";
        QTest::newRow("不打印") << "不打印";
    }
    void theNarrowReceiptKeepsTheLastFont()
    {
        QFETCH(QString, option);
        // A wide print runs first, and then the narrow layout under each option, including 不打印.
        setStation(QStringLiteral("宽行打印"));
        KHedit_big* card = openCustomer();
        print(card);
        setStation(option);
        const Document doc = print(card);
        const QStringList expected = {
            "", "编号:00012", "地址:人民路8号", "空瓶名:液化气15KG", "押瓶数:3", "收押金:100 元", "",
            "提示：退押金需凭本押金条,请妥善保管。",
            "时间:" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), "城东气站",
        };
        // The narrow layout has ten lines. The date is in full year-month-day form, and the
        // station name comes last.
        QCOMPARE(doc.texts(), expected);
        // Every narrow line carries 黑体 at 9 points, the size of the wide receipt's last line.
        for (const auto& line : doc.lines) {
            QCOMPARE(line.font, QStringLiteral("黑体"));
            QCOMPARE(line.size, 9.0);
            QCOMPARE(line.scaleLeft, -1550);
        }
    }

    void blankNotesAddNothing()
    {
        customers::DepositReceipt r;
        r.settings.note1 = QStringLiteral("  ");
        r.settings.note2 = QStringLiteral("节假日照常送气");
        // A blank first note adds only an empty line before the second note. Each note that is
        // printed is preceded by a newline and two blanks.
        QCOMPARE(customers::wideDepositPieces(r).notes, QStringLiteral("\n  节假日照常送气"));
        r.settings.note2.clear();
        // A blank first note with no second note adds nothing at all.
        QCOMPARE(customers::wideDepositPieces(r).notes, QString());
        r.settings.note1 = QStringLiteral("一");
        r.settings.note2 = QStringLiteral("二 ");
        // The trailing blank of the second note is kept.
        QCOMPARE(customers::wideDepositPieces(r).notes, QStringLiteral("\n  一\n  二 "));
    }

    void theBoxesPrintAsTheyStand()
    {
        setStation(QStringLiteral("窄行打印"));
        KHedit_big* card = openCustomer();
        // The boxes are changed without saving. The narrow receipt prints the new deposit and
        // address, while the stored deposit stays 100.
        card->KH_YJ->setText(QStringLiteral("150"));
        card->KH_DZ->setEditText(QStringLiteral("二号路"));
        const Document doc = print(card);
        QVERIFY(doc.texts().contains(QStringLiteral("收押金:150 元")));
        QVERIFY(doc.texts().contains(QStringLiteral("地址:二号路")));
        QCOMPARE(f.scalar(QStringLiteral("select KH_YJ from company where KH_NO = '00012'")).toDouble(), 100.0);
    }

    void aRefusedJobIsTold()
    {
        setStation(QStringLiteral("窄行打印"));
        KHedit_big* card = openCustomer();
        // The refusal reason appears on the second line of the single prompt.
        platform::PrinterHook::refuseNext(QStringLiteral("纸张用完"));
        print(card);
        QCOMPARE(f.prompts(), QStringList{"押金单没有打印。\n纸张用完"});
    }
};

QTEST_MAIN(DepositReceiptTest)
#include "test_depositreceipt.moc"
