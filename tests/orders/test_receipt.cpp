// The order receipt as text: capital numerals, the narrow receipt's address
// break, the wide table's cells and bars, both layouts of a new order and
// of a reprint, and the pieces a print-out is made of.
#include "orders/receipt.h"
#include "platform/textwidth.h"

#include <QtTest>

using namespace orders;

namespace {

// A run of n blanks, used to spell out the padding expected in table rows.
QString sp(int n)
{
    return QString(n, QLatin1Char(' '));
}

// A table rule: 39 horizontal box strokes between the given corner or tee characters, 41
// characters in all.
QString rule(QChar left, QChar right)
{
    return left + QString(39, QChar(0x2500)) + right;
}

// The moment printed as the receipt time, so the expected text is fixed.
const QDateTime kNow(QDate(2024, 3, 5), QTime(8, 7, 9));

// KH_lastel, not KH_DH, is the phone that the receipts print. KH_WSSP and KH_QP feed the ticket
// line of 气票 customers, and KH_BZ stands in for a blank remark on a reprint.
ReceiptCustomer customer(const QString& method = QStringLiteral("现金"))
{
    ReceiptCustomer c;
    c.KH_NO = QStringLiteral("00012");
    c.KH_KH = QStringLiteral("王先生");
    c.KH_DZ = QStringLiteral("幸福路12号");
    c.KH_DH = QStringLiteral("0571-88880000");
    c.KH_lastel = QStringLiteral("13900001111");
    c.KH_BZ = QStringLiteral(" 老客户 ");
    c.KH_SKFS = method;
    c.KH_WSSP = QStringLiteral("3");
    c.KH_QP = QStringLiteral("4");
    return c;
}

// The remark's two leading blanks are printed as they are, for example "备注：  下午送".
ReceiptOrder order()
{
    ReceiptOrder o;
    o.customerName = QStringLiteral("王先生");
    o.number = QStringLiteral("SH240305-0001");
    o.deliveryPerson = QStringLiteral("张三");
    o.remark = QStringLiteral("  下午送");
    o.total = QStringLiteral("257.5");
    o.address = QStringLiteral("幸福路12号");
    o.lines = {{QStringLiteral("15KG液化气"), QStringLiteral("15KG"), QStringLiteral("110"), QStringLiteral("2"),
                QStringLiteral("220")},
               {QStringLiteral("5KG液化气"), QStringLiteral("5KG"), QStringLiteral("12.5"), QStringLiteral("3"),
                QStringLiteral("37.5")}};
    return o;
}

// serno is read as the body font size and the margins as integers. The blank des2 is left out of
// the notes.
ReceiptHeader header()
{
    ReceiptHeader h;
    h.kh_name = QStringLiteral("顺达液化气站");
    h.kh_tel = QStringLiteral("0571-12345");
    h.kh_add = QStringLiteral("建设路8号");
    h.des1 = QStringLiteral("空瓶请当面点清");
    h.des2 = QStringLiteral("  ");
    h.des3 = QStringLiteral("谢谢惠顾");
    h.serno = QStringLiteral("9");
    h.leftmargin = QStringLiteral("-288");
    h.topmargin = QStringLiteral("-300");
    return h;
}

// A text ending in a line feed yields an empty last element, which the expected lists include.
QStringList linesOf(const QString& text)
{
    return text.split(QLatin1Char('\n'));
}

// The columns (by display width) at which the bars of a wide row stand.
QList<int> barColumns(const QString& row)
{
    QList<int> out;
    int column = 0;
    for (QChar c : row) {
        if (c == QChar(0x2502))  // │
            out.append(column);
        // Columns advance by display width, so a wide character moves the next bar two columns
        // along.
        column += platform::displayWidth(QStringView(&c, 1));
    }
    return out;
}

} // namespace

class TestReceipt : public QObject {
    Q_OBJECT

private slots:
    // Digits are read in groups under 万, and each run of zeros becomes one 零: 105 gives 壹佰零伍,
    // 1000100 gives 壹佰万零壹佰. A zero integer part drops 元, and a single decimal digit gets 零分. "0"
    // gives only 整 and a minus sign becomes the (负) suffix.
    void capitalNumerals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("capitals");
        QTest::newRow("100") << "100" << "壹佰元整";
        QTest::newRow("105") << "105" << "壹佰零伍元整";
        QTest::newRow("1010") << "1010" << "壹仟零壹拾元整";
        QTest::newRow("100000") << "100000" << "壹拾万元整";
        QTest::newRow("1000100") << "1000100" << "壹佰万零壹佰元整";
        QTest::newRow("0.05") << "0.05" << "零角伍分整";
        QTest::newRow("0") << "0" << "整";
        QTest::newRow("-35") << "-35" << "叁拾伍元整(负)";
        QTest::newRow("12.5") << "12.5" << "壹拾贰元伍角零分整";
        QTest::newRow("257.5") << "257.5" << "贰佰伍拾柒元伍角零分整";
        QTest::newRow("largest") << "99999999.99" << "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整";
        // More than eight integer digits, text that is not a number, empty text or text longer
        // than 11 characters give an empty string. "99999999.99" is exactly 11 characters.
        QTest::newRow("nine digits") << "123456789" << "";
        QTest::newRow("not a number") << "一百" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("text longer than 11") << "100.00000000" << "";
    }
    void capitalNumerals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, capitals);
        QCOMPARE(ConvToMoney(amount), capitals);
    }

    void longAddressesBreakForTheNarrowReceipt_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("printed");
        // Fifteen characters of display width 2 each, so adding 楼 reaches width 32.
        const QString wide16 = QStringLiteral("浙江省杭州市西湖区文三路一百号");  // 15 wide
        // Width 32 still fits on one line; beyond it the address breaks after its first 11
        // characters. That is 22 columns for wide text and 11 for ASCII, as the two rows below
        // show.
        QTest::newRow("16 wide: width 32") << wide16 + QStringLiteral("楼") << wide16 + QStringLiteral("楼");
        QTest::newRow("17 wide") << wide16 + QStringLiteral("楼上")
                                 << QStringLiteral("浙江省杭州市西湖区文三\n路一百号楼上");
        QTest::newRow("33 ASCII") << QString(33, QLatin1Char('a'))
                                  << QString(11, QLatin1Char('a')) + QLatin1Char('\n') + QString(22, QLatin1Char('a'));
        // Surrounding blanks are trimmed before the width is measured.
        QTest::newRow("blanks around") << QStringLiteral("  幸福路12号  ") << QStringLiteral("幸福路12号");
    }
    void longAddressesBreakForTheNarrowReceipt()
    {
        QFETCH(QString, address);
        QFETCH(QString, printed);
        QCOMPARE(changLine(address), printed);
    }

    // The first cell of a line row, up to and with the bar that closes it.
    void productCellsFitUnderTheHeading_data()
    {
        // Names longer than 22 ASCII characters are cut to 22, and trailing blanks are dropped
        // before padding.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::newRow("one wide") << "气" << QStringLiteral("│气") + sp(20) + QStringLiteral("│");
        QTest::newRow("two wide") << "液化" << QStringLiteral("│液化") + sp(21) + QStringLiteral("│");
        QTest::newRow("eleven wide") << "一二三四五六七八九十百"
                                     << QStringLiteral("│一二三四五六七八九十百") + sp(3) + QStringLiteral("│");
        QTest::newRow("22 ASCII") << QString(22, QLatin1Char('A'))
                                  << QStringLiteral("│") + QString(22, QLatin1Char('A')) + QStringLiteral("│");
        QTest::newRow("23 ASCII loses its last") << QString(23, QLatin1Char('A'))
                                                 << QStringLiteral("│") + QString(22, QLatin1Char('A'))
                                                        + QStringLiteral("│");
        QTest::newRow("trailing blanks dropped") << "液化   " << QStringLiteral("│液化") + sp(21) + QStringLiteral("│");
    }
    void productCellsFitUnderTheHeading()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        ReceiptOrder o = order();
        o.lines = {{name, QStringLiteral("15KG"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}};
        const QStringList wide = linesOf(composeReceipt(ReceiptKind::NewOrder, o, customer(), kNow).wide);
        // Row 5 is the first line row: customer, address, top rule, heading and rule come first.
        QCOMPARE(wide.at(5).left(cell.size()), cell);
    }

    void aNewOrdersWideBody()
    {
        const QStringList wide = linesOf(composeReceipt(ReceiptKind::NewOrder, order(), customer(), kNow).wide);
        // The phone comes from KH_lastel. Every line row is followed by a tee rule, and the last
        // rule closes the table with bottom corners.
        const QStringList expected = {
            QStringLiteral("客户名称:王先生(00012)") + sp(36) + QStringLiteral("受理编号:SH240305-0001"),
            QStringLiteral("客户地址:幸福路12号") + sp(38) + QStringLiteral(" 客户电话:13900001111"),
            rule(QChar(0x250C), QChar(0x2510)),
            QStringLiteral("│       商品名称          │  规  格     │ 单 价│ 数 量│ 小 计│ 备   注    │"),
            rule(QChar(0x251C), QChar(0x2524)),
            QStringLiteral("│15KG液化气") + sp(15) + QStringLiteral("│15KG") + sp(9) + QStringLiteral("│110   │2     │220   │")
                + sp(12) + QStringLiteral("│"),
            rule(QChar(0x251C), QChar(0x2524)),
            QStringLiteral("│5KG液化气") + sp(16) + QStringLiteral("│5KG") + sp(10) + QStringLiteral("│12.5  │3     │37.5  │")
                + sp(12) + QStringLiteral("│"),
            rule(QChar(0x251C), QChar(0x2524)),
            QStringLiteral("│大写：贰佰伍拾柒元伍角零分整") + sp(15) + QStringLiteral(" 总计│5     │257.5 │") + sp(12)
                + QStringLiteral("│"),
            rule(QChar(0x2514), QChar(0x2518)),
            QStringLiteral("备注：  下午送"),
            QString(),
        };
        QCOMPARE(wide, expected);
    }

    void aNewOrdersNarrowBody()
    {
        const QStringList narrow = linesOf(composeReceipt(ReceiptKind::NewOrder, order(), customer(), kNow).narrow);
        // The address is printed without a label, and the total line leaves 收款 and 收桶 blank to be
        // filled in by hand. The body ends in three line feeds.
        const QStringList expected = {
            QString(),
            QStringLiteral("时间:2024-03-05 08:07:09"),
            QStringLiteral("单号:SH240305-0001"),
            QStringLiteral("员工:张三"),
            QStringLiteral("客户:王先生"),
            QStringLiteral("电话:13900001111"),
            QStringLiteral("幸福路12号"),
            QString(),
            QStringLiteral(" 产品名称   规格   数量 单价"),
            QString(40, QLatin1Char('-')),
            QStringLiteral("15KG液化气  15KG   2    110"),
            QStringLiteral("5KG液化气   5KG    3    12.5"),
            QString(40, QLatin1Char('-')),
            QStringLiteral("备注：  下午送"),
            QStringLiteral("总计:257.5元  收款:    收桶:     "),
            QString(),
            QString(),
            QString(),
        };
        QCOMPARE(narrow, expected);
    }

    // The differences of a reprint, and the ticket customer's money line.
    void aReprintOfATicketCustomersOrder()
    {
        ReceiptOrder o = order();
        o.address = QStringLiteral("幸福路12号");
        o.remark = QStringLiteral("  ");
        const ReceiptBodies b = composeReceipt(ReceiptKind::Reprint, o, customer(QStringLiteral("气票")), kNow);
        const QStringList wide = linesOf(b.wide);
        // A reprint heads the last column 退 残 instead of 备 注.
        QCOMPARE(wide.at(3), QStringLiteral("│       商品名称          │  规  格     │ 单 价│ 数 量│ 小 计│ 退   残    │"));
        // A blank order remark gives way on the wide body to the customer's KH_BZ.
        QCOMPARE(wide.at(11), QStringLiteral("备注：  老客户"));
        const QStringList narrow = linesOf(b.narrow);
        // The narrow reprint uses wider columns and a 42-dash rule.
        QCOMPARE(narrow.at(8), QStringLiteral(" 产品名称   规格   数量  单价"));
        QCOMPARE(narrow.at(9), QString(42, QLatin1Char('-')));
        QCOMPARE(narrow.at(10), QStringLiteral("15KG液化气   15KG     2     110"));
        QCOMPARE(narrow.at(12), QString(42, QLatin1Char('-')));
        QCOMPARE(narrow.at(13), QStringLiteral("备注：  "));
        // Tickets owed less the order's quantity, and no line feed of its own.
        QCOMPARE(narrow.mid(14), (QStringList{QStringLiteral("剩票:3 上期欠票:-1  收票:   回瓶:"), QString(), QString()}));
    }

    void aBlankRemarkIsLeftOutOfANewOrder()
    {
        ReceiptOrder o = order();
        o.remark = QStringLiteral("   ");
        const ReceiptBodies b = composeReceipt(ReceiptKind::NewOrder, o, customer(QStringLiteral("气票")), kNow);
        // A remark of blanks only drops the whole remark line from both bodies.
        QVERIFY(!b.wide.contains(QStringLiteral("备注")));
        QVERIFY(!b.narrow.contains(QStringLiteral("备注")));
        // A new order shows KH_QP 4 unchanged and ends with two line feeds.
        QVERIFY(b.narrow.endsWith(QStringLiteral("剩票:3 上期欠票:4  收票:   回桶:\n\n")));
    }

    void dollarSignsBecomeTheDeliveryAddress_data()
    {
        QTest::addColumn<QString>("customerAddress");
        QTest::addColumn<QString>("shown");
        // "$" in a product is replaced by the customer's address; an address equal to the
        // customer's name counts as none, so "$" becomes empty.
        QTest::newRow("an address of its own") << "幸福路12号" << "幸福路12号";
        QTest::newRow("the address is the name") << "王先生" << "";
    }
    void dollarSignsBecomeTheDeliveryAddress()
    {
        QFETCH(QString, customerAddress);
        QFETCH(QString, shown);
        ReceiptCustomer c = customer();
        c.KH_DZ = customerAddress;
        ReceiptOrder o = order();
        o.lines[0].product = QStringLiteral("送$");
        o.remark = QStringLiteral("备$");
        const ReceiptBodies b = composeReceipt(ReceiptKind::NewOrder, o, c, kNow);
        QVERIFY(b.wide.contains(QStringLiteral("│送") + shown));
        QVERIFY(b.narrow.contains(QStringLiteral("\n送") + shown));
        // The remark comes after the replacement and keeps its sign.
        QVERIFY(b.wide.contains(QStringLiteral("备注：备$")));
        QVERIFY(b.narrow.contains(QStringLiteral("备注：备$")));
        // A reprint replaces nothing.
        const ReceiptBodies reprint = composeReceipt(ReceiptKind::Reprint, o, c, kNow);
        QVERIFY(reprint.wide.contains(QStringLiteral("│送$")));
    }

    void theTotalsRowKeepsItsBarsUnderTheHeading_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::newRow("2") << "2";
        QTest::newRow("12") << "12";
    }
    void theTotalsRowKeepsItsBarsUnderTheHeading()
    {
        QFETCH(QString, quantity);
        ReceiptOrder o = order();
        o.lines = {{QStringLiteral("15KG液化气"), QStringLiteral("15KG"), QStringLiteral("110"), quantity,
                    QStringLiteral("1320")}};
        o.total = QStringLiteral("1320");
        const QStringList wide = linesOf(composeReceipt(ReceiptKind::NewOrder, o, customer(), kNow).wide);
        const QList<int> heading = barColumns(wide.at(3));
        const QList<int> totals = barColumns(wide.at(7));
        // With one line, row 7 is the totals row: row 5 is the line and row 6 its rule.
        QCOMPARE(wide.at(7).left(3), QStringLiteral("│大写"));
        // The totals row spans the first three cells and keeps the rest.
        QCOMPARE(totals, (QList<int>{heading.at(0), heading.at(3), heading.at(4), heading.at(5), heading.at(6)}));
        QCOMPARE(barColumns(wide.at(5)), heading);
    }

    void anEmptyLineZeroStillPrints()
    {
        // The caller hands over the listed lines; line 0 prints whatever it holds.
        ReceiptOrder o = order();
        o.lines = {{QString(), QString(), QString(), QString(), QStringLiteral("Err")}};
        o.total = QStringLiteral("0");
        const ReceiptBodies b = composeReceipt(ReceiptKind::NewOrder, o, customer(), kNow);
        // Empty fields print as blank cells of the usual widths, and the stored "Err" shows in the
        // amount cell.
        QCOMPARE(linesOf(b.wide).at(5), QStringLiteral("│") + sp(22) + QStringLiteral("│") + sp(13) + QStringLiteral("│")
                                            + sp(6) + QStringLiteral("│") + sp(6) + QStringLiteral("│Err   │") + sp(12)
                                            + QStringLiteral("│"));
        // Total 0 gives only 整 in capitals, and the empty quantity counts as 0.
        QCOMPARE(linesOf(b.wide).at(7), QStringLiteral("│大写：整") + sp(35) + QStringLiteral(" 总计│0     │0     │")
                                            + sp(12) + QStringLiteral("│"));
    }

    void withoutACustomerRecordItsPiecesAreLeftOut()
    {
        const ReceiptBodies b = composeReceipt(ReceiptKind::Reprint, order(), std::nullopt, kNow);
        // Without a customer the wide body goes from the order number straight to the top rule.
        QVERIFY(b.wide.startsWith(QStringLiteral("受理编号:SH240305-0001\n┌")));
        QVERIFY(!b.narrow.contains(QStringLiteral("客户:")));
        QVERIFY(!b.narrow.contains(QStringLiteral("总计:")));
        // The narrow body drops the customer, phone, address and total lines and goes from the
        // staff line to the column heading.
        QVERIFY(b.narrow.startsWith(QStringLiteral("\n时间:2024-03-05 08:07:09\n单号:SH240305-0001\n员工:张三\n 产品名称")));
    }

    void thePrintoutOfEachLayout()
    {
        const ReceiptBodies bodies{QStringLiteral("WIDE\n"), QStringLiteral("\nNARROW\n")};
        // The wide printout has three parts: the station heading, the body with its footer, and
        // the notes.
        const auto wide = receiptPrintout(ReceiptKind::NewOrder, kWidePrint, bodies, header(), QStringLiteral("张三"), kNow);
        QVERIFY(wide);
        QCOMPARE(wide->size(), 3);
        // The heading sits after 11 blanks in 黑体 14 bold; the margins come from the header text.
        QCOMPARE(wide->at(0).text, sp(11) + QStringLiteral("顺达液化气站\n"));
        QCOMPARE(wide->at(0).fontName.value_or(QString()), QStringLiteral("黑体"));
        QCOMPARE(wide->at(0).fontSize.value_or(0), 14.0);
        QCOMPARE(wide->at(0).bold.value_or(false), true);
        QCOMPARE(wide->at(0).scaleLeft.value_or(0), -288);
        QCOMPARE(wide->at(0).scaleTop.value_or(0), -300);
        QCOMPARE(wide->at(1).fontSize.value_or(0), 9.0);
        QCOMPARE(wide->at(1).bold.value_or(true), false);
        // The print time is yy-MM-dd HH:mm, the delivery person comes from the argument, and the
        // receiver is left blank.
        QCOMPARE(wide->at(1).text, QStringLiteral("WIDE\n订购热线:0571-12345") + sp(15)
                                       + QStringLiteral("配送地址:建设路8号\n打印时间:24-03-05 08:07           配送员:张三"
                                                        "            收货人:"));
        // A new order prints des1 after two blanks; the blank des2 is skipped and des3 is left
        // out.
        QCOMPARE(wide->at(2).text, QStringLiteral("\n  空瓶请当面点清"));

        const auto narrow = receiptPrintout(ReceiptKind::Reprint, kNarrowPrint, bodies, header(), QString(), kNow);
        QVERIFY(narrow);
        QCOMPARE(narrow->at(0).text, QStringLiteral("\n 顺达液化气站"));
        // The narrow heading is flagged toOrigin and given an empty font name, so no font is
        // named.
        QVERIFY(narrow->at(0).toOrigin);
        QCOMPARE(narrow->at(0).fontName.value_or(QStringLiteral("?")), QString());
        QCOMPARE(narrow->at(0).fontSize.value_or(0), 9.0);
        QCOMPARE(narrow->at(1).text,
                 QStringLiteral("\nNARROW\n订购电话:0571-12345\n店家地址:建设路8号\n收货人:"));
        // A reprint adds the third note.
        QCOMPARE(narrow->at(2).text, QStringLiteral("\n空瓶请当面点清\n谢谢惠顾"));

        // "不打印" and no option both give no printout at all.
        QVERIFY(!receiptPrintout(ReceiptKind::NewOrder, kNoPrint, bodies, header(), QString(), kNow));
        QVERIFY(!receiptPrintout(ReceiptKind::NewOrder, QString(), bodies, header(), QString(), kNow));
    }

    void aHeaderWithoutNumbersSetsNoSizeOrOrigin()
    {
        ReceiptHeader h;
        // A serno that is not a number and margins never set give no font size and no scale. The
        // heading still gets its 11 blanks and two line feeds, and empty notes leave the third
        // part empty.
        h.serno = QStringLiteral("大");
        const auto wide =
            receiptPrintout(ReceiptKind::Reprint, kWidePrint, {QString(), QString()}, h, QString(), kNow);
        QVERIFY(wide);
        QVERIFY(!wide->at(0).fontSize && !wide->at(0).scaleLeft && !wide->at(0).scaleTop && !wide->at(1).fontSize);
        QCOMPARE(wide->at(0).text, sp(11) + QStringLiteral("\n\n"));
        QCOMPARE(wide->at(2).text, QString());
    }
};

QTEST_MAIN(TestReceipt)
#include "test_receipt.moc"
