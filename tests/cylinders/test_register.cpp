// Registering a cylinder with its proposed dates, and the details window
// that changes one cylinder beside the orders whose remark names it.
#include "../tickets/fixture.h"

#include "cylinders/frmGPadd.h"
#include "cylinders/frmGPedit.h"
#include "cylinders/register.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

// Qt Test suite for the cylinder add window, the cylinder details window and the register
// functions behind them; every slot works through one shared fixture.
class TestRegister : public QObject {
    Q_OBJECT

    DeskFixture m_fx;

    // Inserts a GPgl row straight through the fixture, skipping the window's rules, and returns
    // the new row's key so tests can compare it with the GP_ID box; every such cylinder has type
    // 15KG.
    qint64 addCylinder(const QString& number, const QString& state = QStringLiteral("正常"))
    {
        return m_fx.insert(QStringLiteral("GPgl"), {{QStringLiteral("GP_NO"), number},
                                                    {QStringLiteral("GP_state"), state},
                                                    {QStringLiteral("GP_lx"), QStringLiteral("15KG")}});
    }
    // Inserts one Sales row whose amounts, salesman and operator are the same for every order, so
    // the expected cells in the details list can be written out once; a null QVariant remark
    // stores no description.
    void addOrder(const QString& number, const QString& customerNo, const QString& when, const QVariant& remark)
    {
        m_fx.insert(QStringLiteral("Sales"), {{QStringLiteral("Sal_NO"), number},
                                              {QStringLiteral("KH_NO"), customerNo},
                                              {QStringLiteral("Sal_DATE"), when},
                                              {QStringLiteral("Sal_YWY"), QStringLiteral("小李")},
                                              {QStringLiteral("totlemoney"), 240},
                                              {QStringLiteral("receivemoney"), 200.5},
                                              {QStringLiteral("HT"), 2},
                                              {QStringLiteral("TotalNum"), 2},
                                              {QStringLiteral("operater"), QStringLiteral("张三")},
                                              {QStringLiteral("description"), remark}});
    }
    // Builds the orders the details tests read: S1 names 123, S2 names 12 after other text, S3
    // names 45, S4 names 12 but belongs to customer 0099 which has no company row, and S5 has no
    // remark. Dates are inserted out of order (S2 the 5th, S3 the 4th, S1 the 2nd) so a
    // newest-first listing must really be sorted.
    void addOrders()
    {
        m_fx.insert(QStringLiteral("company"), {{QStringLiteral("KH_NO"), QStringLiteral("0001")},
                                                {QStringLiteral("KH_KH"), QStringLiteral("安娜")},
                                                {QStringLiteral("KH_DH"), QStringLiteral("13800000001")}});
        addOrder(QStringLiteral("S1"), QStringLiteral("0001"), QStringLiteral("2026-01-02 09:00:00"),
                 QStringLiteral("重瓶号:123-空瓶号:"));
        addOrder(QStringLiteral("S2"), QStringLiteral("0001"), QStringLiteral("2026-01-05 09:00:00"),
                 QStringLiteral("下午送 重瓶号:12-空瓶号:8"));
        addOrder(QStringLiteral("S3"), QStringLiteral("0001"), QStringLiteral("2026-01-04 09:00:00"),
                 QStringLiteral("重瓶号:45"));
        addOrder(QStringLiteral("S4"), QStringLiteral("0099"), QStringLiteral("2026-01-06 09:00:00"),
                 QStringLiteral("重瓶号:12"));
        addOrder(QStringLiteral("S5"), QStringLiteral("0001"), QStringLiteral("2026-01-07 09:00:00"), QVariant());
    }

private slots:
    // The fixture is opened once for the whole run; start and stop bracket each test function and
    // each data row, as Qt Test calls init and cleanup that often.
    void initTestCase() { m_fx.open(); }
    void cleanupTestCase() { m_fx.close(); }
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    // The scrap date is fifteen years after today, with a 29 February carried to 28 February when
    // the target year has none: 2024-02-29 gives 2039-02-28 and 2028-02-29 gives 2043-02-28, while
    // 1 March and 31 December move unchanged.
    void proposedDates_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("scrap");
        QTest::newRow("29 February") << QDate(2024, 2, 29) << "2039-02-28";
        QTest::newRow("29 February, a later one") << QDate(2028, 2, 29) << "2043-02-28";
        QTest::newRow("28 February") << QDate(2021, 2, 28) << "2036-02-28";
        QTest::newRow("1 March") << QDate(2024, 3, 1) << "2039-03-01";
        QTest::newRow("year end") << QDate(2025, 12, 31) << "2040-12-31";
    }
    void proposedDates()
    {
        QFETCH(QDate, today);
        QFETCH(QString, scrap);
        // proposedDates takes the day as an argument rather than reading the clock, which is what
        // lets these rows fix their expected text.
        const cylinders::ProposedDates dates = cylinders::proposedDates(today);
        QCOMPARE(dates.registered, today.toString(QStringLiteral("yyyy-MM-dd")));
        // The last inspection is proposed as the registration day itself.
        QCOMPARE(dates.lastInspection, dates.registered);
        QCOMPARE(dates.scrapDate, scrap);
    }

    void registeringStoresTheTrimmedBoxes()
    {
        frmGPadd* w = app::forms::show<frmGPadd>();
        QCOMPARE(w->windowTitle(), QStringLiteral("录入刚瓶资料"));
        const QDate today = QDate::currentDate();
        // The add window fills its three date boxes from the current date by the same fifteen-year
        // rule, so the expectations are computed from the current date here too.
        QCOMPARE(w->GP_djsj->text(), today.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w->GP_lastjn->text(), today.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w->GP_bhrq->text(), today.addYears(15).toString(QStringLiteral("yyyy-MM-dd")));
        // Both combos hold items yet start with no current text; item 0 of the type list and item
        // 4 of the state list pin the offered order.
        QCOMPARE(w->GP_LX->currentText(), QString());
        QCOMPARE(w->GP_state->currentText(), QString());
        QCOMPARE(w->GP_LX->itemText(0), QStringLiteral("50KG"));
        QCOMPARE(w->GP_state->itemText(4), QStringLiteral("报废"));

        // Blanks around the number are dropped on save, giving A-0012.
        w->gp_NO->setText(QStringLiteral("  A-0012 "));
        w->GP_txm->setText(QStringLiteral("6901234"));
        // Index 0 of the state list is what gets stored as 正常, per the expected row below.
        w->GP_state->setCurrentIndex(0);
        // A date typed without leading zeros is stored as typed, not reformatted.
        w->GP_nextjn->setText(QStringLiteral("2030-1-5"));
        // A remark of blanks only is stored as empty text.
        w->GP_BZ->setPlainText(QStringLiteral("   "));
        w->GP_sccj->setText(QStringLiteral("宏达钢瓶厂"));
        w->GP_LX->setEditText(QStringLiteral("35KG"));  // a size typed, not offered
        w->GP_lj->setText(QStringLiteral("35.5L"));
        w->GP_ccbh->setText(QStringLiteral("HD-77"));
        w->GP_scrq->setText(QStringLiteral("2019年5月"));
        // Clicking command2 runs the save; on success it prompts once and hides the window.
        QTest::mouseClick(w->command2, Qt::LeftButton);

        QCOMPARE(DeskFixture::prompts(), QStringList{"钢瓶已成功登记"});
        QVERIFY(!w->isVisible());
        // queryOne yields a result holding an optional row: the first test checks the query
        // worked, the second that a row came back.
        auto row = m_fx.db->queryOne(QStringLiteral("select * from GPgl"));
        QVERIFY(row && *row);
        const QList<QPair<const char16_t*, QString>> expected = {
            {u"GP_NO", "A-0012"},       {u"GP_txm", "6901234"},  {u"GP_state", "正常"},
            {u"GP_djsj", today.toString(QStringLiteral("yyyy-MM-dd"))},
            {u"GP_nextjn", "2030-1-5"}, {u"GP_bz", ""},          {u"GP_sccj", "宏达钢瓶厂"},
            {u"GP_lx", "35KG"},         {u"GP_lj", "35.5L"},     {u"GP_ccbh", "HD-77"},
            {u"GP_scrq", "2019年5月"},
            {u"GP_bhrq", today.addYears(15).toString(QStringLiteral("yyyy-MM-dd"))}};
        // Each column is read back as text, so the number and dates are compared in their stored
        // spelling.
        for (const auto& [column, text] : expected)
            QCOMPARE((*row)->text(column), text);
        // A column the form does not fill stays NULL rather than empty.
        QVERIFY((*row)->isNull(u"GP_rate"));
        // The key is assigned by the database, not taken from the form.
        QVERIFY((*row)->toInt(u"GP_ID") > 0);
    }

    // addCylinder saves without the window's checks: an all-empty Fields and a repeated number are
    // both accepted, and the repeat gets a larger key.
    void emptyAndRepeatedNumbersAreRegistered()
    {
        cylinders::Fields empty;
        const cylinders::SaveResult first = cylinders::addCylinder(*m_fx.db, empty);
        QCOMPARE(first.outcome, cylinders::SaveResult::Saved);
        cylinders::Fields twice;
        twice[cylinders::Number] = QStringLiteral("88");
        QCOMPARE(cylinders::addCylinder(*m_fx.db, twice).outcome, cylinders::SaveResult::Saved);
        const cylinders::SaveResult again = cylinders::addCylinder(*m_fx.db, twice);
        QCOMPARE(again.outcome, cylinders::SaveResult::Saved);
        QVERIFY(again.id > first.id);
        QCOMPARE(m_fx.value(QStringLiteral("select count(*) from GPgl where GP_NO = '88'")).toInt(), 2);
        // Concatenating with || gives NULL if any part is NULL, and a null QVariant reads as an
        // empty QString, so this passes whether the empty fields were stored as NULL or as empty
        // text.
        QCOMPARE(m_fx.value(QStringLiteral("select GP_NO || GP_state || GP_bz from GPgl where GP_ID = ?"), {first.id})
                     .toString(),
                 QString());
    }

    // The number, 53 characters as typed, passes the length check and is saved on the second try;
    // the 51-character remark stops the first save with a prompt, focus on the remark box, the
    // window left open and no row written.
    void aTextLongerThanItsColumnIsRefused()
    {
        frmGPadd* w = app::forms::show<frmGPadd>();
        w->gp_NO->setText(QStringLiteral("  ") + QString(50, QLatin1Char('9')) + QStringLiteral(" "));  // fits once trimmed
        w->GP_BZ->setPlainText(QString(51, QChar(0x74F6)));
        // command2_Click is the handler the button runs, called here without a mouse event.
        w->command2_Click();
        QCOMPARE(DeskFixture::prompts(), QStringList{"备注不能超过50个字"});
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->GP_BZ));
        QVERIFY(w->isVisible());
        QCOMPARE(m_fx.count(QStringLiteral("GPgl")), 0);

        // Exactly 50 characters pass, so the bound is inclusive.
        w->GP_BZ->setPlainText(QString(50, QChar(0x74F6)));
        w->command2_Click();
        // MsgBoxHook::last gives the most recent prompt shown.
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("钢瓶已成功登记"));
        QCOMPARE(m_fx.count(QStringLiteral("GPgl")), 1);
    }

    // With two cylinders numbered 12, the details window loads the one inserted first, showing its
    // stored state and type.
    void detailsShowTheFirstCylinderAndTheOrdersNamingIt()
    {
        addOrders();
        const qint64 first = addCylinder(QStringLiteral("12"));
        const qint64 second = addCylinder(QStringLiteral("12"), QStringLiteral("停用"));
        frmGPedit* w = frmGPedit::openFor(QStringLiteral("12"));
        QCOMPARE(w->windowTitle(), QStringLiteral("钢瓶详细信息"));
        QCOMPARE(w->GP_ID->text(), QString::number(first));
        QCOMPARE(w->GP_state->currentText(), QStringLiteral("正常"));
        QCOMPARE(w->GP_LX->currentText(), QStringLiteral("15KG"));

        // The list has twelve columns; the last holds the whole order remark, headed 钢瓶号.
        QCOMPARE(w->ListView1->columnCount(), 12);
        QCOMPARE(w->ListView1->headerItem()->text(11), QStringLiteral("钢瓶号"));
        // Newest first; 123 contains 12; the order of an unknown customer
        // and the order without a remark are not listed.
        QCOMPARE(DeskFixture::column(w->ListView1, 1), (QStringList{"S2", "S1"}));
        // Column 0 is a running position from 1, not a key taken from the orders.
        QCOMPARE(DeskFixture::column(w->ListView1, 0), (QStringList{"1", "2"}));
        // The whole first row: position, order number, customer number, name and phone from
        // company, salesman, the two amounts printed without trailing zeros (240 and 200.5), HT,
        // TotalNum, operator and remark.
        const QStringList cells = {"1", "S2", "0001", "安娜", "13800000001", "小李", "240", "200.5", "2", "2", "张三",
                                   "下午送 重瓶号:12-空瓶号:8"};
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(w->ListView1->topLevelItem(0)->text(c), cells[c]);

        // Opened again while open, it keeps its cylinder.
        QCOMPARE(frmGPedit::openFor(QStringLiteral("45")), w);
        QCOMPARE(w->GP_ID->text(), QString::number(first));

        // The typed number is trimmed to 12B, and the state is taken from the typed edit text
        // rather than a chosen item.
        w->gp_NO->setText(QStringLiteral(" 12B "));
        w->GP_state->setEditText(QStringLiteral("报废"));
        QTest::mouseClick(w->command2, Qt::LeftButton);
        QCOMPARE(DeskFixture::prompts(), QStringList{"钢瓶已成功修改"});
        QVERIFY(!w->isVisible());
        // The update is keyed by GP_ID: the first row changes while its type stays 15KG, and the
        // second row with the same old number is untouched.
        QCOMPARE(m_fx.value(QStringLiteral("select GP_NO || GP_state || GP_lx from GPgl where GP_ID=?"), {first}).toString(),
                 QStringLiteral("12B报废15KG"));
        QCOMPARE(m_fx.value(QStringLiteral("select GP_NO || GP_state from GPgl where GP_ID=?"), {second}).toString(),
                 QStringLiteral("12停用"));
        // The order remarks keep the old number.
        QCOMPARE(m_fx.value(QStringLiteral("select count(*) from Sales where description like '%12B%'")).toInt(), 0);
    }

    // Opening details for an empty number finds no cylinder and leaves the key and number boxes
    // empty, yet still lists orders; S4 of the unknown customer and S5 without a remark stay out,
    // and the rest run newest first: S2 on the 5th, S3 on the 4th, S1 on the 2nd.
    void detailsForANumberNotRegistered()
    {
        addOrders();
        frmGPedit* w = frmGPedit::openFor(QString());
        QCOMPARE(w->GP_ID->text(), QString());
        QCOMPARE(w->gp_NO->text(), QString());
        // An empty number is in every remark there is.
        QCOMPARE(DeskFixture::column(w->ListView1, 1), (QStringList{"S2", "S3", "S1"}));
        // Saving with no loaded key reports the record as missing and keeps the window open; the
        // details window does not insert a new row.
        w->command2_Click();
        QCOMPARE(DeskFixture::prompts(), QStringList{"钢瓶记录不存在，可能已经被删除"});
        QVERIFY(w->isVisible());
        QCOMPARE(m_fx.count(QStringLiteral("GPgl")), 0);
    }

    // A row deleted after the window loaded it is reported as missing on save and is not written
    // back.
    void aCylinderChangedElsewhereAndDeleted()
    {
        const qint64 id = addCylinder(QStringLiteral("77"));
        frmGPedit* w = frmGPedit::openFor(QStringLiteral("77"));
        QVERIFY(m_fx.db->exec(QStringLiteral("delete from GPgl where GP_ID=?"), {id}));
        w->command2_Click();
        QCOMPARE(DeskFixture::prompts(), QStringList{"钢瓶记录不存在，可能已经被删除"});
        QCOMPARE(m_fx.count(QStringLiteral("GPgl")), 0);
    }
};

// QTEST_MAIN creates the application object the windows need.
QTEST_MAIN(TestRegister)
#include "test_register.moc"
