// The customer and call lists of the main window, through its grids and
// its customer count.
#include "app/lists.h"
#include "app/tablemodel.h"
#include "mainwindow_fixture.h"
#include "platform/dateformats.h"
#include "platform/units.h"

#include <QLabel>
#include <QTableView>

using app::shared;

// Checks how the main window's customer and call grids are filled from the database: which rows
// and columns each loader keeps, how they are ordered, captioned, sized and hidden, and what the
// customer count label shows. Each test gets a running main window from the fixture in init,
// writes rows directly into the database, optionally sets the date range, user rights or column
// widths in the shared state, then calls app::LoadCustomerGrid or app::LoadCallGrid and inspects
// the models behind the grids. Several tests also check that the shared connection is closed again
// after a load, whether the load succeeded or failed. Rows inserted by a test are the only ones
// besides the unlisted caller at key 1, which is why customer keys start at 2.
class TestLists : public QObject {
    Q_OBJECT

    MainWindowFixture m_fx;
    frmMain* m_frm = nullptr;

    void addCustomer(const QString& no, const QString& name, const QString& address)
    {
        // Only these five columns are written. The key is assigned by the database and counts up
        // from 2 in each test.
        m_fx.insert(QStringLiteral("company"), {{QStringLiteral("KH_NO"), no},
                                                {QStringLiteral("KH_KH"), name},
                                                {QStringLiteral("KH_DZ"), address},
                                                {QStringLiteral("KH_DH"), QStringLiteral("13800000000")},
                                                {QStringLiteral("KH_SKFS"), QStringLiteral("现金")}});
    }
    void addCall(const QString& when, qint64 customerId, const QVariant& handled, const QString& number = QStringLiteral("0571"))
    {
        // Written directly: the flag's stored form (-1, 0 or none) is what is tested.
        QVERIFY(m_fx.db->exec(QStringLiteral("INSERT INTO LDKH (RQ, KH_ID, DH, CL) VALUES (?, ?, ?, ?)"),
                              {when, customerId, number, handled}));
    }
    void setRange(const QString& from, const QString& to) { m_fx.setRange(from, to); }
    QStringList column(const app::TableModel* model, int c)
    {
        QStringList out;
        // Reads display values row by row, so the list's order is the model's row order.
        for (int r = 0; r < model->rowCount(); ++r)
            out.append(model->data(model->index(r, c)).toString());
        return out;
    }

private slots:
    void init()
    {
        m_fx.start();
        m_frm = m_fx.frm;
    }
    void cleanup()
    {
        // withoutTheMainWindowTheLoadersDoNothing stops the fixture itself, so stopping again here
        // is skipped when no window is left.
        if (m_fx.frm)
            m_fx.stop();
    }

    void customerSelectListsEveryCustomerNewestFirst()
    {
        addCustomer(QStringLiteral("0001"), QStringLiteral("王一"), QStringLiteral("幸福路1号"));
        addCustomer(QStringLiteral("0002"), QStringLiteral("李二"), QStringLiteral("幸福路2号"));
        app::LoadCustomerGrid(app::standardCustomerSelect());

        const app::TableModel* model = m_frm->customerModel();
        // Column 0 holds kh_id, and the visible captions follow from column 1.
        QCOMPARE(model->columnIndex(u"kh_id"), 0);
        QCOMPARE(model->captions().mid(1),
                 (QStringList{QStringLiteral("编号"), QStringLiteral("客户"), QStringLiteral("地址"), QStringLiteral("联系人"),
                              QStringLiteral("电话"), QStringLiteral("收款方式"), QStringLiteral("备注")}));
        // The unlisted caller (key 1) is left out; the newest comes first.
        QCOMPARE(column(model, 2), (QStringList{QStringLiteral("李二"), QStringLiteral("王一")}));
        // Keys 3 and 2, in that order: the newest customer is listed first, and key 1 is absent.
        QCOMPARE(column(model, 0), (QStringList{QStringLiteral("3"), QStringLiteral("2")}));
        QCOMPARE(m_frm->custnum->text(), QStringLiteral("客户数:2"));
        QVERIFY(m_frm->DataGrid1->isColumnHidden(0));
        // Widths are given in twips: 1000 for the number column and 2000 for the customer column.
        QCOMPARE(m_frm->DataGrid1->columnWidth(1), platform::twipsToPixels(1000));
        QCOMPARE(m_frm->DataGrid1->columnWidth(2), platform::twipsToPixels(2000));
        QCOMPARE(model->data(model->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
        // The shared connection is released again.
        QVERIFY(!shared().Conn);
    }

    void withoutTheBrowseRightOnlyTheHeadersShow()
    {
        addCustomer(QStringLiteral("0001"), QStringLiteral("王一"), QStringLiteral("幸福路1号"));
        // With b_cust=0, the select still yields its columns, kh_id and the seven captions, but no
        // rows, and the count reads 0.
        shared().UserRights = QStringLiteral("per=1;b_cust=0;");
        app::LoadCustomerGrid(app::standardCustomerSelect());
        QCOMPARE(m_frm->customerModel()->columnCount(), 8);
        QCOMPARE(m_frm->customerModel()->rowCount(), 0);
        QCOMPARE(m_frm->custnum->text(), QStringLiteral("客户数:0"));
    }

    void theWidthsFollowPositionsWhateverTheSelect()
    {
        addCustomer(QStringLiteral("0001"), QStringLiteral("王一"), QStringLiteral("幸福路1号"));
        // The true argument swaps the address and customer columns, yet column 2 still gets the
        // 2000-twip width. Widths follow column positions, not column names.
        app::LoadCustomerGrid(app::standardCustomerSelect(true));
        const app::TableModel* model = m_frm->customerModel();
        QCOMPARE(model->caption(2), QStringLiteral("地址"));
        QCOMPARE(model->caption(3), QStringLiteral("客户"));
        QCOMPARE(model->text(0, 2), QStringLiteral("幸福路1号"));
        QCOMPARE(m_frm->DataGrid1->columnWidth(2), platform::twipsToPixels(2000));
        // The main window's own select puts them back.
        app::LoadCustomerGrid(app::standardCustomerSelect());
        QCOMPARE(model->caption(2), QStringLiteral("客户"));
    }

    void aSelectGetsItsValuesAsParameters()
    {
        addCustomer(QStringLiteral("0001"), QStringLiteral("O'Brien%"), QStringLiteral("幸福路1号"));
        addCustomer(QStringLiteral("0002"), QStringLiteral("OBrien"), QStringLiteral("幸福路2号"));
        // The value contains a quote and a percent sign. Bound as a parameter and compared with
        // "=", it matches only the identical name, not "OBrien".
        app::LoadCustomerGrid(QStringLiteral("select kh_id,KH_NO as 编号,KH_KH as 客户 from Company where KH_KH=?"),
                              {QStringLiteral("O'Brien%")});
        QCOMPARE(column(m_frm->customerModel(), 2), QStringList{QStringLiteral("O'Brien%")});
        QCOMPARE(m_frm->custnum->text(), QStringLiteral("客户数:1"));
    }

    void aFailingSelectLeavesTheListAndTheCount()
    {
        addCustomer(QStringLiteral("0001"), QStringLiteral("王一"), QStringLiteral("幸福路1号"));
        app::LoadCustomerGrid(app::standardCustomerSelect());
        // The failing select must not clear the rows loaded just before it, or the count, and it
        // must still release the connection.
        app::LoadCustomerGrid(QStringLiteral("select kh_id from Nowhere"));
        QCOMPARE(m_frm->customerModel()->rowCount(), 1);
        QCOMPARE(m_frm->custnum->text(), QStringLiteral("客户数:1"));
        QVERIFY(!shared().Conn);
    }

    // 33000 is above 32767, the largest signed 16-bit number, so a count kept in 16 bits would
    // overflow here.
    void theCountIsNotASixteenBitNumber()
    {
        // One transaction around all the inserts, committed before the load, so that the load
        // reads all 33000 rows.
        db::Transaction tx(*m_fx.db);
        auto insert = m_fx.db->prepare(QStringLiteral("INSERT INTO company (KH_NO, KH_KH) VALUES (?, ?)"));
        QVERIFY(insert);
        for (int i = 0; i < 33000; ++i) {
            // The prepared statement is reset before each new binding so that it can run again.
            insert->reset();
            QVERIFY(insert->bindAll({QString::number(i), QStringLiteral("客户%1").arg(i)}));
            QVERIFY(insert->execute());
        }
        QVERIFY(tx.commit());
        app::LoadCustomerGrid(app::standardCustomerSelect());
        QCOMPARE(m_frm->customerModel()->rowCount(), 33000);
        QCOMPARE(m_frm->custnum->text(), QStringLiteral("客户数:33000"));
    }

    void callRangeBoundaries_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("listed");
        // The range runs from the start day's midnight up to and including midnight after the end
        // day. One second either side of it is left out.
        QTest::newRow("the start day's midnight") << "2026-03-04 00:00:00" << true;
        QTest::newRow("the second before the start") << "2026-03-03 23:59:59" << false;
        QTest::newRow("late on the end day") << "2026-03-05 23:59:59" << true;
        QTest::newRow("midnight after the end day") << "2026-03-06 00:00:00" << true;
        QTest::newRow("a second after that midnight") << "2026-03-06 00:00:01" << false;
    }
    void callRangeBoundaries()
    {
        QFETCH(QString, when);
        QFETCH(bool, listed);
        // Each row inserts a single call for customer key 1, the unlisted caller, with the flag 0.
        addCall(when, 1, 0);
        setRange(QStringLiteral("2026-03-04"), QStringLiteral("2026-03-05"));
        app::LoadCallGrid();
        QCOMPARE(m_frm->callModel()->rowCount(), listed ? 1 : 0);
        QVERIFY(!shared().Conn);
    }

    void callsAreOrderedByTheHandledFlagThenNewestFirst()
    {
        // Flags -1, 0 and none are mixed, and their times are out of order, so both sort keys are
        // exercised.
        addCall(QStringLiteral("2026-03-04 08:00:00"), 1, -1, QStringLiteral("A"));
        addCall(QStringLiteral("2026-03-04 09:00:00"), 1, 0, QStringLiteral("B"));
        addCall(QStringLiteral("2026-03-04 10:00:00"), 1, -1, QStringLiteral("C"));
        addCall(QStringLiteral("2026-03-04 11:00:00"), 1, QVariant(), QStringLiteral("D"));
        addCall(QStringLiteral("2026-03-04 07:00:00"), 1, 0, QStringLiteral("E"));
        setRange(QStringLiteral("2026-03-04"), QStringLiteral("2026-03-04"));
        app::LoadCallGrid();
        const app::TableModel* model = m_frm->callModel();
        // By the stored flag descending (0 before the stored true -1, no
        // value last), then newest first.
        QCOMPARE(column(model, 3), (QStringList{QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("C"),
                                                QStringLiteral("A"), QStringLiteral("D")}));
        // Column 1 shows a mark for each flag: "--" for 0, "√" for -1, and an empty text when no
        // value is stored.
        QCOMPARE(column(model, 1), (QStringList{QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("√"),
                                                QStringLiteral("√"), QString()}));
        QCOMPARE(model->caption(1), QStringLiteral("处理"));
        QCOMPARE(model->text(0, 2), QStringLiteral("2026-03-04 09:00:00"));
    }

    void handledMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("mark");
        QTest::newRow("true as stored") << "-1" << false << "√";
        // A stored 1 is also shown as handled, the same as -1.
        QTest::newRow("true as written by a call window") << "1" << false << "√";
        QTest::newRow("false") << "0" << false << "--";
        // The no-value case passes the null flag, and gets an empty mark whatever the text.
        QTest::newRow("no value") << "" << true << "";
    }
    void handledMarks()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNull);
        QFETCH(QString, mark);
        QCOMPARE(app::handledMark(text, isNull), mark);
    }

    void callsListTheirCustomerWhileItExists()
    {
        // Keys 2 and 3, because key 1 already belongs to the unlisted caller.
        addCustomer(QStringLiteral("0007"), QStringLiteral("王一"), QStringLiteral("幸福路1号"));  // key 2
        addCustomer(QStringLiteral("0008"), QStringLiteral("李二"), QStringLiteral("幸福路2号"));  // key 3
        addCall(QStringLiteral("2026-03-04 08:00:00"), 1, 0, QStringLiteral("unlisted"));
        addCall(QStringLiteral("2026-03-04 09:00:00"), 2, 0, QStringLiteral("known"));
        addCall(QStringLiteral("2026-03-04 10:00:00"), 3, 0, QStringLiteral("deleted"));
        // Deleting customer 3 drops its call from the list, while the call from key 1 still shows,
        // under the unlisted caller's name.
        QVERIFY(m_fx.db->exec(QStringLiteral("DELETE FROM company WHERE KH_ID = 3")));
        // Column widths for the call grid come from the shared user layout, in twips.
        shared().UserLayout.DG2ColSJwith = 1995;
        shared().UserLayout.DG2ColTelwith = 1470;
        shared().UserLayout.DG2ColKHwith = 2685;
        shared().UserLayout.DG2ColDzwith = 3252;
        setRange(QStringLiteral("2026-03-04"), QStringLiteral("2026-03-04"));
        app::LoadCallGrid();

        const app::TableModel* model = m_frm->callModel();
        QCOMPARE(column(model, 3), (QStringList{QStringLiteral("known"), QStringLiteral("unlisted")}));
        QCOMPARE(model->caption(5), QStringLiteral("客户名称"));
        QCOMPARE(model->text(0, 4), QStringLiteral("0007"));
        QCOMPARE(model->text(1, 5), QStringLiteral("陌生客户"));
        // The call key in column 0, the customer key in column 11.
        QCOMPARE(model->text(0, 0), QStringLiteral("2"));
        QCOMPARE(model->text(1, 0), QStringLiteral("1"));
        // The unlisted call's row keeps key 1 in the hidden customer-key column.
        QCOMPARE(model->text(1, 11), QStringLiteral("1"));

        QTableView* grid = m_frm->DataGrid2;
        for (int hidden : {0, 11, 12})
            QVERIFY(grid->isColumnHidden(hidden));
        QCOMPARE(grid->columnWidth(2), platform::twipsToPixels(1995));
        QCOMPARE(grid->columnWidth(3), platform::twipsToPixels(1470));
        QCOMPARE(grid->columnWidth(5), platform::twipsToPixels(2685));
        QCOMPARE(grid->columnWidth(6), platform::twipsToPixels(3252));
        // Column 10 is 14 percent of the primary screen's width in twips. For example, 1920 pixels
        // is 28800 twips, which gives 4032 twips.
        const int screenTwips = platform::pixelsToTwips(QGuiApplication::primaryScreen()->geometry().width());
        QCOMPARE(grid->columnWidth(10), platform::twipsToPixels(qRound(screenTwips * 0.14)));
    }

    void aWorkSetThatCannotBeOpenedKeepsTheListAndFixesTheDateFormats()
    {
        addCall(QStringLiteral("2026-03-04 08:00:00"), 1, 0);
        setRange(QStringLiteral("2026-03-04"), QStringLiteral("2026-03-04"));
        app::LoadCallGrid();
        QCOMPARE(m_frm->callModel()->rowCount(), 1);

        platform::setDateFormat(platform::DateFormatItem::ShortDate, QStringLiteral("dd/MM/yyyy"));
        // The count of announced setting changes is taken before the load, so that only the load's
        // announcements are counted.
        const int announced = platform::settingChangeCount();
        // Points the shared connection string at a file that does not exist, so that the next load
        // cannot open its data set.
        shared().ConnStr = m_fx.folder->connStr().replace(QStringLiteral("keln.kld"), QStringLiteral("missing.kld"));
        platform::MsgBoxHook::clear();
        app::LoadCallGrid();
        // The rows from the successful load before this one stay in the grid.
        QCOMPARE(m_frm->callModel()->rowCount(), 1);
        // The operator is told which file is missing.
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QVERIFY2(platform::MsgBoxHook::last().prompt.contains(QStringLiteral("missing.kld")),
                 qPrintable(platform::MsgBoxHook::last().prompt));
        // A failed open still resets the short date format, changed above to dd/MM/yyyy, to
        // yyyy-MM-dd, sets the time format, and announces three setting changes.
        QCOMPARE(platform::dateFormat(platform::DateFormatItem::ShortDate), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(platform::dateFormat(platform::DateFormatItem::Time), QStringLiteral("HH:mm:ss"));
        QCOMPARE(platform::settingChangeCount(), announced + 3);
    }

    void withoutTheMainWindowTheLoadersDoNothing()
    {
        m_fx.stop();
        // With no main window, both loaders return without loading one.
        app::LoadCustomerGrid(app::standardCustomerSelect());
        app::LoadCallGrid();
        QVERIFY(!app::forms::isLoaded<frmMain>());
    }
};

QTEST_MAIN(TestLists)
#include "test_lists.moc"
