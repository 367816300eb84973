// The ticket top-up report: the top-ups of a range of days newest first
// with their sums, the top-up editor opened from a row, and the export of
// the pickers' days with every field of the top-up and its customer.
#include "reportfixture.h"
#include "rowclicks.h"
#include "reports/repCSP.h"
#include "tickets/frmeditSP.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;
namespace DialogHook = platform::DialogHook;
using Rows = QList<QStringList>;

class TestTopUpReport : public QObject {
    Q_OBJECT

    ReportFixture m_fx;
    // Ids returned by the insert. fixture fills them in, and they are used wherever the report
    // shows or selects a top-up's id.
    qint64 m_first = 0;   // 张三's on the first day
    qint64 m_second = 0;  // 李四's on the last day

    // Inserts a charge row for the customer on the given day, with the product always 15KG液化气 and
    // more appended after those three fields, and returns the new row's id.
    qint64 topUp(qint64 customer, const char* day, const db::FieldValues& more = {})
    {
        db::FieldValues fields{{QStringLiteral("companyid"), customer},
                               {QStringLiteral("chr_time"), QString::fromLatin1(day)},
                               {QStringLiteral("chr_product"), QStringLiteral("15KG液化气")}};
        fields.append(more);
        return m_fx.insert(QStringLiteral("charge"), fields);
    }

    // Top-ups from 9 to 12 May 2024 around the range 10 to 11 May, one of
    // a customer whose card is gone.
    void fixture()
    {
        const qint64 zhang = m_fx.customer(QStringLiteral("0001"), QStringLiteral("张三"));
        const qint64 li = m_fx.customer(QStringLiteral("0002"), QStringLiteral("李四"));
        topUp(zhang, "2024-05-09");
        m_first = topUp(zhang, "2024-05-10",
                        {{QStringLiteral("TotalNum"), 12}, {QStringLiteral("Chr_times"), 10}, {QStringLiteral("Chr_Stimes"), 2},
                         {QStringLiteral("Chr_price"), QStringLiteral("100")}, {QStringLiteral("chr_JE"), 1000},
                         {QStringLiteral("chr_SkJE"), 1000}, {QStringLiteral("description"), QStringLiteral("首充")},
                         {QStringLiteral("star_NUM"), QStringLiteral("0001")}, {QStringLiteral("end_NUM"), QStringLiteral("0012")}});
        m_second = topUp(li, "2024-05-11",
                         {{QStringLiteral("TotalNum"), 5}, {QStringLiteral("Chr_times"), 5}, {QStringLiteral("Chr_price"), QStringLiteral("95.5")},
                          {QStringLiteral("chr_JE"), 477.5}, {QStringLiteral("chr_SkJE"), 400}});
        // Customer 9999 has no company row, so this top-up inside the range shows in neither the
        // list nor the export.
        topUp(9999, "2024-05-11", {{QStringLiteral("TotalNum"), 50}});
        // Falls on the day after the range ends, so its 7 tickets must not reach the totals.
        topUp(zhang, "2024-05-12", {{QStringLiteral("TotalNum"), 7}});
    }

    // Sets both pickers after showing the form. The list is not refreshed until the query button
    // is clicked.
    repCSP* open(const QDate& from, const QDate& to)
    {
        repCSP* w = app::forms::show<repCSP>();
        w->Text1->setDate(from);
        w->Text2->setDate(to);
        return w;
    }

private slots:
    void initTestCase() { m_fx.startProgram(); }
    void cleanupTestCase() { m_fx.stopProgram(); }
    void init()
    {
        m_fx.reset();
        // charge is cleared here on top of the fixture reset, so only this test's top-ups exist.
        QVERIFY(m_fx.db->exec(QStringLiteral("DELETE FROM charge")).ok());
    }

    void opensOnTodayWithItsTotalsRow()
    {
        fixture();
        // Without a query the list holds only the totals row, with its sums at 0 and its price,
        // notes and ticket numbers empty.
        repCSP* w = app::forms::show<repCSP>();
        QCOMPARE(w->windowTitle(), QStringLiteral("购买气票报表"));
        QCOMPARE(w->Text1->date(), QDate::currentDate());
        QCOMPARE(w->Text2->date(), QDate::currentDate());
        // The last column, id, carries the charge row's id, which row clicks use.
        QCOMPARE(ReportFixture::titles(w->ListView1),
                 (QStringList{"序号", "充票日期", "客户", "商品", "总充票", "充票", "送票", "单价", "总金额", "收款金额", "备注",
                              "票号从", "票号至", "id"}));
        QCOMPARE(ReportFixture::rows(w->ListView1),
                 (Rows{{"1", "", "", "  总计:", "0", "0", "0", "", "0", "0", "", "", "", ""}}));
    }

    void topUpsOfTheDaysNewestFirst_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<Rows>("rows");
        // Two days add 12 + 5 = 17 tickets, 10 + 5 = 15 charged and 2 given, since 李四's is empty.
        // The money columns give 1000 + 477.5 = 1477.5 and 1000 + 400 = 1400 received.
        const QStringList li{"2024-05-11", "李四", "15KG液化气", "5", "5", "", "95.5", "477.5", "400", "", "", ""};
        const QStringList zhang{"2024-05-10", "张三", "15KG液化气", "12", "10", "2", "100", "1000", "1000", "首充", "0001",
                                "0012"};
        // A ticket count without a value adds nothing; the day after the
        // end and the top-up without its customer are left out.
        QTest::newRow("two days") << QDate(2024, 5, 10) << QDate(2024, 5, 11)
                                  << Rows{QStringList{"1"} + li + QStringList{"@2"}, QStringList{"2"} + zhang + QStringList{"@1"},
                                          {"3", "", "", "  总计:", "17", "15", "2", "", "1477.5", "1400", "", "", "", ""}};
        // One day gives 李四's row alone, and the totals read 5 tickets, 5 charged, 0 given, 477.5
        // and 400.
        QTest::newRow("one day") << QDate(2024, 5, 11) << QDate(2024, 5, 11)
                                 << Rows{QStringList{"1"} + li + QStringList{"@2"},
                                         {"2", "", "", "  总计:", "5", "5", "0", "", "477.5", "400", "", "", "", ""}};
        // A start after the end matches nothing, but the totals row still appears with zeroes.
        QTest::newRow("start after end") << QDate(2024, 5, 11) << QDate(2024, 5, 10)
                                         << Rows{{"1", "", "", "  总计:", "0", "0", "0", "", "0", "0", "", "", "", ""}};
    }
    void topUpsOfTheDaysNewestFirst()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(Rows, rows);
        fixture();
        // The ids are known only after fixture runs, so the @1 and @2 markers in the last cell are
        // swapped for m_first and m_second here.
        for (QStringList& row : rows) {
            if (row.last() == QLatin1String("@1"))
                row.last() = QString::number(m_first);
            else if (row.last() == QLatin1String("@2"))
                row.last() = QString::number(m_second);
        }
        repCSP* w = open(from, to);
        w->command3->click();
        QCOMPARE(ReportFixture::rows(w->ListView1), rows);
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void aRowOpensItsTopUp()
    {
        fixture();
        repCSP* w = open(QDate(2024, 5, 10), QDate(2024, 5, 11));
        w->Command3_Click();
        // Row indexes count from 0, so row 1 is 张三's top-up because 李四's newer one comes first.
        clickRow(w->ListView1, 1);
        QCOMPARE(shared().SelectedRecordId, m_first);
        clickRow(w->ListView1, 2);  // the totals row
        // Clicking the totals row leaves the selected id as it was.
        QCOMPARE(shared().SelectedRecordId, m_first);
        // Double-clicking, even on the totals row, opens the editor on the id last selected.
        doubleClickRow(w->ListView1, 2);
        frmeditSP* editor = app::forms::existing<frmeditSP>();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->topUpId(), m_first);
        QCOMPARE(editor->KH_KH->text(), QStringLiteral("张三"));
    }

    void exportsTheTopUpsOfThePickersDays()
    {
        fixture();
        repCSP* w = open(QDate(2024, 5, 12), QDate(2024, 5, 12));
        // The report is made for 12 May only, and that day's top-up must not reach the export.
        w->Command3_Click();
        // The pickers changed after the report was made: their days count.
        w->Text1->setDate(QDate(2024, 5, 10));
        w->Text2->setDate(QDate(2024, 5, 11));
        const QString path = m_fx.folder->file(QStringLiteral("充票.xlsx"));
        DialogHook::queueFileName(path);
        w->Image1->click();
        // The save is followed by exactly one shell call.
        QCOMPARE(platform::ShellHook::calls().size(), 1);
        const platform::Worksheet* sheet = m_fx.workbook(path);
        QVERIFY(sheet);
        // From A1, no title or header: the top-up's fields, then its customer's.
        const int chargeColumns = m_fx.db->columnNames(QStringLiteral("charge")).size();
        const int companyColumns = m_fx.db->columnNames(QStringLiteral("company")).size();
        // Two rows are exported, 李四's and then 张三's. The 9 and 12 May top-ups and the one without
        // a customer are left out.
        QCOMPARE(sheet->rowCount(), 2);
        const QStringList li = ReportFixture::sheetRows(sheet, 0, chargeColumns + companyColumns).first();
        // Column 0 holds the charge id and column 3 its product.
        QCOMPARE(li[0], QString::number(m_second));
        QCOMPARE(li[3], QStringLiteral("15KG液化气"));
        // The customer's code and name sit one and two cells past the charge columns.
        QCOMPARE(li[chargeColumns + 1], QStringLiteral("0002"));
        QCOMPARE(li[chargeColumns + 2], QStringLiteral("李四"));
        QCOMPARE(ReportFixture::sheetRows(sheet, 1, 1).first(), QStringList{QString::number(m_first)});
    }
};

QTEST_MAIN(TestTopUpReport)
#include "test_topupreport.moc"
