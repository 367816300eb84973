// The skin items: each applies and stores its two colours; restore
// defaults also puts the panes and grids back and stores every default.
#include "app/lists.h"
#include "platform/colors.h"
#include "platform/units.h"
#include "startup_fixture.h"

#include <QAction>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>

using platform::twipsToPixels;

namespace {

// Reads the colour actually painted: it renders the widget to an image and samples the pixel three
// in from the right edge at half height. The widget needs a real size first, which is why the
// tests that call this show the window beforehand.
QColor shownColour(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() - 3, image.height() / 2);
}

} // namespace

// Tests the skin menu items and restore defaults by checking three things: the operator's stored
// fields, the shared layout copies and what is drawn on screen.
class TestSkins : public QObject {
    Q_OBJECT

    StartupFixture m_fx;

    // Looked up by object name on each call because every test gets a new window. findChild gives
    // null if the window has no such toolbar.
    QToolBar* toolbar() const { return m_fx.frm->findChild<QToolBar*>(QStringLiteral("Toolbar1")); }

private slots:
    // Qt Test runs this after every test function and after every data row, so each row starts a
    // new window rather than reusing the last one.
    void cleanup() { m_fx.finish(); }

    // Colours are written as decimal text because the stored fields are compared as strings. The
    // same text, after toInt, is compared with the shared integer copies and turned into the
    // expected QColor.
    void aSkinAppliesAndStoresItsColours_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("toolbarColour");  // stored in menucolor
        QTest::addColumn<QString>("menuBarColour");  // stored in toolcolor
        QTest::newRow("经典雅灰") << QStringLiteral("jdyh") << QStringLiteral("15329259") << QStringLiteral("16775151");
        QTest::newRow("温馨粉红") << QStringLiteral("wxhf") << QStringLiteral("16445950") << QStringLiteral("14866937");
        QTest::newRow("蓝色港湾") << QStringLiteral("bluegw") << QStringLiteral("16240548") << QStringLiteral("16375231");
        QTest::newRow("绿色薄荷") << QStringLiteral("lsbh") << QStringLiteral("14090156") << QStringLiteral("15204302");
    }

    // The window is started and shown before the item is triggered, so the grabs below have a
    // laid-out toolbar and menu bar to sample.
    void aSkinAppliesAndStoresItsColours()
    {
        QFETCH(QString, item);
        QFETCH(QString, toolbarColour);
        QFETCH(QString, menuBarColour);
        frmMain* frm = m_fx.start();
        m_fx.show();
        // Taken before any trigger, so that fields other than the colours can be checked as
        // unchanged afterwards.
        const app::UserLayoutVars before = app::shared().UserLayout;
        // Through the menu bar's own item, twice: the second changes nothing.
        QAction* action = frm->findChild<QAction*>(item);
        // Ends the row if no action has this object name, before the null pointer is used.
        QVERIFY(action);
        for (int time = 0; time < 2; ++time) {
            action->trigger();
            QCOMPARE(m_fx.userField(QStringLiteral("menucolor")).toString(), toolbarColour);
            QCOMPARE(m_fx.userField(QStringLiteral("toolcolor")).toString(), menuBarColour);
            QCOMPARE(app::shared().UserLayout.menucolor, toolbarColour.toInt());
            QCOMPARE(app::shared().UserLayout.toolcolor, menuBarColour.toInt());
            // The painted pixel is checked as well as the accessor, so a colour that is held but
            // never drawn still fails.
            QCOMPARE(shownColour(toolbar()), platform::colorFromNumber(toolbarColour.toInt()));
            QCOMPARE(shownColour(frm->menuBar()), platform::colorFromNumber(menuBarColour.toInt()));
            QCOMPARE(frm->menuBarColor(), platform::colorFromNumber(menuBarColour.toInt()));
        }
        // Nothing else of the layout changes.
        QCOMPARE(app::shared().UserLayout.pctVerWidth, before.pctVerWidth);
        // 5740 is the pctVerWidth that restoreDefaults below expects as the default, so applying a
        // skin left the stored value as it was.
        QCOMPARE(m_fx.userField(QStringLiteral("pctVerWidth")).toInt(), 5740);
    }

    // Only the window is started, not shown, so the colour is checked through the accessor and not
    // through a grab.
    void withoutTheOperatorsRowNothingIsStored()
    {
        frmMain* frm = m_fx.start();
        // Changed after start, so the window opens normally and only the click's store looks up
        // this name.
        app::shared().UserName = QStringLiteral("nobody");
        frm->lsbh_Click();
        // 14090156 is the lsbh row's toolbar colour from the table above: it is applied on screen
        // even though nothing is stored.
        QCOMPARE(frm->toolbarColor(), platform::colorFromNumber(14090156));
        // 16445950 is the default menucolor that restoreDefaults stores, so the row kept its
        // earlier value.
        QCOMPARE(m_fx.userField(QStringLiteral("menucolor")).toString(), QStringLiteral("16445950"));
    }

    void restoreDefaults()
    {
        m_fx.prepare();
        // Every value differs from the defaults checked below, including Winsize 1 against 0, so
        // each field that gets reset shows up as a change.
        const db::FieldValues custom = {
            {QStringLiteral("pctVerWidth"), 4500},   {QStringLiteral("pctHorTop"), 4200},
            {QStringLiteral("Dg1heigh"), 330},       {QStringLiteral("Dg2heigh"), 345},
            {QStringLiteral("DG2ColTelwith"), 1200}, {QStringLiteral("DG2ColDzwith"), 2700},
            {QStringLiteral("DG2ColSJwith"), 2100},  {QStringLiteral("DG2ColKHwith"), 1800},
            {QStringLiteral("DG1ColKHwith"), 1500},  {QStringLiteral("DG1ColDZwith"), 3000},
            {QStringLiteral("menucolor"), QStringLiteral("14090156")},
            {QStringLiteral("toolcolor"), QStringLiteral("15204302")},
            {QStringLiteral("Winsize"), QStringLiteral("1")}};
        m_fx.setUserFields(custom);
        m_fx.logIn();
        // Taken after log-in, so it holds the custom values above. The end of the test compares
        // against it to show that restore leaves them in the shared variables.
        const app::UserLayoutVars loggedIn = app::shared().UserLayout;
        frmMain* frm = m_fx.load();
        // Shown before the click so that a layout pass has placed the splitters and panes whose
        // positions are checked below.
        m_fx.show();
        frm->bkdefault_Click();

        // Stored: every default, and the compact pop-up windows.
        const QList<QPair<QString, QString>> stored = {
            {"menucolor", "16445950"},  {"toolcolor", "14866937"},   {"Winsize", "0"},
            {"pctVerWidth", "5740"},    {"pctHorTop", "5805"},       {"Dg1heigh", "285"},
            {"Dg2heigh", "300"},        {"DG2ColTelwith", "1470"},   {"DG2ColDzwith", "3252"},
            {"DG2ColSJwith", "1995"},   {"DG2ColKHwith", "2685"},    {"DG1ColKHwith", "1995"},
            {"DG1ColDZwith", "2430"}};
        // Compared as text, matching the text values in the list, whether the column holds a
        // number or a colour string.
        for (const auto& [column, value] : stored)
            QCOMPARE(m_fx.userField(column).toString(), value);

        // Shown: the splitters and panes, row heights, column widths, colours.
        QCOMPARE(frm->pctVerticalSlider->x(), twipsToPixels(5740));
        QCOMPARE(frm->pctHorizontalSlider->y(), twipsToPixels(5805));
        QCOMPARE(frm->fraLeft->width(), twipsToPixels(5740));
        QCOMPARE(frm->DataGrid1->verticalHeader()->defaultSectionSize(), twipsToPixels(285));
        QCOMPARE(frm->DataGrid2->verticalHeader()->defaultSectionSize(), twipsToPixels(300));
        // The DataGrid2 columns 3, 6, 2 and 5 hold the Telwith, Dzwith, SJwith and KHwith widths,
        // and DataGrid1 columns 2 and 3 hold the KH and DZ widths. This is the same mapping
        // storedLayoutIsApplied checks.
        QCOMPARE(frm->DataGrid2->columnWidth(3), twipsToPixels(1470));
        QCOMPARE(frm->DataGrid2->columnWidth(6), twipsToPixels(3252));
        QCOMPARE(frm->DataGrid2->columnWidth(2), twipsToPixels(1995));
        QCOMPARE(frm->DataGrid2->columnWidth(5), twipsToPixels(2685));
        QCOMPARE(frm->DataGrid1->columnWidth(2), twipsToPixels(1995));
        QCOMPARE(frm->DataGrid1->columnWidth(3), twipsToPixels(2430));
        QCOMPARE(shownColour(toolbar()), platform::colorFromNumber(16445950));
        QCOMPARE(shownColour(frm->menuBar()), platform::colorFromNumber(14866937));

        // Only the colour copies change in the shared variables; the pop-up
        // size in use stays until the next log-in.
        const app::UserLayoutVars now = app::shared().UserLayout;
        QCOMPARE(now.menucolor, 16445950);
        QCOMPARE(now.toolcolor, 14866937);
        // These stay at the log-in's custom values, 4500 and 1200, and are not the 5740 and 1470
        // defaults just stored.
        QCOMPARE(now.pctVerWidth, loggedIn.pctVerWidth);
        QCOMPARE(now.DG2ColTelwith, loggedIn.DG2ColTelwith);
        // The row now holds Winsize 0, but the shared value keeps the log-in's 1.
        QCOMPARE(app::shared().Winsize, QStringLiteral("1"));

        // The next reload of the calls lays their columns out from the
        // log-in's copies; the rest keeps the defaults.
        app::LoadCallGrid();
        // 1200 and 2700 are the custom Telwith and Dzwith from the log-in, not the 1470 and 3252
        // shown right after restore. The splitter and the row height keep their defaults.
        QCOMPARE(frm->DataGrid2->columnWidth(3), twipsToPixels(1200));
        QCOMPARE(frm->DataGrid2->columnWidth(6), twipsToPixels(2700));
        QCOMPARE(frm->pctVerticalSlider->x(), twipsToPixels(5740));
        QCOMPARE(frm->DataGrid2->verticalHeader()->defaultSectionSize(), twipsToPixels(300));
    }
};

// Expands to a main that creates the application object and runs every private slot. The moc
// include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestSkins)
#include "test_skins.moc"
