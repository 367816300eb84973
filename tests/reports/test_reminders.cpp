// The customer reminders: the collection day a number of days ahead, the
// customers overdue for their next order on a fixed day, the window's two
// views and what each exports.
#include "customers/KHedit_big.h"
#include "reportfixture.h"
#include "rowclicks.h"
#include "reports/customerreports.h"
#include "reports/repAlert.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;
namespace DialogHook = platform::DialogHook;
using Rows = QList<QStringList>;

namespace {

// The KH_SKFS value that puts a customer on the collection-day list. Customer B has the same day
// but a different value, and the test expects B to be left out.
const QString kMonthly = QStringLiteral("月结");

// Collects cell c of every row. QStringList::value returns an empty string where a row is too
// short, so the result always has exactly one entry per row.
QStringList column(const Rows& rows, int c)
{
    QStringList out;
    for (const QStringList& r : rows)
        out.append(r.value(c));
    return out;
}

} // namespace

// Every test function starts from m_fx.reset() in init(), so a fixture added by one test is gone
// before the next. The program itself starts once for the whole case and stops once at its end.
class TestReminders : public QObject {
    Q_OBJECT

    ReportFixture m_fx;

    // Monthly accounts around the collection day `day`, and others that
    // look like them but are not due.
    void collectionFixture(const QString& day)
    {
        // Each customer gets KH_SKFS and KH_SKR first and then the extra fields. The name is "客户"
        // followed by the number, which the expected rows below rely on.
        const auto monthly = [this](const char* no, const QVariant& skfs, const QVariant& skr, const db::FieldValues& more) {
            db::FieldValues fields{{QStringLiteral("KH_SKFS"), skfs}, {QStringLiteral("KH_SKR"), skr}};
            fields.append(more);
            m_fx.customer(QString::fromLatin1(no), QStringLiteral("客户") + QString::fromLatin1(no), fields);
        };
        // A is the only customer with KH_YJ, KH_QT, KH_QK, KH_WSSP and KH_DZ filled in, so its row
        // is the one checked cell by cell.
        monthly("A", kMonthly, day,
                {{QStringLiteral("KH_YJ"), 100}, {QStringLiteral("KH_QT"), 2}, {QStringLiteral("KH_QK"), 20.5},
                 {QStringLiteral("KH_WSSP"), 1}, {QStringLiteral("KH_DZ"), QStringLiteral("东街1号")}});
        // Matching day, but another KH_SKFS value: not listed.
        monthly("B", QStringLiteral("现金"), day, {});
        // A zero-padded day: the test expects it absent, so "08" does not match a target of 8.
        monthly("C", kMonthly, QStringLiteral("0") + day, {});
        // A leading blank also keeps the day from matching.
        monthly("D", kMonthly, QStringLiteral(" ") + day, {});
        // KH_XH set: left out even though KH_SKFS and the day match.
        monthly("E", kMonthly, day, {{QStringLiteral("KH_XH"), true}});
        // F adds to the totals: deposit 100 + 50.5 = 150.5, and KH_QT 2 + 3 = 5.
        monthly("F", kMonthly, day, {{QStringLiteral("KH_YJ"), 50.5}, {QStringLiteral("KH_QT"), 3}});
        // G is listed, but its null KH_YJ and KH_QK add nothing, so the arrears total stays at A's
        // 20.5.
        monthly("G", kMonthly, day, {{QStringLiteral("KH_YJ"), QVariant()}, {QStringLiteral("KH_QK"), QVariant()}});
        // No collection day at all: never listed.
        monthly("H", kMonthly, QString(), {});
    }

    // Customers with an order interval of 7 days, whose last delivery was
    // on the given days before `today`, or unreadable.
    void overdueFixture(const QDate& today)
    {
        // Each customer gets an interval in KH_DSPD and a last-delivery text in KH_Last. Numbers
        // and names follow the same pattern as collectionFixture.
        const auto customer = [this](const char* no, const QVariant& interval, const QVariant& last,
                                     const db::FieldValues& more = {}) {
            db::FieldValues fields{{QStringLiteral("KH_DSPD"), interval}, {QStringLiteral("KH_Last"), last}};
            fields.append(more);
            m_fx.customer(QString::fromLatin1(no), QStringLiteral("客户") + QString::fromLatin1(no), fields);
        };
        // Writes the date n days before today as yyyy-MM-dd, followed directly by product text.
        // The "order entry's form" row of lastDeliveryDate_data has the same shape.
        const auto daysBack = [today](int n) {
            return today.addDays(-n).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("15KG液化气");
        };
        // Delivered exactly one interval ago, so it is listed with "0天" even when nothing is
        // looked ahead. A customer due today therefore counts as overdue. Its KH_SKR "5" and
        // KH_ZJE 360 are checked in the list's last row.
        customer("SEVEN", 7, daysBack(7), {{QStringLiteral("KH_ZJE"), 360}, {QStringLiteral("KH_SKR"), QStringLiteral("5")}});
        // One day short of the interval. It is absent with ahead "0" and listed with "1天" two days
        // ahead (6 + 2 − 7 = 1).
        customer("SIX", 7, daysBack(6));
        // 30 − 7 = 23 days over, or 25 when looking 2 days ahead.
        customer("LONG", 7, daysBack(30));
        // A slash form without padding. Nine days before 2024-03-05 is 2024/2/25, since February
        // 2024 has 29 days. That gives 2 days over, or 4 with 2 ahead.
        customer("SLASH", 7, today.addDays(-9).toString(QStringLiteral("yyyy/M/d")) + QStringLiteral("液化气"));
        // An empty KH_Last is still listed, but with no days over.
        customer("EMPTY", 7, QString());
        // Text that starts with words instead of a date is listed the same way, with no days over.
        customer("WORDS", 7, QStringLiteral("上次2024-01-01"));
        // Interval 0: never listed, however old the last delivery.
        customer("NOINTERVAL", 0, daysBack(30));
        // A null KH_Last is not listed, unlike EMPTY's empty string.
        customer("NOLAST", 7, QVariant());
        // KH_XH set: not listed, although the delivery was 30 days ago.
        customer("CLOSED", 7, daysBack(30), {{QStringLiteral("KH_XH"), true}});
    }

private slots:
    void initTestCase() { m_fx.startProgram(); }
    void cleanupTestCase() { m_fx.stopProgram(); }
    // QtTest calls init() before every test function and every data row, so fixtures never pile up
    // across rows.
    void init() { m_fx.reset(); }

    // The target is today plus the trimmed ahead value, with the sum rounded half to even: 10 +
    // 2.5 = 12.5 → 12, and 11 + 2.5 = 13.5 → 14. A result below zero gets 30 added once: 2 − 5 =
    // −3 → 27, but 5 − 40 = −35 → −5. Exactly 0 stays 0, and 30 + 3 = 33 stays 33. Empty,
    // non-numeric or out-of-range text gives 0, not today.
    void targetDay_data()
    {
        QTest::addColumn<int>("today");
        QTest::addColumn<QString>("ahead");
        QTest::addColumn<int>("target");
        QTest::newRow("today") << 5 << "0" << 5;
        QTest::newRow("past the month's end") << 30 << "3" << 33;
        QTest::newRow("below zero, once around") << 2 << "-5" << 27;
        QTest::newRow("exactly zero") << 5 << "-5" << 0;
        QTest::newRow("far below zero") << 5 << "-40" << -5;
        QTest::newRow("a half to even, down") << 10 << "2.5" << 12;
        QTest::newRow("a half to even, up") << 11 << "2.5" << 14;
        QTest::newRow("blanks around") << 5 << " 3 " << 8;
        QTest::newRow("empty") << 5 << "" << 0;
        QTest::newRow("no number") << 5 << "三" << 0;
        QTest::newRow("out of range") << 5 << "40000" << 0;
    }
    void targetDay()
    {
        QFETCH(int, today);
        QFETCH(QString, ahead);
        QFETCH(int, target);
        QCOMPARE(reports::collectionTargetDay(today, ahead), target);
    }

    void collectionDayOnAFixedDay()
    {
        // Fixture day 8 is the target for the 5th with ahead "3": 5 + 3.
        collectionFixture(QStringLiteral("8"));
        // On the 5th, three days ahead.
        const auto list = reports::collectionDayList(*m_fx.db, QDate(2024, 3, 5), QStringLiteral("3"));
        QVERIFY(list.ok());
        // The rows come back G, F, A, which is the reverse of the order the customers were added.
        QCOMPARE(column(list->rows, 0), (QStringList{"G", "F", "A"}));
        // A's first eleven cells: number, name, two empty cells, KH_SKFS, KH_DZ, KH_SKR, KH_YJ,
        // KH_QT, KH_QK and KH_WSSP.
        QCOMPARE(list->rows.last().mid(0, 11),
                 (QStringList{"A", "客户A", "", "", "月结", "东街1号", "8", "100", "2", "20.5", "1"}));
        // Empty deposit and arrears add nothing.
        QCOMPARE(list->totals, (QStringList{"", "", "", "", "", "", "", "总计：", "150.5", "5", "20.5", "1", ""}));

        // 30 + 3 = 33 matches no KH_SKR. The list is empty, yet the totals row still comes back
        // with zeros rather than empty sums.
        const auto none = reports::collectionDayList(*m_fx.db, QDate(2024, 3, 30), QStringLiteral("3"));
        QVERIFY(none.ok());
        QVERIFY(none->rows.isEmpty());
        QCOMPARE(none->totals, (QStringList{"", "", "", "", "", "", "", "总计：", "0", "0", "0", "0", ""}));
    }

    // Takes the leading date, at most ten characters, and ends where the date ends. "2024-3-5液化气"
    // gives "2024-3-5", and "2024-03-0512" is cut to ten characters. Text that does not start with
    // a date gives an empty string.
    void lastDeliveryDate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("date");
        QTest::newRow("order entry's form") << "2024-03-05 15KG液化气" << "2024-03-05";
        QTest::newRow("short date, product at once") << "2024-3-5液化气" << "2024-3-5";
        QTest::newRow("slashes") << "2024/03/05" << "2024/03/05";
        QTest::newRow("ten characters at most") << "2024-03-0512" << "2024-03-05";
        QTest::newRow("no date first") << "上次2024-01-01" << "";
        QTest::newRow("empty") << "" << "";
    }
    void lastDeliveryDate()
    {
        QFETCH(QString, stored);
        QFETCH(QString, date);
        QCOMPARE(reports::lastDeliveryDate(stored), date);
    }

    // Days over are the days since the last delivery, plus ahead, minus the interval; for LONG
    // that is 30 + 2 − 7 = 25. With ahead "x", the same customers as for "2" are listed, but no
    // row shows days over.
    void overdueOnAFixedDay_data()
    {
        QTest::addColumn<QString>("ahead");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("over");
        // Newest customer first; the unreadable ones listed without days over.
        QTest::newRow("none ahead") << "0" << QStringList{"WORDS", "EMPTY", "SLASH", "LONG", "SEVEN"}
                                    << QStringList{"", "", "2天", "23天", "0天"};
        QTest::newRow("two ahead") << "2" << QStringList{"WORDS", "EMPTY", "SLASH", "LONG", "SIX", "SEVEN"}
                                   << QStringList{"", "", "4天", "25天", "1天", "2天"};
        QTest::newRow("no number") << "x" << QStringList{"WORDS", "EMPTY", "SLASH", "LONG", "SIX", "SEVEN"}
                                   << QStringList{"", "", "", "", "", ""};
    }
    // Each data row builds overdueFixture afresh around 2024-03-05.
    void overdueOnAFixedDay()
    {
        QFETCH(QString, ahead);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, over);
        const QDate today(2024, 3, 5);
        overdueFixture(today);
        const auto rows = reports::overdueList(*m_fx.db, today, ahead);
        QVERIFY(rows.ok());
        QCOMPARE(column(*rows, 0), numbers);
        QCOMPARE(column(*rows, 6), over);
        // Column 4 shows the date that KH_Last starts with, exactly as written. It is empty for
        // WORDS and EMPTY, and "2024/2/25" for SLASH.
        QCOMPARE(column(*rows, 4).mid(0, 3), (QStringList{"", "", "2024/2/25"}));
        // SEVEN's row holds its last date, 2024-03-05 minus 7 days = 2024-02-27, and its interval
        // as "7天". Then come its days over, two empty cells, KH_SKR and KH_ZJE.
        QCOMPARE(rows->last().mid(0, 11), (QStringList{"SEVEN", "客户SEVEN", "", "", "2024-02-27", "7天", over.last(), "",
                                                       "", "5", "360"}));
    }

    void opensOnTheMenusView()
    {
        // The collection day is today's day of the month, so the default ahead "0" lists the
        // fixture's monthly customers.
        const QString today = QString::number(QDate::currentDate().day());
        collectionFixture(today);
        // LATE has interval 3 and a last delivery in 2020, which makes it the overdue view's one
        // row.
        m_fx.customer(QStringLiteral("LATE"), QStringLiteral("迟到"),
                      {{QStringLiteral("KH_DSPD"), 3}, {QStringLiteral("KH_Last"), QStringLiteral("2020-01-01")}});

        // Selector "10" opens the window on the collection-day view: Option1 is ticked and ahead
        // is "0".
        shared().ReportSelector = QStringLiteral("10");
        repAlert* w = app::forms::show<repAlert>();
        QCOMPARE(w->windowTitle(), QStringLiteral("系统提醒"));
        QCOMPARE(w->Text1->text(), QStringLiteral("0"));
        QVERIFY(w->Option1->isChecked());
        QVERIFY(!w->Option2->isChecked());
        QCOMPARE(ReportFixture::titles(w->ListView3),
                 (QStringList{"序号", "编号", "客户", "联系人", "电话", "收款方式", "地址", "收款日", "押金", "欠桶", "欠款",
                              "未收气票", "KH_ID"}));
        const Rows shown = ReportFixture::rows(w->ListView3);
        // The last row is the totals row. It has an empty number, an empty running number, and
        // "总计：" in column 7.
        QCOMPARE(column(shown, 1), (QStringList{"G", "F", "A", ""}));
        QCOMPARE(column(shown, 0), (QStringList{"1", "2", "3", ""}));
        QCOMPARE(shown.last()[7], QStringLiteral("总计："));

        // The other menu item while it is open keeps this view.
        shared().ReportSelector = QStringLiteral("11");
        // Showing again with selector "11" while the window is open returns the same window and
        // leaves Option1 ticked.
        QCOMPARE(app::forms::show<repAlert>(), w);
        QVERIFY(w->Option1->isChecked());

        // The options switch the view; the refresh keeps the ticked one.
        w->Option2->click();
        // Clicking Option2 refills the list with the overdue columns, KH_ID still last.
        QCOMPARE(ReportFixture::titles(w->ListView3),
                 (QStringList{"序号", "编号", "客户", "联系人", "电话", "最近交易", "频度", "超过天数", "收款方式", "地址",
                              "收款日", "累计购买", "KH_ID"}));
        QCOMPARE(column(ReportFixture::rows(w->ListView3), 1), QStringList{"LATE"});
        w->Text1->setText(QStringLiteral("1"));
        w->command3->click();
        // After refreshing with ahead 1, days over are the days since 2020-01-01, minus the
        // interval 3, plus 1.
        const QString days = QString::number(QDate(2020, 1, 1).daysTo(QDate::currentDate()) - 3 + 1) + QStringLiteral("天");
        QCOMPARE(ReportFixture::rows(w->ListView3).first()[7], days);

        // A row opens its customer's card.
        clickRow(w->ListView3, 0);
        // Double-clicking the row opens KHedit_big on that row's customer, which is read back
        // through its KH_NO field.
        doubleClickRow(w->ListView3, 0);
        KHedit_big* card = app::forms::existing<KHedit_big>();
        QVERIFY(card);
        QCOMPARE(card->KH_NO->text(), QStringLiteral("LATE"));
    }

    void anotherSelectorOpensEmpty()
    {
        collectionFixture(QString::number(QDate::currentDate().day()));
        // Selector "6" opens the window with neither option ticked and nothing listed.
        shared().ReportSelector = QStringLiteral("6");
        repAlert* w = app::forms::show<repAlert>();
        QVERIFY(!w->Option1->isChecked());
        QVERIFY(!w->Option2->isChecked());
        QCOMPARE(w->ListView3->topLevelItemCount(), 0);
        // The refresh with no option ticked fills the collection-day view.
        w->command3_Click();
        // Four items: customers A, F and G, plus the totals row.
        QCOMPARE(w->ListView3->topLevelItemCount(), 4);
    }

    void exportsTheViewAsItShows_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headers");
        // Each view's title is written with blanks around it. The overdue headers differ from that
        // view's list titles, and each one carries three trailing blanks.
        QTest::newRow("collection day") << "10" << "  月结客户提醒报表 "
                                        << QStringList{"序号", "编号", "客户", "联系人", "电话", "收款方式", "地址", "收款日",
                                                       "押金", "欠桶", "欠款", "未收气票"};
        QTest::newRow("overdue") << "11" << "  逾期未订水客户报表 "
                                 << QStringList{"序号   ", "编号   ", "客户   ", "联系人   ", "电话   ", "最近订购   ",
                                                "订购频度   ", "逾期天数   ", "结算方式   ", "客户地址   ", "收款日   ",
                                                "累计购买   "};
    }
    // Both fixtures are built so that either selected view has rows to export.
    void exportsTheViewAsItShows()
    {
        QFETCH(QString, selector);
        QFETCH(QString, title);
        QFETCH(QStringList, headers);
        collectionFixture(QString::number(QDate::currentDate().day()));
        overdueFixture(QDate::currentDate());
        shared().ReportSelector = selector;
        repAlert* w = app::forms::show<repAlert>();
        const QString path = m_fx.folder->file(QStringLiteral("提醒.xlsx"));
        DialogHook::queueFileName(path);
        const QDateTime before = QDateTime::currentDateTime();
        // Image1 starts the export, and the queued file name answers its save dialog.
        w->Image1->click();
        const platform::Worksheet* sheet = m_fx.workbook(path);
        QVERIFY(sheet);
        QCOMPARE(sheet->text(0, 2), title);
        // The stamp in cell (1,0) is "导出时间 " followed by either a date and time within five
        // seconds of the click, or the date alone.
        const QString stamp = sheet->text(1, 0);
        QVERIFY2(stamp.startsWith(QStringLiteral("导出时间 ")), qPrintable(stamp));
        const QDateTime written = QDateTime::fromString(stamp.mid(5), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(written.isValid() || stamp.mid(5) == before.date().toString(Qt::ISODate), qPrintable(stamp));
        QVERIFY(!written.isValid() || qAbs(written.secsTo(before)) <= 5);
        // The headers sit in row 2 across 13 columns; the last cell, which lines up with KH_ID,
        // stays empty.
        QCOMPARE(ReportFixture::sheetRows(sheet, 2, 13).first(), headers + QStringList{""});
        // Every list row in the order shown, without the customer's key.
        Rows expected = ReportFixture::rows(w->ListView3);
        // Data rows from row 3 must match the list row for row, except that the KH_ID column is
        // empty.
        for (QStringList& row : expected)
            row.last().clear();
        // There are at least three collection rows plus the totals row, so an empty export cannot
        // pass.
        QVERIFY(expected.size() >= 4);
        QCOMPARE(ReportFixture::sheetRows(sheet, 3, 13), expected);
    }
};

QTEST_MAIN(TestReminders)
#include "test_reminders.moc"
