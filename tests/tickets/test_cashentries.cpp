// Cash entries. The customer cash journal: what each entry moves on the
// customer card and in stock, what is refused before anything is written,
// and the journal window from a customer card to the refreshed cash
// summary. Other charges: the row each entry appends.
#include "fixture.h"

#include "app/tablemodel.h"
#include "customers/KHEdit.h"
#include "customers/KHedit_big.h"
#include "tickets/cashjournal.h"
#include "tickets/frmTuiTong.h"
#include "tickets/frmchar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using app::shared;

namespace {

// kStove is added in init as not returnable, so its empties must never move.
const QString kBig = QStringLiteral("15KG液化气");
const QString kSmall = QStringLiteral("5KG液化气");
const QString kStove = QStringLiteral("灶具");

// Held as QVariant, so a NULL column stays visible instead of turning into 0.
struct Balances {
    QVariant deposit, arrears, slot1, slot2, owed, bigEmpties, smallEmpties, stoveEmpties;
};

} // namespace

class TestCashEntries : public QObject {
    Q_OBJECT

    DeskFixture m_fx;

    // Starting figures used throughout: deposit 100, arrears 50, 5 cylinders owed, slot 1 holding
    // 4 of kBig, and slot 2 holding 3 of secondSlot. The returned insert id serves as
    // SelectedRecordId.
    qint64 addCustomer(const QString& no, const QString& secondSlot = QStringLiteral("5KG液化气"))
    {
        return m_fx.insert(QStringLiteral("company"), {{QStringLiteral("KH_NO"), no},
                                                       {QStringLiteral("KH_KH"), QStringLiteral("王一")},
                                                       {QStringLiteral("KH_YJ"), 100},
                                                       {QStringLiteral("KH_QK"), 50},
                                                       {QStringLiteral("KH_QT"), 5},
                                                       {QStringLiteral("KH_YT"), kBig},
                                                       {QStringLiteral("KH_YTSL"), 4},
                                                       {QStringLiteral("KH_YT2"), secondSlot},
                                                       {QStringLiteral("KH_YTSL2"), 3}});
    }

    Balances balances(const QString& no = QStringLiteral("0007"))
    {
        auto customer = [&](const char* column) {
            return m_fx.value(QStringLiteral("select %1 from company where KH_NO=?").arg(QLatin1String(column)), {no});
        };
        auto empties = [&](const QString& product) {
            return m_fx.value(QStringLiteral("select KPS from product where product=?"), {product});
        };
        // The initialiser order must match the field order of Balances: deposit, arrears, slot 1,
        // slot 2, owed, then the empties of big, small and stove.
        return {customer("KH_YJ"), customer("KH_QK"),  customer("KH_YTSL"), customer("KH_YTSL2"),
                customer("KH_QT"), empties(kBig),      empties(kSmall),      empties(kStove)};
    }

    static tickets::CashEntry entry(const QString& item, const QString& amount, const QString& product = QString(),
                                    const QString& count = QStringLiteral("0"))
    {
        tickets::CashEntry e;
        e.customerNo = QStringLiteral("0007");
        e.date = QStringLiteral("2026-03-05");
        e.item = item;
        e.amount = amount;
        e.product = product;
        e.count = count;
        e.remark = QStringLiteral("当面退");
        e.operatorName = QStringLiteral("张三");
        return e;
    }

    // The default "today" is the day after the entry's date, so a test can tell the two apart.
    tickets::Outcome save(const tickets::CashEntry& e, const QDate& today = QDate(2026, 3, 6))
    {
        return tickets::saveCashEntry(*m_fx.db, e, today);
    }

private slots:
    void initTestCase() { m_fx.open(); }
    void cleanupTestCase() { m_fx.close(); }
    void init()
    {
        m_fx.start();
        // Before every test, each product is added with 10 empties; isHP marks the two cylinder
        // products returnable.
        for (const auto& [name, returnable] : {std::pair{kBig, "1"}, std::pair{kSmall, "1"}, std::pair{kStove, "0"}})
            m_fx.insert(QStringLiteral("product"), {{QStringLiteral("product"), name},
                                                    {QStringLiteral("isHP"), QString::fromLatin1(returnable)},
                                                    {QStringLiteral("KPS"), 10}});
    }
    void cleanup() { m_fx.stop(); }

    void eachItemMovesItsBalance_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("deposit");
        QTest::addColumn<double>("arrears");
        // With deposit 100, arrears 50 and an amount of 80.5: taking a deposit gives 100+80.5.
        QTest::newRow("deposit taken") << "收押金" << 180.5 << 50.0;
        // Refunding gives 100-80.5 = 19.5.
        QTest::newRow("deposit refunded") << "退押金" << 19.5 << 50.0;
        // The three money-in items lower arrears: 50-80.5 = -30.5.
        QTest::newRow("monthly account paid") << "收月结款" << 100.0 << -30.5;
        QTest::newRow("ticket money") << "收气票款" << 100.0 << -30.5;
        QTest::newRow("other money in") << "收其它款" << 100.0 << -30.5;
        // Money out raises arrears: 50+80.5 = 130.5.
        QTest::newRow("other money out") << "付其它款" << 100.0 << 130.5;
        // With no item, or the top-up's item, neither figure moves, but the journal row is still
        // written.
        QTest::newRow("no item") << "" << 100.0 << 50.0;
        QTest::newRow("the top-up's own item") << "充气票款" << 100.0 << 50.0;
    }
    void eachItemMovesItsBalance()
    {
        QFETCH(QString, item);
        QFETCH(double, deposit);
        QFETCH(double, arrears);
        addCustomer(QStringLiteral("0007"));
        // The blanks around the amount are accepted, and 80.5 is what gets stored.
        QVERIFY(save(entry(item, QStringLiteral(" 80.5 "))).done());

        const Balances after = balances();
        QCOMPARE(after.deposit.toDouble(), deposit);
        QCOMPARE(after.arrears.toDouble(), arrears);
        // The count defaults to "0", so owed and slot 1 stay at 5 and 4.
        QCOMPARE(after.owed.toInt(), 5);
        QCOMPARE(after.slot1.toInt(), 4);
        auto row = m_fx.db->queryOne(QStringLiteral("select * from XJMX"));
        QVERIFY(row && *row);
        QCOMPARE((*row)->text(u"KH_NO"), QStringLiteral("0007"));
        // The date is stored with a midnight time.
        QCOMPARE((*row)->text(u"FSDate"), QStringLiteral("2026-03-05 00:00:00"));
        QCOMPARE((*row)->text(u"XJitemName"), item);
        QCOMPARE((*row)->toDouble(u"XJJE"), 80.5);
        QCOMPARE((*row)->text(u"XJTT"), QString());
        // With no product, the product column is empty and the count is 0.
        QCOMPARE((*row)->toDouble(u"XJTTSL"), 0.0);
        QCOMPARE((*row)->text(u"XJBZ"), QStringLiteral("当面退"));
        QCOMPARE((*row)->text(u"XJCZZ"), QStringLiteral("张三"));
    }

    void cylindersBroughtBack_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("secondSlot");
        // Changes of deposit, slot 1, slot 2, owed cylinders and the empties
        // of the two cylinder products and the stove.
        QTest::addColumn<QList<double>>("moves");
        // Refund 100 with 2 of kBig: deposit 100 to 0, slot 1 from 4 to 2, big empties from 10 to
        // 12.
        QTest::newRow("refund against the deposit")
            << "退押金" << "100" << kBig << "2" << kSmall << QList<double>{-100, -2, 0, 0, 2, 0, 0};
        // Without a refund the count comes off owed instead (5 to 2), and the empties still rise.
        QTest::newRow("brought back without money")
            << "收其它款" << "0" << kBig << "3" << kSmall << QList<double>{0, 0, 0, -3, 3, 0, 0};
        // With no product, the count still comes off owed, but no stock moves.
        QTest::newRow("no product chosen") << "" << "0" << "" << "2" << kSmall << QList<double>{0, 0, 0, -2, 0, 0, 0};
        // When both slots hold kBig, each slot loses one and the big empties gain one.
        QTest::newRow("both slots hold the product")
            << "退押金" << "30" << kBig << "1" << kBig << QList<double>{-30, -1, -1, 0, 1, 0, 0};
        // kSmall sits only in slot 2, so slot 1 is untouched.
        QTest::newRow("second slot only")
            << "退押金" << "30" << kSmall << "1" << kSmall << QList<double>{-30, 0, -1, 0, 0, 1, 0};
        // The stove is not returnable: owed falls by 2 and its empties stay at 10.
        QTest::newRow("not returnable: no empties")
            << "收其它款" << "0" << kStove << "2" << kSmall << QList<double>{0, 0, 0, -2, 0, 0, 0};
        QTest::newRow("deposit without cylinders")
            << "收押金" << "50" << kBig << "0" << kSmall << QList<double>{50, 0, 0, 0, 0, 0, 0};
    }
    void cylindersBroughtBack()
    {
        QFETCH(QString, item);
        QFETCH(QString, amount);
        QFETCH(QString, product);
        QFETCH(QString, count);
        QFETCH(QString, secondSlot);
        QFETCH(QList<double>, moves);
        addCustomer(QStringLiteral("0007"), secondSlot);
        const Balances before = balances();
        QVERIFY(save(entry(item, amount, product, count)).done());
        const Balances after = balances();
        // The pairs follow the same order as the columns of `moves`.
        const QList<QPair<QVariant, QVariant>> pairs = {
            {before.deposit, after.deposit}, {before.slot1, after.slot1},           {before.slot2, after.slot2},
            {before.owed, after.owed},       {before.bigEmpties, after.bigEmpties}, {before.smallEmpties, after.smallEmpties},
            {before.stoveEmpties, after.stoveEmpties}};
        for (int i = 0; i < pairs.size(); ++i)
            QCOMPARE(pairs[i].second.toDouble() - pairs[i].first.toDouble(), moves[i]);
        QCOMPARE(m_fx.value(QStringLiteral("select XJTT from XJMX")).toString(), product);
        QCOMPARE(m_fx.value(QStringLiteral("select XJTTSL from XJMX")).toDouble(), count.toDouble());
    }

    void anEmptyBalanceStaysEmpty()
    {
        addCustomer(QStringLiteral("0007"));
        // A NULL deposit stays NULL after a deposit is taken, instead of becoming 50.
        QVERIFY(m_fx.db->exec(QStringLiteral("update company set KH_YJ = NULL")));
        QVERIFY(save(entry(QStringLiteral("收押金"), QStringLiteral("50"))).done());
        QVERIFY(balances().deposit.isNull());
    }

    void closingTheAccountIsNeverUndone()
    {
        addCustomer(QStringLiteral("0007"));
        tickets::CashEntry close = entry(QStringLiteral("退押金"), QStringLiteral("100"));
        close.closeAccount = true;
        // Closing marks KH_XH as -1 and dates it with the save's "today" (03-06), not the entry's
        // date (03-05).
        QVERIFY(save(close, QDate(2026, 3, 6)).done());
        QCOMPARE(m_fx.value(QStringLiteral("select KH_XH from company where KH_NO = '0007'")).toInt(), -1);
        QCOMPARE(m_fx.value(QStringLiteral("select KH_XHRQ from company where KH_NO = '0007'")).toString(), QStringLiteral("2026-03-06 00:00:00"));

        // A later save on 03-09 leaves both the mark and its date as they were.
        QVERIFY(save(entry(QStringLiteral("收押金"), QStringLiteral("10")), QDate(2026, 3, 9)).done());
        QCOMPARE(m_fx.value(QStringLiteral("select KH_XH from company where KH_NO = '0007'")).toInt(), -1);
        QCOMPARE(m_fx.value(QStringLiteral("select KH_XHRQ from company where KH_NO = '0007'")).toString(), QStringLiteral("2026-03-06 00:00:00"));
    }

    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // `box` is the object name of the field the window should focus; a missing customer has
        // none.
        QTest::newRow("date") << "明天" << "10" << "1" << "0007" << "发生时间不是有效的日期" << "FSDate";
        QTest::newRow("empty date") << "" << "10" << "1" << "0007" << "发生时间不是有效的日期" << "FSDate";
        QTest::newRow("amount") << "2026-03-05" << "十元" << "1" << "0007" << "金额必须是数字" << "KH_YJ";
        QTest::newRow("empty amount") << "2026-03-05" << "" << "1" << "0007" << "金额必须是数字" << "KH_YJ";
        QTest::newRow("count") << "2026-03-05" << "10" << "两个" << "0007" << "收瓶数量必须是不小于0的整数" << "KH_YTSL";
        // The count must be a whole number of at least 0, so "1.5" and "-2" are refused just like
        // words.
        QTest::newRow("part of a cylinder") << "2026-03-05" << "10" << "1.5" << "0007" << "收瓶数量必须是不小于0的整数"
                                            << "KH_YTSL";
        QTest::newRow("negative count") << "2026-03-05" << "10" << "-2" << "0007" << "收瓶数量必须是不小于0的整数"
                                        << "KH_YTSL";
        QTest::newRow("customer gone") << "2026-03-05" << "10" << "1" << "0099" << "客户不存在，请刷新关闭" << "";
    }
    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QFETCH(QString, count);
        QFETCH(QString, customer);
        QFETCH(QString, message);
        QFETCH(QString, box);
        addCustomer(QStringLiteral("0007"));
        // A refund with kBig and a count would move the deposit, slot 1 and the big empties, so
        // the checks below show nothing was written.
        tickets::CashEntry e = entry(QStringLiteral("退押金"), amount, kBig, count);
        e.date = date;
        e.customerNo = customer;
        const tickets::Outcome refused = save(e);
        QCOMPARE(refused.kind, tickets::Outcome::Refused);
        QCOMPARE(refused.message, message);
        QCOMPARE(refused.box, box);
        QCOMPARE(m_fx.count(QStringLiteral("XJMX")), 0);
        const Balances after = balances();
        QCOMPARE(after.deposit.toDouble(), 100.0);
        QCOMPARE(after.slot1.toInt(), 4);
        QCOMPARE(after.bigEmpties.toDouble(), 10.0);
    }

    void aFailedStepKeepsNothing()
    {
        addCustomer(QStringLiteral("0007"));
        // The stock step fails after the journal row and the customer
        // update went in: neither may stay.
        QVERIFY(m_fx.db->exec(QStringLiteral("create trigger no_stock before update on product "
                                             "begin select raise(abort, 'stock locked'); end")));
        const tickets::Outcome failed = save(entry(QStringLiteral("退押金"), QStringLiteral("100"), kBig, QStringLiteral("2")));
        QCOMPARE(failed.kind, tickets::Outcome::Failed);
        QVERIFY(failed.error.message.contains(QStringLiteral("stock locked")));
        // The journal row and the customer update came before the failing step, and both are gone.
        QCOMPARE(m_fx.count(QStringLiteral("XJMX")), 0);
        QCOMPARE(balances().deposit.toDouble(), 100.0);
        QCOMPARE(balances().slot1.toInt(), 4);
    }

    void theWindowForAnUnknownCustomer()
    {
        // No card set this customer: the window still opens, shows the message, and leaves its
        // date and grid empty.
        shared().CurrentCustomerNo = QStringLiteral("0099");
        frmTuiTong* w = app::forms::show<frmTuiTong>();
        QCOMPARE(w->windowTitle(), QStringLiteral("客户现金出入明细"));
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("客户不存在，请刷新关闭"));
        QCOMPARE(w->FSDate->text(), QString());
        QCOMPARE(w->DataGrid1->model()->rowCount(), 0);
    }

    void theWindowJournalsForTheCardThatLoadedIt()
    {
        const qint64 first = addCustomer(QStringLiteral("0007"));
        addCustomer(QStringLiteral("0008"));
        m_fx.insert(QStringLiteral("XJMX"), {{QStringLiteral("KH_NO"), QStringLiteral("0007")},
                                             {QStringLiteral("FSDate"), QStringLiteral("2026-01-02 00:00:00")},
                                             {QStringLiteral("XJitemName"), QStringLiteral("收押金")},
                                             {QStringLiteral("XJJE"), 100}});
        m_fx.insert(QStringLiteral("XJMX"), {{QStringLiteral("KH_NO"), QStringLiteral("0008")},
                                             {QStringLiteral("FSDate"), QStringLiteral("2026-01-03 00:00:00")},
                                             {QStringLiteral("XJitemName"), QStringLiteral("收押金")},
                                             {QStringLiteral("XJJE"), 1}});
        // SelectedRecordId picks the row both cards load; opening them sets CurrentCustomerNo to
        // 0007.
        shared().SelectedRecordId = qint32(first);
        auto* card = app::forms::show<KHedit_big>();
        QVERIFY(card);
        QVERIFY(app::forms::isLoaded<KHedit_big>());
        QVERIFY(app::forms::show<KHEdit>());
        QCOMPARE(shared().CurrentCustomerNo, QStringLiteral("0007"));
        frmTuiTong* w = app::forms::show<frmTuiTong>();
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(w->FSDate->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // A blank choice plus the three products.
        QCOMPARE(w->KH_YT->count(), 4);
        QCOMPARE(w->KH_YT->itemText(0), QString());
        QCOMPARE(w->KH_YT->itemText(1), kBig);
        QCOMPARE(w->XJitemName->currentIndex(), -1);
        // Six items are offered and none is chosen.
        QCOMPARE(w->XJitemName->count(), 6);
        auto* journal = static_cast<app::TableModel*>(w->DataGrid1->model());
        QCOMPARE(journal->captions(), (QStringList{"发生时间", "费用项目", "发生金额", "收瓶", "收瓶数量", "备注", "操作者"}));
        QCOMPARE(journal->rowCount(), 1);
        // Of the two journal rows, only 0007's is listed, with its date shown without a time.
        QCOMPARE(journal->text(0, 0), QStringLiteral("2026-01-02"));

        // Another card loading meanwhile does not move the journal.
        shared().CurrentCustomerNo = QStringLiteral("0008");
        w->FSDate->setText(QStringLiteral("2026-02-01"));
        w->XJitemName->setCurrentText(QStringLiteral("退押金"));
        w->KH_YJ->setText(QStringLiteral("40"));
        w->KH_YT->setCurrentText(kBig);
        w->KH_YTSL->setText(QStringLiteral("1"));
        // A real click, so the button's connection is tested too.
        QTest::mouseClick(w->command1, Qt::LeftButton);

        QCOMPARE(DeskFixture::prompts(), QStringList{"操作完成，数据已更新"});
        QVERIFY(!app::forms::isLoaded<KHedit_big>());
        // A compact card stays open with the figures it loaded.
        QVERIFY(app::forms::isLoaded<KHEdit>());
        QVERIFY(!w->isVisible());
        QCOMPARE(m_fx.main->loads, QStringList{"cash"});
        QCOMPARE(shared().CurrentCustomerNo, QString());
        QCOMPARE(balances(QStringLiteral("0007")).deposit.toDouble(), 60.0);
        QCOMPARE(balances(QStringLiteral("0008")).deposit.toDouble(), 100.0);
        QCOMPARE(m_fx.value(QStringLiteral("select XJCZZ from XJMX where FSDate like '2026-02-01%'")).toString(),
                 QStringLiteral("张三"));

        // Opened again, the journal shows the new row first.
        DeskFixture::settle();
        shared().CurrentCustomerNo = QStringLiteral("0007");
        w = app::forms::show<frmTuiTong>();
        journal = static_cast<app::TableModel*>(w->DataGrid1->model());
        QCOMPARE(journal->rowCount(), 2);
        // Newest first: 2026-02-01 is listed above 2026-01-02.
        QCOMPARE(journal->text(0, 0), QStringLiteral("2026-02-01"));
        QCOMPARE(journal->text(0, 1), QStringLiteral("退押金"));
        QCOMPARE(journal->text(0, 2), QStringLiteral("40"));
        QCOMPARE(journal->text(0, 3), kBig);
        QCOMPARE(journal->text(0, 4), QStringLiteral("1"));
    }

    void aRefusalKeepsTheWindowAndItsEdits()
    {
        shared().SelectedRecordId = qint32(addCustomer(QStringLiteral("0007")));
        auto* card = app::forms::show<KHEdit>();
        QVERIFY(card->isVisible());
        QCOMPARE(shared().CurrentCustomerNo, QStringLiteral("0007"));
        frmTuiTong* w = app::forms::show<frmTuiTong>();
        w->XJitemName->setCurrentText(QStringLiteral("收押金"));
        w->KH_YJ->setText(QStringLiteral("五十"));
        // Calls the handler directly; the refusal arrives through the message-box hook.
        w->command1_Click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("金额必须是数字"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->KH_YJ->text(), QStringLiteral("五十"));
        QVERIFY(card->isVisible());
        // A refusal asks the main window for no reload.
        QVERIFY(m_fx.main->loads.isEmpty());
        QCOMPARE(m_fx.count(QStringLiteral("XJMX")), 0);
    }

    void anOtherChargeIsOneRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("expense") << "支出" << "120" << qint64(120);
        // Only whole yuan are stored: 12.5 becomes 12.
        QTest::newRow("whole yuan only") << "收入" << "12.5" << qint64(12);
        // 13.5 becomes 14, so halves go to the even yuan.
        QTest::newRow("a half to the even yuan") << "收入" << "13.5" << qint64(14);
        // With no kind chosen, an empty SZflag is stored and the save is still accepted.
        QTest::newRow("nothing chosen") << "" << "0" << qint64(0);
    }
    void anOtherChargeIsOneRow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(qint64, stored);
        frmchar* w = app::forms::show<frmchar>();
        QCOMPARE(w->FSDate->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w->Tpchar->currentIndex(), -1);
        // The amount box starts at "0".
        QCOMPARE(w->KH_YJ->text(), QStringLiteral("0"));
        w->FSDate->setText(QStringLiteral("2026-03-05"));
        w->charname->setText(QStringLiteral("修车费"));
        // An empty kind leaves the combo at index -1.
        if (!kind.isEmpty())
            w->Tpchar->setCurrentText(kind);
        w->KH_YJ->setText(amount);
        w->XJBZ->setText(QStringLiteral("换轮胎"));
        QTest::mouseClick(w->command1, Qt::LeftButton);

        QCOMPARE(DeskFixture::prompts(), QStringList{"录入成功"});
        QVERIFY(!w->isVisible());
        auto row = m_fx.db->queryOne(QStringLiteral("select * from CharMX"));
        QVERIFY(row && *row);
        QCOMPARE((*row)->text(u"CHDate"), QStringLiteral("2026-03-05 00:00:00"));
        QCOMPARE((*row)->text(u"SZflag"), kind);
        QCOMPARE((*row)->text(u"CHName"), QStringLiteral("修车费"));
        QCOMPARE((*row)->toInt(u"XJJE"), stored);
        QCOMPARE((*row)->text(u"XJBZ"), QStringLiteral("换轮胎"));
        QCOMPARE((*row)->text(u"XJCZZ"), QStringLiteral("张三"));
        QVERIFY(m_fx.main->loads.isEmpty());
    }

    void anOtherChargeIsRefusedWithItsBox_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // 51 copies of one character, one more than the 50 the message allows.
        const QString name51 = QString(51, QChar(0x8D39));
        // February 30 is not a date, even though its format is right.
        QTest::newRow("date") << "2026-02-30" << "油费" << "10" << "发生时间不是有效的日期" << "FSDate";
        QTest::newRow("name too long") << "2026-03-05" << name51 << "10" << "费用名称不能超过50个字" << "charname";
        QTest::newRow("amount") << "2026-03-05" << "油费" << "abc" << "费用金额必须是数字" << "KH_YJ";
        // A well-formed number that is too large for the column gets its own message rather than
        // the not-a-number one.
        QTest::newRow("amount beyond the column") << "2026-03-05" << "油费" << "3000000000" << "费用金额超出范围"
                                                  << "KH_YJ";
    }
    void anOtherChargeIsRefusedWithItsBox()
    {
        QFETCH(QString, date);
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, box);
        frmchar* w = app::forms::show<frmchar>();
        w->FSDate->setText(date);
        w->charname->setText(name);
        w->KH_YJ->setText(amount);
        w->command1_Click();
        QCOMPARE(DeskFixture::prompts(), QStringList{message});
        QVERIFY(w->isVisible());
        // The refusal must leave focus on the named field; an unfocused window compares as an
        // empty name.
        QCOMPARE(w->focusWidget() ? w->focusWidget()->objectName() : QString(), box);
        QCOMPARE(m_fx.count(QStringLiteral("CharMX")), 0);
    }
};

// Plain QTEST_MAIN, because this program never starts a second station.
QTEST_MAIN(TestCashEntries)
#include "test_cashentries.moc"
