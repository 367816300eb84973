// The compact card's deposit receipt: always the wide ruled layout, line by
// line with its fonts, whatever the print option; the cells of the deposit
// row filled by display width; the notes; a printer that refuses the job.
#include "app/winroutines.h"
#include "cardfixture.h"
#include "customers/depositreceipt.h"
#include "platform/printing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using platform::PrinterHook::Document;

// Each test starts a fresh fixture in init and stops it in cleanup. The printer hook is installed,
// then cleared, so PrinterHook::last and count describe only the current test's print.
class CompactReceiptTest : public QObject {
    Q_OBJECT

    CardFixture f;

    // Writes the station name, phone, address, both notes and serno into every DriveInfo row, and
    // the print option into JSQ. The first note defaults to an empty QString. The second note
    // defaults to the line that ends each receipt. A failing QVERIFY here leaves only this helper,
    // and the failure is still recorded against the test.
    void setStation(const QString& printOption, const QString& note1 = QString(),
                    const QString& note2 = QStringLiteral("节假日照常送气"))
    {
        QVERIFY(f.db->exec(QStringLiteral("update DriveInfo set kh_name = ?, kh_tel = ?, kh_add = ?, des1 = ?, "
                                          "des2 = ?, serno = ?"),
                           {QStringLiteral("城东气站"), QStringLiteral("0571-8888"), QStringLiteral("城东路1号"), note1,
                            note2, QStringLiteral("9")}));
        QVERIFY(f.db->exec(QStringLiteral("update JSQ set PrintOpt = ?"), {printOption}));
    }

    // Adds a product row with the deposit product's name, then the customer with a fixed name and
    // address, and opens its KHEdit card. Every caller checks the returned pointer before using
    // it.
    KHEdit* openCustomer(const QString& number, const QString& product, const QString& count, const QString& money)
    {
        f.insert(QStringLiteral("product"), {{"product", product}});
        const qint64 id = f.addCustomer(number, {{"KH_KH", "东方饭店"}, {"KH_DZ", "人民路8号"}, {"KH_YT", product},
                                                 {"KH_YTSL", count}, {"KH_YJ", money}});
        return f.openCard<KHEdit>(id);
    }

    // Records the current minute before and after the click on command3. The print time on the
    // receipt can then be matched even when the click crosses a minute boundary. Returns the last
    // document the hook captured.
    Document print(KHEdit* card, QStringList* times = nullptr)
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
        // The hook is installed before it is cleared, so clear acts on the hook that will capture
        // this test's job.
        platform::PrinterHook::install();
        platform::PrinterHook::clear();
    }
    void cleanup()
    {
        f.stop();
        platform::PrinterHook::uninstall();
    }
    void cleanupTestCase() { f.finish(); }

    // The compact card is expected to print the same wide layout under each of these three
    // options, including 不打印.
    void theReceiptLineByLineWhateverThePrintOption_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("宽行打印") << "宽行打印";
        QTest::newRow("窄行打印") << "窄行打印";
        QTest::newRow("不打印") << "不打印";
    }
    void theReceiptLineByLineWhateverThePrintOption()
    {
        QFETCH(QString, option);
        setStation(option);
        KHEdit* card = openCustomer(QStringLiteral("00012"), QStringLiteral("液化气15KG"), QStringLiteral("4"),
                                    QStringLiteral("100"));
        QVERIFY(card);
        QStringList times;
        const Document doc = print(card, &times);
        // Exactly one job reaches the hook, and it is accepted.
        QCOMPARE(platform::PrinterHook::count(), 1);
        QVERIFY(doc.accepted);

        QStringList texts = doc.texts();
        QVERIFY(texts.size() > 3);
        const QString head = QStringLiteral("客户名称:东方饭店 客户地址:人民路8号 打印时间:");
        // The print time must match one of the two recorded minutes. It is then cut off so the
        // line can be compared with the fixed list below.
        QVERIFY2(texts.at(3) == head + times.first() || texts.at(3) == head + times.last(), qPrintable(texts.at(3)));
        texts[3] = head;
        // The unit price of 25 is the deposit of 100 divided by the count of 4. The title is
        // indented by eleven blanks.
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
            "│注：非本站煤气瓶一律不退，退押金需凭本押金条，丢失不补，遗失不退，请妥善保管。│",
            "├───────────────────────────────────────┤",
            "│                                                    │   总  计：│100        │",
            "└───────────────────────────────────────┘",
            " 配送电话:0571-8888       供应地址:城东路1号        制单:system",
            " 经 手 人:                   欠瓶单位签名:              客户电话:                ",
            "",
            "  节假日照常送气",
        };
        QCOMPARE(texts, expected);
        for (int i = 4; i <= 12; ++i)
            QCOMPARE(app::displayWidth(texts.at(i)), 82);
        for (const auto& line : doc.lines) {
            QCOMPARE(line.font, QStringLiteral("黑体"));
            QCOMPARE(line.scaleLeft, -1550);
        }
        QCOMPARE(doc.lines.at(1).size, 16.0);
        QVERIFY(doc.lines.at(1).bold);
        QCOMPARE(doc.lines.at(5).size, 11.0);
        QVERIFY(!doc.lines.at(5).bold);
        QCOMPARE(doc.lines.last().size, 9.0);
        // Printing changes no data.
        QCOMPARE(f.scalar(QStringLiteral("select KH_YJ from company where KH_NO = '00012'")).toDouble(), 100.0);
    }

    // The head column shows how the customer name is padded by the length of the number. A
    // five-character number gets one blank, three characters get three, and eight get none.
    void theDepositRowsCells_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("head");  // line 1 up to the address caption
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("total");
        // The product cell is 25 columns. 液化气 is 6 columns and AB12 is 4, so 15 blanks follow. The
        // unit cell is 10 columns (100 plus 7 blanks), and the count cell is 11.
        QTest::newRow("ten columns of product, count 2, deposit 200")
            << "00012" << "液化气AB12" << "2" << "200" << "客户名称:东方饭店 客户地址:"
            << "│液化气AB12               │ 押 金       │100       │2          │200        │"
            << "│                                                    │   总  计：│200        │";
        QTest::newRow("a product of exactly 25 columns, a three-character number")
            << "123" << "一二三四五六七八九十一二3" << "2" << "200" << "客户名称:东方饭店   客户地址:"
            << "│一二三四五六七八九十一二3│ 押 金       │100       │2          │200        │"
            << "│                                                    │   总  计：│200        │";
        // Fourteen Chinese characters take 28 columns, more than the cell's 25, so the product is
        // printed whole with no padding.
        QTest::newRow("a wider product is printed whole, an eight-character number")
            << "00000012" << "一二三四五六七八九十一二三四" << "2" << "200" << "客户名称:东方饭店客户地址:"
            << "│一二三四五六七八九十一二三四│ 押 金       │100       │2          │200        │"
            << "│                                                    │   总  计：│200        │";
        // 100 divided by 3 prints as 33.3333333333333. Those 16 characters are wider than the unit
        // cell, so no blank follows.
        QTest::newRow("100 on 3: fifteen digits, no blank")
            << "00012" << "液化气15KG" << "3" << "100" << "客户名称:东方饭店 客户地址:"
            << "│液化气15KG               │ 押 金       │33.3333333333333│3          │100        │"
            << "│                                                    │   总  计：│100        │";
        // A count of 0 leaves the unit cell as ten blanks instead of showing a quotient.
        QTest::newRow("count 0: an empty unit cell")
            << "00012" << "液化气15KG" << "0" << "100" << "客户名称:东方饭店 客户地址:"
            << "│液化气15KG               │ 押 金       │          │0          │100        │"
            << "│                                                    │   总  计：│100        │";
    }
    void theDepositRowsCells()
    {
        QFETCH(QString, number);
        QFETCH(QString, product);
        QFETCH(QString, count);
        QFETCH(QString, money);
        QFETCH(QString, head);
        QFETCH(QString, row);
        QFETCH(QString, total);
        setStation(QStringLiteral("窄行打印"));
        KHEdit* card = openCustomer(number, product, count, money);
        QVERIFY(card);
        const QStringList texts = print(card).texts();
        QVERIFY(texts.size() > 11);
        QVERIFY2(texts.at(3).startsWith(head + QStringLiteral("人民路8号 打印时间:")), qPrintable(texts.at(3)));
        QCOMPARE(texts.at(7), row);
        QCOMPARE(texts.at(11), total);
    }

    void theBoxesPrintAsTheyStand()
    {
        // The first note is two blanks and the second note is a single character.
        setStation(QStringLiteral("宽行打印"), QStringLiteral("  "), QStringLiteral("二"));
        KHEdit* card = openCustomer(QStringLiteral("00012"), QStringLiteral("液化气15KG"), QStringLiteral("4"),
                                    QStringLiteral("100"));
        QVERIFY(card);
        // The card's boxes are changed without saving. The receipt uses them: the unit price is 80
        // divided by 4, which gives 20, and the new address appears in the head.
        card->KH_YJ->setText(QStringLiteral("80"));
        card->KH_DZ->setEditText(QStringLiteral("二号路"));
        const QStringList texts = print(card).texts();
        QVERIFY(texts.at(3).startsWith(QStringLiteral("客户名称:东方饭店 客户地址:二号路 打印时间:")));
        QCOMPARE(texts.at(7), QStringLiteral("│液化气15KG               │ 押 金       │20        │4          │80         │"));
        // A blank first note: a blank line, then the second.
        QCOMPARE(texts.mid(15), (QStringList{"", "  二"}));
        // The stored deposit is still 100, so printing never writes the edited boxes back.
        QCOMPARE(f.scalar(QStringLiteral("select KH_YJ from company where KH_NO = '00012'")).toDouble(), 100.0);
    }

    // setStation is not called here. The name and both notes are cleared to NULL directly.
    void anEmptyStationNameLeavesTheTitleBlanks()
    {
        QVERIFY(f.db->exec(QStringLiteral("update DriveInfo set kh_name = NULL, des1 = NULL, des2 = NULL")));
        KHEdit* card = openCustomer(QStringLiteral("00012"), QStringLiteral("液化气15KG"), QStringLiteral("4"),
                                    QStringLiteral("100"));
        QVERIFY(card);
        const QStringList texts = print(card).texts();
        // A NULL station name leaves the title's eleven-blank indent in front of 押金单.
        QCOMPARE(texts.at(1), QStringLiteral("           押金单"));
        // With both notes NULL, the last line is empty.
        QCOMPARE(texts.last(), QString());
    }

    // The width counts Chinese and box-drawing characters as two columns and other characters as
    // one. For example, "ab 中文" is 2 + 1 + 4 = 7.
    void checkStringLengthTrimsAndCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("letters, a blank and two Chinese") << "  ab 中文  " << 7 << "ab 中文";
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("blanks only") << "   " << 0 << "";
        QTest::newRow("box drawing") << "│─" << 4 << "│─";
    }
    // CheckStringLength takes the text by reference and trims it in place. The test therefore
    // compares text itself after the call.
    void checkStringLengthTrimsAndCounts()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, trimmed);
        KHEdit* card = openCustomer(QStringLiteral("00012"), QStringLiteral("液化气15KG"), QStringLiteral("4"),
                                    QStringLiteral("100"));
        QVERIFY(card);
        QCOMPARE(card->CheckStringLength(text), width);
        QCOMPARE(text, trimmed);
    }

    void aRefusedJobIsTold()
    {
        setStation(QStringLiteral("宽行打印"));
        KHEdit* card = openCustomer(QStringLiteral("00012"), QStringLiteral("液化气15KG"), QStringLiteral("4"),
                                    QStringLiteral("100"));
        QVERIFY(card);
        // The next job is refused with this reason. The card then shows a single prompt: the fixed
        // message, with the reason on its second line.
        platform::PrinterHook::refuseNext(QStringLiteral("纸张用完"));
        print(card);
        QCOMPARE(f.prompts(), QStringList{"押金单没有打印。\n纸张用完"});
    }
};

QTEST_MAIN(CompactReceiptTest)
#include "test_compactreceipt.moc"
