// The main window's start-up without the caller-ID box's library (this
// program never loads it): the second-copy guard, rights, caption, operator
// list, the operator's layout and colours, the lists and the timers.
#include "app/frmLogin.h"
#include "app/from1.h"
#include "app/lists.h"
#include "db/schema.h"
#include "main/program.h"
#include "app/tablemodel.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "platform/colors.h"
#include "platform/units.h"
#include "startup_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

using platform::twipsToPixels;

namespace {

// Collects the object names of disabled actions into a set, so the order of findChildren does not
// matter. Unnamed actions are skipped because they could never match a listed name.
QSet<QString> disabledActions(const frmMain* frm)
{
    QSet<QString> names;
    for (const QAction* action : frm->findChildren<QAction*>()) {
        if (!action->isEnabled() && !action->objectName().isEmpty())
            names.insert(action->objectName());
    }
    return names;
}

} // namespace

// Tests the pure start-up rules (rights, caption, colour parsing) apart from the window, and then
// the window's start-up itself, including the second-copy guard.
class TestStartup : public QObject {
    Q_OBJECT

    StartupFixture m_fx;

private slots:
    // Runs after each test function and each data row, so every row gets its own window.
    void cleanup() { m_fx.finish(); }

    // ---- rules apart from the window

    void lockedOutBy_data()
    {
        // A rights string is a list of name=value; pairs. A flag at 0 counts the same as an absent
        // one: "flags at 0" locks exactly what an empty string does. Menus are compared as an
        // ordered list, and buttons are toolbar positions counted from 1.
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QList<int>>("buttons");
        QTest::newRow("every right") << StartupFixture::kAllRights << QStringList() << QList<int>();
        QTest::newRow("no rights") << QString()
                                   << QStringList{"mnuExpExcel", "frmusermanage", "mnuYWY", "mnuPQ",
                                                  "mnuJBZL",     "mnuTJBB",       "mnuJH"}
                                   << QList<int>{1, 3, 7};
        QTest::newRow("flags at 0") << QStringLiteral("per=0;b_rept=0;d_cust=0;a_chan=0;b_cust=1;")
                                    << QStringList{"mnuExpExcel", "frmusermanage", "mnuYWY", "mnuPQ",
                                                   "mnuJBZL",     "mnuTJBB",       "mnuJH"}
                                    << QList<int>{1, 3, 7};
        QTest::newRow("no report right") << QStringLiteral("per=1;d_cust=1;a_chan=1;")
                                         << QStringList{"mnuTJBB"} << QList<int>();
        QTest::newRow("no delete right") << QStringLiteral("per=1;b_rept=1;a_chan=1;") << QStringList()
                                         << QList<int>{3};
        // PER is not read as per, so the five menus and button 1 that per=1 frees in the other
        // rows stay locked. The other flags still free mnuTJBB, mnuJH and buttons 3 and 7.
        QTest::newRow("letter case counts") << QStringLiteral("PER=1;b_rept=1;d_cust=1;a_chan=1;")
                                            << QStringList{"mnuExpExcel", "frmusermanage", "mnuYWY", "mnuPQ",
                                                           "mnuJBZL"}
                                            << QList<int>{1};
    }

    void lockedOutBy()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, menus);
        QFETCH(QList<int>, buttons);
        // Called without any window, so the rule is checked on its own.
        // rightsDisableExactlyTheListed checks that the window follows it.
        const mainwin::RightsLockout out = mainwin::lockedOutBy(rights);
        QCOMPARE(out.menuItems, menus);
        QCOMPARE(out.toolbarButtons, buttons);
    }

    void dataSetName_data()
    {
        // Only the file name keln.kld in lower case, whether under the local folder or the share
        // path, gives the work set. Anything else, Keln.kld included, is the practice set.
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<QString>("name");
        QTest::newRow("work set") << QStringLiteral("Data Source=/opt/keln/zelmo/keln.kld;Jet OLEDB:Database Password=x")
                                  << QStringLiteral("工作帐套");
        QTest::newRow("workstation share")
            << QStringLiteral("Data Source=//server/zelmo$/keln.kld;Jet OLEDB:Database Password=x")
            << QStringLiteral("工作帐套");
        QTest::newRow("practice set") << QStringLiteral("Data Source=/opt/keln/zelmo/学习库.kld")
                                      << QStringLiteral("学习帐套");
        QTest::newRow("other letter case") << QStringLiteral("Data Source=/opt/keln/zelmo/Keln.kld")
                                           << QStringLiteral("学习帐套");
    }

    void dataSetName()
    {
        QFETCH(QString, connStr);
        QFETCH(QString, name);
        QCOMPARE(mainwin::dataSetName(connStr), name);
        // The caption is the fixed title, then "--", then the data set name.
        QCOMPARE(mainwin::mainCaption(connStr), QStringLiteral("Talvo液化气配送管理系统--") + name);
    }

    void translateColor_data()
    {
        // A plain colour passes through, and 0 is included so that a zero result is told apart
        // from none. A 0x02 flag byte is dropped and the low 24 bits are kept, so 0x02123456 gives
        // 0x123456. A 0x01 flag byte, an unknown system index and any other flag byte give no
        // colour.
        QTest::addColumn<qint64>("colour");
        QTest::addColumn<qint64>("expected");  // -1: no colour
        QTest::newRow("colour number") << qint64(16445950) << qint64(16445950);
        QTest::newRow("black") << qint64(0) << qint64(0);
        QTest::newRow("palette relative") << qint64(0x02123456) << qint64(0x123456);
        QTest::newRow("system window colour")
            << qint64(0x80000005) << platform::colorToNumber(platform::colorFromNumber(0x80000005));
        QTest::newRow("unknown system colour") << qint64(0x80000063) << qint64(-1);
        QTest::newRow("palette index") << qint64(0x01000005) << qint64(-1);
        QTest::newRow("other flag byte") << qint64(0x7F000000) << qint64(-1);
    }

    void translateColor()
    {
        QFETCH(qint64, colour);
        QFETCH(qint64, expected);
        // Going through quint32 turns values above 0x7FFFFFFF, such as 0x80000005, into the
        // negative 32-bit signed value the routine takes.
        const std::optional<qint32> n = platform::translateColor(qint32(quint32(colour)));
        QCOMPARE(n.has_value(), expected >= 0);
        if (n)
            QCOMPARE(qint64(*n), expected);
        // The window's routine answers 65535 where the window system fails.
        frmMain* frm = m_fx.start();
        // The window's routine gives a plain number. Where the free function gives none, the
        // routine gives 0xFFFF, the 65535 named above, so -1 rows expect that.
        QCOMPARE(qint64(frm->GDI_TranslateColor(qint32(quint32(colour)), 0)), expected >= 0 ? expected : 0xFFFF);
    }

    void colourNumber_data()
    {
        // Decimal text and &H-prefixed hexadecimal in either letter case are accepted. &H80000005
        // comes back as the signed 32-bit value, which is negative. -1 marks no result, which
        // works because no row expects -1 as a real colour.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");  // -1: none
        QTest::newRow("decimal") << QStringLiteral("15329259") << qint64(15329259);
        QTest::newRow("hexadecimal literal") << QStringLiteral("&HFFF7EF") << qint64(16775151);
        QTest::newRow("lower case literal") << QStringLiteral("&hfff7ef") << qint64(16775151);
        QTest::newRow("system colour") << QStringLiteral("&H80000005") << qint64(qint32(0x80000005));
        QTest::newRow("words") << QStringLiteral("grey") << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }

    void colourNumber()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        const std::optional<qint32> n = mainwin::colourNumber(text);
        QCOMPARE(n.has_value(), expected != -1);
        if (n)
            QCOMPARE(qint64(*n), expected);
    }

    // ---- the window

    void rightsDisableExactlyTheListed_data() { lockedOutBy_data(); }

    // Uses the same rows as lockedOutBy, so the window must disable exactly what the pure rule
    // lists, on top of whatever its design already disables.
    void rightsDisableExactlyTheListed()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, menus);
        QFETCH(QList<int>, buttons);
        // What the design itself leaves disabled, if anything.
        const QSet<QString> designed = disabledActions(m_fx.start());
        // Closes the first window so the second start, with the row's rights, builds a new one.
        m_fx.finish();

        frmMain* frm = m_fx.start(rights);
        QSet<QString> expected = designed;
        for (const QString& menu : menus)
            expected.insert(menu);
        // The object names of the eight toolbar buttons in toolbar order: position N maps to
        // keys[N - 1], so button 3 is "del". Positions in the data must lie between 1 and 8.
        static const char* const keys[] = {"export", "bumAddCust", "del", "refresh", "edit", "sk", "jh", "gys"};
        for (int button : buttons)
            expected.insert(QString::fromLatin1(keys[button - 1]));
        QCOMPARE(disabledActions(frm), expected);

        // By position: the buttons counted from 1 on the toolbar.
        auto* toolbar = frm->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QVERIFY(toolbar);
        QList<QAction*> onToolbar = toolbar->actions();
        // Separators are removed so that positions count only the buttons, matching the numbering
        // in lockedOutBy.
        onToolbar.removeIf([](const QAction* a) { return a->isSeparator(); });
        QCOMPARE(onToolbar.size(), 8);
        // Checked by position as well as by name, so a button moved on the toolbar fails even if
        // its name is still disabled.
        for (int position = 1; position <= 8; ++position)
            QCOMPARE(onToolbar[position - 1]->isEnabled(), !buttons.contains(position));
    }

    void aMissingSetupRightClosesTheWholeMenu()
    {
        // Every flag except per. The setup entry is a submenu, and it is disabled as a whole but
        // stays on the menu bar.
        frmMain* frm = m_fx.start(QStringLiteral("b_rept=1;d_cust=1;a_chan=1;b_cust=1;"));
        auto* setup = frm->findChild<QAction*>(QStringLiteral("mnuJBZL"));
        QVERIFY(setup);
        QVERIFY(setup->menu());
        QVERIFY(!setup->isEnabled());
        QVERIFY(frm->menuBar()->actions().contains(setup));
    }

    void captionNamesTheDataSet_data()
    {
        QTest::addColumn<bool>("practiceSet");
        QTest::addColumn<QString>("caption");
        QTest::newRow("work set") << false << QStringLiteral("Talvo液化气配送管理系统--工作帐套");
        QTest::newRow("practice set") << true << QStringLiteral("Talvo液化气配送管理系统--学习帐套");
    }

    void captionNamesTheDataSet()
    {
        QFETCH(bool, practiceSet);
        QFETCH(QString, caption);
        m_fx.prepare();
        // The second argument chooses the practice set instead of the work set, which is what
        // changes the caption.
        m_fx.logIn(StartupFixture::kAllRights, practiceSet);
        QCOMPARE(m_fx.load()->windowTitle(), caption);
    }

    void operatorListStartsEmptyThenTableOrder()
    {
        // "system" is already in the prepared data set. The two rows added here follow it in
        // insertion order, not name order, since "admin" sorts before both other names.
        m_fx.prepare();
        {
            // Kept in its own block so the connection goes out of scope before log-in and load use
            // the data set.
            auto conn = m_fx.open();
            for (const char* name : {"张三", "admin"}) {
                QVERIFY(db::insertRow(*conn, QStringLiteral("sys_user"),
                                      {{QStringLiteral("user_name"), QString::fromUtf8(name)}}));
            }
        }
        m_fx.logIn();
        frmMain* frm = m_fx.load();
        QStringList items;
        for (int i = 0; i < frm->czz->count(); ++i)
            items << frm->czz->itemText(i);
        QCOMPARE(items, (QStringList{QString(), "system", "张三", "admin"}));
        // The empty first entry is the one selected, so no operator is chosen at start.
        QCOMPARE(frm->czz->currentText(), QString());
    }

    // The data set cannot be opened: the operator list keeps its empty
    // entry and the grids stay empty, the caption and rights still apply.
    void aDataSetThatDoesNotOpenLeavesTheListsEmpty()
    {
        m_fx.prepare();
        // Only b_cust, with no per, which is why the setup menu is expected to be disabled below.
        m_fx.logIn(QStringLiteral("b_cust=1;"));
        // Removed after log-in, so only the window's own attempt to open the data set fails.
        QVERIFY(QFile::remove(m_fx.folder->workSet()));
        frmMain* frm = m_fx.load();
        QCOMPARE(frm->czz->count(), 1);
        QCOMPARE(frm->czz->itemText(0), QString());
        QCOMPARE(frm->customerModel()->rowCount(), 0);
        QCOMPARE(frm->windowTitle(), QStringLiteral("Talvo液化气配送管理系统--工作帐套"));
        QVERIFY(!frm->findChild<QAction*>(QStringLiteral("mnuJBZL"))->isEnabled());
    }

    void storedLayoutIsApplied()
    {
        m_fx.prepare();
        m_fx.setUserFields({{QStringLiteral("pctVerWidth"), 4500},
                            {QStringLiteral("pctHorTop"), 4200},
                            {QStringLiteral("Dg1heigh"), 330},
                            {QStringLiteral("Dg2heigh"), 345},
                            {QStringLiteral("DG1ColKHwith"), 1500},
                            {QStringLiteral("DG1ColDZwith"), 3000},
                            {QStringLiteral("DG2ColSJwith"), 2100},
                            {QStringLiteral("DG2ColTelwith"), 1200},
                            {QStringLiteral("DG2ColKHwith"), 1800},
                            {QStringLiteral("DG2ColDzwith"), 2700}});
        m_fx.logIn();
        frmMain* frm = m_fx.load();
        // Before the window is shown, the stored positions sit on the shadow widgets. Both the
        // shadows and the bars are 50 twips thick.
        QCOMPARE(frm->pctVerticalShadow->x(), twipsToPixels(4500));
        QCOMPARE(frm->pctHorizontalShadow->y(), twipsToPixels(4200));
        QCOMPARE(frm->pctVerticalShadow->width(), twipsToPixels(50));
        QCOMPARE(frm->pctVerticalSlider->width(), twipsToPixels(50));
        QCOMPARE(frm->pctHorizontalSlider->height(), twipsToPixels(50));
        QCOMPARE(frm->DataGrid1->verticalHeader()->defaultSectionSize(), twipsToPixels(330));
        QCOMPARE(frm->DataGrid2->verticalHeader()->defaultSectionSize(), twipsToPixels(345));
        QCOMPARE(frm->DataGrid1->columnWidth(2), twipsToPixels(1500));
        QCOMPARE(frm->DataGrid1->columnWidth(3), twipsToPixels(3000));
        QCOMPARE(frm->DataGrid2->columnWidth(2), twipsToPixels(2100));
        QCOMPARE(frm->DataGrid2->columnWidth(3), twipsToPixels(1200));
        QCOMPARE(frm->DataGrid2->columnWidth(5), twipsToPixels(1800));
        QCOMPARE(frm->DataGrid2->columnWidth(6), twipsToPixels(2700));

        // The shadows hold the positions until the first layout pass moves
        // the bars onto them.
        m_fx.show();
        QCOMPARE(frm->pctVerticalSlider->x(), twipsToPixels(4500));
        QCOMPARE(frm->pctHorizontalSlider->y(), twipsToPixels(4200));
    }

    // A row height stored as 0 would hide every row: the grids keep their own.
    void aStoredZeroRowHeightStillShowsTheRows()
    {
        m_fx.prepare();
        m_fx.setUserFields({{QStringLiteral("Dg1heigh"), 0}, {QStringLiteral("Dg2heigh"), 0}});
        m_fx.logIn();
        // Log-in copies the 0 unchanged, so the guard for a zero height is in the window's load
        // and not in the log-in.
        QCOMPARE(app::shared().UserLayout.Dg1heigh, qint16(0));
        frmMain* frm = m_fx.load();
        // A fresh QTableView gives the style's standard row height. Checking that it is above 1
        // keeps the comparison from passing on a hidden height.
        const int standard = QTableView().verticalHeader()->defaultSectionSize();
        QVERIFY(standard > 1);
        QCOMPARE(frm->DataGrid1->verticalHeader()->defaultSectionSize(), standard);
        QCOMPARE(frm->DataGrid2->verticalHeader()->defaultSectionSize(), standard);
    }

    // An operator added in the operators window and logged in through the
    // log-in window gets the default colours, panes and rows, and keeps them
    // at exit; so does the row of an operator added before the layout
    // columns had defaults, which holds nothing there.
    void aNewOperatorWorksInTheDefaultLayout_data()
    {
        QTest::addColumn<bool>("rowWithoutLayout");
        QTest::newRow("added in the operators window") << false;
        QTest::newRow("row holding no layout") << true;
    }

    void aNewOperatorWorksInTheDefaultLayout()
    {
        QFETCH(bool, rowWithoutLayout);
        m_fx.prepare();
        const QString name = QStringLiteral("新员工");
        // Set by hand before the operators window is shown, since no log-in has run. The operator
        // is added to the work set with every right.
        app::shared().ConnStr = app::connStrFor(m_fx.folder->workSet());
        app::shared().UserRights = StartupFixture::kAllRights;
        from1* operators = app::forms::show<from1>();
        operators->User_name->setText(name);
        operators->User_pwd->setText(QStringLiteral("pw"));
        operators->b_cust->setChecked(true);
        QTest::mouseClick(operators->command1, Qt::LeftButton);
        // The recorded success prompt confirms the row was added before the window is unloaded.
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("用户已成功加入"));
        app::forms::unload(operators);
        if (rowWithoutLayout) {
            auto conn = m_fx.open();
            QStringList blanks;
            for (const db::LayoutDefault& d : db::operatorLayoutDefaults())
                blanks << QStringLiteral("%1 = NULL").arg(QString::fromLatin1(d.column));
            // menucolor is set to empty text while the other columns become NULL, so both kinds of
            // emptiness are read at log-in.
            blanks << QStringLiteral("menucolor = ''") << QStringLiteral("toolcolor = NULL")
                   << QStringLiteral("Winsize = NULL");
            // The column assignments are joined with commas, and the name is bound as a parameter
            // rather than written into the statement.
            QVERIFY(conn->exec(QStringLiteral("UPDATE sys_user SET %1 WHERE user_name = ?").arg(blanks.join(u',')),
                               {name}));
        }

        // Clears what the operators-window step set, so the log-in window starts with no
        // connection, user or rights.
        app::resetShared();
        // With this hand-over the log-in window opens the main window. It is cleared right after
        // so later tests load their windows themselves.
        app::setLoginHandOver(&mainwin::openMainWindow);
        frmLogin* login = app::forms::show<frmLogin>();
        login->Text1->setEditText(name);
        login->Text2->setText(QStringLiteral("pw"));
        QTest::mouseClick(login->command1, Qt::LeftButton);
        // Waits up to five seconds while processing events, since the main window appears only
        // after the log-in's click has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(app::forms::existing<frmMain>(), 5000);
        app::setLoginHandOver({});
        m_fx.frm = app::forms::existing<frmMain>();
        frmMain* frm = m_fx.frm;
        QCOMPARE(app::shared().UserName, name);
        QCOMPARE(app::shared().Winsize, QStringLiteral("0"));
        // Put into the normal state before showing, so the pane and splitter checks below run at
        // the window's plain size.
        frm->setWindowState(Qt::WindowNoState);
        m_fx.show();

        // The toolbar and the menu bar in their colours, not black.
        const QColor toolbar = platform::colorFromNumber(16445950);
        const QColor menuBar = platform::colorFromNumber(14866937);
        QCOMPARE(frm->toolbarColor(), toolbar);
        QCOMPARE(frm->menuBarColor(), menuBar);
        const QImage toolbarImage = frm->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->grab().toImage();
        QCOMPARE(toolbarImage.pixelColor(toolbarImage.width() - 3, toolbarImage.height() / 2), toolbar);
        const QImage menuImage = frm->menuBar()->grab().toImage();
        QCOMPARE(menuImage.pixelColor(menuImage.width() - 3, menuImage.height() / 2), menuBar);
        // Three panes, each with room for its grid.
        QCOMPARE(frm->pctVerticalSlider->x(), twipsToPixels(5740));
        QCOMPARE(frm->pctHorizontalSlider->y(), twipsToPixels(5805));
        // Each of the three panes must be over 100 pixels both ways. The failing pane's object
        // name goes into the message.
        for (const QWidget* pane : {frm->fraLeft, frm->fraRight, frm->fraBottom})
            QVERIFY2(pane->width() > 100 && pane->height() > 100, qPrintable(pane->objectName()));
        QCOMPARE(frm->DataGrid1->verticalHeader()->defaultSectionSize(), twipsToPixels(285));
        QCOMPARE(frm->DataGrid2->verticalHeader()->defaultSectionSize(), twipsToPixels(300));

        // What the exit stores is that layout.
        m_fx.close();
        auto conn = m_fx.open();
        auto stored = conn->queryOne(QStringLiteral("SELECT * FROM sys_user WHERE user_name = ?"), {name});
        QVERIFY(stored && stored->has_value());
        const db::Row& row = **stored;
        // (in whole pixels, as the window shows them)
        QCOMPARE(row.toInt(u"pctVerWidth"), platform::pixelsToTwips(twipsToPixels(5740)));
        QCOMPARE(row.toInt(u"pctHorTop"), platform::pixelsToTwips(twipsToPixels(5805)));
        QCOMPARE(row.toInt(u"Dg1heigh"), platform::pixelsToTwips(twipsToPixels(285)));
        QCOMPARE(row.toInt(u"Dg2heigh"), platform::pixelsToTwips(twipsToPixels(300)));
        // The exit stores no colours: a new row holds the defaults, an
        // older one stays empty and reads as the defaults at the next log-in.
        if (!rowWithoutLayout) {
            QCOMPARE(row.text(u"menucolor"), QStringLiteral("16445950"));
            QCOMPARE(row.text(u"toolcolor"), QStringLiteral("14866937"));
        }
    }

    void storedColoursAreApplied()
    {
        m_fx.prepare();
        m_fx.setUserFields({{QStringLiteral("menucolor"), QStringLiteral("16240548")},
                            {QStringLiteral("toolcolor"), QStringLiteral("16375231")}});
        m_fx.logIn();
        frmMain* frm = m_fx.load();
        m_fx.show();
        // The toolbar takes menucolor, the menu bar toolcolor.
        const QColor toolbar = platform::colorFromNumber(16240548);
        const QColor menuBar = platform::colorFromNumber(16375231);
        QCOMPARE(frm->toolbarColor(), toolbar);
        QCOMPARE(frm->menuBarColor(), menuBar);
        auto* bar = frm->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        const QImage toolbarImage = bar->grab().toImage();
        QCOMPARE(toolbarImage.pixelColor(toolbarImage.width() - 3, toolbarImage.height() / 2), toolbar);
        const QImage menuImage = frm->menuBar()->grab().toImage();
        QCOMPARE(menuImage.pixelColor(menuImage.width() - 3, menuImage.height() / 2), menuBar);
        // Each menu's style sheet must carry the menu bar colour in QColor::name() form,
        // "#rrggbb", so the drop-downs match the bar.
        for (const QMenu* menu : frm->findChildren<QMenu*>())
            QVERIFY2(menu->styleSheet().contains(menuBar.name()), qPrintable(menu->objectName()));
    }

    void listsShowToday_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("customers");
        QTest::newRow("may browse customers") << StartupFixture::kAllRights << 2;
        // With per only, the customer grid keeps no rows, but its headers and the count label
        // still show.
        QTest::newRow("may not") << QStringLiteral("per=1;") << 0;
    }

    void listsShowToday()
    {
        QFETCH(QString, rights);
        QFETCH(int, customers);
        m_fx.prepare();
        {
            auto conn = m_fx.open();
            const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const QString yesterday =
                QDateTime::currentDateTime().addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            for (const char* no : {"0001", "0002"})
                QVERIFY(db::insertRow(*conn, QStringLiteral("company"), {{QStringLiteral("KH_NO"), QString::fromLatin1(no)}}));
            // One call and one order are stamped now and one each yesterday. The range starting
            // and ending today keeps exactly one of each.
            for (const QString& when : {now, yesterday}) {
                QVERIFY(db::insertRow(*conn, QStringLiteral("LDKH"), {{QStringLiteral("KH_ID"), 1},
                                                                        {QStringLiteral("RQ"), when},
                                                                        {QStringLiteral("DH"), QStringLiteral("13800138000")}}));
                QVERIFY(db::insertRow(*conn, QStringLiteral("Sales"), {{QStringLiteral("Sal_NO"), when},
                                                                         {QStringLiteral("KH_NO"), QStringLiteral("0001")},
                                                                         {QStringLiteral("Sal_DATE"), when}}));
            }
        }
        m_fx.logIn(rights);
        frmMain* frm = m_fx.load();
        QCOMPARE(frm->Stardate->date(), QDate::currentDate());
        QCOMPARE(frm->Enddate->date(), QDate::currentDate());
        QCOMPARE(frm->customerModel()->rowCount(), customers);
        QVERIFY(frm->customerModel()->columnCount() > 0);  // the headers show either way
        // The count label shows the row count, so an empty grid reads as 0.
        QCOMPARE(frm->custnum->text(), QStringLiteral("客户数:%1").arg(customers));
        QCOMPARE(frm->callModel()->rowCount(), 1);
        QCOMPARE(frm->orderModel()->rowCount(), 1);
        QVERIFY(!frm->RepXJCR->text().isEmpty());
        // The current cell stands out in the customer and call grids.
        QCOMPARE(frm->DataGrid1->selectionBehavior(), QAbstractItemView::SelectItems);
        QCOMPARE(frm->DataGrid2->selectionBehavior(), QAbstractItemView::SelectItems);
    }

    void timersWithoutTheBoxLibrary()
    {
        frmMain* frm = m_fx.start();
        // Without the box library, there are no channels and every channel state stays 0.
        QVERIFY(!frm->CallerIdBox.present());
        QCOMPARE(frm->ChannelCount, qint16(0));
        for (qint16 state : frm->ChannelState)
            QCOMPARE(state, qint16(0));
        // Timer1 stays off, Timer2 fires every 60000 ms (one minute) and Timer3 every 7600 ms.
        QVERIFY(!frm->Timer1->isActive());
        QVERIFY(frm->Timer2->isActive());
        QCOMPARE(frm->Timer2->interval(), 60000);
        QVERIFY(frm->Timer3->isActive());
        QCOMPARE(frm->Timer3->interval(), 7600);
        m_fx.close();
        // Closing clears the recorded window pointer.
        QVERIFY(!m_fx.frm);
    }

    // main() holds the running-copy lock for the whole run: the window's
    // own test must not take that for another copy.
    void theProgramsOwnLockIsNoOtherCopy()
    {
        m_fx.prepare();
        // Built from the same "Keln" and program folder that the holder in the next test uses.
        // Here the lock is taken in this same process first.
        platform::SingleInstance lock(platform::instanceName(QStringLiteral("Keln"), platform::programFolder()));
        QVERIFY(lock.tryLock());
        m_fx.logIn();
        frmMain* frm = m_fx.load();
        // No program end was asked for, and the caption shows the start-up ran to the end.
        QCOMPARE(mainwin::ProgramEndHook::count(), 0);
        QCOMPARE(frm->windowTitle(), QStringLiteral("Talvo液化气配送管理系统--工作帐套"));
    }

    void anotherCopyEndsTheProgramSilently()
    {
        m_fx.prepare();
        m_fx.logIn();
        // The bak folder is created, so the absence of bak/keln.kld checked below means no backup
        // was written, not just that the folder was missing.
        QVERIFY(QDir().mkpath(m_fx.programFile(QStringLiteral("bak"))));
        QProcess holder;
        // Starts this same test binary in its lock-holding mode, under the lock name the window
        // checks.
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--hold-lock"),
                      platform::instanceName(QStringLiteral("Keln"), platform::programFolder())});
        // Waits for the "locked" line, so the lock is surely held by the other process before the
        // window loads.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("locked"));

        frmMain* frm = m_fx.load();
        // Exactly one program end and no message box, which is what makes the ending silent.
        QCOMPARE(mainwin::ProgramEndHook::count(), 1);
        QCOMPARE(platform::MsgBoxHook::count(), 0);
        // Its start-up never ran, and its closing stores nothing.
        QCOMPARE(frm->windowTitle(), QStringLiteral("Talvo液化气配送管理系统"));
        QCOMPARE(frm->czz->count(), 0);
        m_fx.close();
        // Closing this window writes neither the settings file nor the backup copy of the data
        // set.
        QVERIFY(!QFileInfo::exists(m_fx.programFile(QStringLiteral("TalvoOrvane.conf"))));
        QVERIFY(!QFileInfo::exists(m_fx.programFile(QStringLiteral("bak/keln.kld"))));

        // Closing the child's input ends its read loop, so it returns and exits within the wait.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }
};

// Run with "--hold-lock <name>", the program holds the running-copy lock of
// that name until its input closes: the other copy of the tests above.
int main(int argc, char** argv)
{
    // Only exactly three arguments with --hold-lock as the first switch to this mode. Any other
    // command line runs the tests.
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0) {
        // A core application is enough here, because this mode builds no widgets.
        QCoreApplication app(argc, argv);
        platform::SingleInstance lock(QString::fromLocal8Bit(argv[2]));
        // Exits with 2 if the lock is already held, and the parent then never sees the "locked"
        // line.
        if (!lock.tryLock())
            return 2;
        // Flushed at once because stdout to a pipe is buffered, and the parent is waiting for this
        // line.
        std::puts("locked");
        std::fflush(stdout);
        char c = 0;
        // Reads one byte at a time until end of input or an error, keeping the lock for as long as
        // the parent holds the pipe open.
        while (std::fread(&c, 1, 1, stdin) == 1) {
        }
        return 0;
    }
    // The tests build widgets, so a full QApplication is needed. qExec runs every private slot
    // with the command-line options.
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup.moc"
