// The owed cylinders of a customer, the safety checks per delivery person,
// the sales by district and the returned goods: their rows, labels, totals,
// filters, default dates and refusals.
#include "reportfixture.h"
#include "platform/dateformats.h"
#include "reports/RepPQTJ.h"
#include "reports/RepTDMX.h"
#include "reports/repkhQTMX.h"
#include "reports/repywyXJ.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace MsgBoxHook = platform::MsgBoxHook;
using Rows = QList<QStringList>;

namespace {

// Product names are shared by the owed-cylinder and returns fixtures.
const QString k15 = QStringLiteral("15KG液化气");
const QString k5 = QStringLiteral("5KG液化气");
const QString k50 = QStringLiteral("50KG液化气");
const QString stove = QStringLiteral("灶具");

// An empty text clears the selection (index -1); otherwise the matching item is selected, and a
// failure is recorded if there is no such item.
void choose(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text));
    QVERIFY(text.isEmpty() || box->currentText() == text);
}

// Lists the combo box's items in order, for comparing the choices offered.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

// Both dates are parsed as ISO yyyy-MM-dd text.
void setRange(QDateEdit* from, QDateEdit* to, const char* start, const char* end)
{
    from->setDate(QDate::fromString(QString::fromLatin1(start), Qt::ISODate));
    to->setDate(QDate::fromString(QString::fromLatin1(end), Qt::ISODate));
}

} // namespace

class TestDeliveryReports : public QObject {
    Q_OBJECT

    ReportFixture m_fx;

    void insert(const char* table, const db::FieldValues& fields)
    {
        // Converts the table name from UTF-8 and hands the row to the fixture.
        m_fx.insert(QString::fromUtf8(table), fields);
    }

    // ---- Owed cylinders ------------------------------------------------------

    // Customer 0012 took 15KG twice (one delivery's empties not yet
    // recorded), 5KG brought back in full, 50KG with more empties than
    // delivered, and a stove whose lines hold no empties at all; 1203's
    // lines are its own; 0099 has none.
    void owedFixture()
    {
        m_fx.customer(QStringLiteral("0012"), QStringLiteral("张三"), {{QStringLiteral("KH_DZ"), QStringLiteral("幸福路1号")}});
        m_fx.customer(QStringLiteral("0099"), QStringLiteral("李四"), {{QStringLiteral("KH_DZ"), QStringLiteral("和平街")}});
        m_fx.customer(QStringLiteral("1203"), QStringLiteral("王五"));
        // Every line is on order X at a price of 10; the customer number and the empties count are
        // set per line.
        const auto l = [this](const char* customer, const QString& product, double num, const QVariant& empties,
                              const char* when) {
            m_fx.line(QStringLiteral("X"), product, 10, num, QString::fromLatin1(when),
                      {{QStringLiteral("KH_NO"), QString::fromLatin1(customer)}, {QStringLiteral("Hpnum"), empties}});
        };
        // Owed = delivered − empties, with a missing empties value counting as 0. 15KG: 3+2 − 2 =
        // 3; 5KG: 1 − 1 = 0, so it is not listed; 50KG: 1 − 3 = −2; stove: 2 − 0 = 2. The 2023
        // line counts too, since no date range applies.
        l("0012", k15, 3, 2, "2023-01-05 09:00:00");
        l("0012", k15, 2, QVariant(), "2024-05-10 09:00:00");
        l("0012", k5, 1, 1, "2024-05-11 09:00:00");
        l("0012", k50, 1, 3, "2024-05-12 09:00:00");
        l("0012", stove, 2, QVariant(), "2024-05-12 10:00:00");
        // 1203's five 15KG cylinders must not add to 0012's count.
        l("1203", k15, 5, 0, "2024-05-12 10:00:00");
    }

    static Rows owedRows()
    {
        return {{"1", "15KG液化气", "3"}, {"2", "50KG液化气", "-2"}, {"3", "灶具", "2"}};
    }

    // ---- Safety checks ---------------------------------------------------------

    void safetyFixture()
    {
        // The defaults test shows that only 王师傅 is offered as a choice there, not 赵业务, who was
        // created with the other two flags.
        m_fx.staff(QStringLiteral("王师傅"), false, true);
        m_fx.staff(QStringLiteral("赵业务"), true, false);
        m_fx.staff(QStringLiteral("李师傅"), false, true);
        // A checked order stores Sal_XJ as −1 and an unchecked one as 0; the state defaults to 2.
        const auto o = [this](const char* flag, const QVariant& ywy, const char* when, bool checked, int state = 2) {
            m_fx.order(QString::fromLatin1(flag), QStringLiteral("0012"), QString::fromLatin1(when),
                       {{QStringLiteral("Sal_YWY"), ywy},
                        {QStringLiteral("Sal_XJ"), checked ? -1 : 0},
                        {QStringLiteral("Odstate"), state}});
        };
        const QString wang = QStringLiteral("王师傅");
        const QString li = QStringLiteral("李师傅");
        o("A", wang, "2024-05-01 00:00:00", true);
        o("B", wang, "2024-05-20 10:00:00", true);
        o("C", li, "2024-05-15 09:00:00", true, 0);
        o("D", li, "2024-05-15 09:30:00", false);
        o("E", QVariant(), "2024-05-12 08:00:00", true, 1);
        o("F", QString(), "2024-05-13 08:00:00", true);
        o("G", wang, "2024-06-01 00:00:00", true);  // the end value itself
        o("H", wang, "2024-06-01 08:00:00", true);  // the end day, later
        o("I", wang, "2024-04-30 23:59:59", true);  // before the start
    }

    // Only the two text boxes are filled; the query runs when the caller clicks.
    repywyXJ* openSafety(const QString& start, const QString& end)
    {
        auto* w = app::forms::show<repywyXJ>();
        w->startime->setText(start);
        w->endtime->setText(end);
        return w;
    }

    // ---- Sales by district ----------------------------------------------------------

    void districtFixture()
    {
        // The choice list offers 全部 first, then these districts in this order.
        for (const char* district : {"东区", "西区", "北区"})
            insert("PQ", {{QStringLiteral("PQ"), QString::fromUtf8(district)}});
        const auto c = [this](const char* no, const char* name, const QVariant& district) {
            m_fx.customer(QString::fromLatin1(no), QString::fromUtf8(name), {{QStringLiteral("KH_PQ"), district}});
        };
        c("0001", "张三", QStringLiteral("东区"));
        c("0002", "李四", QStringLiteral("西区"));
        c("0003", "王五", QString());
        c("0004", "赵六", QVariant());
        c("0005", "钱七", QStringLiteral("东区"));
        const auto o = [this](const char* flag, const char* customer, const char* when, double total,
                              const QVariant& quantity, int state = 2) {
            m_fx.order(QString::fromLatin1(flag), QString::fromLatin1(customer), QString::fromLatin1(when),
                       {{QStringLiteral("totlemoney"), total},
                        {QStringLiteral("TotalNum"), quantity},
                        {QStringLiteral("Odstate"), state}});
        };
        o("A", "0001", "2024-05-10 00:00:00", 100, 2, 0);
        o("B", "0002", "2024-05-11 10:00:00", 50.5, 1, 1);
        o("C", "0003", "2024-05-11 10:00:00", 100, 1);  // no district
        o("D", "0004", "2024-05-11 10:00:00", 100, 1);  // no district
        o("E", "0005", "2024-05-12 10:00:00", 0.1, 1);
        o("F", "0005", "2024-05-12 11:00:00", 0.2, QVariant());  // no quantity
        o("G", "0001", "2024-05-13 00:00:00", 10, 1);            // midnight after the end
        o("H", "0001", "2024-05-13 00:00:01", 999, 9);
        o("I", "9999", "2024-05-11 10:00:00", 999, 9);  // no such customer
        o("J", "0002", "2024-05-09 23:59:59", 999, 9);
    }

    // Defaults to 10 to 12 May; the query is not run here.
    RepPQTJ* openDistricts(const char* start = "2024-05-10", const char* end = "2024-05-12")
    {
        auto* w = app::forms::show<RepPQTJ>();
        setRange(w->Text1, w->Text2, start, end);
        return w;
    }

    // ---- Returns ---------------------------------------------------------------------

    void returnsFixture()
    {
        // The returns header refers to the customer by the id that customer() returns.
        const qint64 zhang = m_fx.customer(QStringLiteral("0001"), QStringLiteral("张三"));
        const qint64 li = m_fx.customer(QStringLiteral("0002"), QStringLiteral("李四"));
        const auto header = [this](const char* no, qint64 customer) {
            insert("BackStore", {{QStringLiteral("单号"), QString::fromLatin1(no)}, {QStringLiteral("客户"), customer}});
        };
        // Although SH1 has two headers, each of its lines must show once.
        header("SH1", zhang);
        header("SH1", zhang);  // the same order returned a second time
        header("SH2", 999);    // its customer is gone
        header("SH3", li);
        const auto line = [this](const char* no, const QString& product, double price, double quantity,
                                 const char* when) {
            insert("BackstoreMX", {{QStringLiteral("单号"), QString::fromLatin1(no)},
                                   {QStringLiteral("产品名"), product},
                                   {QStringLiteral("单价"), price},
                                   {QStringLiteral("数量"), quantity},
                                   {QStringLiteral("小计"), price * quantity},
                                   {QStringLiteral("退货时间"), QString::fromLatin1(when)}});
        };
        // The list keeps SH3 at midnight after the end and SH1's lines of 10 and 11 May; it drops
        // SH2 (customer gone), SH4 (no header), SH3 at 00:00:01 and SH1 on 9 May. The subtotal is
        // price × quantity.
        line("SH1", k15, 120, 1, "2024-05-10 09:00:00");
        line("SH1", k5, 45, 2, "2024-05-11 10:00:00");
        line("SH2", k15, 120, 1, "2024-05-11 11:00:00");
        line("SH3", k15, 120.5, 1, "2024-05-13 00:00:00");  // midnight after the end
        line("SH3", k15, 120, 1, "2024-05-13 00:00:01");
        line("SH4", k15, 120, 1, "2024-05-11 12:00:00");    // no header
        line("SH1", k15, 120, 1, "2024-05-09 23:59:59");
    }

private slots:
    void initTestCase() { m_fx.startProgram(); }
    void cleanupTestCase() { m_fx.stopProgram(); }
    void init()
    {
        // The tables this file fills directly are emptied after the fixture reset, and each DELETE
        // must succeed.
        m_fx.reset();
        for (const char* table : {"PQ", "BackStore", "BackstoreMX"})
            QVERIFY(m_fx.db->exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))).ok());
    }

    // ---- Owed cylinders ------------------------------------------------------

    void owedOpensEmpty()
    {
        auto* w = app::forms::show<repkhQTMX>();
        QVERIFY(w->KH_NO->text().isEmpty());
        // Before any lookup, the labels show their bare captions and the list has no columns.
        QCOMPARE(w->Label2->text(), QStringLiteral("客户名称："));
        QCOMPARE(w->Label3->text(), QStringLiteral("客户地址："));
        QCOMPARE(w->ListView1->columnCount(), 0);
    }

    void owedPerProduct_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("as stored") << "0012";
        // Blanks typed around the number still find the customer.
        QTest::newRow("blanks around") << " 0012  ";
    }
    void owedPerProduct()
    {
        QFETCH(QString, typed);
        owedFixture();
        auto* w = app::forms::show<repkhQTMX>();
        w->KH_NO->setText(typed);
        // Return starts the lookup.
        QTest::keyClick(w->KH_NO, Qt::Key_Return);
        QCOMPARE(MsgBoxHook::count(), 0);
        // After a lookup, the name label's caption changes from "客户名称：" to "客户：".
        QCOMPARE(w->Label2->text(), QStringLiteral("客户：张三"));
        QCOMPARE(w->Label3->text(), QStringLiteral("客户地址：幸福路1号"));
        QCOMPARE(ReportFixture::titles(w->ListView1), (QStringList{"序号", "商品名称", "欠瓶数"}));
        QCOMPARE(ReportFixture::rows(w->ListView1), owedRows());
    }

    void owedLookupReplacesOrRefuses()
    {
        owedFixture();
        auto* w = app::forms::show<repkhQTMX>();
        w->KH_NO->setText(QStringLiteral("0012"));
        // 13 is the Return key code, passed straight to the handler.
        w->KH_NO_KeyPress(13);
        QCOMPARE(ReportFixture::rows(w->ListView1), owedRows());

        // Another key is typing only.
        w->KH_NO->setText(QStringLiteral("0099"));
        // Any key other than 13 leaves the list as it was, even though the number has changed.
        w->KH_NO_KeyPress(int('9'));
        QCOMPARE(ReportFixture::rows(w->ListView1), owedRows());

        // A customer without lines: labels and titles, no rows.
        w->KH_NO_KeyPress(13);
        QCOMPARE(w->Label2->text(), QStringLiteral("客户：李四"));
        QCOMPARE(w->Label3->text(), QStringLiteral("客户地址：和平街"));
        QCOMPARE(w->ListView1->columnCount(), 3);
        QCOMPARE(w->ListView1->topLevelItemCount(), 0);

        // A number nobody has: told, labels and columns cleared.
        for (const QString& unknown : {QStringLiteral("7777"), QString(), QStringLiteral("0012%")}) {
            w->KH_NO->setText(QStringLiteral("0012"));
            w->KH_NO_KeyPress(13);
            // Clearing here means the count of 1 below counts only this refusal.
            MsgBoxHook::clear();
            w->KH_NO->setText(unknown);
            w->KH_NO_KeyPress(13);
            QCOMPARE(MsgBoxHook::count(), 1);
            QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("客户编号不存在"));
            QCOMPARE(MsgBoxHook::last().title, QStringLiteral("客户查询"));
            QCOMPARE(MsgBoxHook::last().style, platform::vbOKOnly | platform::vbCritical);
            QVERIFY(w->Label2->text().isEmpty());
            QVERIFY(w->Label3->text().isEmpty());
            QCOMPARE(w->ListView1->columnCount(), 0);
            QCOMPARE(w->ListView1->topLevelItemCount(), 0);
        }
    }

    // ---- Safety checks ---------------------------------------------------------

    void safetyDefaultsCountUpToTodaysMidnight()
    {
        m_fx.staff(QStringLiteral("王师傅"), false, true);
        m_fx.staff(QStringLiteral("赵业务"), true, false);
        const QDate today = QDate::currentDate();
        // Builds the date text in the platform's short date format, with the time appended.
        const auto at = [](const QDate& day, const char* time) {
            return platform::shortDateText(day) + QLatin1Char(' ') + QString::fromLatin1(time);
        };
        const auto o = [this](const char* flag, const QString& when) {
            m_fx.order(QString::fromLatin1(flag), QStringLiteral("0012"), when,
                       {{QStringLiteral("Sal_YWY"), QStringLiteral("王师傅")}, {QStringLiteral("Sal_XJ"), -1}});
        };
        // With the default range of a month ago to today, C (a month ago at midnight) and A (today
        // at midnight) count, making 2; B is later than today's midnight, and D is a second before
        // the start.
        o("A", at(today, "00:00:00"));
        o("B", at(today, "08:00:00"));
        o("C", at(today.addMonths(-1), "00:00:00"));
        o("D", at(today.addMonths(-1).addDays(-1), "23:59:59"));

        auto* w = app::forms::show<repywyXJ>();
        QCOMPARE(w->endtime->text(), platform::shortDateText(today));
        QCOMPARE(w->startime->text(), platform::shortDateText(today.addMonths(-1)));
        // 赵业务 is not offered; there is no choice until the user makes one.
        QCOMPARE(items(w->ywy), (QStringList{"全部", "王师傅"}));
        QCOMPARE(w->ywy->currentIndex(), -1);
        QCOMPARE(w->ListView1->columnCount(), 0);

        // The default dates and no choice of person are enough for a query.
        w->command1->click();
        QCOMPARE(ReportFixture::titles(w->ListView1), (QStringList{"序号", "配送员", "冼机数"}));
        QCOMPARE(ReportFixture::rows(w->ListView1), (Rows{{"1", "王师傅", "2"}}));
        // The end typed with a time just before midnight takes in the day.
        w->endtime->setText(at(today, "23:59:59"));
        w->command1_Click();
        QCOMPARE(ReportFixture::rows(w->ListView1), (Rows{{"1", "王师傅", "3"}}));
    }

    void safetyCountsPerDeliveryPerson_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("ywy");
        QTest::addColumn<Rows>("rows");
        // No choice and 全部 give the same rows. The end " 2024-6-1 " shows that blanks around it
        // and missing leading zeros are accepted.
        QTest::newRow("every one") << "2024-06-01" << "" << Rows{{"1", "", "2"}, {"2", "李师傅", "1"}, {"3", "王师傅", "3"}};
        QTest::newRow("全部") << " 2024-6-1 " << "全部" << Rows{{"1", "", "2"}, {"2", "李师傅", "1"}, {"3", "王师傅", "3"}};
        QTest::newRow("end with a time") << "2024-06-01 08:00" << "王师傅" << Rows{{"1", "王师傅", "4"}};
        QTest::newRow("one person") << "2024-06-01" << "李师傅" << Rows{{"1", "李师傅", "1"}};
        // An end before the start gives no rows, but the three column titles stay.
        QTest::newRow("end before start") << "2024-04-01" << "" << Rows{};
    }
    void safetyCountsPerDeliveryPerson()
    {
        QFETCH(QString, end);
        QFETCH(QString, ywy);
        QFETCH(Rows, rows);
        safetyFixture();
        auto* w = openSafety(QStringLiteral("2024-05-01"), end);
        choose(w->ywy, ywy);
        w->command1_Click();
        QCOMPARE(MsgBoxHook::count(), 0);
        QCOMPARE(ReportFixture::titles(w->ListView1).size(), 3);
        QCOMPARE(ReportFixture::rows(w->ListView1), rows);
    }

    void safetyRefusesBadDates_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty start") << "" << "2024-06-01" << "开始时间非法";
        QTest::newRow("no date") << "五月一日" << "2024-06-01" << "开始时间非法";
        QTest::newRow("no such day") << "2024-02-30" << "2024-06-01" << "开始时间非法";
        // The start is checked first, so when both dates are bad, only its message is shown.
        QTest::newRow("both bad: the start is told") << "x" << "y" << "开始时间非法";
        QTest::newRow("blank end") << "2024-05-01" << "   " << "结束时间非法";
        QTest::newRow("bad end") << "2024-05-01" << "2024-13-01" << "结束时间非法";
    }
    void safetyRefusesBadDates()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        safetyFixture();
        // A valid run first fills the list, so the check below can show that a refused run keeps
        // it.
        auto* w = openSafety(QStringLiteral("2024-05-01"), QStringLiteral("2024-06-01"));
        w->command1_Click();
        const Rows before = ReportFixture::rows(w->ListView1);
        QCOMPARE(before.size(), 3);
        w->startime->setText(start);
        w->endtime->setText(end);
        w->command1_Click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, message);
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("输入查询"));
        QCOMPARE(MsgBoxHook::last().style, platform::vbOKOnly | platform::vbCritical);
        QCOMPARE(ReportFixture::rows(w->ListView1), before);
    }

    // ---- Sales by district ----------------------------------------------------------

    void districtOpensWithItsChoices()
    {
        districtFixture();
        auto* w = app::forms::show<RepPQTJ>();
        QCOMPARE(w->Text1->date(), QDate::currentDate());
        QCOMPARE(w->Text2->date(), QDate::currentDate());
        // 全部 comes first, then the districts in the order they were inserted.
        QCOMPARE(items(w->PQ), (QStringList{"全部", "东区", "西区", "北区"}));
        QCOMPARE(w->PQ->currentIndex(), -1);
        QCOMPARE(w->ListView1->columnCount(), 0);
    }

    void districtSums_data()
    {
        QTest::addColumn<QString>("district");
        QTest::addColumn<Rows>("rows");
        const QStringList east{"东区", "110.3", "4"};
        const QStringList west{"西区", "50.5", "1"};
        // With no choice, all districts are listed; the totals row follows them.
        QTest::newRow("nothing chosen") << "" << Rows{QStringList{"1"} + east, QStringList{"2"} + west,
                                                       {"3", "  总计:", "160.8", "5"}};
        QTest::newRow("全部") << "全部" << Rows{QStringList{"1"} + east, QStringList{"2"} + west,
                                                 {"3", "  总计:", "160.8", "5"}};
        QTest::newRow("one district") << "西区" << Rows{QStringList{"1"} + west, {"2", "  总计:", "50.5", "1"}};
        // A district without orders in range leaves only the totals row, with zeros.
        QTest::newRow("a district without orders") << "北区" << Rows{{"1", "  总计:", "0", "0"}};
    }
    void districtSums()
    {
        QFETCH(QString, district);
        QFETCH(Rows, rows);
        districtFixture();
        auto* w = openDistricts();
        choose(w->PQ, district);
        w->command3->click();
        QCOMPARE(ReportFixture::titles(w->ListView1), (QStringList{"序号", "片区", "金额", "数量"}));
        QCOMPARE(ReportFixture::rows(w->ListView1), rows);
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void districtFollowsTheCustomersDistrictNow()
    {
        districtFixture();
        auto* w = openDistricts();
        // Moving 0001 to 北区 takes A (100, quantity 2) and G (10, quantity 1) there, giving 110 and
        // 3, and leaves 东区 with 0.3 and 1. The district is read from the customer at query time,
        // and the totals do not change.
        QVERIFY(m_fx.db->exec(QStringLiteral("UPDATE company SET KH_PQ = '北区' WHERE KH_NO = '0001'")).ok());
        w->command3_Click();
        QCOMPARE(ReportFixture::rows(w->ListView1),
                 (Rows{{"1", "东区", "0.3", "1"}, {"2", "北区", "110", "3"}, {"3", "西区", "50.5", "1"},
                       {"4", "  总计:", "160.8", "5"}}));
        // No order in the range: the totals row alone.
        setRange(w->Text1, w->Text2, "2024-05-13", "2024-05-10");
        w->command3_Click();
        QCOMPARE(ReportFixture::rows(w->ListView1), (Rows{{"1", "  总计:", "0", "0"}}));
    }

    // ---- Returns ---------------------------------------------------------------------

    void returnsListEachLineOnce()
    {
        returnsFixture();
        auto* w = app::forms::show<RepTDMX>();
        QCOMPARE(w->Text1->date(), QDate::currentDate());
        QCOMPARE(w->Text2->date(), QDate::currentDate());
        QCOMPARE(w->ListView1->columnCount(), 0);
        setRange(w->Text1, w->Text2, "2024-05-10", "2024-05-12");
        w->command3->click();
        QCOMPARE(ReportFixture::titles(w->ListView1),
                 (QStringList{"序号", "退单时间", "单号", "客户", "商品名", "单价", "数量", "小计"}));
        QCOMPARE(ReportFixture::rows(w->ListView1),
                 (Rows{{"1", "2024-05-13", "SH3", "李四", "15KG液化气", "120.5", "1", "120.5"},
                       {"2", "2024-05-11 10:00:00", "SH1", "张三", "5KG液化气", "45", "2", "90"},
                       {"3", "2024-05-10 09:00:00", "SH1", "张三", "15KG液化气", "120", "1", "120"}}));

        // An empty range keeps the eight columns but lists no rows.
        setRange(w->Text1, w->Text2, "2024-05-01", "2024-05-08");
        w->command3_Click();
        QCOMPARE(w->ListView1->columnCount(), 8);
        QCOMPARE(w->ListView1->topLevelItemCount(), 0);
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void aFailedQueryIsToldAndTheListKept()
    {
        districtFixture();
        auto* w = openDistricts();
        w->command3_Click();
        const Rows before = ReportFixture::rows(w->ListView1);
        // Renaming Sales makes the district query fail.
        QVERIFY(m_fx.db->exec(QStringLiteral("ALTER TABLE Sales RENAME TO Sales_away")).ok());
        // The guard renames the table back even if a check ends the slot early.
        const auto putBack = qScopeGuard([this] {
            QVERIFY(m_fx.db->exec(QStringLiteral("ALTER TABLE Sales_away RENAME TO Sales")).ok());
        });
        w->command3_Click();
        QCOMPARE(MsgBoxHook::count(), 1);
        // The list from the earlier successful run is left unchanged.
        QCOMPARE(ReportFixture::rows(w->ListView1), before);
    }
};

QTEST_MAIN(TestDeliveryReports)
#include "test_deliveryreports.moc"
