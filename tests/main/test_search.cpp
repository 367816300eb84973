// The customer list commands: search by one field and by four, the sort by
// a header, delete, refresh, the row change and the double-click, and which
// customer window each opens.
#include "commands_fixture.h"
#include "customers/KHAdd.h"
#include "customers/KHEdit.h"
#include "customers/KHadd_big.h"
#include "customers/KHedit_big.h"
#include "customers/cardopener.h"
#include "main/commands.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;

// Checks the customer list commands of the main window through CommandsFixture. init starts a
// fresh window before each test with the customers below, and cleanup ends it. After init the
// company table holds five rows, as deleteRefusals counts them: these four and the unlisted
// caller.
class TestSearch : public QObject {
    Q_OBJECT

    CommandsFixture m_fx;
    // Keys returned by addCustomer. Tests compare them with the hidden key column and with
    // SelectedRecordId.
    qint64 m_zhang = 0, m_li = 0, m_wang = 0, m_percent = 0;

    // Four customers besides the unlisted caller; the newest has the
    // highest key.
    void fillCustomers()
    {
        // 0001 has "东门路" in its address and district 东区. Its phone shares "0000000" with 0002's.
        m_zhang = m_fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_KH"), QStringLiteral("张三")},
                                                            {QStringLiteral("KH_DZ"), QStringLiteral("东门路8号")},
                                                            {QStringLiteral("KH_DH"), QStringLiteral("13800000001")},
                                                            {QStringLiteral("KH_PQ"), QStringLiteral("东区")}});
        // 0002's remark "东门路口" also contains "东门路". That is how the rows tell an address search
        // from a remark search.
        m_li = m_fx.addCustomer(QStringLiteral("0002"), {{QStringLiteral("KH_KH"), QStringLiteral("李四")},
                                                         {QStringLiteral("KH_DZ"), QStringLiteral("西门路9号")},
                                                         {QStringLiteral("KH_DH"), QStringLiteral("13900000002")},
                                                         {QStringLiteral("KH_BZ"), QStringLiteral("东门路口")}});
        // 0003 has no phone. Its district 南区 makes it the second hit when searching districts.
        m_wang = m_fx.addCustomer(QStringLiteral("0003"), {{QStringLiteral("KH_KH"), QStringLiteral("王五")},
                                                           {QStringLiteral("KH_DZ"), QStringLiteral("南路1号")},
                                                           {QStringLiteral("KH_PQ"), QStringLiteral("南区")}});
        // The number and the name hold the SQL wildcards _ and %. A typed wildcard must match only
        // this customer, which shows it is matched literally.
        m_percent = m_fx.addCustomer(QStringLiteral("0_04"), {{QStringLiteral("KH_KH"), QStringLiteral("百分之50%店")},
                                                              {QStringLiteral("KH_DZ"), QStringLiteral("北路2号")}});
    }

    // Picks the field by its visible text, sets the key, then runs the search command as its click
    // would.
    void search(const QString& field, const QString& key)
    {
        // A null field deselects the list (index -1), which gives the four-field search. The blank
        // item "  " is not null, so it goes through findText and gets selected.
        if (field.isNull())
            m_fx.frm->strField->setCurrentIndex(-1);
        else
            m_fx.frm->strField->setCurrentIndex(m_fx.frm->strField->findText(field));
        m_fx.frm->strKey->setText(key);
        // command5_Click is the search command itself. Calling it directly skips the key box's
        // Return handling, which is tested on its own below.
        m_fx.frm->command5_Click();
    }

    // Column 0 is the hidden record key. Column 1, which most checks read, is the customer number.
    QStringList listedKeys() { return CommandsFixture::column(m_fx.customers(), 0); }
    static QString key(qint64 id) { return QString::number(id); }

private slots:
    void init()
    {
        // b_cust is the right the browse tests take away and d_cust the one the delete tests take
        // away. Both are granted here.
        m_fx.startWith(QStringLiteral("per=1;d_cust=1;b_cust=1;"));
        fillCustomers();
        // "1" makes the large card windows the default. aSingleHitOpensThatCustomersCard shows
        // that only "0" gives the compact ones.
        shared().Winsize = QStringLiteral("1");
    }
    void cleanup() { m_fx.finish(); }

    void fieldListHoldsTheNineItemsAndNoneIsChosen()
    {
        QStringList items;
        for (int i = 0; i < m_fx.frm->strField->count(); ++i)
            items.append(m_fx.frm->strField->itemText(i));
        // Eight named fields plus a last item of two spaces. Choosing that item searches the four
        // fields, like choosing nothing.
        QCOMPARE(items, (QStringList{"编号", "客户", "地址", "电话", "收款方式", "备注", "片区", "业务员", "  "}));
        QCOMPARE(m_fx.frm->strField->currentIndex(), -1);
    }

    void searchByOneField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        // Newest first means descending key, so 0002 comes before 0001.
        QTest::addColumn<QStringList>("hits");  // by customer number, newest first
        QTest::newRow("name") << "客户" << "李" << QStringList{"0002"};
        QTest::newRow("address, not the remark") << "地址" << "东门路" << QStringList{"0001"};
        QTest::newRow("remark") << "备注" << "东门" << QStringList{"0002"};
        // "0000000" occurs in both 13800000001 and 13900000002. 0003 has no phone and is not
        // listed.
        QTest::newRow("phone fragment") << "电话" << "0000000" << QStringList{"0002", "0001"};
        // The key is trimmed to "区" before matching, so both 东区 and 南区 hit.
        QTest::newRow("district, key trimmed") << "片区" << " 区 " << QStringList{"0003", "0001"};
        // An empty key matches any district that is set. 0002 and 0_04 have none, so they stay
        // out.
        QTest::newRow("empty key: every value, nulls never") << "片区" << "" << QStringList{"0003", "0001"};
        // Unescaped, "%" would match every name. Escaped, only the name that contains a percent
        // sign is listed.
        QTest::newRow("typed % matches itself") << "客户" << "%" << QStringList{"0_04"};
        QTest::newRow("typed _ matches itself") << "编号" << "_" << QStringList{"0_04"};
        QTest::newRow("no hit") << "客户" << "赵" << QStringList{};
        // The caller is never listed, even when its name matches the key.
        QTest::newRow("the unlisted caller never") << "客户" << "陌生" << QStringList{};
    }
    void searchByOneField()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QStringList, hits);
        search(field, key);
        QCOMPARE(CommandsFixture::column(m_fx.customers(), 1), hits);
        // The status label is rewritten with the hit count after each search, including zero.
        QCOMPARE(m_fx.frm->custnum->text(), QStringLiteral("客户数:%1").arg(hits.size()));
        // mid(1) skips the hidden key column's caption. A one-field search lists seven visible
        // columns, with address before name.
        QCOMPARE(m_fx.customers()->captions().mid(1),
                 (QStringList{"编号", "地址", "客户", "联系人", "电话", "收款方式", "备注"}));
        // The check only runs when a row exists to read the alignment from.
        if (!hits.isEmpty())  // the number column is centred after a one-field search
            QCOMPARE(m_fx.customers()->data(m_fx.customers()->index(0, 1), Qt::TextAlignmentRole)
                         .value<Qt::Alignment>(),
                     Qt::Alignment(Qt::AlignCenter));
    }

    void searchOverFourFields_data()
    {
        QTest::addColumn<bool>("blankItem");  // the blank item, or nothing chosen
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("hits");
        // "门路" occurs in both 东门路8号 and 西门路9号. With no field chosen, the address is among the four
        // fields searched.
        QTest::newRow("address, nothing chosen") << false << "门路" << QStringList{"0002", "0001"};
        QTest::newRow("phone, blank item") << true << "139" << QStringList{"0002"};
        QTest::newRow("number") << true << "0003" << QStringList{"0003"};
        // "路口" is only in 0002's remark, so the four-field search finds nothing.
        QTest::newRow("the remark is not searched") << true << "路口" << QStringList{};
        QTest::newRow("not the unlisted caller") << false << "陌生客户" << QStringList{};
        // "ABC" finds the customer named "abc公司" that this test adds, so the match ignores letter
        // case.
        QTest::newRow("letter case ignored") << false << "ABC" << QStringList{"0005"};
    }
    void searchOverFourFields()
    {
        QFETCH(bool, blankItem);
        QFETCH(QString, key);
        QFETCH(QStringList, hits);
        // Added per run, so this customer only exists in these rows, as 0005.
        m_fx.addCustomer(QStringLiteral("0005"), {{QStringLiteral("KH_KH"), QStringLiteral("abc公司")}});
        // true picks the two-space item, false leaves the list deselected. Both must give the same
        // four-field search.
        search(blankItem ? QStringLiteral("  ") : QString(), key);
        QCOMPARE(CommandsFixture::column(m_fx.customers(), 1), hits);
        if (!hits.isEmpty())  // not centred after a search over the four fields
            QVERIFY(!(m_fx.customers()->data(m_fx.customers()->index(0, 1), Qt::TextAlignmentRole)
                          .value<Qt::Alignment>() & Qt::AlignHCenter));
    }

    void aSingleHitOpensThatCustomersCard_data()
    {
        QTest::addColumn<QString>("winsize");
        QTest::newRow("large") << "1";
        // Any value other than "0", here an empty one, opens the large card.
        QTest::newRow("any other value is large") << "";
        QTest::newRow("compact") << "0";
    }
    void aSingleHitOpensThatCustomersCard()
    {
        QFETCH(QString, winsize);
        shared().Winsize = winsize;
        // "王五" matches exactly one customer. A single hit sets SelectedRecordId to that key and
        // opens that customer's card.
        search(QStringLiteral("客户"), QStringLiteral("王五"));
        QCOMPARE(shared().SelectedRecordId, qint32(m_wang));
        QCOMPARE(app::forms::isLoaded<KHEdit>(), winsize == QLatin1String("0"));
        QCOMPARE(app::forms::isLoaded<KHedit_big>(), winsize != QLatin1String("0"));
    }

    void severalHitsOrNoneOpenNothing()
    {
        // Preset to 77 so the test can show that a search with zero or two hits leaves it alone.
        shared().SelectedRecordId = 77;
        // Every phone on file contains "1", so both 0001 and 0002 are listed and no card opens.
        search(QStringLiteral("电话"), QStringLiteral("1"));
        QCOMPARE(m_fx.customers()->rowCount(), 2);
        search(QStringLiteral("客户"), QStringLiteral("nobody"));
        QCOMPARE(m_fx.customers()->rowCount(), 0);
        QCOMPARE(shared().SelectedRecordId, 77);
        QVERIFY(!app::forms::isLoaded<KHedit_big>());
        QVERIFY(!app::forms::isLoaded<KHEdit>());
    }

    void enterInTheKeyBoxSearchesOtherKeysDoNot()
    {
        m_fx.frm->strField->setCurrentIndex(m_fx.frm->strField->findText(QStringLiteral("客户")));
        m_fx.frm->strKey->setFocus();
        // Ordinary typing in the key box must not search. The grid keeps the empty list that
        // start-up left.
        QTest::keyClicks(m_fx.frm->strKey, QStringLiteral("zz"));
        QCOMPARE(m_fx.customers()->rowCount(), 0);  // the start-up's empty list is still there
        m_fx.frm->strKey->setText(QStringLiteral("张"));
        // Return searches with the key in the box. "张" matches only 0001, which as a single hit
        // opens the large card.
        QTest::keyClick(m_fx.frm->strKey, Qt::Key_Return);
        QCOMPARE(listedKeys(), QStringList{key(m_zhang)});
        QVERIFY(app::forms::isLoaded<KHedit_big>());
    }

    void withoutTheBrowseRightSearchAndSortListNobody()
    {
        // The rights are read again by each command. Changing them after start-up therefore
        // applies straight away.
        shared().UserRights = QStringLiteral("per=1;d_cust=1;b_cust=0;");
        search(QStringLiteral("客户"), QStringLiteral("张"));
        QCOMPARE(m_fx.customers()->rowCount(), 0);
        QCOMPARE(m_fx.frm->custnum->text(), QStringLiteral("客户数:0"));
        QVERIFY(!app::forms::isLoaded<KHedit_big>());
        // The header sort and the refresh (command4_Click) also list nobody without the browse
        // right.
        m_fx.frm->DataGrid1_HeadClick(1);
        QCOMPARE(m_fx.customers()->rowCount(), 0);
        m_fx.frm->command4_Click();
        QCOMPARE(m_fx.customers()->rowCount(), 0);
    }

    void headerClickSortsByTheCaptionsFieldDescending_data()
    {
        // The refresh and the search build different column orders. This changes the index at
        // which the address caption is found.
        QTest::addColumn<bool>("afterRefresh");  // name before address, or after a search
        QTest::newRow("address before name") << false;
        QTest::newRow("name before address") << true;
    }
    void headerClickSortsByTheCaptionsFieldDescending()
    {
        QFETCH(bool, afterRefresh);
        if (afterRefresh)
            m_fx.frm->command4_Click();
        else
            search(QStringLiteral("客户"), QString());
        const int addressColumn = m_fx.customers()->columnIndex(QStringLiteral("地址"));
        // After a refresh the address is column 3, since the name comes before it. After a search
        // it is column 2.
        QCOMPARE(addressColumn, afterRefresh ? 3 : 2);
        m_fx.frm->DataGrid1_HeadClick(addressColumn);
        // 西, 南, 北, 东 by code point, descending
        QCOMPARE(CommandsFixture::column(m_fx.customers(), 1), (QStringList{"0002", "0003", "0_04", "0001"}));
        // After a sort the list shows six visible columns, address then name, without the remark
        // column that the search showed.
        QCOMPARE(m_fx.customers()->captions().mid(1),
                 (QStringList{"编号", "地址", "客户", "联系人", "电话", "收款方式"}));
        // a second click gives the same order again
        m_fx.frm->DataGrid1_HeadClick(2);
        QCOMPARE(CommandsFixture::column(m_fx.customers(), 1), (QStringList{"0002", "0003", "0_04", "0001"}));
        // the hidden key column sorts by the key
        m_fx.frm->DataGrid1_HeadClick(0);
        // Sorting by the hidden key column lists the newest customer first: 0_04, 0003, 0002,
        // 0001.
        QCOMPARE(listedKeys(), (QStringList{key(m_percent), key(m_wang), key(m_li), key(m_zhang)}));
    }

    void aRealHeaderClickSorts()
    {
        m_fx.frm->command4_Click();
        QHeaderView* header = m_fx.frm->DataGrid1->horizontalHeader();
        const int numberColumn = 1;
        // A real click on the header viewport: 5 pixels into the number section, halfway down.
        // This checks that the signal is wired to the sort.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(numberColumn) + 5, header->height() / 2));
        // '_' (0x5F) sorts above '0' (0x30), so "0_04" leads the descending number order.
        QCOMPARE(CommandsFixture::column(m_fx.customers(), 1), (QStringList{"0_04", "0003", "0002", "0001"}));
    }

    void deleteRemovesOnlyTheCustomerRow()
    {
        // An order of customer 0002 that must survive its deletion.
        m_fx.addOrder(QStringLiteral("SH1"), QStringLiteral("0002"), QStringLiteral("2026-06-30 10:00:00"));
        m_fx.frm->command4_Click();
        const int row = int(listedKeys().indexOf(key(m_li)));
        m_fx.selectRow(m_fx.frm->DataGrid1, row);
        // Answers Yes to the confirmation question that command3_Click asks first.
        MsgBoxHook::queueAnswer(platform::vbYes);
        m_fx.frm->command3_Click();
        QCOMPARE(CommandsFixture::prompts(), QStringList{"真要删除当前记录吗？"});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbYesNo));
        QVERIFY(!listedKeys().contains(key(m_li)));
        QCOMPARE(m_fx.frm->custnum->text(), QStringLiteral("客户数:3"));
        // The company row is gone, but the Sales row that refers to 0002 by number stays.
        QCOMPARE(m_fx.db->scalar("select count(*) from company where KH_ID=?", {m_li})->toInt(), 0);
        QCOMPARE(m_fx.db->scalar("select count(*) from Sales where KH_NO='0002'")->toInt(), 1);
    }

    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("answer");
        // 0 deletes the first listed row; 1 first overwrites that row's key with "1", the caller's
        // key; -1 empties the grid.
        QTest::addColumn<int>("customerKey");  // 0: the first listed; -1: no current row
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("lastTitle");
        QTest::addColumn<int>("lastStyle");
        // Without the delete right the refusal is the only message shown. No question is asked,
        // and the queued Yes goes unused.
        QTest::newRow("no right: refused before the question")
            << "per=1;d_cust=0;b_cust=1;" << int(platform::vbYes) << 0 << QStringList{"您无权删除客户资料"}
            << "客户资料" << int(platform::vbCritical);
        QTest::newRow("answered no") << "d_cust=1;b_cust=1;" << int(platform::vbNo) << 0
                                     << QStringList{"真要删除当前记录吗？"} << "TalvoOrvane" << int(platform::vbYesNo);
        // After Yes, the row holding the caller's key is refused with a critical message.
        QTest::newRow("the protected record")
            << "d_cust=1;b_cust=1;" << int(platform::vbYes) << 1
            << QStringList{"真要删除当前记录吗？", "陌生客户是内置保护记录，不可以删除。"} << "TalvoOrvane"
            << int(platform::vbCritical);
        // With no current row, the delete finds no record. It says so with a plain OK box.
        QTest::newRow("empty grid: not found") << "d_cust=1;b_cust=1;" << int(platform::vbYes) << -1
                                               << QStringList{"真要删除当前记录吗？", "记录不存在，可能已经被删除"}
                                               << "TalvoOrvane" << int(platform::vbOKOnly);
    }
    void deleteRefusals()
    {
        QFETCH(QString, rights);
        QFETCH(int, answer);
        QFETCH(int, customerKey);
        QFETCH(QStringList, messages);
        QFETCH(QString, lastTitle);
        QFETCH(int, lastStyle);
        shared().UserRights = rights;
        if (customerKey >= 0) {
            m_fx.frm->command4_Click();
            if (customerKey == 1)  // a grid row that holds the unlisted caller's key
                m_fx.customers()->setData(m_fx.customers()->index(0, 0), QStringLiteral("1"));
            m_fx.selectRow(m_fx.frm->DataGrid1, 0);
        } else {
            // Clearing with the existing captions keeps the columns and drops every row.
            m_fx.customers()->clear(m_fx.customers()->captions());
        }
        MsgBoxHook::queueAnswer(answer);
        m_fx.frm->command3_Click();
        QCOMPARE(CommandsFixture::prompts(), messages);
        QCOMPARE(MsgBoxHook::last().title, lastTitle);
        QCOMPARE(MsgBoxHook::last().style, lastStyle);
        // None of the four cases deletes anything: the four customers and the caller remain.
        QCOMPARE(m_fx.db->scalar("select count(*) from company")->toInt(), 5);
    }

    void deletingARowGoneMeanwhileSaysSo()
    {
        m_fx.frm->command4_Click();
        m_fx.selectRow(m_fx.frm->DataGrid1, 0);
        // The listed row is deleted behind the grid's back, so the command's lookup finds nothing.
        QVERIFY(m_fx.db->exec("delete from company where KH_ID=?", {m_percent}));
        MsgBoxHook::queueAnswer(platform::vbYes);
        m_fx.frm->command3_Click();
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("记录不存在，可能已经被删除"));
    }

    void rowChangeShowsTheCustomersOrdersOfEveryDate()
    {
        m_fx.addOrder(QStringLiteral("OLD"), QStringLiteral("0001"), QStringLiteral("2020-01-01 08:00:00"));
        m_fx.addOrder(QStringLiteral("NEW"), QStringLiteral("0001"), QStringLiteral("2026-06-30 08:00:00"));
        m_fx.addOrder(QStringLiteral("OTHER"), QStringLiteral("0002"), QStringLiteral("2026-06-30 08:00:00"));
        // The range covers only 2026-06-30, so start-up's order list has NEW and OTHER but not
        // OLD.
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        m_fx.frm->command4_Click();
        QCOMPARE(m_fx.orders()->rowCount(), 2);
        m_fx.selectRow(m_fx.frm->DataGrid1, int(listedKeys().indexOf(key(m_zhang))));
        // A row change lists every order of that customer whatever its date, newest first.
        QCOMPARE(CommandsFixture::column(m_fx.orders(), 2), (QStringList{"NEW", "OLD"}));
        // the refresh brings the date range back
        m_fx.frm->command4_Click();
        QCOMPARE(CommandsFixture::column(m_fx.orders(), 2).size(), 2);
        QVERIFY(CommandsFixture::column(m_fx.orders(), 2).contains(QStringLiteral("OTHER")));
    }

    void doubleClickOpensTheCurrentCustomersCard()
    {
        m_fx.frm->command4_Click();
        m_fx.selectRow(m_fx.frm->DataGrid1, int(listedKeys().indexOf(key(m_li))));
        // The double-click opens the card of the current row. With Winsize "1" that is the large
        // card.
        m_fx.frm->DataGrid1_DblClick();
        QCOMPARE(shared().SelectedRecordId, qint32(m_li));
        QVERIFY(app::forms::isLoaded<KHedit_big>());
    }

    void popUpSizeZeroOpensTheCompactCardOnTheCurrentCustomer()
    {
        // "0" selects the compact card, which is loaded with the current customer's fields. Its
        // title is the customer number.
        shared().Winsize = QStringLiteral("0");
        m_fx.frm->command4_Click();
        m_fx.selectRow(m_fx.frm->DataGrid1, int(listedKeys().indexOf(key(m_li))));
        m_fx.frm->DataGrid1_DblClick();
        KHEdit* card = app::forms::existing<KHEdit>();
        QVERIFY(card && card->isVisible());
        QVERIFY(!app::forms::isLoaded<KHedit_big>());
        QCOMPARE(card->windowTitle(), QStringLiteral("0002"));
        QCOMPARE(card->KH_KH->text(), QStringLiteral("李四"));
        QCOMPARE(card->KH_BZ->toPlainText(), QStringLiteral("东门路口"));
        QCOMPARE(shared().CurrentCustomerNo, QStringLiteral("0002"));
    }

    void theIncomingCallsOpenerPopsUpACardOfThePopUpSize_data()
    {
        QTest::addColumn<QString>("winsize");
        QTest::newRow("compact") << "0";
        QTest::newRow("large") << "1";
    }
    void theIncomingCallsOpenerPopsUpACardOfThePopUpSize()
    {
        QFETCH(QString, winsize);
        shared().Winsize = winsize;
        // Each call its own card, beside the grid's default one.
        QPointer<QWidget> grid = customers::openCustomerCard(m_zhang);
        QPointer<QWidget> first = customers::popUpCustomerCard(m_li);
        QPointer<QWidget> second = customers::popUpCustomerCard(m_wang);
        QVERIFY(grid && first && second);
        QVERIFY(first != grid && second != first);
        // Each card's objectName is its class name, so one type check covers the grid's card and
        // both pop-ups.
        const char* type = winsize == QLatin1String("0") ? "KHEdit" : "KHedit_big";
        for (const auto& [card, number] : {std::pair{grid, "0001"}, {first, "0002"}, {second, "0003"}}) {
            QCOMPARE(card->objectName(), QLatin1String(type));
            QVERIFY(card->isVisible());
            QCOMPARE(card->windowTitle(), QLatin1String(number));
        }
        // The test expects 3 after the three cards above, and the failed pop-up below leaves it at
        // 3.
        QCOMPARE(shared().PopupCascadeIndex, qint16(3));
        // A key no customer has leaves no card.
        QPointer<QWidget> none = customers::popUpCustomerCard(4711);
        // The card for the unknown key is scheduled for deletion. Flushing DeferredDelete destroys
        // it and nulls the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(none.isNull());
        QCOMPARE(shared().PopupCascadeIndex, qint16(3));
    }

    void doubleClickOnAnEmptyGridOpensNothing()
    {
        // Preset to 5 so the test can see the double-click reset it to 0 on an empty grid.
        shared().SelectedRecordId = 5;
        m_fx.customers()->clear(m_fx.customers()->captions());
        m_fx.frm->DataGrid1_DblClick();
        QCOMPARE(shared().SelectedRecordId, 0);
        QVERIFY(!app::forms::isLoaded<KHedit_big>());
    }

    void newCustomerOpensTheWindowOfThePopUpSize_data()
    {
        QTest::addColumn<QString>("winsize");
        QTest::newRow("small") << "0";
        QTest::newRow("large") << "1";
    }
    void newCustomerOpensTheWindowOfThePopUpSize()
    {
        QFETCH(QString, winsize);
        shared().Winsize = winsize;
        // command1_Click is the new-customer command. Winsize picks KHAdd ("0") or KHadd_big.
        m_fx.frm->command1_Click();
        QCOMPARE(app::forms::isLoaded<KHAdd>(), winsize == QLatin1String("0"));
        QCOMPARE(app::forms::isLoaded<KHadd_big>(), winsize != QLatin1String("0"));
        // The two branches return different form types, so one is cast to QWidget to give the
        // conditional a common type.
        QWidget* opened = winsize == QLatin1String("0") ? static_cast<QWidget*>(app::forms::existing<KHAdd>())
                                                        : app::forms::existing<KHadd_big>();
        QVERIFY(opened->isVisible());
    }

    void searchPatternEscapesTheWildcards()
    {
        QCOMPARE(mainwin::containsPattern(QStringLiteral("5%_a\\")), QStringLiteral("%5\\%\\_a\\\\%"));
    }
};

QTEST_MAIN(TestSearch)
#include "test_search.moc"
