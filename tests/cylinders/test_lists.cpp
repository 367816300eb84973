// The lists drawn from the cylinder register: the list with its filters,
// sort and export, the inspection-due and scrap-due reminders, and the
// orders found by a cylinder number for the main window's order grid.
#include "app/excelexport.h"
#include "../tickets/fixture.h"

#include "cylinders/frmGPalert.h"
#include "cylinders/frmGPedit.h"
#include "cylinders/frmGPsearch.h"
#include "cylinders/frmGpquery.h"
#include "cylinders/register.h"
#include "platform/xlsxreader.h"

#include <QLabel>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace DialogHook = platform::DialogHook;

class TestLists : public QObject {
    Q_OBJECT

    DeskFixture m_fx;

    qint64 addCylinder(const QString& number, const QString& state, const QString& next = QString(),
                       const QString& scrap = QString())
    {
        // The registration date is built from the last character of the number: 12 gives
        // 2020-01-02 and 120 gives 2020-01-00, both stored as text. The barcode is 69 plus the
        // number, for example 6912, and the remark is 备注 plus the number. Returns the new row's
        // id.
        return m_fx.insert(QStringLiteral("GPgl"), {{QStringLiteral("GP_NO"), number},
                                                    {QStringLiteral("GP_state"), state},
                                                    {QStringLiteral("GP_nextjn"), next},
                                                    {QStringLiteral("GP_bhrq"), scrap},
                                                    {QStringLiteral("GP_djsj"), QStringLiteral("2020-01-0") + number.right(1)},
                                                    {QStringLiteral("GP_txm"), QStringLiteral("69") + number},
                                                    {QStringLiteral("GP_lx"), QStringLiteral("15KG")},
                                                    {QStringLiteral("GP_bz"), QStringLiteral("备注") + number}});
    }
    void addRegister()
    {
        // Five cylinders, added in this order. The lists show them newest first: 77, X1_3, 120,
        // A123, 12. Three different states give the state filter something to split.
        for (const auto& [number, state] : {std::pair{"12", "正常"}, std::pair{"A123", "停用"}, std::pair{"120", "正常"},
                                            std::pair{"X1_3", "注销"}, std::pair{"77", "停用"}})
            addCylinder(QString::fromLatin1(number), QString::fromUtf8(state));
    }
    static void clickRow(QTreeWidget* list, int row, bool twice)
    {
        // Clicks the centre of the row first; with twice set, it then double-clicks the same
        // point.
        QTreeWidgetItem* item = list->topLevelItem(row);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // The rows of a written workbook from row 4 on, as texts.
    static QList<QStringList> workbookRows(const platform::Worksheet* sheet)
    {
        QList<QStringList> rows;
        // Rows 0 to 2 hold the title, a blank row and the headers, so data starts at index 3. Each
        // row is read across the list's 14 columns.
        for (int r = 3; r < sheet->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 14; ++c)
                cells.append(sheet->text(r, c));
            rows.append(cells);
        }
        return rows;
    }

private slots:
    // The database fixture is opened once for the class; each test starts and stops its own run.
    void initTestCase() { m_fx.open(); }
    void cleanupTestCase() { m_fx.close(); }
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void theListOpensOnTheWholeRegister()
    {
        // The list opens on every cylinder, newest first, with a running number from 1 to 5 down
        // the rows. Row 4 is cylinder 12: registered 2020-01-02, barcode 6912, remark 备注12.
        addRegister();
        frmGPsearch* w = app::forms::show<frmGPsearch>();
        QCOMPARE(w->windowTitle(), QStringLiteral("钢瓶号查询"));
        QCOMPARE(w->ListView1->columnCount(), 14);
        QStringList headers;
        for (int c = 0; c < 14; ++c)
            headers.append(w->ListView1->headerItem()->text(c));
        QCOMPARE(headers, (QStringList{"序号", "登记时间", "钢瓶编号", "条形码", "气瓶种类", "容积", "最近检验", "下次检验",
                                       "气瓶状态", "报废日期", "生产厂家", "出厂编号", "生产日期", "备注"}));
        QCOMPARE(DeskFixture::column(w->ListView1, 2), (QStringList{"77", "X1_3", "120", "A123", "12"}));
        QCOMPARE(DeskFixture::column(w->ListView1, 0), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(w->ListView1->topLevelItem(4)->text(1), QStringLiteral("2020-01-02"));
        QCOMPARE(w->ListView1->topLevelItem(4)->text(3), QStringLiteral("6912"));
        QCOMPARE(w->ListView1->topLevelItem(4)->text(13), QStringLiteral("备注12"));
    }

    void filters_data()
    {
        // Both filters match anywhere inside their field. Text made only of blanks counts as
        // nothing typed, but other text is not trimmed, so " 12" finds nothing. _ and % match only
        // themselves, and the quoted text is matched as plain text, which no number contains.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("found");
        const QStringList all = {"77", "X1_3", "120", "A123", "12"};
        QTest::newRow("nothing typed") << "" << "" << all;
        QTest::newRow("blanks only") << "   " << " " << all;
        QTest::newRow("anywhere in the number") << "12" << "" << QStringList{"120", "A123", "12"};
        QTest::newRow("the number as typed, blanks included") << " 12" << "" << QStringList{};
        QTest::newRow("part of a state") << "" << "停" << QStringList{"77", "A123"};
        QTest::newRow("both") << "12" << "正常" << QStringList{"120", "12"};
        QTest::newRow("an underscore is itself") << "1_3" << "" << QStringList{"X1_3"};
        QTest::newRow("a percent sign is itself") << "%" << "" << QStringList{};
        QTest::newRow("a quote is only text") << "1' or '1'='1" << "" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, number);
        QFETCH(QString, state);
        QFETCH(QStringList, found);
        addRegister();
        frmGPsearch* w = app::forms::show<frmGPsearch>();
        w->Text1->setText(number);
        w->GP_state->setEditText(state);
        // Return in the number box and a click on command1 must give the same list, still with all
        // 14 columns.
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QCOMPARE(DeskFixture::column(w->ListView1, 2), found);
        QCOMPARE(w->ListView1->columnCount(), 14);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(DeskFixture::column(w->ListView1, 2), found);
    }

    void aDoubleClickOpensTheRowsDetails()
    {
        addRegister();
        frmGPsearch* w = app::forms::show<frmGPsearch>();
        w->show();
        // A wide window leaves empty space under the five rows, so a double click near the bottom
        // of the viewport hits no row.
        w->resize(1200, 600);
        // Before any click: the details of an empty number.
        QTest::mouseDClick(w->ListView1->viewport(), Qt::LeftButton, {}, QPoint(5, w->ListView1->viewport()->height() - 3));
        QVERIFY(app::forms::isLoaded<frmGPedit>());
        QCOMPARE(app::forms::existing<frmGPedit>()->GP_ID->text(), QString());
        // The details window is unloaded so that the later double click can be seen to open it
        // again.
        app::forms::unload(app::forms::existing<frmGPedit>());

        clickRow(w->ListView1, 3, false);
        // Row 3 of the newest-first list is A123.
        QCOMPARE(w->selectedNumber(), QStringLiteral("A123"));
        w->Text1->setText(QStringLiteral("77"));
        w->command1_Click();  // the choice outlives a new search
        QCOMPARE(w->selectedNumber(), QStringLiteral("A123"));
        w->Text1->clear();
        w->command1_Click();
        // With the full list back, row 1 is X1_3, and its double click opens the details for that
        // number.
        clickRow(w->ListView1, 1, true);
        frmGPedit* details = app::forms::existing<frmGPedit>();
        QVERIFY(details);
        QCOMPARE(details->gp_NO->text(), QStringLiteral("X1_3"));
    }

    void theExportWritesTheListAsShown()
    {
        addRegister();
        frmGPsearch* w = app::forms::show<frmGPsearch>();
        w->GP_state->setEditText(QStringLiteral("正常"));
        // The 正常 filter leaves 120 and 12, numbered 1 and 2 in that order.
        w->command1_Click();
        // Sorted by number, ascending on the second click: the running
        // numbers go with their rows.
        emit w->ListView1->header()->sectionClicked(2);
        emit w->ListView1->header()->sectionClicked(2);
        QCOMPARE(DeskFixture::column(w->ListView1, 2), (QStringList{"12", "120"}));

        // A cancelled save dialog writes nothing and opens nothing.
        DialogHook::queueCancel();
        w->Label3->click();
        QCOMPARE(platform::ShellHook::calls().size(), 0);

        const QString path = m_fx.folder->file(QStringLiteral("钢瓶.xlsx"));
        DialogHook::queueFileName(path);
        w->Image3->click();
        // The save dialog asks before overwriting, offers the workbook filter and starts in the
        // export folder; the written file is then opened once through the shell.
        QCOMPARE(DialogHook::last().kind, DialogHook::Kind::Save);
        QVERIFY(DialogHook::last().flags & platform::cdlOFNOverwritePrompt);
        QCOMPARE(DialogHook::last().filter, QString::fromUtf8(app::kWorkbookFilter));
        QCOMPARE(DialogHook::last().initialDir, app::exportFolder());
        QCOMPARE(platform::ShellHook::calls().size(), 1);
        QCOMPARE(platform::ShellHook::calls().first().url, QUrl::fromLocalFile(path));
        QCOMPARE(platform::ShellHook::calls().first().kind, platform::ShellHook::Call::OpenUrl);

        platform::WorkbookReader book;
        QVERIFY2(book.load(path), qPrintable(book.errorText()));
        const platform::Worksheet* sheet = book.sheet(0);
        // The first row holds the padded title in column index 2 at 20 points, the next row a
        // single blank, and the third the headers with trailing blanks. Column widths 3 and 10 are
        // set for indexes 0 and 4, and index 5 gets none.
        QCOMPARE(sheet->text(0, 2), QStringLiteral("   钢瓶登记资料 "));
        QCOMPARE(sheet->fontSize(0, 2), 20.0);
        QCOMPARE(sheet->text(1, 0), QStringLiteral(" "));
        QCOMPARE(sheet->text(2, 0), QStringLiteral("序号   "));
        QCOMPARE(sheet->text(2, 13), QStringLiteral("备注   "));
        QCOMPARE(sheet->columnWidth(0).value_or(0), 3.0);
        QCOMPARE(sheet->columnWidth(4).value_or(0), 10.0);
        QVERIFY(!sheet->columnWidth(5));
        const QList<QStringList> rows = workbookRows(sheet);
        QCOMPARE(rows.size(), 2);
        // The rows follow the sorted list and keep their own running numbers: 12 keeps 2 and 120
        // keeps 1, with 120's text date 2020-01-00 and barcode 69120.
        QCOMPARE(rows[0].mid(0, 4), (QStringList{"2", "2020-01-02", "12", "6912"}));
        QCOMPARE(rows[1].mid(0, 4), (QStringList{"1", "2020-01-00", "120", "69120"}));
        QCOMPARE(rows[1][8], QStringLiteral("正常"));

        // Nothing found: the title and the headers only.
        w->Text1->setText(QStringLiteral("没有"));
        w->command1_Click();
        DialogHook::queueFileName(path);
        w->Image3_Click();
        QVERIFY(book.load(path));
        // An empty list still writes the title, blank and header rows.
        QCOMPARE(book.sheet(0)->rowCount(), 3);
    }

    void reminders_data()
    {
        // Measured against the fixed today: inspection is due on or before today, and scrapping
        // only strictly before it, so a date of today flags inspection but not scrap. Empty or
        // worded dates never count, while slashes and a date with a time are still read as dates.
        // Scrapped and cancelled cylinders are still listed.
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("scrap");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("inspection");
        QTest::addColumn<bool>("scrapping");
        QTest::newRow("both due today") << "2026-03-10" << "2026-03-10" << "正常" << true << false;
        QTest::newRow("due yesterday") << "2026-03-09" << "2026-03-09" << "正常" << true << true;
        QTest::newRow("due tomorrow") << "2026-03-11" << "2026-03-11" << "正常" << false << false;
        QTest::newRow("no dates") << "" << "" << "正常" << false << false;
        QTest::newRow("words, not dates") << "下个月" << "很久以后" << "正常" << false << false;
        QTest::newRow("other written forms") << "2026/3/1" << "2026-3-9 08:00" << "正常" << true << true;
        QTest::newRow("scrapped, still listed") << "2030-01-01" << "2020-01-01" << "报废" << false << true;
        QTest::newRow("cancelled, still listed") << "2026-01-01" << "2041-01-01" << "注销" << true << false;
    }
    void reminders()
    {
        QFETCH(QString, next);
        QFETCH(QString, scrap);
        QFETCH(QString, state);
        QFETCH(bool, inspection);
        QFETCH(bool, scrapping);
        const QDate today(2026, 3, 10);
        // Cylinders 1 and 3 are due on both lists, so the place where cylinder 2 falls between
        // them shows each list's order.
        addCylinder(QStringLiteral("1"), QStringLiteral("正常"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-01"));
        addCylinder(QStringLiteral("2"), state, next, scrap);
        addCylinder(QStringLiteral("3"), QStringLiteral("正常"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-01"));
        // Column 1 of each due row is the cylinder number; through valueOr, a failed query counts
        // as no rows.
        auto numbers = [&](cylinders::Reminder kind) {
            const auto due = cylinders::dueCylinders(*m_fx.db, kind, today);
            QStringList found;
            for (const QStringList& cells : due.valueOr({}))
                found.append(cells.value(1));
            return found;
        };
        // The inspection list is newest first, the scrap list in the
        // register's order.
        const QStringList dueForInspection = inspection ? QStringList{"3", "2", "1"} : QStringList{"3", "1"};
        const QStringList dueForScrapping = scrapping ? QStringList{"1", "2", "3"} : QStringList{"1", "3"};
        QCOMPARE(numbers(cylinders::Reminder::Inspection), dueForInspection);
        QCOMPARE(numbers(cylinders::Reminder::Scrap), dueForScrapping);
    }

    void theReminderWindow()
    {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        // The dates use the real current date, as the window does. Cylinder 1 is due for
        // inspection but scraps tomorrow. Cylinder 2 has a worded inspection date and a scrap date
        // long past. Cylinder 3 is overdue for inspection, and its scrap date of today is not yet
        // due.
        addCylinder(QStringLiteral("1"), QStringLiteral("正常"), today, tomorrow);
        addCylinder(QStringLiteral("2"), QStringLiteral("正常"), QStringLiteral("不是日期"), QStringLiteral("2000-01-01"));
        addCylinder(QStringLiteral("3"), QStringLiteral("正常"), QStringLiteral("2001-01-01"), today);
        app::shared().ReportSelector = QStringLiteral("11");  // left by a report menu; not this window's
        frmGPalert* w = app::forms::show<frmGPalert>();
        QCOMPARE(w->windowTitle(), QStringLiteral("钢瓶提醒"));
        // Whatever ReportSelector holds, the window opens on the inspection option: cylinders 3
        // and 1, newest first, numbered 1 and 2.
        QVERIFY(w->Option1->isChecked());
        QCOMPARE(DeskFixture::column(w->ListView1, 2), (QStringList{"3", "1"}));
        QCOMPARE(DeskFixture::column(w->ListView1, 0), (QStringList{"1", "2"}));

        // A click near the left edge hits the radio indicator; the scrap list holds only cylinder
        // 2.
        QTest::mouseClick(w->Option2, Qt::LeftButton, {}, QPoint(8, w->Option2->height() / 2));
        QVERIFY(w->Option2->isChecked());
        QCOMPARE(DeskFixture::column(w->ListView1, 2), QStringList{"2"});
        QCOMPARE(DeskFixture::column(w->ListView1, 0), QStringList{"1"});
        QCOMPARE(w->ListView1->columnCount(), 14);

        const QString path = m_fx.folder->file(QStringLiteral("提醒.xlsx"));
        DialogHook::queueFileName(path);
        // Label1 exports the list on screen, here the scrap list, with the same title and headers
        // as the register export: one row, cylinder 2, registered 2020-01-02.
        w->Label1->click();
        platform::WorkbookReader book;
        QVERIFY2(book.load(path), qPrintable(book.errorText()));
        QCOMPARE(book.sheet(0)->text(0, 2), QStringLiteral("   钢瓶登记资料 "));
        QCOMPARE(book.sheet(0)->text(2, 8), QStringLiteral("气瓶状态   "));
        QCOMPARE(workbookRows(book.sheet(0)).size(), 1);
        QCOMPARE(workbookRows(book.sheet(0)).first().mid(0, 3), (QStringList{"1", "2020-01-02", "2"}));

        // Resizing keeps the controls in proportion.
        const QRect before = w->ListView1->geometry();
        w->resize(w->width() * 2, w->height());
        // Doubling the window's width should double the list's width, within 2 pixels of rounding.
        QVERIFY(qAbs(w->ListView1->geometry().width() - before.width() * 2) <= 2);
    }

    void ordersByCylinderNumberGoToTheOrderGrid_data()
    {
        // Orders come newest sale first. " 12 " is trimmed and found inside 123, 12 and A912,
        // while S3's 45 does not match. Blank text returns every order that has a remark, so S5,
        // which has none, is left out. S4 never comes back, since its customer number 0099 has no
        // card. _ matches only itself.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("orders");
        QTest::newRow("inside longer numbers, each order once") << " 12 " << QStringList{"S6", "S2", "S1"};
        QTest::newRow("nothing typed: every remark") << "  " << QStringList{"S6", "S2", "S3", "S1"};
        QTest::newRow("an underscore is itself") << "1_" << QStringList{};
    }
    void ordersByCylinderNumberGoToTheOrderGrid()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, orders);
        // Two cards share one customer number; the order still comes once.
        for (const char* name : {"安娜", "安娜的店"})
            m_fx.insert(QStringLiteral("company"), {{QStringLiteral("KH_NO"), QStringLiteral("0001")},
                                                    {QStringLiteral("KH_KH"), QString::fromUtf8(name)}});
        // Customer 0001 has four orders with dated remarks and one with no remark; S4 belongs to a
        // customer number that has no card.
        const QList<std::tuple<const char*, const char*, const char*, const char*>> rows = {
            {"S1", "0001", "2024-01-02 09:00:00", "重瓶号:123-空瓶号:"},
            {"S2", "0001", "2025-06-05 09:00:00", "重瓶号:12-空瓶号:12"},
            {"S3", "0001", "2025-01-04 09:00:00", "重瓶号:45"},
            {"S4", "0099", "2026-01-06 09:00:00", "重瓶号:12"},
            {"S5", "0001", "2026-01-07 09:00:00", nullptr},
            {"S6", "0001", "2026-02-01 09:00:00", "A912"},
        };
        for (const auto& [no, customer, when, remark] : rows)
            m_fx.insert(QStringLiteral("Sales"), {{QStringLiteral("Sal_NO"), QString::fromLatin1(no)},
                                                  {QStringLiteral("KH_NO"), QString::fromLatin1(customer)},
                                                  {QStringLiteral("Sal_DATE"), QString::fromLatin1(when)},
                                                  {QStringLiteral("description"),
                                                   remark ? QVariant(QString::fromUtf8(remark)) : QVariant()}});
        frmGpquery* w = app::forms::show<frmGpquery>();
        QCOMPARE(w->Label1->text(), QStringLiteral("输入钢瓶号"));
        w->Text1->setText(typed);
        QTest::keyClick(w->Text1, Qt::Key_Return);

        // The search hands the main window exactly one load of orders, with its SQL and
        // parameters, then reports and hides itself. Running that same SQL here gives the rows the
        // grid would show.
        QCOMPARE(m_fx.main->loads, QStringList{"orders"});
        QCOMPARE(DeskFixture::prompts(), QStringList{"查询结果已更新到订单区"});
        QVERIFY(!w->isVisible());
        const auto found = m_fx.db->query(m_fx.main->lastSql, m_fx.main->lastParams);
        QVERIFY2(found, qPrintable(found.error().message));
        QStringList numbers;
        for (const db::Row& row : *found)
            numbers.append(row.text(u"Sal_NO"));
        QCOMPARE(numbers, orders);
        // Every column the order grid reads must be present in the result.
        if (!found->isEmpty()) {
            for (const char* field : {"Sal_ID", "Odstate", "Sal_DATE", "KH_KH", "KH_DH", "Sal_ywy", "totlemoney",
                                      "receivemoney", "SYJ", "HT", "SP", "TotalNum", "Sal_SKFS", "operater",
                                      "description", "KH_DZ"})
                QVERIFY2(found->first().has(QString::fromLatin1(field)), field);
        }
    }
};

QTEST_MAIN(TestLists)
#include "test_lists.moc"
