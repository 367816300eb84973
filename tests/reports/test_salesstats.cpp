// Sales statistics: the seven views over a fixture of orders, their
// columns, rows, labels and totals, and what each view exports.
#include "db/schema.h"
#include "reportfixture.h"
#include "reports/repsal.h"
#include "reports/salesreports.h"

#include <QHeaderView>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;
namespace DialogHook = platform::DialogHook;
using Rows = QList<QStringList>;

namespace {

// Rows without their running number, which each test checks once.
Rows withoutNumbers(Rows rows)
{
    // Drops each row's first cell, the running number. rows is taken by value, so the caller's
    // list is untouched.
    for (QStringList& r : rows)
        r.removeFirst();
    return rows;
}

} // namespace

class TestSalesStats : public QObject {
    Q_OBJECT

    ReportFixture m_fx;

    // The selector counts only when show() creates the window; an open repsal is returned as it
    // is.
    repsal* open(const QString& selector)
    {
        shared().ReportSelector = selector;
        return app::forms::show<repsal>();
    }

    // Dates are ISO "yyyy-MM-dd" strings. Setting them runs no view.
    static void setRange(repsal* w, const QString& from, const QString& to)
    {
        w->Text1->setDate(QDate::fromString(from, Qt::ISODate));
        w->Text2->setDate(QDate::fromString(to, Qt::ISODate));
    }

    // Orders from 2023-11-30 to 2024-03-01 around the range 2023-12-01 to
    // 2024-02-29; one of the unlisted caller and one of a number no
    // customer has, which the time views count like any other.
    void timeFixture()
    {
        // Expected results in range: 2023 is B 100 + C 50.5 = 150.5, quantity 3. 2024 is D 120 + E
        // 0.1 + F 0.2 + H 10 = 130.3, quantity 7, with G's missing amount adding nothing. Overall
        // that gives 280.8 and quantity 10.
        m_fx.customer(QStringLiteral("0001"), QStringLiteral("张三"));
        // Orders default to customer 0001 and set only totlemoney and TotalNum.
        const auto o = [this](const char* flag, const char* when, const QVariant& total, double qty,
                              const QString& customer = QStringLiteral("0001")) {
            m_fx.order(QString::fromLatin1(flag), customer, QString::fromLatin1(when),
                       {{QStringLiteral("totlemoney"), total}, {QStringLiteral("TotalNum"), qty}});
        };
        o("A", "2023-11-30 23:59:59", 999, 9);  // a second before the start
        o("B", "2023-12-01 00:00:00", 100, 1, QStringLiteral("陌生客户"));
        o("C", "2023-12-15 10:00:00", 50.5, 2, QStringLiteral("9999"));
        o("D", "2024-01-05 08:00:00", 120, 1);
        o("E", "2024-01-05 18:30:00", 0.1, 1);
        o("F", "2024-01-05 19:00:00", 0.2, 1);
        o("G", "2024-02-29 12:00:00", QVariant(), 3);  // no amount
        o("H", "2024-03-01 00:00:00", 10, 1);          // midnight after the end: counted
        o("I", "2024-03-01 00:00:01", 999, 9);         // a second later: not
    }

    // Customers 张三 twice under two numbers, 李四, and orders of the unlisted
    // caller and of a number no customer has, in May 2024.
    void groupFixture()
    {
        // In May, 王师傅 has orders 1, 2 and 6: 100 + 200 + 70 = 370, HT 4, received 170. 李师傅 has
        // orders 3 and 4, totalling 80. Order 5 has no Sal_YWY, and order 7 on June 1 is outside
        // the range.
        m_fx.customer(QStringLiteral("0001"), QStringLiteral("张三"));
        m_fx.customer(QStringLiteral("0002"), QStringLiteral("李四"));
        m_fx.customer(QStringLiteral("0003"), QStringLiteral("张三"));
        const auto o = [this](const char* flag, const QString& customer, const QVariant& ywy, const QVariant& pay,
                              double total, double qty, double returned, double received, double tickets) {
            m_fx.order(QString::fromLatin1(flag), customer, QStringLiteral("2024-05-10 09:00:00"),
                       {{QStringLiteral("Sal_YWY"), ywy},
                        {QStringLiteral("Sal_SKFS"), pay},
                        {QStringLiteral("totlemoney"), total},
                        {QStringLiteral("TotalNum"), qty},
                        {QStringLiteral("HT"), returned},
                        {QStringLiteral("receivemoney"), received},
                        {QStringLiteral("SP"), tickets}});
        };
        const QString wang = QStringLiteral("王师傅");
        const QString li = QStringLiteral("李师傅");
        o("1", "0001", wang, QStringLiteral("现金"), 100, 1, 1, 100, 0);
        o("2", "0002", wang, QStringLiteral("月结"), 200, 2, 2, 0, 1);
        o("3", "0003", li, QStringLiteral("现金"), 50, 1, 0, 50, 0);
        // By person, the unlisted caller's order 4 and the unknown number 9999 of order 5 both
        // count. The customer and payment views drop them, so those total 420 instead of 490.
        o("4", QStringLiteral("陌生客户"), li, QStringLiteral("现金"), 30, 1, 1, 30, 0);
        o("5", "9999", QVariant(), QStringLiteral("微信"), 40, 1, 0, 40, 2);
        // No Sal_SKFS: this is the payment view's empty row, 70.
        o("6", "0002", wang, QVariant(), 70, 1, 1, 70, 0);
        m_fx.order(QStringLiteral("7"), QStringLiteral("0001"), QStringLiteral("2024-06-01 00:00:01"),
                   {{QStringLiteral("Sal_YWY"), wang}, {QStringLiteral("totlemoney"), 500}});
    }

    // Lines of 15KG (purchase price 80, a later product row of the same
    // name 999), 5KG (no purchase price) and a product no row carries.
    void productFixture()
    {
        // Profit uses the first product row of a name: 15KG gives 360 − 3 × 80 = 120, not a value
        // from the later row's 999.
        m_fx.product(QStringLiteral("15KG液化气"), 80);
        m_fx.product(QStringLiteral("5KG液化气"), QVariant());
        m_fx.product(QStringLiteral("15KG液化气"), 999);
        const QString day = QStringLiteral("2024-05-10 09:00:00");
        m_fx.line("1", QStringLiteral("15KG液化气"), 120, 2, day, {{QStringLiteral("Hpnum"), 2}});
        m_fx.line("2", QStringLiteral("15KG液化气"), 120, 1, day);
        // 5KG has no purchase price, so its profit is empty; its Hpnum 1 still shows.
        m_fx.line("2", QStringLiteral("5KG液化气"), 45, 1, day, {{QStringLiteral("Hpnum"), 1}});
        // No product row names 停售气, and the line has no Hpnum, so both its profit and its
        // returned-bottle cells are empty.
        m_fx.line("3", QStringLiteral("停售气"), 30, 1, day);
        // June 1 is outside the May range.
        m_fx.line("4", QStringLiteral("15KG液化气"), 120, 5, QStringLiteral("2024-06-01 00:00:01"));
    }

    // A year of orders with what grouping can trip on: two customers of one
    // number, one number in two letter cases, two customers of one name,
    // the unlisted caller, a number no customer has, orders without an
    // amount, a quantity, a person or a payment method, a busy week in June
    // and orders just outside 2024.
    void yearFixture()
    {
        m_fx.customer(QStringLiteral("0001"), QStringLiteral("张三"));
        m_fx.customer(QStringLiteral("0002"), QStringLiteral("李四"));
        m_fx.customer(QStringLiteral("0003"), QStringLiteral("张三"));
        m_fx.customer(QStringLiteral("A1"), QStringLiteral("王五"));
        m_fx.customer(QStringLiteral("a1"), QStringLiteral("赵六"));
        m_fx.customer(QStringLiteral("0004"), QStringLiteral("钱七"));
        // Number 0004 belongs to two customers. A1 and a1 differ only in case, and 张三 appears
        // under both 0001 and 0003.
        m_fx.customer(QStringLiteral("0004"), QStringLiteral("孙八"));
        const QStringList numbers = {"0001", "0002", "0003", "A1", "a1", "0004", "9999", "陌生客户"};
        const QVariantList persons = {QStringLiteral("王师傅"), QStringLiteral("李师傅"), QVariant(), QString()};
        const QVariantList payments = {QStringLiteral("现金"), QStringLiteral("月结"), QVariant(), QStringLiteral("微信")};
        // Order i takes its number, person and payment by i modulo each list's size. totlemoney is
        // empty when i % 5 == 0, TotalNum when i % 7 == 0, and receivemoney when i % 6 == 0, so
        // empty values fall into many different groups.
        const auto o = [&](int i, const QString& when) {
            const auto unless = [](bool empty, const QVariant& value) { return empty ? QVariant() : value; };
            m_fx.order(QStringLiteral("Y%1").arg(i), numbers.at(i % numbers.size()), when,
                       {{QStringLiteral("Sal_YWY"), persons.at(i % persons.size())},
                        {QStringLiteral("Sal_SKFS"), payments.at(i % payments.size())},
                        {QStringLiteral("totlemoney"), unless(i % 5 == 0, 10 * i + 0.25)},
                        {QStringLiteral("TotalNum"), unless(i % 7 == 0, i % 3 + 1)},
                        {QStringLiteral("HT"), i % 4},
                        {QStringLiteral("receivemoney"), unless(i % 6 == 0, 5 * i + 0.5)},
                        {QStringLiteral("SP"), i % 3 == 0 ? 1 : 0}});
        };
        int i = 0;
        // One second before 2024, so it is outside every range used with this fixture.
        o(i++, QStringLiteral("2023-12-31 23:59:59"));
        // Every fifth day of 2024 gets an order at 10:MM, where MM is i % 60.
        for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(5)) {
            const QString minute = QStringLiteral("%1").arg(i % 60, 2, 10, QLatin1Char('0'));
            o(i++, day.toString(Qt::ISODate) + QStringLiteral(" 10:") + minute + QStringLiteral(":00"));
        }
        // June 10 to 16, five orders a day from 10:30 to 14:30; the week-long ranges cover exactly
        // these days.
        for (QDate day(2024, 6, 10); day <= QDate(2024, 6, 16); day = day.addDays(1)) {
            for (int k = 0; k < 5; ++k)
                o(i++, day.toString(Qt::ISODate) + QStringLiteral(" 1%1:30:00").arg(k));
        }
        o(i++, QStringLiteral("2025-01-01 00:00:00"));  // midnight after the end: counted
        o(i++, QStringLiteral("2025-01-01 00:00:01"));
    }

    // What one plain select gives, grouping every order of the range: the
    // database's own grouping that the views must match.
    Rows plainlyGrouped(reports::SalesView view, const QString& from, const QString& to)
    {
        const QString money = reports::moneySumSql(QStringLiteral("totlemoney"));
        QString sql;
        // DeliveryPerson groups Sales on Sal_YWY alone, so unknown numbers count. The other views
        // join company on KH_NO, keep KH_ID <> 1, and group on c.KH_KH or Sal_SKFS. Money columns
        // go through moneySumSql, and the range uses the same parameter helper as the views.
        switch (view) {
        case reports::SalesView::DeliveryPerson:
            sql = QStringLiteral("SELECT Sal_YWY, %1, sum(TotalNum), sum(HT), %2, sum(SP) FROM Sales "
                                 "WHERE Sal_DATE >= ? AND Sal_DATE <= ? GROUP BY Sal_YWY ORDER BY Sal_YWY")
                      .arg(money, reports::moneySumSql(QStringLiteral("receivemoney")));
            break;
        default:
            sql = QStringLiteral("SELECT %1, %2, sum(TotalNum) FROM Sales s JOIN company c ON c.KH_NO = s.KH_NO "
                                 "WHERE c.KH_ID <> 1 AND Sal_DATE >= ? AND Sal_DATE <= ? GROUP BY %1 ORDER BY %1")
                      .arg(view == reports::SalesView::Customer ? QStringLiteral("c.KH_KH") : QStringLiteral("Sal_SKFS"),
                           money);
        }
        auto rows = m_fx.db->query(sql, reports::rangeThroughEndDayParams(QDate::fromString(from, Qt::ISODate),
                                                                          QDate::fromString(to, Qt::ISODate)));
        Rows out;
        for (const db::Row& row : rows.value()) {
            QStringList cells;
            for (int c = 0; c < row.size(); ++c)
                cells.append(reports::cellText(row.value(c)));
            out.append(cells);
        }
        return out;
    }

    // The indexes a grouped view reads from, as the engine plans its select.
    QStringList indexesRead(reports::SalesView view, const QDate& from, const QDate& to)
    {
        // Plans the very select the view runs, with the same parameters. The last column of each
        // plan step is scanned word by word for four index names, and each name found is reported
        // once, in the order first seen.
        const auto sql = reports::groupedSalesSelect(*m_fx.db, view, from, to);
        auto plan = m_fx.db->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql.value(),
                                   reports::rangeThroughEndDayParams(from, to));
        QStringList read;
        for (const db::Row& step : plan.value()) {
            const QStringList words = step.value(step.size() - 1).toString().split(QLatin1Char(' '));
            for (const QString& index : {QStringLiteral("ix_Sales_customer_sums"), QStringLiteral("ix_Sales_person_sums"),
                                         QStringLiteral("ix_Sales_Sal_DATE"), QStringLiteral("ix_Sales_date_sums")}) {
                if (words.contains(index) && !read.contains(index))
                    read.append(index);
            }
        }
        return read;
    }

private slots:
    void initTestCase() { m_fx.startProgram(); }
    void cleanupTestCase() { m_fx.stopProgram(); }
    void init() { m_fx.reset(); }

    void timeViews_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("year") << "0" << QStringList{"序号", "年份", "总销售额", "总数量"}
                              << Rows{{"2024年", "130.3", "7"}, {"2023年", "150.5", "3"}};
        // "2024-2月" shows an empty amount because its only order, G, has none, while its quantity
        // 3 still counts.
        QTest::newRow("month") << "1" << QStringList{"序号", "月份", "总销售额", "总数量"}
                               << Rows{{"2024-3月", "10", "1"},
                                       {"2024-2月", "", "3"},
                                       {"2024-1月", "120.3", "3"},
                                       {"2023-12月", "150.5", "3"}};
        QTest::newRow("day") << "2" << QStringList{"序号", "日期", "总销售额", "总数量"}
                             << Rows{{"2024-03-01", "10", "1"},
                                     {"2024-02-29", "", "3"},
                                     {"2024-01-05", "120.3", "3"},
                                     {"2023-12-15", "50.5", "2"},
                                     {"2023-12-01", "100", "1"}};
    }
    void timeViews()
    {
        QFETCH(QString, selector);
        QFETCH(QStringList, titles);
        QFETCH(Rows, rows);
        timeFixture();
        repsal* w = open(selector);
        QVERIFY(w->Option1[selector.toInt()]->isChecked());
        setRange(w, "2023-12-01", "2024-02-29");
        w->command1_Click();

        QCOMPARE(ReportFixture::titles(w->ListView3), titles);
        const Rows shown = ReportFixture::rows(w->ListView3);
        QCOMPARE(withoutNumbers(shown), rows);
        // Running numbers count 1..n down the list.
        for (int r = 0; r < shown.size(); ++r)
            QCOMPARE(shown[r].first(), QString::number(r + 1));
        // The rows add up to the totals under the list; an order without
        // an amount adds nothing.
        QCOMPARE(w->Label3->text(), QStringLiteral("小计：280.8"));
        // Label4 shows the quantity after six blanks. Label6 holds only blanks for views without
        // profit.
        QCOMPARE(w->Label4->text(), QStringLiteral("      10"));
        QCOMPARE(w->Label6->text(), QStringLiteral("      "));
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void groupedViews_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("quantity");
        // The person view's empty row is order 5, which has no Sal_YWY: 40, received 40, and 2
        // tickets.
        QTest::newRow("delivery person")
            << "3" << QStringList{"序号", "送气员", "总销售额", "总数量", "收回瓶", "收款(含微信支付宝)", "收气票"}
            << Rows{{"", "40", "1", "0", "40", "2"},
                    {"李师傅", "80", "2", "1", "80", "0"},
                    {"王师傅", "370", "4", "4", "170", "1"}}
            << "小计：490" << "      7";
        // Without the unlisted caller and the number no customer has; two
        // customers of one name are one row.
        QTest::newRow("customer") << "5" << QStringList{"序号", "客户", "总销售额", "总数量"}
                                  << Rows{{"张三", "150", "2"}, {"李四", "270", "3"}} << "小计：420" << "      5";
        // Only listed customers count: the empty row is order 6 (70), 月结 is order 2, and 现金 is
        // orders 1 and 3 (150).
        QTest::newRow("payment method") << "6" << QStringList{"序号", "收款方式", "总销售额", "总数量"}
                                        << Rows{{"", "70", "1"}, {"月结", "200", "2"}, {"现金", "150", "2"}}
                                        << "小计：420" << "      5";
    }
    void groupedViews()
    {
        QFETCH(QString, selector);
        QFETCH(QStringList, titles);
        QFETCH(Rows, rows);
        QFETCH(QString, amount);
        QFETCH(QString, quantity);
        groupFixture();
        repsal* w = open(selector);
        setRange(w, "2024-05-01", "2024-05-31");
        w->command1_Click();
        QCOMPARE(ReportFixture::titles(w->ListView3), titles);
        QCOMPARE(withoutNumbers(ReportFixture::rows(w->ListView3)), rows);
        QCOMPARE(w->Label3->text(), amount);
        QCOMPARE(w->Label4->text(), quantity);
        QCOMPARE(w->Label6->text(), QStringLiteral("      "));
    }

    void productViewWithProfit()
    {
        productFixture();
        repsal* w = open("4");
        setRange(w, "2024-05-01", "2024-05-31");
        w->command1_Click();
        QCOMPARE(ReportFixture::titles(w->ListView3),
                 (QStringList{"序号", "品种", "总销售额", "总数量", "利润小计", "回瓶数"}));
        // 15KG: 360 less 3 at the first row's purchase price 80; 5KG has no
        // purchase price and 停售气 no product row: their profit is unknown.
        QCOMPARE(withoutNumbers(ReportFixture::rows(w->ListView3)),
                 (Rows{{"15KG液化气", "360", "3", "120", "2"}, {"5KG液化气", "45", "1", "", "1"}, {"停售气", "30", "1", "", ""}}));
        // Label6 holds the profit total, the 120 from 15KG alone.
        QCOMPARE(w->Label3->text(), QStringLiteral("小计：435"));
        QCOMPARE(w->Label4->text(), QStringLiteral("      5"));
        QCOMPARE(w->Label6->text(), QStringLiteral("120"));
    }

    // The same rows, whichever way the engine is led to read the orders: a
    // year walked in customer order or by person from their indexes, a week
    // read by date, and a data set written before those indexes.
    void groupedViewsGiveThePlainGrouping_data()
    {
        // Without the added indexes, every view reads through ix_Sales_date_sums. With them,
        // year-long customer and payment views use ix_Sales_customer_sums and week-long ones
        // ix_Sales_date_sums; the person view uses ix_Sales_person_sums for both ranges.
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<QStringList>("indexes");  // what the engine reads the orders from
        const auto person = int(reports::SalesView::DeliveryPerson);
        const auto customer = int(reports::SalesView::Customer);
        const auto payment = int(reports::SalesView::PaymentMethod);
        const QStringList byCustomer = {QStringLiteral("ix_Sales_customer_sums")};
        const QStringList byPerson = {QStringLiteral("ix_Sales_person_sums")};
        const QStringList byDate = {QStringLiteral("ix_Sales_date_sums")};
        QTest::newRow("customer, year") << customer << "2024-01-01" << "2024-12-31" << true << byCustomer;
        QTest::newRow("customer, week") << customer << "2024-06-10" << "2024-06-16" << true << byDate;
        QTest::newRow("customer, year, older file") << customer << "2024-01-01" << "2024-12-31" << false << byDate;
        QTest::newRow("payment, year") << payment << "2024-01-01" << "2024-12-31" << true << byCustomer;
        QTest::newRow("payment, week") << payment << "2024-06-10" << "2024-06-16" << true << byDate;
        QTest::newRow("payment, year, older file") << payment << "2024-01-01" << "2024-12-31" << false << byDate;
        QTest::newRow("person, year") << person << "2024-01-01" << "2024-12-31" << true << byPerson;
        QTest::newRow("person, week") << person << "2024-06-10" << "2024-06-16" << true << byPerson;
        QTest::newRow("person, year, older file") << person << "2024-01-01" << "2024-12-31" << false << byDate;
    }
    void groupedViewsGiveThePlainGrouping()
    {
        QFETCH(int, view);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, indexed);
        QFETCH(QStringList, indexes);
        yearFixture();
        const QStringList added = {QStringLiteral("ix_Sales_customer_sums"), QStringLiteral("ix_Sales_person_sums"),
                                   QStringLiteral("ix_company_KH_NO_name")};
        // The "older file" rows drop the three indexes. From 867 on, the guard recreates every
        // statement of db::indexSql(WorkSet) whenever the test leaves, so later tests see the full
        // set.
        if (!indexed) {
            for (const QString& index : added)
                QVERIFY(m_fx.db->execScript(QStringLiteral("DROP INDEX ") + index));
        }
        const auto restore = qScopeGuard([this] {
            for (const QString& sql : db::indexSql(db::DataFile::WorkSet))
                QVERIFY(m_fx.db->execScript(sql));
        });

        const auto v = reports::SalesView(view);
        const QDate start = QDate::fromString(from, Qt::ISODate);
        const QDate end = QDate::fromString(to, Qt::ISODate);
        // The plan is checked first, so the rows compared below are known to come through the
        // expected index.
        QCOMPARE(indexesRead(v, start, end), indexes);
        const Rows plain = plainlyGrouped(v, from, to);
        // At least three groups, so the comparison covers more than one trivial group.
        QVERIFY(plain.size() >= 3);
        const auto stats = reports::salesStatistics(*m_fx.db, v, start, end);
        QVERIFY(stats);
        QCOMPARE(stats->rows, plain);
        // The export takes the same groups (the person's without the tickets).
        const auto exported = reports::salesExportRows(*m_fx.db, v, start, end);
        QVERIFY(exported);
        QCOMPARE(exported->size(), plain.size());
        for (int r = 0; r < plain.size(); ++r) {
            QStringList cells;
            for (const QVariant& value : exported->at(r))
                cells.append(reports::cellText(value));
            // The person export is the plain grouping without its sixth column, sum(SP).
            QCOMPARE(cells, v == reports::SalesView::DeliveryPerson ? plain[r].mid(0, 5) : plain[r]);
        }
    }

    // Selectors 4 and 6 tick their own options; "9" and an empty selector fall back to option 2.
    void opensOnTodayWithTheSelectorsView_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("ticked");
        QTest::newRow("by product") << "4" << 4;
        QTest::newRow("payment method") << "6" << 6;
        QTest::newRow("a stock selector") << "9" << 2;
        QTest::newRow("no selector") << "" << 2;
    }
    void opensOnTodayWithTheSelectorsView()
    {
        QFETCH(QString, selector);
        QFETCH(int, ticked);
        // The order is stamped at today's midnight, so the view's default range of today to today
        // counts it.
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        m_fx.customer(QStringLiteral("0001"), QStringLiteral("张三"));
        m_fx.order(QStringLiteral("T"), QStringLiteral("0001"), now,
                   {{QStringLiteral("totlemoney"), 66}, {QStringLiteral("TotalNum"), 2},
                    {QStringLiteral("Sal_SKFS"), QStringLiteral("现金")}});
        m_fx.line(QStringLiteral("T"), QStringLiteral("15KG液化气"), 33, 2, now);
        repsal* w = open(selector);
        QCOMPARE(w->Text1->date(), QDate::currentDate());
        QCOMPARE(w->Text2->date(), QDate::currentDate());
        for (int i = 0; i < reports::kSalesViewCount; ++i)
            QCOMPARE(w->Option1[i]->isChecked(), i == ticked);
        // The view ran as the window loaded.
        QCOMPARE(w->ListView3->topLevelItemCount(), 1);
        // The loaded view lists the single order with its amount of 66.
        QCOMPARE(w->Label3->text(), QStringLiteral("小计：66"));
    }

    void reopeningKeepsViewDatesAndList()
    {
        timeFixture();
        repsal* w = open("1");
        setRange(w, "2023-12-01", "2024-02-29");
        w->command1_Click();
        const Rows before = ReportFixture::rows(w->ListView3);
        // Showing with selector "0" changes nothing: option 1, the dates and the rows all stay.
        QCOMPARE(open("0"), w);
        QVERIFY(w->Option1[1]->isChecked());
        QCOMPARE(w->Text1->date(), QDate(2023, 12, 1));
        QCOMPARE(ReportFixture::rows(w->ListView3), before);
    }

    void optionClickRunsThatViewAndDatesAloneRunNothing()
    {
        timeFixture();
        repsal* w = open("2");
        setRange(w, "2023-12-01", "2024-02-29");
        QCOMPARE(w->ListView3->topLevelItemCount(), 0);  // changing the dates runs nothing
        // Clicking an option runs that view over the dates already set, giving one year row each
        // for 2024 and 2023.
        w->Option1[0]->click();
        QVERIFY(w->Option1[0]->isChecked());
        QCOMPARE(ReportFixture::rows(w->ListView3).size(), 2);
        QCOMPARE(w->ListView3->topLevelItem(0)->text(1), QStringLiteral("2024年"));
    }

    void emptyRanges_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // A range without orders and a range whose start is after its end must both give an empty
        // list.
        QTest::newRow("no orders") << "2022-01-01" << "2022-12-31";
        QTest::newRow("start after end") << "2024-02-29" << "2023-12-01";
    }
    void emptyRanges()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        timeFixture();
        // Each view in turn. Unloading the window lets the next open() apply the new selector.
        for (int view = 0; view < reports::kSalesViewCount; ++view) {
            repsal* w = open(QString::number(view));
            setRange(w, from, to);
            w->command1_Click();
            QCOMPARE(w->ListView3->topLevelItemCount(), 0);
            QCOMPARE(w->Label3->text(), QStringLiteral("小计：0"));
            QCOMPARE(w->Label4->text(), QStringLiteral("      0"));
            app::forms::unload(w);
        }
    }

    void amountsAddUpToTheirDecimals()
    {
        // 0.1 a thousand times, a sum binary fractions do not hold exactly.
        {
            // The 1000 orders go in through one transaction. Customer 0001 is never added, and the
            // year and person views count them anyway.
            db::Transaction tx(*m_fx.db);
            for (int i = 0; i < 1000; ++i)
                m_fx.order(QStringLiteral("N%1").arg(i), QStringLiteral("0001"), QStringLiteral("2024-05-10 09:00:00"),
                           {{QStringLiteral("totlemoney"), 0.1}, {QStringLiteral("TotalNum"), 1}});
            QVERIFY(tx.commit().ok());
        }
        for (const QString selector : {"0", "3"}) {
            repsal* w = open(selector);
            setRange(w, "2024-05-01", "2024-05-31");
            w->command1_Click();
            // 1000 × 0.1 must show exactly 100, both in the list cell and in Label3.
            QCOMPARE(w->ListView3->topLevelItem(0)->text(2), QStringLiteral("100"));
            QCOMPARE(w->Label3->text(), QStringLiteral("小计：100"));
            app::forms::unload(w);
        }
    }

    void aFailedQueryIsToldAndTheListKept()
    {
        timeFixture();
        repsal* w = open("2");
        setRange(w, "2023-12-01", "2024-02-29");
        w->command1_Click();
        const Rows before = ReportFixture::rows(w->ListView3);
        // Renaming the table makes the next query fail. The guard renames it back when the test
        // leaves.
        QVERIFY(m_fx.db->exec(QStringLiteral("ALTER TABLE Sales RENAME TO Sales_away")).ok());
        const auto putBack = qScopeGuard([this] {
            QVERIFY(m_fx.db->exec(QStringLiteral("ALTER TABLE Sales_away RENAME TO Sales")).ok());
        });
        w->command1_Click();
        // The failure shows one message naming Sales and keeps the previous rows and Label3.
        QCOMPARE(MsgBoxHook::count(), 1);
        QVERIFY(MsgBoxHook::last().prompt.contains(QStringLiteral("Sales")));
        QCOMPARE(ReportFixture::rows(w->ListView3), before);
        QCOMPARE(w->Label3->text(), QStringLiteral("小计：280.8"));
    }

    void headerClicksSortRowsAsText()
    {
        timeFixture();
        repsal* w = open("2");
        setRange(w, "2023-12-01", "2024-02-29");
        w->command1_Click();
        QHeaderView* header = w->ListView3->header();
        emit header->sectionClicked(2);  // 总销售额, first click: descending as text
        QStringList amounts;
        QStringList numbers;
        for (const QStringList& r : ReportFixture::rows(w->ListView3)) {
            amounts.append(r[2]);
            numbers.append(r[0]);
        }
        // As text, "50.5" sorts above "120.3", and the empty amount sorts last.
        QCOMPARE(amounts, (QStringList{"50.5", "120.3", "100", "10", ""}));
        QCOMPARE(numbers, (QStringList{"4", "3", "5", "1", "2"}));  // the numbers stay with their rows
    }

    // ---- Export ----------------------------------------------------------

    void exportPerView_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<Rows>("rows");
        // Each as the database groups it, whatever the list shows.
        QTest::newRow("year") << "0" << Rows{{"2024", "350", "6", "4", "250"}};
        // The month view exports sums per product from the lines, not per month.
        QTest::newRow("month: the product sums") << "1" << Rows{{"15KG液化气", "360", "3"}, {"5KG液化气", "45", "1"}};
        // Orders 1 and 2 share a timestamp and form one row: 300, quantity 3, HT 3, received 100.
        QTest::newRow("day: one row per order time")
            << "2" << Rows{{"2024-05-10", "300", "3", "3", "100"}, {"2024-05-10", "50", "3", "1", "150"}};
        QTest::newRow("delivery person: no tickets")
            << "3" << Rows{{"李师傅", "50", "3", "1", "150"}, {"王师傅", "300", "3", "3", "100"}};
        QTest::newRow("product") << "4" << Rows{{"15KG液化气", "360", "3"}, {"5KG液化气", "45", "1"}};
        // The customer and payment exports leave out the unlisted caller's order 3, even though it
        // is also 现金.
        QTest::newRow("customer") << "5" << Rows{{"张三", "300", "3"}};
        QTest::newRow("payment method") << "6" << Rows{{"现金", "300", "3"}};
    }
    void exportPerView()
    {
        QFETCH(QString, selector);
        QFETCH(Rows, rows);
        m_fx.customer(QStringLiteral("0001"), QStringLiteral("张三"));
        const QString early = QStringLiteral("2024-05-10 09:00:00");
        const QString late = QStringLiteral("2024-05-10 17:00:00");
        // Two orders stamped alike form one day-export row.
        for (const char* flag : {"1", "2"})
            m_fx.order(QString::fromLatin1(flag), QStringLiteral("0001"), early,
                       {{QStringLiteral("Sal_YWY"), QStringLiteral("王师傅")},
                        {QStringLiteral("Sal_SKFS"), QStringLiteral("现金")},
                        {QStringLiteral("totlemoney"), 150},
                        {QStringLiteral("TotalNum"), 1.5},
                        {QStringLiteral("HT"), 1.5},
                        {QStringLiteral("receivemoney"), 50},
                        {QStringLiteral("SP"), 7}});
        // Order 3 has no SP and belongs to no listed customer.
        m_fx.order(QStringLiteral("3"), QStringLiteral("陌生客户"), late,
                   {{QStringLiteral("Sal_YWY"), QStringLiteral("李师傅")},
                    {QStringLiteral("Sal_SKFS"), QStringLiteral("现金")},
                    {QStringLiteral("totlemoney"), 50},
                    {QStringLiteral("TotalNum"), 3},
                    {QStringLiteral("HT"), 1},
                    {QStringLiteral("receivemoney"), 150}});
        m_fx.line(QStringLiteral("1"), QStringLiteral("15KG液化气"), 120, 3, early, {{QStringLiteral("Hpnum"), 3}});
        m_fx.line(QStringLiteral("3"), QStringLiteral("5KG液化气"), 45, 1, late);

        repsal* w = open(selector);
        setRange(w, "2024-05-01", "2024-05-31");  // not run: the export reads the pickers
        const QString path = m_fx.folder->file(QStringLiteral("统计.xlsx"));
        DialogHook::queueFileName(path);
        w->Image1->click();

        // One save dialog, no message, and one shell call on the written path.
        QCOMPARE(DialogHook::last().kind, DialogHook::Kind::Save);
        QCOMPARE(MsgBoxHook::count(), 0);
        const auto calls = platform::ShellHook::calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.last().url.toLocalFile(), path);
        const platform::Worksheet* sheet = m_fx.workbook(path);
        QVERIFY(sheet);
        // The sheet has no header row: data starts at row 0, it is as wide as the expected rows,
        // and amounts are written as numbers.
        QCOMPARE(sheet->columnCount(), rows.first().size());
        QCOMPARE(ReportFixture::sheetRows(sheet, 0, int(rows.first().size())), rows);
        QCOMPARE(sheet->cell(0, 1).type, platform::SheetCell::Type::Number);
        // The window is as it was: the list still shows the load's today.
        QCOMPARE(w->ListView3->topLevelItemCount(), 0);
    }

    void exportOfAnEmptyRangeIsAnEmptySheet()
    {
        timeFixture();
        repsal* w = open("3");
        setRange(w, "2022-01-01", "2022-01-31");
        const QString path = m_fx.folder->file(QStringLiteral("空.xlsx"));
        DialogHook::queueFileName(path);
        w->Image1_Click();
        const platform::Worksheet* sheet = m_fx.workbook(path);
        QVERIFY(sheet);
        // An empty range writes a sheet with no rows at all, not even headers.
        QCOMPARE(sheet->rowCount(), 0);
    }

    void exportCancelledOrNotWritten()
    {
        timeFixture();
        repsal* w = open("0");
        // A cancelled dialog writes nothing, opens nothing, and shows no message.
        DialogHook::queueCancel();
        w->Image1_Click();
        QCOMPARE(DialogHook::count(), 1);
        QVERIFY(platform::ShellHook::calls().isEmpty());
        QCOMPARE(MsgBoxHook::count(), 0);

        // A folder that does not exist: nothing written, and the operator
        // is told.
        const QString refused = m_fx.folder->file(QStringLiteral("no/such/folder/统计.xlsx"));
        DialogHook::queueFileName(refused);
        w->Image1_Click();
        QVERIFY(platform::ShellHook::calls().isEmpty());
        QCOMPARE(MsgBoxHook::count(), 1);
        // The message starts with the native path of the refused file and names the cause; no
        // shell call follows.
        QVERIFY(MsgBoxHook::last().prompt.startsWith(QStringLiteral("无法写入工作簿 ") + QDir::toNativeSeparators(refused)));
        QVERIFY(MsgBoxHook::last().prompt.contains(QStringLiteral("不存在")));
    }
};

QTEST_MAIN(TestSalesStats)
#include "test_salesstats.moc"
