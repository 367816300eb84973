// The frame of the report windows: one instance that keeps its variant,
// proportional resizing, header sorting that a refill keeps, wheel paging,
// rows that open a record, and the list export through the save dialog.
#include "app/excelexport.h"
#include "app/wheelhook.h"
#include "reportfixture.h"
#include "reports/repSalMx.h"
#include "reports/repTCMX.h"
#include "reports/repsal.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;
namespace DialogHook = platform::DialogHook;
using reports::ReportWindow;

namespace {

// A report of the frame's own, sorting, whose rows open a record by the id
// in their last column.
class SampleReport : public ReportWindow {
public:
    // Uses the frame's SortsByColumn mode. The fourth column, 10 wide, holds the record id that
    // bindRecordRows reads from column 3.
    SampleReport() : ReportWindow(QStringLiteral("SampleReport"), QStringLiteral("样例"), SortsByColumn, {9000, 6000})
    {
        ListView1 = addList("ListView1", {240, 900, 8000, 4000});
        // On each double click, the callback records shared().SelectedRecordId, which a single
        // click on a row with an id sets beforehand.
        bindRecordRows(ListView1, 3, [this] { opened.append(shared().SelectedRecordId); });
        setColumns(ListView1, {{"序号", 500}, {"客户", 1500}, {"数量", 1000}, {"", 10}});
    }

    // Exports only list columns 0 and 1 under two headers. exportList asks for the file with
    // fileName as its suggestion, and returns false when the workbook cannot be written.
    bool exportTo(const QString& fileName)
    {
        app::ExcelListExport list;
        list.title = QStringLiteral("   样例 ");
        list.headers = {QStringLiteral("序号"), QStringLiteral("客户")};
        list.rows = listRows(ListView1, {0, 1});
        return exportList(list, fileName);
    }

    QTreeWidget* ListView1 = nullptr;
    // The ids recorded here are what rowClickKeepsTheIdAndDoubleClickOpensIt compares, in click
    // order.
    QList<qint32> opened;  // SelectedRecordId at each double click
};

// Reads cell c of every top-level item, in the order the list currently shows.
QStringList column(const QTreeWidget* list, int c)
{
    QStringList texts;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        texts.append(list->topLevelItem(r)->text(c));
    return texts;
}

// Clicks the centre of the row's visual rect inside the viewport, where the list takes its mouse
// events.
void clickRow(QTreeWidget* list, int row)
{
    const QRect cell = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestReportWindow : public QObject {
    Q_OBJECT

    ReportFixture m_fx;

private slots:
    void initTestCase() { m_fx.startProgram(); }
    void cleanupTestCase() { m_fx.stopProgram(); }
    void init() { m_fx.reset(); }

    // Selector "3" sets the variant. A show() while the window is open returns the same window
    // with its variant, ticked option and date unchanged, even though the selector is now "5".
    void oneInstanceKeepsItsVariantAndInputs()
    {
        shared().ReportSelector = QStringLiteral("3");
        repsal* first = app::forms::show<repsal>();
        first->Text1->setDate(QDate(2024, 1, 1));
        shared().ReportSelector = QStringLiteral("5");
        QCOMPARE(app::forms::show<repsal>(), first);
        QCOMPARE(first->variant, QStringLiteral("3"));
        QVERIFY(first->Option1[3]->isChecked());
        QCOMPARE(first->Text1->date(), QDate(2024, 1, 1));
        // Closed, it opens afresh with the selector of that moment.
        app::forms::unload(first);
        repsal* second = app::forms::show<repsal>();
        QVERIFY(second->Option1[5]->isChecked());
        QCOMPARE(second->Text1->date(), QDate::currentDate());
    }

    void resizingScalesFromTheLayoutKeptAtLoad()
    {
        shared().ReportSelector = QStringLiteral("0");
        repsal* w = app::forms::show<repsal>();
        const QSize load = w->size();
        const QList<QWidget*> controls = {w->Text1, w->ListView3, w->Option1[6], w->Image1, w->Label3};
        QList<QRect> before;
        for (QWidget* c : controls)
            before.append(c->geometry());

        // Doubling only the width doubles each control's x and width, within one pixel, and leaves
        // y and height alone.
        w->resize(load.width() * 2, load.height());
        for (int i = 0; i < controls.size(); ++i) {
            const QRect now = controls[i]->geometry();
            QVERIFY2(qAbs(now.x() - 2 * before[i].x()) <= 1 && qAbs(now.width() - 2 * before[i].width()) <= 1,
                     qPrintable(controls[i]->objectName()));
            QCOMPARE(now.y(), before[i].y());
            QCOMPARE(now.height(), before[i].height());
        }
        // After 25 uneven resizes, going back to the load size restores every geometry exactly.
        // Positions are therefore computed from the layout kept at load, so rounding cannot build
        // up.
        for (int step = 1; step <= 25; ++step)
            w->resize(load.width() + 7 * step, load.height() + 3 * step);
        w->resize(load);
        for (int i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), before[i]);

        // The other report windows keep their controls where they are.
        repSalMx* detail = app::forms::show<repSalMx>();
        const QRect list = detail->ListView1->geometry();
        detail->resize(detail->width() * 2, detail->height() * 2);
        QCOMPARE(detail->ListView1->geometry(), list);
    }

    void aSortedListKeepsItsOrderWhenRefilled()
    {
        SampleReport w;
        // addRows puts a running number in column 0 ahead of the given cells, so the ids land in
        // column 3.
        ReportWindow::addRows(w.ListView1, {{"b", "9", "11"}, {"a", "10", "12"}, {"c", "100", "13"}});
        QHeaderView* header = w.ListView1->header();
        // Compared as text, "9" > "100" > "10". The running numbers move with their rows.
        emit header->sectionClicked(2);  // descending by quantity, as text
        QCOMPARE(column(w.ListView1, 2), (QStringList{"9", "100", "10"}));
        QCOMPARE(column(w.ListView1, 0), (QStringList{"1", "3", "2"}));
        emit header->sectionClicked(2);
        QCOMPARE(column(w.ListView1, 2), (QStringList{"10", "100", "9"}));
        // Each header click flips one order kept for the whole list, whichever column is clicked.
        // So after ascending on quantity, the click on the name sorts descending.
        emit header->sectionClicked(1);  // the order is the list's: descending again
        QCOMPARE(column(w.ListView1, 1), (QStringList{"c", "b", "a"}));

        // A refill keeps the sort: its rows, the totals row among them,
        // take their places; each running number counts the rows before it.
        ReportWindow::setColumns(w.ListView1, {{"序号", 500}, {"客户", 1500}, {"数量", 1000}, {"", 10}});
        // The descending order on column 1 survives setColumns and puts "zz" before "x", with the
        // totals row's empty cell last. The numbers read 2, 1, 3 because each is its row's
        // insertion position; addRow numbers the totals row too.
        ReportWindow::addRows(w.ListView1, {{"x", "1", "21"}, {"zz", "2", "22"}});
        ReportWindow::addRow(w.ListView1, {"", "  总计:", ""});
        QCOMPARE(column(w.ListView1, 1), (QStringList{"zz", "x", ""}));
        QCOMPARE(column(w.ListView1, 0), (QStringList{"2", "1", "3"}));
    }

    void filledRowsKeepATextSetLaterAndCopyWhole()
    {
        SampleReport w;
        // The second row has one cell fewer, so its id column starts empty.
        ReportWindow::addRows(w.ListView1, {{"b", "9", "11"}, {"a", "10"}});
        QTreeWidgetItem* second = w.ListView1->topLevelItem(1);
        QCOMPARE(second->text(3), QString());  // a short row: nothing past its cells
        second->setText(2, QStringLiteral("改"));
        second->setText(3, QStringLiteral("12"));
        QCOMPARE(column(w.ListView1, 2), (QStringList{"9", "改"}));
        QCOMPARE(column(w.ListView1, 3), (QStringList{"11", "12"}));
        QCOMPARE(column(w.ListView1, 0), (QStringList{"1", "2"}));

        // clone() copies all four columns, including texts set after the fill.
        std::unique_ptr<QTreeWidgetItem> copy(second->clone());
        for (int c = 0; c < 4; ++c)
            QCOMPARE(copy->text(c), second->text(c));
    }

    void listsPageWithTheWheelWhileFocused()
    {
        shared().ReportSelector = QStringLiteral("0");
        repsal* stats = app::forms::show<repsal>();
        repTCMX* commission = app::forms::show<repTCMX>();
        // For each window, focus on the list turns the grid wheel hook on, and losing focus turns
        // it off. QTRY_VERIFY waits for the change, and activation comes first.
        for (auto [window, list] : {std::pair<QWidget*, QWidget*>{stats, stats->ListView3},
                                    std::pair<QWidget*, QWidget*>{commission, commission->ListView1}}) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            list->setFocus();
            QTRY_VERIFY(app::isGridWheelHooked(window));
            list->clearFocus();
            QTRY_VERIFY(!app::isGridWheelHooked(window));
        }
    }

    void rowClickKeepsTheIdAndDoubleClickOpensIt()
    {
        SampleReport w;
        // The window is shown so that visualItemRect gives real row positions to click.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The id " 17 " is read as 17 despite its blanks.
        ReportWindow::addRows(w.ListView1, {{"张三", "1", " 17 "}, {"李四", "2", "18"}});
        ReportWindow::addRow(w.ListView1, {"", "3", ""});  // a totals row: no id
        // The id starts at 5, so the first click must visibly replace it.
        shared().SelectedRecordId = 5;

        clickRow(w.ListView1, 0);
        QCOMPARE(shared().SelectedRecordId, 17);
        clickRow(w.ListView1, 2);  // the totals row keeps the id clicked before
        QCOMPARE(shared().SelectedRecordId, 17);
        // Double-clicking the totals row opens 17, the id kept from the first click.
        QTest::mouseDClick(w.ListView1->viewport(), Qt::LeftButton, {},
                           w.ListView1->visualItemRect(w.ListView1->topLevelItem(2)).center());
        clickRow(w.ListView1, 1);
        // A double click below the rows opens what was clicked last.
        QTest::mouseDClick(w.ListView1->viewport(), Qt::LeftButton, {},
                           QPoint(10, w.ListView1->viewport()->height() - 5));
        // 17 comes from the totals-row double click; 18 from the double click below the rows after
        // row 1 was clicked.
        QCOMPARE(w.opened, (QList<qint32>{17, 18}));
    }

    void listExportGoesToTheChosenFile()
    {
        SampleReport w;
        ReportWindow::addRows(w.ListView1, {{"b", "9", "11"}, {"a", "10", "12"}});
        emit w.ListView1->header()->sectionClicked(1);  // exported in the order shown
        const QString path = m_fx.folder->file(QStringLiteral("样例.xlsx"));
        DialogHook::queueFileName(path);
        QVERIFY(w.exportTo(QStringLiteral("样例")));
        // The save dialog gets the given name as its suggestion, the xlsx filter, and
        // app::exportFolder() as its start folder.
        QCOMPARE(DialogHook::last().fileName, QStringLiteral("样例"));
        QCOMPARE(DialogHook::last().filter, QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx"));
        QCOMPARE(DialogHook::last().initialDir, app::exportFolder());
        const platform::Worksheet* sheet = m_fx.workbook(path);
        QVERIFY(sheet);
        // The sort was descending, so "b", running number 1, comes before "a". The third sheet
        // column stays empty because only two list columns are exported.
        QCOMPARE(ReportFixture::sheetRows(sheet, 3, 3), (QList<QStringList>{{"1", "b", ""}, {"2", "a", ""}}));
        // One shell call follows a successful write.
        QCOMPARE(platform::ShellHook::calls().size(), 1);

        // A file that cannot be written is told with its path and the
        // cause, whatever the window.
        const QString refused = m_fx.folder->file(QStringLiteral("no/such/folder/样例.xlsx"));
        DialogHook::queueFileName(refused);
        QVERIFY(!w.exportTo(QStringLiteral("样例")));
        QCOMPARE(MsgBoxHook::count(), 1);
        // The message gives the native path and the missing folder. The shell call count stays at
        // 1.
        QCOMPARE(MsgBoxHook::last().prompt,
                 QStringLiteral("无法写入工作簿 %1：文件夹 %2 不存在。")
                     .arg(QDir::toNativeSeparators(refused),
                          QDir::toNativeSeparators(m_fx.folder->file(QStringLiteral("no/such/folder")))));
        QCOMPARE(platform::ShellHook::calls().size(), 1);
    }
};

QTEST_MAIN(TestReportWindow)
#include "test_reportwindow.moc"
