// Gas-ticket top-ups: the live figures of the top-up window, a top-up and
// the balances it raises, the checks in their order, corrections and
// deletions with the balances they move back, and the edit window.
#include "fixture.h"

#include "app/producthandover.h"
#include "goods/productmgr.h"
#include "tickets/frmDS.h"
#include "tickets/frmeditSP.h"
#include "tickets/topups.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using app::shared;
using tickets::Outcome;
using tickets::TopUpTexts;

namespace {

// A company's KH_WSSP as tickets and KH_QK as arrears; the defaulted == lets QCOMPARE compare
// both.
struct Balance {
    qint64 tickets = 0;
    double arrears = 0;
    bool operator==(const Balance&) const = default;
};

// Found by QTest through argument-dependent lookup, so a failed comparison prints both fields;
// QTest frees the returned string.
char* toString(const Balance& b)
{
    return QTest::toString(QStringLiteral("tickets %1, arrears %2").arg(b.tickets).arg(b.arrears));
}

} // namespace

class TestTopUps : public QObject {
    Q_OBJECT

    DeskFixture m_fx;
    qint64 m_anna = 0;
    qint64 m_bo = 0;

    // Every customer starts at 3 tickets and 20 arrears, which is the Balance{3, 20} that
    // untouched customers are checked against.
    qint64 addCustomer(const QString& no, const QString& name, const QString& payment = QStringLiteral("气票"))
    {
        return m_fx.insert(QStringLiteral("company"), {{QStringLiteral("KH_NO"), no},
                                                       {QStringLiteral("KH_KH"), name},
                                                       {QStringLiteral("KH_SKFS"), payment},
                                                       {QStringLiteral("KH_WSSP"), 3},
                                                       {QStringLiteral("KH_QK"), 20}});
    }

    // Reads the two columns with separate queries; a NULL reads as 0.
    Balance balance(qint64 customer)
    {
        return {m_fx.value(QStringLiteral("select KH_WSSP from company where KH_ID=?"), {customer}).toLongLong(),
                m_fx.value(QStringLiteral("select KH_QK from company where KH_ID=?"), {customer}).toDouble()};
    }

    // 10 bought and 2 free at 5, 40 received: the office's usual example.
    TopUpTexts texts(qint64 customer)
    {
        // Worked figures: 10 bought plus 2 free is 12 tickets, 10 at 5 is 50, 40 received; a
        // top-up moves the customer from {3, 20} to {15, 30}, since 3 + 12 = 15 and 20 + 50 − 40 =
        // 30.
        TopUpTexts t;
        t.customerName = QStringLiteral("安娜");
        t.customerNo = QStringLiteral("0001");
        t.customerId = QString::number(customer);
        // The trailing space is kept on purpose; it is stored unchanged in chr_product.
        t.product = QStringLiteral("15KG液化气 ");
        t.total = QStringLiteral("12");
        t.bought = QStringLiteral("10");
        t.free = QStringLiteral("2");
        t.price = QStringLiteral("5");
        t.amount = QStringLiteral("50");
        t.received = QStringLiteral("40");
        t.firstTicket = QStringLiteral("007");
        t.lastTicket = QStringLiteral("18");
        t.remark = QStringLiteral("春节前");
        t.operatorName = QStringLiteral("张三");
        return t;
    }

    // Saves through tickets::saveTopUp without a window; a refusal aborts the whole run, since
    // every later figure assumes it was saved. The new row is taken as the largest ID in charge.
    qint64 topUp(const TopUpTexts& t, const QDate& day = QDate(2026, 3, 1))
    {
        const Outcome saved = tickets::saveTopUp(*m_fx.db, t, day);
        if (!saved.done())
            qFatal("top-up refused: %s", qPrintable(saved.message + saved.error.message));
        return m_fx.value(QStringLiteral("select max(ID) from charge")).toLongLong();
    }

    // The editor reads SelectedRecordId when shown, so it must be set before show.
    frmeditSP* openEditor(qint64 id)
    {
        shared().SelectedRecordId = qint32(id);
        return app::forms::show<frmeditSP>();
    }

private slots:
    void initTestCase() { m_fx.open(); }
    void cleanupTestCase() { m_fx.close(); }
    // Each test starts with Anna and Bo, both at {3, 20}.
    void init()
    {
        m_fx.start();
        m_anna = addCustomer(QStringLiteral("0001"), QStringLiteral("安娜"));
        m_bo = addCustomer(QStringLiteral("0002"), QStringLiteral("博"));
    }
    void cleanup() { m_fx.stop(); }

    void theTopUpWindowsLiveFigures()
    {
        frmDS* w = app::forms::show<frmDS>();
        QCOMPARE(w->windowTitle(), QStringLiteral("充气票"));
        // Counts, price and ticket numbers start at "0", every other box empty, and KH_id is
        // hidden.
        for (QLineEdit* box : {w->Text1, w->Text4, w->KH_PPDJ1, w->Text3, w->Text5})
            QCOMPARE(box->text(), QStringLiteral("0"));
        for (QLineEdit* box : {w->KH_KH, w->KH_NO, w->KH_id, w->KH_PP, w->KH_NUM, w->KH_JE, w->Text2})
            QCOMPARE(box->text(), QString());
        QVERIFY(!w->KH_id->isVisible());

        // keyClicks appends to the "0" already there; with price 0 the amount stays 0 and the
        // total is 1 bought plus 0 free.
        QTest::keyClicks(w->Text1, QStringLiteral("1"));  // "01"
        QCOMPARE(w->KH_JE->text(), QStringLiteral("0"));
        QCOMPARE(w->KH_NUM->text(), QStringLiteral("1"));
        w->Text1->setText(QStringLiteral("10"));

        // A product picked in the product list brings its price, which
        // recomputes at once.
        m_fx.insert(QStringLiteral("product"), {{QStringLiteral("product"), QStringLiteral("15KG液化气")},
                                                {QStringLiteral("price"), 5}});
        // Sets this window as PickTargetForm and opens the product list; picking row 0 below fills
        // KH_PP and the price, giving 10 × 5 = 50 as amount and received and 10 as total.
        w->command4_Click();
        QCOMPARE(shared().PickTargetForm.data(), w);
        productmgr* picker = app::forms::existing<productmgr>();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(picker->DataGrid1->rowCount(), 1);
        picker->DataGrid1->setCurrentCell(0, 1);
        picker->command2_Click();
        QVERIFY(!picker->isVisible());
        QCOMPARE(w->KH_PP->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(w->KH_JE->text(), QStringLiteral("50"));
        QCOMPARE(w->Text2->text(), QStringLiteral("50"));
        QCOMPARE(w->KH_NUM->text(), QStringLiteral("10"));

        // Free tickets are not charged and leave a typed money received.
        w->Text2->setText(QStringLiteral("40"));
        // Total becomes 10 + 2 = 12; free tickets change neither the amount nor a typed received.
        w->Text4->setText(QStringLiteral("2"));
        QCOMPARE(w->KH_NUM->text(), QStringLiteral("12"));
        QCOMPARE(w->KH_JE->text(), QStringLiteral("50"));
        QCOMPARE(w->Text2->text(), QStringLiteral("40"));

        // The bought count overwrites it; a count that is no number leaves
        // amount and total and still copies the amount.
        w->Text2->setText(QStringLiteral("40"));
        // An unreadable bought count leaves amount 50 and total 12 but still overwrites received
        // with the amount.
        w->Text1->setText(QStringLiteral("十"));
        QCOMPARE(w->KH_JE->text(), QStringLiteral("50"));
        QCOMPARE(w->KH_NUM->text(), QStringLiteral("12"));
        QCOMPARE(w->Text2->text(), QStringLiteral("50"));

        w->Text1->setText(QStringLiteral("3"));
        // 3 × 0.1 gives 0.3 as amount and received; the total is 3 + 2 = 5.
        w->KH_PPDJ1->setText(QStringLiteral("0.1"));
        QCOMPARE(w->KH_JE->text(), QStringLiteral("0.3"));
        QCOMPARE(w->Text2->text(), QStringLiteral("0.3"));
        QCOMPARE(w->KH_NUM->text(), QStringLiteral("5"));
        // Typed totals and amounts recompute nothing.
        w->KH_NUM->setText(QStringLiteral("99"));
        w->KH_JE->setText(QStringLiteral("7"));
        QCOMPARE(w->Text2->text(), QStringLiteral("0.3"));
    }

    // Saving from the window: the date is today's rather than a given day, the operator is
    // shared().UserName rather than the texts' operatorName, and one XJMX row journals the 40
    // received with XJTT and XJTTSL left NULL.
    void aTopUpRaisesTheBalancesAndJournalsTheMoney()
    {
        frmDS* w = app::forms::show<frmDS>();
        const TopUpTexts t = texts(m_anna);
        w->KH_KH->setText(t.customerName);
        w->KH_NO->setText(t.customerNo);
        w->KH_id->setText(t.customerId);
        w->KH_PP->setText(t.product);
        w->Text1->setText(t.bought);
        w->Text4->setText(t.free);
        w->KH_PPDJ1->setText(t.price);
        w->Text2->setText(t.received);
        w->Text3->setText(t.firstTicket);
        w->Text5->setText(t.lastTicket);
        w->QtContent->setPlainText(t.remark);
        shared().UserName = QStringLiteral("李四");
        QTest::mouseClick(w->command2, Qt::LeftButton);

        QCOMPARE(DeskFixture::prompts(), QStringList{"订气数量已更新到客户的未收气票"});
        QVERIFY(!w->isVisible());
        QCOMPARE(balance(m_anna), (Balance{15, 30}));
        // Only the chosen customer's balance moves.
        QCOMPARE(balance(m_bo), (Balance{3, 20}));
        auto row = m_fx.db->queryOne(QStringLiteral("select * from charge"));
        QVERIFY(row && *row);
        const db::Row& c = **row;
        QCOMPARE(c.toInt(u"companyid"), m_anna);
        QCOMPARE(c.text(u"chr_product"), QStringLiteral("15KG液化气 "));
        QCOMPARE(c.text(u"chr_time"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        QCOMPARE(c.toDouble(u"Chr_times"), 10.0);
        QCOMPARE(c.toDouble(u"Chr_Stimes"), 2.0);
        QCOMPARE(c.toDouble(u"TotalNum"), 12.0);
        QCOMPARE(c.text(u"Chr_price"), QStringLiteral("5"));
        QCOMPARE(c.toDouble(u"chr_JE"), 50.0);
        QCOMPARE(c.toDouble(u"chr_SkJE"), 40.0);
        QCOMPARE(c.text(u"description"), QStringLiteral("春节前"));
        QCOMPARE(c.text(u"Chr_CZZ"), QStringLiteral("李四"));
        QCOMPARE(c.text(u"star_NUM"), QStringLiteral("007"));
        QCOMPARE(c.text(u"end_NUM"), QStringLiteral("18"));
        auto journal = m_fx.db->query(QStringLiteral("select * from XJMX"));
        QVERIFY(journal);
        QCOMPARE(journal->size(), 1);
        const db::Row& j = journal->first();
        QCOMPARE(j.text(u"KH_NO"), QStringLiteral("0001"));
        QCOMPARE(j.text(u"FSDate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        QCOMPARE(j.text(u"XJitemName"), QStringLiteral("充气票款"));
        QCOMPARE(j.toDouble(u"XJJE"), 40.0);
        QCOMPARE(j.text(u"XJBZ"), QStringLiteral("春节前"));
        QCOMPARE(j.text(u"XJCZZ"), QStringLiteral("李四"));
        QVERIFY(j.isNull(u"XJTT"));
        QVERIFY(j.isNull(u"XJTTSL"));
        QVERIFY(m_fx.main->loads.isEmpty());
    }

    // NULL balances count as 0: tickets 0 + 12 = 12, arrears 0 + 50 − 40 = 10.
    void anEmptyBalanceCountsAsNone()
    {
        QVERIFY(m_fx.db->exec(QStringLiteral("update company set KH_WSSP = NULL, KH_QK = NULL where KH_ID = ?"), {m_anna}));
        topUp(texts(m_anna));
        QCOMPARE(balance(m_anna), (Balance{12, 10}));
    }

    // Each row breaks one box and, where it can, a box checked later too, so only the first
    // failing check may report; that pins the order. asError marks the ticket-number checks, which
    // use a critical box with a title; an empty box means focus is not checked.
    void checksInTheirOrder_data()
    {
        QTest::addColumn<QStringList>("changes");  // box=text
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("asError");
        const QString ticketMessage = QStringLiteral("气票号必须是数字，请去掉气票号前的0或字母，直接填数字");
        // A name of spaces only counts as no customer.
        QTest::newRow("no customer") << QStringList{"KH_KH= ", "KH_PP="} << "没指定客户" << "KH_KH" << false;
        QTest::newRow("no product") << QStringList{"KH_PP=", "KH_NUM=x"} << "没指定产品" << "KH_PP" << false;
        QTest::newRow("total") << QStringList{"KH_NUM=十二", "Text3=x"} << "数量非法" << "KH_NUM" << false;
        // A total must be whole: 12.5 is refused.
        QTest::newRow("part of a ticket") << QStringList{"KH_NUM=12.5"} << "数量非法" << "KH_NUM" << false;
        QTest::newRow("first ticket") << QStringList{"Text3=A7", "Text5=x"} << ticketMessage << "Text3" << true;
        QTest::newRow("no first ticket") << QStringList{"Text3="} << ticketMessage << "Text3" << true;
        QTest::newRow("last ticket") << QStringList{"Text5=18号", "Text1=x"} << ticketMessage << "Text5" << true;
        QTest::newRow("bought") << QStringList{"Text1=十", "Text2=x"} << "充票数必须是数字" << "Text1" << false;
        QTest::newRow("free") << QStringList{"Text4="} << "送票数必须是数字" << "Text4" << false;
        QTest::newRow("amount") << QStringList{"KH_JE=五十"} << "金额必须是数字" << "KH_JE" << false;
        QTest::newRow("received") << QStringList{"Text2=x", "KH_id="} << "收款金额必须是数字" << "Text2" << false;
        // An empty KH_id, as when a name is typed instead of picked, is treated like a missing
        // customer.
        QTest::newRow("customer typed by hand") << QStringList{"KH_id="} << "找不到客户记录" << "" << false;
        QTest::newRow("customer gone") << QStringList{"KH_id=999"} << "找不到客户记录" << "" << false;
        QTest::newRow("pays cash") << QStringList{"pays=现金"} << "该客户的收款方式不是气票，不能订气" << "" << false;
        // The payment must match exactly; a trailing space is refused.
        QTest::newRow("pays almost by ticket") << QStringList{"pays=气票 "} << "该客户的收款方式不是气票，不能订气" << ""
                                               << false;
    }
    void checksInTheirOrder()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        QFETCH(QString, box);
        QFETCH(bool, asError);
        frmDS* w = app::forms::show<frmDS>();
        const TopUpTexts t = texts(m_anna);
        // Set in this order because counts and price recompute total, amount and received; total,
        // amount and received come after them so the usual texts survive.
        const QList<QPair<QLineEdit*, QString>> boxes = {
            {w->KH_KH, t.customerName}, {w->KH_NO, t.customerNo},    {w->KH_id, t.customerId},
            {w->KH_PP, t.product},      {w->Text1, t.bought},        {w->Text4, t.free},
            {w->KH_PPDJ1, t.price},     {w->KH_NUM, t.total},        {w->KH_JE, t.amount},
            {w->Text2, t.received},     {w->Text3, t.firstTicket},   {w->Text5, t.lastTicket}};
        for (const auto& [edit, text] : boxes)
            edit->setText(text);
        for (const QString& change : changes) {
            const QString name = change.section(QLatin1Char('='), 0, 0);
            const QString text = change.section(QLatin1Char('='), 1);
            // "pays" is no box; it changes the customer's KH_SKFS in the database instead.
            if (name == QLatin1String("pays"))
                QVERIFY(m_fx.db->exec(QStringLiteral("update company set KH_SKFS=? where KH_ID=?"), {text, m_anna}));
            else
                w->findChild<QLineEdit*>(name)->setText(text);
        }
        w->command2_Click();

        QCOMPARE(DeskFixture::prompts(), QStringList{message});
        const auto shown = platform::MsgBoxHook::last();
        QCOMPARE(shown.style, asError ? int(platform::vbCritical) : int(platform::vbOKOnly));
        if (asError)
            QCOMPARE(shown.title, QStringLiteral("气票输入"));
        QCOMPARE(w->focusWidget() && !box.isEmpty() ? w->focusWidget()->objectName() : QString(), box);
        QVERIFY(w->isVisible());
        // A refusal writes no top-up, no journal row and no balance.
        QCOMPARE(m_fx.count(QStringLiteral("charge")), 0);
        QCOMPARE(m_fx.count(QStringLiteral("XJMX")), 0);
        QCOMPARE(balance(m_anna), (Balance{3, 20}));
    }

    // Balances follow only the differences in total, amount and received: in the first row total
    // 22 − 12 = +10 tickets gives 25, and arrears 30 + (100 − 50) − (100 − 40) = 20; the third row
    // changes counts but not total or amount, so nothing moves.
    void correctionsMoveTheBalancesByTheDifferences_data()
    {
        QTest::addColumn<QStringList>("corrected");  // bought, free, total, amount, received, remark
        QTest::addColumn<Balance>("after");
        QTest::newRow("more tickets, paid in full")
            << QStringList{"20", "2", "22", "100", "100", "春节前"} << Balance{25, 20};
        QTest::newRow("only the remark") << QStringList{"10", "2", "12", "50", "40", "改了备注"} << Balance{15, 30};
        QTest::newRow("price and counts alone do not recompute")
            << QStringList{"30", "9", "12", "50", "40", "春节前"} << Balance{15, 30};
    }
    void correctionsMoveTheBalancesByTheDifferences()
    {
        QFETCH(QStringList, corrected);
        QFETCH(Balance, after);
        const qint64 id = topUp(texts(m_anna), QDate(2026, 3, 1));
        QCOMPARE(balance(m_anna), (Balance{15, 30}));

        frmeditSP* w = openEditor(id);
        // Cleared after showing, so saving has to use the id the editor read when it opened.
        shared().SelectedRecordId = 0;  // a later click in the report
        const QList<QLineEdit*> boxes = {w->Text1, w->Text4, w->KH_NUM, w->KH_JE, w->Text2};
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(corrected[i]);
        w->QtContent->setPlainText(corrected[5]);
        shared().UserName = QStringLiteral("李四");
        QTest::mouseClick(w->command2, Qt::LeftButton);

        QCOMPARE(DeskFixture::prompts(), QStringList{"已更新气票"});
        QVERIFY(!w->isVisible());
        QCOMPARE(balance(m_anna), after);
        auto row = m_fx.db->queryOne(QStringLiteral("select * from charge where ID=?"), {id});
        QVERIFY(row && *row);
        const db::Row& c = **row;
        // A correction keeps the top-up's own date.
        QCOMPARE(c.text(u"chr_time"), QStringLiteral("2026-03-01 00:00:00"));
        QCOMPARE(c.toDouble(u"Chr_times"), corrected[0].toDouble());
        QCOMPARE(c.toDouble(u"Chr_Stimes"), corrected[1].toDouble());
        QCOMPARE(c.toDouble(u"TotalNum"), corrected[2].toDouble());
        QCOMPARE(c.toDouble(u"chr_JE"), corrected[3].toDouble());
        QCOMPARE(c.toDouble(u"chr_SkJE"), corrected[4].toDouble());
        QCOMPARE(c.text(u"description"), corrected[5]);
        QCOMPARE(c.text(u"Chr_CZZ"), QStringLiteral("李四"));
        // The journal keeps the money received at the top-up.
        QCOMPARE(m_fx.value(QStringLiteral("select XJJE from XJMX")).toDouble(), 40.0);
    }

    // Changing the customer undoes the whole top-up on Anna, back to {3, 20}, and applies it in
    // full to Bo, giving {15, 30}.
    void aCorrectionToAnotherCustomerMovesTheWholeTopUp()
    {
        const qint64 id = topUp(texts(m_anna));
        TopUpTexts moved = texts(m_bo);
        moved.customerName = QStringLiteral("博");
        moved.customerNo = QStringLiteral("0002");
        QVERIFY(tickets::saveCorrection(*m_fx.db, id, moved).done());
        QCOMPARE(balance(m_anna), (Balance{3, 20}));
        QCOMPARE(balance(m_bo), (Balance{15, 30}));
        QCOMPARE(m_fx.value(QStringLiteral("select companyid from charge")).toLongLong(), m_bo);
    }

    void aCorrectionIsRefusedLikeATopUp_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no longer a ticket customer") << "pays" << "该客户的收款方式不是气票，不能订气";
        QTest::newRow("ticket number") << "ticket" << "气票号必须是数字，请去掉气票号前的0或字母，直接填数字";
        QTest::newRow("deleted meanwhile") << "gone" << "记录不存在，可能已经被删除";
    }
    // The correction asks for total 30, so a stored TotalNum still at 12 shows that nothing was
    // written.
    void aCorrectionIsRefusedLikeATopUp()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        const qint64 id = topUp(texts(m_anna));
        TopUpTexts t = texts(m_anna);
        t.total = QStringLiteral("30");
        if (change == QLatin1String("pays"))
            QVERIFY(m_fx.db->exec(QStringLiteral("update company set KH_SKFS='现金' where KH_ID=?"), {m_anna}));
        else if (change == QLatin1String("ticket"))
            t.lastTicket = QStringLiteral("18-30");
        else
            QVERIFY(m_fx.db->exec(QStringLiteral("delete from charge")));
        const Outcome refused = tickets::saveCorrection(*m_fx.db, id, t);
        QCOMPARE(refused.kind, Outcome::Refused);
        QCOMPARE(refused.message, message);
        QCOMPARE(balance(m_anna), (Balance{15, 30}));
        // After "gone" no charge row is left to read.
        if (change != QLatin1String("gone"))
            QCOMPARE(m_fx.value(QStringLiteral("select TotalNum from charge")).toDouble(), 12.0);
    }

    // Two top-ups: tickets 3 + 12 + 12 = 27, arrears 20 + 10 + 10 = 40; deleting one brings back
    // {15, 30}.
    void deletingTakesTheTopUpOffItsCustomer()
    {
        const qint64 kept = topUp(texts(m_anna));
        const qint64 id = topUp(texts(m_anna));
        QCOMPARE(balance(m_anna), (Balance{27, 40}));
        frmeditSP* w = openEditor(id);

        platform::MsgBoxHook::queueAnswer(platform::vbNo);
        QTest::mouseClick(w->command5, Qt::LeftButton);
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("真要删除当前记录吗？"));
        // Masking with 7 keeps only the button bits of the style.
        QCOMPARE(platform::MsgBoxHook::last().style & 7, int(platform::vbYesNo));
        QCOMPARE(m_fx.count(QStringLiteral("charge")), 2);
        QVERIFY(w->isVisible());

        platform::MsgBoxHook::queueAnswer(platform::vbYes);
        QTest::mouseClick(w->command5, Qt::LeftButton);
        // Both confirmations are counted, so no further message follows a confirmed deletion.
        QCOMPARE(platform::MsgBoxHook::count(), 2);
        QVERIFY(!w->isVisible());
        QCOMPARE(m_fx.value(QStringLiteral("select group_concat(ID) from charge")).toLongLong(), kept);
        QCOMPARE(balance(m_anna), (Balance{15, 30}));
        // Deleting a top-up leaves its journal row in place.
        QCOMPARE(m_fx.count(QStringLiteral("XJMX")), 2);  // the money did come in

        // Deleting again is refused and does not subtract the balance a second time.
        QCOMPARE(tickets::deleteTopUp(*m_fx.db, id).message, QStringLiteral("记录不存在，可能已经被删除"));
        QCOMPARE(balance(m_anna), (Balance{15, 30}));
    }

    void theEditWindowShowsTheStoredTopUp()
    {
        const qint64 id = topUp(texts(m_anna));
        // NULL free tickets are shown as "0" and a NULL description as an empty remark.
        QVERIFY(m_fx.db->exec(QStringLiteral("update charge set Chr_Stimes = NULL, description = NULL")));
        frmeditSP* w = openEditor(id);
        QCOMPARE(w->windowTitle(), QStringLiteral("修改气票"));
        QCOMPARE(w->topUpId(), id);
        const QList<QPair<QLineEdit*, QString>> expected = {
            {w->KH_KH, "安娜"},  {w->KH_NO, "0001"},   {w->KH_id, QString::number(m_anna)}, {w->KH_PP, "15KG液化气 "},
            {w->KH_NUM, "12"},   {w->Text1, "10"},     {w->Text4, "0"},  // empty: as created
            {w->KH_PPDJ1, "5"},  {w->KH_JE, "50"},     {w->Text2, "40"}, {w->Text3, "007"}, {w->Text5, "18"}};
        for (const auto& [box, text] : expected)
            QCOMPARE(box->text(), text);
        QCOMPARE(w->QtContent->toPlainText(), QString());

        // Nothing is recomputed here.
        w->Text1->setText(QStringLiteral("20"));
        w->KH_PPDJ1->setText(QStringLiteral("6"));
        QCOMPARE(w->KH_JE->text(), QStringLiteral("50"));
        QCOMPARE(w->KH_NUM->text(), QStringLiteral("12"));
        QCOMPARE(w->Text2->text(), QStringLiteral("40"));

        // The product picked goes to the window that asked.
        frmDS* topUpWindow = app::forms::show<frmDS>();
        // Makes the editor PickTargetForm, although the top-up window was shown later, so
        // AddPickedProductLine fills only the editor's product and price and leaves its amount
        // alone.
        w->command4_Click();
        app::PickedProduct picked;
        picked.product = QStringLiteral("5KG液化气");
        picked.price = QStringLiteral("45");
        app::AddPickedProductLine(picked);
        QCOMPARE(w->KH_PP->text(), QStringLiteral("5KG液化气"));
        QCOMPARE(w->KH_PPDJ1->text(), QStringLiteral("45"));
        QCOMPARE(topUpWindow->KH_PP->text(), QString());
        QCOMPARE(w->KH_JE->text(), QStringLiteral("50"));
    }

    void theEditWindowForATopUpThatIsGone()
    {
        // With no charge row 4242, the counts show "0" and every other box stays empty.
        frmeditSP* w = openEditor(4242);
        QCOMPARE(w->Text1->text(), QStringLiteral("0"));
        QCOMPARE(w->Text4->text(), QStringLiteral("0"));
        QCOMPARE(w->KH_KH->text(), QString());
        QCOMPARE(w->KH_PPDJ1->text(), QString());
        // With KH_KH empty, saving stops at the first check.
        w->command2_Click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("没指定客户"));
    }
};

QTEST_MAIN(TestTopUps)
#include "test_topups.moc"
