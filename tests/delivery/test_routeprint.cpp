// Printing by route and the delivery list: which orders and lines each
// takes, the receipts' text, the list's rows and order, its bands on the
// page, and the orders marked printed only once the printer took the job.
#include "app/lists.h"
#include "app/winroutines.h"
#include "db/dates.h"
#include "delivery/DataReport2.h"
#include "delivery/frmPrtRep.h"
#include "delivery/plprint.h"
#include "delivery/routeprint.h"
#include "deliverytest.h"
#include "mainstandin.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

namespace MsgBoxHook = platform::MsgBoxHook;
namespace PrinterHook = platform::PrinterHook;

namespace {
// Product names shared by the orders and by the expected receipts and list rows.
const QString kGas = QStringLiteral("液化气15KG");
const QString kStove = QStringLiteral("灶具");
const QString kLong = QStringLiteral("液化气十五公斤钢瓶");  // 18 display columns
// The 28-dash rule of the receipts, under the heading and after the goods.
const QString kRule = QString(28, QLatin1Char('-'));
} // namespace

// Each test starts from a fresh database and MainStandIn, and m_orders is cleared, so order ids
// never carry over.
class TestRoutePrint : public QObject {
    Q_OBJECT

    deliverytest::Program m_p;
    // Supplies the date range the route window uses and records reloads of the main grid with
    // their SQL.
    std::unique_ptr<MainStandIn> m_main;
    // Order number to id, filled by routeOrders.
    QHash<QString, qint64> m_orders;

    // The state of an order looked up by its number: 0 unprinted, 1 printed, 2 closed.
    qint64 state(const QString& no)
    {
        return m_p.scalar(QStringLiteral("SELECT Odstate FROM Sales WHERE Sal_NO = ?"), {no}).toLongLong();
    }

    // Orders of 5 and 6 March in the districts 东区 and 西区. Unprinted and
    // in range in 东区: E1 (two lines) and E5 (no lines, taken late on the
    // last day); every other order differs from them in one thing.
    void routeOrders()
    {
        // The district table is emptied first, so the route combo lists exactly these two, in this
        // order.
        m_p.exec(QStringLiteral("DELETE FROM PQ"));
        m_p.insert(QStringLiteral("PQ"), {{QStringLiteral("PQ"), QStringLiteral("东区")}});
        m_p.insert(QStringLiteral("PQ"), {{QStringLiteral("PQ"), QStringLiteral("西区")}});
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"), {{QStringLiteral("KH_PQ"), QStringLiteral("东区")}});
        m_p.addCustomer(QStringLiteral("0002"), QStringLiteral("现金"), {{QStringLiteral("KH_PQ"), QStringLiteral("西区")}});
        m_p.addCustomer(QStringLiteral("0003"), QStringLiteral("现金"), {{QStringLiteral("KH_PQ"), QStringLiteral("东区")}});
        // Each order gets 送到 followed by its number as delivery address, so a receipt's address
        // tells which order it belongs to.
        auto add = [this](const QString& no, const QString& customer, int odstate, const QString& date,
                          const QList<deliverytest::Line>& lines) {
            m_orders[no] = m_p.addOrder(no, customer, QStringLiteral("现金"), lines,
                                        {{QStringLiteral("Odstate"), odstate},
                                         {QStringLiteral("Sal_DATE"), date},
                                         {QStringLiteral("KH_DZ"), QStringLiteral("送到") + no}});
        };
        // Three lines, the last of 18 display columns with quantity 12345, which fills the name
        // and quantity columns to their last place.
        add(QStringLiteral("E1"), QStringLiteral("0001"), 0, QStringLiteral("2024-03-05 09:05:00"),
            {{kGas, 110, 2}, {kStove, 12.5, 1}, {kLong, 95, 12345}});
        // Already printed: it stays at 1.
        add(QStringLiteral("E2"), QStringLiteral("0001"), 1, QStringLiteral("2024-03-05 09:06:00"), {{kGas, 110, 1}});
        // State 2: neither taken nor changed.
        add(QStringLiteral("E3"), QStringLiteral("0001"), 2, QStringLiteral("2024-03-05 09:07:00"), {{kGas, 110, 1}});
        // Unprinted and in range, but its customer is in 西区.
        add(QStringLiteral("W4"), QStringLiteral("0002"), 0, QStringLiteral("2024-03-05 09:08:00"), {{kGas, 110, 1}});
        // No lines, dated the last second of the end day; the range takes whole days, so it is
        // included.
        add(QStringLiteral("E5"), QStringLiteral("0003"), 0, QStringLiteral("2024-03-06 23:59:59"), {});
        // One second before the start day: excluded.
        add(QStringLiteral("E6"), QStringLiteral("0003"), 0, QStringLiteral("2024-03-04 23:59:59"), {{kGas, 110, 1}});
        // One second into the day after the end: excluded.
        add(QStringLiteral("E7"), QStringLiteral("0003"), 0, QStringLiteral("2024-03-07 00:00:01"), {{kGas, 110, 1}});
        // The main window's dates bound the route: 5 to 6 March, both days whole.
        m_main->start = QDate(2024, 3, 5);
        m_main->end = QDate(2024, 3, 6);
    }

    // Per order: phone, address, heading, rule, goods, rule and two empty lines. Names fill 16
    // columns: 液化气15KG is 10 wide and gets 6 blanks, 灶具 is 4 wide and gets 12, kLong is 18 wide
    // and is neither cut nor padded. Quantities fill 6 columns. E5 has no goods, so its two rules
    // meet.
    QStringList expectedReceipts()
    {
        return {QStringLiteral("电话：5550001"), QStringLiteral("地址：送到E1"), QStringLiteral(" 商品名称      数量  单价"), kRule,
                kGas + QString(6, QLatin1Char(' ')) + QStringLiteral("2     110"),
                kStove + QString(12, QLatin1Char(' ')) + QStringLiteral("1     12.5"),
                kLong + QStringLiteral("12345 95"), kRule, QString(), QString(),
                QStringLiteral("电话：5550003"), QStringLiteral("地址：送到E5"), QStringLiteral(" 商品名称      数量  单价"), kRule,
                kRule, QString(), QString()};
    }

    // The list's orders: districts A区 to C区, the window 5 March 10:00 to
    // 10:30, both ends included.
    void listOrders()
    {
        // Card address 卡上地址1 in B区; its order has an address of its own that the list does not
        // use.
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"),
                        {{QStringLiteral("KH_PQ"), QStringLiteral("B区")}, {QStringLiteral("KH_DZ"), QStringLiteral("卡上地址1")}});
        m_p.addCustomer(QStringLiteral("0002"), QStringLiteral("现金"), {{QStringLiteral("KH_PQ"), QStringLiteral("B区")}});
        m_p.addCustomer(QStringLiteral("0003"), QStringLiteral("现金"), {{QStringLiteral("KH_PQ"), QStringLiteral("C区")}});
        m_p.addCustomer(QStringLiteral("0004"), QStringLiteral("现金"), {{QStringLiteral("KH_PQ"), QStringLiteral("A区")}});
        // Three lines at exactly the window's start, HT 2, unprinted.
        m_p.addOrder(QStringLiteral("L1"), QStringLiteral("0001"), QStringLiteral("现金"),
                     {{kGas, 110, 2}, {kStove, 12.5, 1}, {kLong, 95, 3}},
                     {{QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 10:00:00")}, {QStringLiteral("HT"), 2},
                      {QStringLiteral("KH_DZ"), QStringLiteral("另一个送货地址")}, {QStringLiteral("Odstate"), 0}});
        // Same district, later time, HT 0: listed before L1.
        m_p.addOrder(QStringLiteral("L2"), QStringLiteral("0002"), QStringLiteral("现金"), {{kGas, 110, 1}},
                     {{QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 10:10:00")}, {QStringLiteral("HT"), 0}});
        // Exactly at the window's end and in state 2: still listed, so the list does not filter by
        // state.
        m_p.addOrder(QStringLiteral("L3"), QStringLiteral("0003"), QStringLiteral("现金"), {{kStove, 12.5, 4}},
                     {{QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 10:30:00")}, {QStringLiteral("Odstate"), 2}});
        // Inside the window in A区, listed last.
        m_p.addOrder(QStringLiteral("L4"), QStringLiteral("0004"), QStringLiteral("现金"), {{kGas, 110, 5}},
                     {{QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 10:20:00")}});
        // One second past the end: excluded.
        m_p.addOrder(QStringLiteral("L5"), QStringLiteral("0004"), QStringLiteral("现金"), {{kGas, 110, 6}},
                     {{QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 10:30:01")}});
        // One second before the start: excluded.
        m_p.addOrder(QStringLiteral("L6"), QStringLiteral("0004"), QStringLiteral("现金"), {{kGas, 110, 7}},
                     {{QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 09:59:59")}});
    }

    // The page objects of a PDF file.
    static qsizetype pdfPages(const QByteArray& bytes)
    {
        // The negative lookahead skips /Pages, the node of the page tree, so only the pages
        // themselves are counted.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
        return QString::fromLatin1(bytes).count(page);
    }

    // Joins each row's cells with '|', writing an empty text for a cell without an item.
    static QStringList rowTexts(const QTableWidget* table)
    {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells.append(table->item(r, c) ? table->item(r, c)->text() : QString());
            out.append(cells.join(QLatin1Char('|')));
        }
        return out;
    }

    // Enters the two times in the period window and asks for the list; returns the list window if
    // one was opened, or null when the times were refused.
    DataReport2* showList(const QString& start, const QString& end)
    {
        frmPrtRep* w = app::forms::show<frmPrtRep>();
        w->startime->setText(start);
        w->endtime->setText(end);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        return app::forms::existing<DataReport2>();
    }

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    void init()
    {
        m_p.start();
        m_main = std::make_unique<MainStandIn>();
        m_orders.clear();
    }
    void cleanup()
    {
        m_p.finish();
        m_main.reset();
    }

    // ---- Printing by route ------------------------------------------------

    void theRoutePrintsItsUnprintedOrdersInOneJob()
    {
        routeOrders();
        plprint* w = app::forms::show<plprint>();
        QCOMPARE(w->windowTitle(), QStringLiteral("选择打印路线"));
        // Only the districts of the PQ table, and none selected at first.
        QCOMPARE(w->KH_PQ->count(), 2);
        QCOMPARE(w->KH_PQ->itemText(0), QStringLiteral("东区"));
        QCOMPARE(w->KH_PQ->itemText(1), QStringLiteral("西区"));
        QCOMPARE(w->KH_PQ->currentIndex(), -1);

        w->KH_PQ->setCurrentIndex(0);
        // Image3 starts the print for the selected district.
        QTest::mouseClick(w->Image3, Qt::LeftButton);
        deliverytest::settle();
        QCOMPARE(MsgBoxHook::count(), 0);
        QCOMPARE(PrinterHook::count(), 1);
        const PrinterHook::Document doc = PrinterHook::last();
        QVERIFY(doc.accepted);
        // One job for both unprinted orders of 东区 in range: E1, then E5.
        QCOMPARE(doc.texts(), expectedReceipts());
        // The printer's own settings: the window set none.
        QCOMPARE(doc.lines.first().scaleLeft, 0);

        // Once the job is accepted E1 and E5 become printed; E2 and E3 keep their states, and the
        // orders outside the route or the dates stay unprinted.
        QCOMPARE(state(QStringLiteral("E1")), 1);
        QCOMPARE(state(QStringLiteral("E5")), 1);
        QCOMPARE(state(QStringLiteral("E2")), 1);
        QCOMPARE(state(QStringLiteral("E3")), 2);
        for (const char* untouched : {"W4", "E6", "E7"})
            QCOMPARE(state(QString::fromLatin1(untouched)), 0);
        // The main grid is reloaded once with the standard order query, and the window closes.
        QCOMPARE(m_main->loads, QStringList{"orders"});
        QCOMPARE(m_main->lastSql, app::standardOrderSelect());
        QVERIFY(!app::forms::isLoaded<plprint>());

        // A second run finds nothing left: nothing printed, nothing changed,
        // the grid rebuilt and the window closed all the same.
        const QStringList before = m_p.snapshot();
        w = app::forms::show<plprint>();
        w->KH_PQ->setCurrentIndex(0);
        QTest::mouseClick(w->Image3, Qt::LeftButton);
        deliverytest::settle();
        // Still one job: nothing was sent to the printer.
        QCOMPARE(PrinterHook::count(), 1);
        QCOMPARE(m_p.snapshot(), before);
        QCOMPARE(m_main->loads, (QStringList{"orders", "orders"}));
        QVERIFY(!app::forms::isLoaded<plprint>());
    }

    void withoutARouteNothingHappens()
    {
        routeOrders();
        const QStringList before = m_p.snapshot();
        plprint* w = app::forms::show<plprint>();
        // No district chosen: only a prompt; no job, no change, no reload, and the window stays
        // open.
        QTest::mouseClick(w->Image3, Qt::LeftButton);
        QCOMPARE(deliverytest::prompts(), QStringList{"先选择打印路线"});
        QCOMPARE(PrinterHook::count(), 0);
        QCOMPARE(m_p.snapshot(), before);
        QVERIFY(m_main->loads.isEmpty());
        QVERIFY(w->isVisible());

        // Image4 closes the window without printing or changing anything.
        QTest::mouseClick(w->Image4, Qt::LeftButton);
        deliverytest::settle();
        QVERIFY(!app::forms::isLoaded<plprint>());
        QCOMPARE(m_p.snapshot(), before);
    }

    void aRefusedJobLeavesTheOrdersUnprinted()
    {
        routeOrders();
        const QStringList before = m_p.snapshot();
        plprint* w = app::forms::show<plprint>();
        w->KH_PQ->setCurrentIndex(0);
        // The next job is refused with a reason.
        PrinterHook::refuseNext(QStringLiteral("缺纸"));
        QTest::mouseClick(w->Image3, Qt::LeftButton);
        deliverytest::settle();
        QCOMPARE(PrinterHook::count(), 1);
        QVERIFY(!PrinterHook::last().accepted);
        // The job was sent but refused: no order changes, one message box carries the reason, the
        // grid is not reloaded and the window stays open for another try.
        QCOMPARE(m_p.snapshot(), before);
        QCOMPARE(MsgBoxHook::count(), 1);
        QVERIFY(MsgBoxHook::last().prompt.contains(QStringLiteral("缺纸")));
        QVERIFY(m_main->loads.isEmpty());
        QVERIFY(app::forms::isLoaded<plprint>());
    }

    void theRouteIsTheCardsDistrict()
    {
        routeOrders();
        // Moving the customer moves the order to the other route.
        m_p.exec(QStringLiteral("UPDATE company SET KH_PQ = '西区' WHERE KH_NO = '0001'"));
        // Asked directly for 西区 over 5 to 6 March: E1 now comes with W4, while E2 and E3 of the
        // same customer stay out with their states 1 and 2.
        db::Result<QList<delivery::RouteOrder>> west =
            delivery::routeOrders(*m_p.db, QStringLiteral("西区"), app::dateRangeParams(QDate(2024, 3, 5), QDate(2024, 3, 6)));
        QVERIFY(west.ok());
        QStringList ids;
        for (const delivery::RouteOrder& o : *west)
            ids.append(QString::number(o.id));
        QCOMPARE(ids, (QStringList{QString::number(m_orders[QStringLiteral("E1")]),
                                   QString::number(m_orders[QStringLiteral("W4")])}));
    }

    // ---- The delivery list ------------------------------------------------

    void thePeriodWindowProposesTheLastHalfHour()
    {
        frmPrtRep* w = app::forms::show<frmPrtRep>();
        QCOMPARE(w->windowTitle(), QStringLiteral("请输入打印时间"));
        // The pq option is checked when the window opens.
        QVERIFY(w->pq->isChecked());
        const std::optional<QDateTime> start = db::parseDateTime(w->startime->text());
        const std::optional<QDateTime> end = db::parseDateTime(w->endtime->text());
        QVERIFY(start && end);
        // The proposed start is exactly 30 minutes before the proposed end, which is written as
        // yyyy-MM-dd HH:mm:ss.
        QCOMPARE(start->secsTo(*end), 30 * 60);
        QCOMPARE(w->endtime->text(), end->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

        // An order of exactly the proposed start is listed; one after the
        // window opened is not.
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"));
        // At the proposed start, quantity 1.
        m_p.addOrder(QStringLiteral("A"), QStringLiteral("0001"), QStringLiteral("现金"), {{kGas, 110, 1}},
                     {{QStringLiteral("Sal_DATE"), w->startime->text()}});
        // One second after the proposed end, quantity 2.
        m_p.addOrder(QStringLiteral("B"), QStringLiteral("0001"), QStringLiteral("现金"), {{kGas, 110, 2}},
                     {{QStringLiteral("Sal_DATE"), db::dateTimeText(end->addSecs(1))}});
        QTest::mouseClick(w->command1, Qt::LeftButton);
        DataReport2* r = app::forms::existing<DataReport2>();
        QVERIFY(r && r->isVisible());
        QCOMPARE(r->windowTitle(), QStringLiteral("列表打印"));
        QCOMPARE(r->rows().size(), 1);
        // The one row is A's, with quantity 1.
        QCOMPARE(r->rows().first().num, QStringLiteral("1"));
        // The period window stays open behind the list.
        QVERIFY(w->isVisible());
    }

    void badTimes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        // Both times wrong: only the end's message is shown, so the end is checked first.
        QTest::newRow("both wrong") << "x" << "2024-13-01" << "结束时间非法";
        // An empty end is refused.
        QTest::newRow("end wrong") << "2024-03-05 10:00" << "" << "结束时间非法";
        // A start that is no time is refused once the end is valid.
        QTest::newRow("start wrong") << "昨天" << "2024-03-05 10:00" << "开始时间非法";
    }
    void badTimes()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QVERIFY(showList(start, end) == nullptr);
        QCOMPARE(deliverytest::prompts(), QStringList{message});
    }

    void theListsRowsByDistrict()
    {
        listOrders();
        // Blanks around a time are accepted.
        DataReport2* r = showList(QStringLiteral(" 2024-03-05 10:00:00 "), QStringLiteral("2024-03-05 10:30:00"));
        QVERIFY(r);
        QCOMPARE(MsgBoxHook::count(), 0);
        // C区 first; in B区 the order without returned empties first; an
        // order of three lines gives three rows with the card's address.
        const QString b1 = QStringLiteral("2024-03-05 10:00:00|卡上地址1|B区|5550001|");
        // L1's own delivery address 另一个送货地址 is not shown, L2 comes before L1 although taken later,
        // and L5 and L6, a second outside the window, are absent.
        QCOMPARE(rowTexts(r->Section1),
                 (QStringList{QStringLiteral("2024-03-05 10:30:00|幸福路0003号|C区|5550003|灶具|4"),
                              QStringLiteral("2024-03-05 10:10:00|幸福路0002号|B区|5550002|液化气15KG|1"),
                              b1 + kGas + QStringLiteral("|2"), b1 + kStove + QStringLiteral("|1"),
                              b1 + kLong + QStringLiteral("|3"),
                              QStringLiteral("2024-03-05 10:20:00|幸福路0004号|A区|5550004|液化气15KG|5")}));

        // A start after the end: an empty list, without a message.
        r = showList(QStringLiteral("2024-03-05 10:31:00"), QStringLiteral("2024-03-05 10:00:00"));
        QVERIFY(r);
        QCOMPARE(r->Section1->rowCount(), 0);
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void theListPrintsInBands()
    {
        listOrders();
        // Times without seconds are accepted.
        DataReport2* r = showList(QStringLiteral("2024-03-05 10:00"), QStringLiteral("2024-03-05 10:30"));
        QVERIFY(r);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        // The next job is also written to this PDF, so its page count can be checked from the
        // file.
        PrinterHook::writeNextPdf(pdf);
        QVERIFY(r->PrintReport());
        const PrinterHook::Document doc = PrinterHook::last();
        QVERIFY(doc.accepted);
        // Six rows fit on one page.
        QCOMPARE(doc.pages, 1);

        // The heads at their places in the page header, the rows' boxes at
        // theirs, one band of 345 twips after another.
        QList<QPair<int, QString>> heads;
        // The first six printed lines are the column heads of the page header.
        for (int i = 0; i < 6; ++i)
            heads.append({doc.lines.at(i).x, doc.lines.at(i).text});
        QCOMPARE(heads, (QList<QPair<int, QString>>{{210, "下单时间"}, {2640, "客户地址"}, {6510, "片区"},
                                                    {7860, "电话"}, {9345, "商品"}, {10245, "数量"}}));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(doc.lines.at(i).y, 60);
        // The x of each of the six fields of a detail band; the first band sits at y 375 + 60 =
        // 435 and each next one 345 twips lower, so the second at 780.
        const int detailX[6] = {60, 1605, 6360, 7320, 9135, 10245};
        for (int row = 0; row < 6; ++row)
            for (int i = 0; i < 6; ++i) {
                const PrinterHook::Line& l = doc.lines.at(6 + row * 6 + i);
                QCOMPARE(l.x, detailX[i]);
                QCOMPARE(l.y, 375 + 60 + row * 345);
            }
        // The third row is L1's first line: the card's address and quantity 2.
        QCOMPARE(doc.lines.at(6 + 2 * 6 + 1).text, QStringLiteral("卡上地址1"));
        QCOMPARE(doc.lines.at(6 + 2 * 6 + 5).text, QStringLiteral("2"));
        // The report moves the origin by its margins, given as negative scale offsets.
        QCOMPARE(doc.lines.first().scaleLeft, -DataReport2::kLeftMargin);
        QCOMPARE(doc.lines.first().scaleTop, -DataReport2::kTopMargin);
        // Ruled: under the header and under each row, across the layout.
        int across = 0;
        // A horizontal rule from x 0 to a point past 10845 and within the report width counts as
        // ruled across.
        for (const PrinterHook::Rule& rule : doc.rules)
            if (rule.y1 == rule.y2 && rule.x1 == 0 && rule.x2 > 10845 && rule.x2 <= DataReport2::kReportWidth)
                ++across;
        // Two rules under the header, and one under each of the six rows.
        QCOMPARE(across, 2 + 6);
        // The report left the printer's settings as it found them.
        QCOMPARE(platform::Printer::instance().scaleLeft(), 0);

        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file is a PDF with one page object.
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(pdfPages(bytes), 1);
    }

    void aLongListRepeatsTheHeaderOnEachPage()
    {
        // One order of 60 lines, line i with quantity i, to fill more than one page.
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"), {{QStringLiteral("KH_PQ"), QStringLiteral("A区")}});
        QList<deliverytest::Line> lines;
        for (int i = 1; i <= 60; ++i)
            lines.append({QStringLiteral("商品%1").arg(i), 1, double(i)});
        m_p.addOrder(QStringLiteral("BIG"), QStringLiteral("0001"), QStringLiteral("现金"), lines,
                     {{QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 10:00:00")}});
        // Whole days given as dates only are accepted.
        DataReport2* r = showList(QStringLiteral("2024-03-05"), QStringLiteral("2024-03-06"));
        QVERIFY(r);
        QCOMPARE(r->Section1->rowCount(), 60);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
        PrinterHook::writeNextPdf(pdf);
        QVERIFY(r->PrintReport());
        const PrinterHook::Document doc = PrinterHook::last();

        // As many bands as the printable height holds within the margins.
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                 QPageLayout::Millimeter);
        // A4 portrait with 10 mm margins: the printable height in points, times 20, gives twips.
        const int height = int(layout.paintRect(QPageLayout::Point).height() * 20);
        // The bands that fit under the top and bottom margins and the header; the rest of the list
        // goes on page 2.
        const int perPage = (height - DataReport2::kTopMargin - DataReport2::kBottomMargin - DataReport2::kHeaderHeight)
                            / DataReport2::kDetailHeight;
        // Guards that a page holds more than ten bands and fewer than 60, so the list goes onto a
        // second page.
        QVERIFY(perPage > 10 && perPage < 60);
        QCOMPARE(doc.pages, 2);
        QMap<int, QStringList> quantities;  // page -> the quantity column
        QMap<int, int> headers;
        // Heads are the lines at y 60, counted per page; quantities are the lines at x 10245. Each
        // line's band must end within the printable height.
        for (const PrinterHook::Line& l : doc.lines) {
            if (l.y == 60)
                ++headers[l.page];
            else if (l.x == 10245)
                quantities[l.page].append(l.text);
            QVERIFY(l.y + DataReport2::kDetailHeight <= height - DataReport2::kTopMargin - DataReport2::kBottomMargin + 60);
        }
        // The six heads repeat on page 2.
        QCOMPARE(headers.value(1), 6);
        QCOMPARE(headers.value(2), 6);
        QCOMPARE(quantities.value(1).size(), perPage);
        QCOMPARE(quantities.value(2).size(), 60 - perPage);
        QCOMPARE(quantities.value(1).first(), QStringLiteral("1"));
        // Page 2 goes on with the next quantity, perPage + 1, and ends with 60.
        QCOMPARE(quantities.value(2).first(), QString::number(perPage + 1));
        QCOMPARE(quantities.value(2).last(), QStringLiteral("60"));

        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file holds both pages as well.
        QCOMPARE(pdfPages(bytes), 2);
    }
};

QTEST_MAIN(TestRoutePrint)
#include "test_routeprint.moc"
