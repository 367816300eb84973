// Proportional resizing, column sorting, display width and window titles.
#include "app/winroutines.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// A window laid out the old way: controls at fixed places, one of them in a
// frame, plus a row kept by a layout that resizing must leave alone.
struct ResizeFixture {
    // The window is 600×400 wide and high; this is the reference size the resize tests scale from.
    QWidget window;
    QLineEdit* text1;
    QPushButton* command1;
    QGroupBox* frame1;
    // Its Tag is measured from the frame: 12, 20, 60, 18 pixels become 180 300 900 270 twips at 15
    // twips per pixel.
    QLabel* label1;  // inside the frame
    QTableWidget* grid;
    QWidget* laidOut;
    QPushButton* inLayout;

    ResizeFixture()
    {
        window.resize(600, 400);
        text1 = new QLineEdit(&window);
        text1->setObjectName("Text1");
        text1->setGeometry(8, 32, 160, 20);  // 120, 480, 2400, 300 twips
        command1 = new QPushButton("查询", &window);
        command1->setObjectName("command1");
        command1->setGeometry(200, 30, 75, 25);
        frame1 = new QGroupBox(&window);
        frame1->setObjectName("Frame1");
        frame1->setGeometry(10, 70, 300, 120);
        label1 = new QLabel("客户", frame1);
        label1->setObjectName("Label1");
        label1->setGeometry(12, 20, 60, 18);
        grid = new QTableWidget(5, 3, &window);
        grid->setObjectName("ListView1");
        grid->setGeometry(10, 200, 580, 150);
        // The container is a direct child of the window and is moved, but the button inside its
        // layout must not be tagged or moved.
        laidOut = new QWidget(&window);
        laidOut->setObjectName("Picture1");
        laidOut->setGeometry(320, 70, 200, 40);
        auto* layout = new QHBoxLayout(laidOut);
        inLayout = new QPushButton("确定", laidOut);
        inLayout->setObjectName("command2");
        layout->addWidget(inLayout);
    }

    // Lists the controls ResizeForm is expected to rescale. The button kept by the layout is left
    // out on purpose.
    QList<QWidget*> moved() const { return {text1, command1, frame1, label1, grid, laidOut}; }
};

QMap<QWidget*, QRect> geometries(const QList<QWidget*>& widgets)
{
    QMap<QWidget*, QRect> out;
    for (QWidget* w : widgets)
        out.insert(w, w->geometry());
    return out;
}

} // namespace

class TestWinRoutines : public QObject {
    Q_OBJECT

private slots:
    void resizeInitWritesRectanglesInTwips();
    void resizeScalesEachAxisApart();
    void resizeThereAndBackRestoresEveryControl();
    void resizeLeavesQtPartsAndLayoutsAlone();
    void resizeMovesControlWithEmptyTagToCorner();
    void resizeSkipsWindowWithoutReference();

    void sortReversesOnEveryHeaderClick();
    void sortKeepsLaterRowsInOrder();
    void sortTable();

    void checkStringLength_data();
    void checkStringLength();

    void captionOfWindow();
};

void TestWinRoutines::resizeInitWritesRectanglesInTwips()
{
    ResizeFixture f;
    // A Tag left over from before is overwritten. The format is x, y, width and height in twips,
    // each followed by a space.
    f.text1->setProperty("Tag", "left over");
    app::ResizeInit(&f.window);
    QCOMPARE(f.text1->property("Tag").toString(), QString("120 480 2400 300 "));
    // Inside a frame the place is measured from the frame.
    QCOMPARE(f.label1->property("Tag").toString(), QString("180 300 900 270 "));
}

void TestWinRoutines::resizeScalesEachAxisApart()
{
    ResizeFixture f;
    app::ResizeInit(&f.window);
    const auto before = geometries(f.moved());

    // Only the width doubles, so only x and width double. For example, command1's x goes from 200
    // to 400.
    f.window.resize(1200, 400);
    app::ResizeForm(&f.window);
    for (QWidget* w : f.moved()) {
        const QRect b = before.value(w);
        QCOMPARE(w->geometry(), QRect(b.x() * 2, b.y(), b.width() * 2, b.height()));
    }

    // Each resize scales from the Tags set by ResizeInit, not from the current geometry, so x and
    // width return to their original values. The height halves with rounding: command1's height of
    // 25 becomes qRound(12.5) = 13.
    f.window.resize(600, 200);
    app::ResizeForm(&f.window);
    for (QWidget* w : f.moved()) {
        const QRect b = before.value(w);
        QCOMPARE(w->geometry(), QRect(b.x(), qRound(b.y() / 2.0), b.width(), qRound(b.height() / 2.0)));
    }
}

void TestWinRoutines::resizeThereAndBackRestoresEveryControl()
{
    ResizeFixture f;
    app::ResizeInit(&f.window);
    const auto before = geometries(f.moved());
    // Odd factors that round on every step: errors must not pile up.
    for (const QSize size : {QSize(457, 311), QSize(233, 179), QSize(1013, 777), QSize(611, 389)}) {
        f.window.resize(size);
        app::ResizeForm(&f.window);
    }
    f.window.resize(600, 400);
    app::ResizeForm(&f.window);
    QCOMPARE(geometries(f.moved()), before);
}

void TestWinRoutines::resizeLeavesQtPartsAndLayoutsAlone()
{
    ResizeFixture f;
    QWidget* viewport = f.grid->viewport();
    app::ResizeInit(&f.window);
    // ResizeInit tags neither the grid's own viewport nor the button placed by a layout.
    QVERIFY(!f.inLayout->property("Tag").isValid());
    QVERIFY(!viewport->property("Tag").isValid());
    f.window.resize(900, 600);
    app::ResizeForm(&f.window);
    // The grid keeps its own inner parts, and the layout its button.
    QCOMPARE(viewport->parentWidget(), f.grid);
    QVERIFY(!f.inLayout->property("Tag").isValid());
}

void TestWinRoutines::resizeMovesControlWithEmptyTagToCorner()
{
    ResizeFixture f;
    app::ResizeInit(&f.window);
    // An empty Tag places the control at 0,0 with size 0. Missing numbers in a short Tag count as
    // zero.
    f.command1->setProperty("Tag", QString());
    f.text1->setProperty("Tag", "50 60 ");  // two numbers only
    f.window.resize(700, 500);
    app::ResizeForm(&f.window);
    QCOMPARE(f.command1->geometry(), QRect(0, 0, 0, 0));
    // 50·700/600/15 ≈ 3.89 rounds to 4, and 60·500/400/15 = 5.
    QCOMPARE(f.text1->geometry().topLeft(), QPoint(qRound(50 * 700.0 / 600 / 15), qRound(60 * 500.0 / 400 / 15)));
    QCOMPARE(f.text1->geometry().size(), QSize(0, 0));
}

void TestWinRoutines::resizeSkipsWindowWithoutReference()
{
    ResizeFixture f;
    const auto before = geometries(f.moved());
    f.window.resize(900, 700);
    // Without ResizeInit there are no Tags at all, and nothing moves. This differs from an empty
    // Tag, which moves the control to the corner.
    app::ResizeForm(&f.window);  // no ResizeInit ran
    QCOMPARE(geometries(f.moved()), before);
}

namespace {

QTreeWidget* makeList(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(3);
    list->setHeaderLabels({"序号", "客户", "金额"});
    // The amounts 9, 10 and 100 sort differently as text than as numbers, so the results show
    // which kind of sort is used.
    const QList<QStringList> rows = {{"1", "b", "9"}, {"2", "c", "10"}, {"3", "a", "100"}};
    for (const QStringList& r : rows)
        list->addTopLevelItem(new QTreeWidgetItem(r));
    list->resize(400, 200);
    return list;
}

QStringList column(const QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

void clickHeader(QHeaderView* header, int section)
{
    // Clicks the middle of the section, in header viewport coordinates, so the click hits that
    // column and not a border.
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

void TestWinRoutines::sortReversesOnEveryHeaderClick()
{
    QWidget window;
    QTreeWidget* list = makeList(&window);
    app::bindSortListByColumn(list);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The list starts ascending, so the first click sorts descending, as text.
    clickHeader(list->header(), 2);
    // As text, "9" > "100" > "10", so descending gives this order.
    QCOMPARE(column(list, 2), QStringList({"9", "100", "10"}));
    clickHeader(list->header(), 2);
    QCOMPARE(column(list, 2), QStringList({"10", "100", "9"}));
    // The order is the list's: a click on another column flips it again.
    clickHeader(list->header(), 1);
    QCOMPARE(column(list, 1), QStringList({"c", "b", "a"}));
    // Whole rows move with their running numbers.
    QCOMPARE(column(list, 0), QStringList({"2", "1", "3"}));
    clickHeader(list->header(), 1);
    QCOMPARE(column(list, 1), QStringList({"a", "b", "c"}));
}

void TestWinRoutines::sortKeepsLaterRowsInOrder()
{
    QWidget window;
    QTreeWidget* list = makeList(&window);
    // Here columns are numbered from 1, so 2 is the customer column at index 1. The list starts
    // ascending, so this first call sorts descending.
    app::SortListByColumn(list, 2);  // descending by customer
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{"4", "bb", "1"}));
    // The sorting stays on, so a later row lands in its sorted place: "bb" falls between "c" and
    // "b".
    QCOMPARE(column(list, 1), QStringList({"c", "bb", "b", "a"}));
    list->clear();
    for (const char* name : {"x", "z", "y"})
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{"", name, ""}));
    // The sorting stays on after clear, so the new rows come out descending as well.
    QCOMPARE(column(list, 1), QStringList({"z", "y", "x"}));
}

void TestWinRoutines::sortTable()
{
    QTableWidget table(3, 2);
    const QStringList names = {"b", "c", "a"};
    for (int r = 0; r < 3; ++r) {
        table.setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        table.setItem(r, 1, new QTableWidgetItem(names[r]));
    }
    auto columnOf = [&table](int c) {
        QStringList out;
        for (int r = 0; r < table.rowCount(); ++r)
            out << table.item(r, c)->text();
        return out;
    };
    // The second call flips to ascending on column 1, the running numbers. The first call had left
    // them as 2, 1, 3, so they come out as 1, 2, 3.
    app::SortListByColumn(&table, 2);
    QCOMPARE(columnOf(1), QStringList({"c", "b", "a"}));
    app::SortListByColumn(&table, 1);
    QCOMPARE(columnOf(0), QStringList({"1", "2", "3"}));
}

void TestWinRoutines::checkStringLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("trimmed");
    // The width counts bytes in the code page: 1 for a Latin letter and 2 for a Chinese character.
    // For example, "ab中文" is 2 + 4 = 6. The blanks around the text are not counted.
    QTest::newRow("latin and chinese") << "  ab中文  " << 6 << "ab中文";
    QTest::newRow("inner blank counts") << " ab 中文 " << 7 << "ab 中文";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("blanks only") << "    " << 0 << "";
    QTest::newRow("digits") << "12.50元" << 7 << "12.50元";
    QTest::newRow("full-width punctuation") << "你好，世界！" << 12 << "你好，世界！";
    QTest::newRow("box drawing") << "┌─┐" << 6 << "┌─┐";
    // Characters outside the code page print as one "?" each. The pair here still counts as 2.
    QTest::newRow("accented pinyin in the code page") << "é" << 2 << "é";
    QTest::newRow("euro is one byte there") << "€5" << 2 << "€5";
    QTest::newRow("outside the code page prints as ?") << "한a" << 2 << "한a";
    QTest::newRow("pair outside the code page") << "😀" << 2 << "😀";
    QTest::newRow("only spaces are trimmed") << "\tx\t" << 3 << "\tx\t";
}

void TestWinRoutines::checkStringLength()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, trimmed);
    // The function trims spaces from its argument in place, which is why the row's trimmed text is
    // compared with text afterwards.
    QCOMPARE(app::CheckStringLength(text), width);
    QCOMPARE(text, trimmed);
}

void TestWinRoutines::captionOfWindow()
{
    QWidget card;
    card.setWindowTitle("客户资料卡 编号:0012 张三丰");
    QCOMPARE(app::getCaption(&card), QString("客户资料卡 编号:0012 张三丰"));
    // The title is found both through the widget and through its native window id. Asking for
    // winId creates the native window.
    QCOMPARE(app::getCaption(card.winId()), QString("客户资料卡 编号:0012 张三丰"));
    QWidget untitled;
    QCOMPARE(app::getCaption(untitled.winId()), QString());
    QCOMPARE(app::getCaption(static_cast<const QWidget*>(nullptr)), QString());
    // An id that belongs to no window of this program gives an empty title, as a null widget does.
    QCOMPARE(app::getCaption(WId(0x7fff1234)), QString());
}

QTEST_MAIN(TestWinRoutines)
#include "test_winroutines.moc"
