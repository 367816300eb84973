// Two workstations on one order: another station, a process of its own on
// the same work set, modifies, returns or closes the order between the
// loading of a window here and its save. The modify-order window's modify
// and delete, the sales-return window's save and the close-order window's
// save then write nothing, say so,
// and leave the work set exactly as the other station left it; the date
// change, which writes only the date typed, still goes through.
#include "app/lists.h"
#include "delivery/backstore.h"
#include "delivery/closing.h"
#include "delivery/frmSK.h"
#include "delivery/salesreturn.h"
#include "ledgerworld.h"
#include "mainstandin.h"
#include "orders/SalesDetail.h"
#include "orders/orderchange.h"
#include "orderstest.h"
#include "secondstation.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The fixtures name only what a case needs; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace MsgBoxHook = platform::MsgBoxHook;

namespace {

const QString kGas = QStringLiteral("15KG液化气");
const QString kSmall = QStringLiteral("5KG液化气");
const QString kNumber = QStringLiteral("SH240301-0001");
constexpr double kRate = 1;

const QString kModifyRefused = QStringLiteral("此订单已被其他工作站修改，请关闭窗口后重新打开此订单");
const QString kCloseRefused = QStringLiteral("此订单已被修改，请关闭回单窗口后重新回单");
const QString kReturnRefused = QStringLiteral("此订单已被其他工作站修改，请在单号栏重新回车调出此订单后再退货");

QString told(bool done, int outcome)
{
    return done ? QStringLiteral("done") : QStringLiteral("refused %1").arg(outcome);
}

// What the other station does, each as its window would: the order loaded,
// changed and saved at once.

// Money received typed in and, with `oneMore`, one unit more on the first
// line.
QString modifyAsTheWindowWould(db::Database& conn, const QStringList& args, bool oneMore)
{
    const qint64 id = args.value(0).toLongLong();
    const db::Result<orders::OrderDetail> d = orders::loadOrderDetail(conn, id);
    if (!d || !d->found)
        return QStringLiteral("not loaded");
    orders::ModifiedOrder o = ledgerworld::modifyAsLoaded(*d, id);
    if (o.returned.isNull())
        o.returned = orders::returnedEmpties(o.lines);
    o.received = QStringLiteral("100");
    if (oneMore) {
        o.lines[0].num = QString::number(o.lines[0].num.toDouble() + 1);
        const orders::DetailAmounts amounts = orders::detailAmounts(o.lines);
        for (int i = 0; i < o.lines.size(); ++i)
            o.lines[i].amount = amounts.lineAmounts.value(i).value_or(o.lines[i].amount);
        o.total = amounts.total;
    }
    const orders::ChangeResult r = orders::modifyOrder(conn, o, kRate);
    return told(r.outcome == orders::ChangeOutcome::Done, int(r.outcome));
}

[[maybe_unused]] const bool kModifyTask = testenv::addStationTask(QStringLiteral("modify"), [](db::Database& conn, const QStringList& args) {
    return modifyAsTheWindowWould(conn, args, true);
});

[[maybe_unused]] const bool kReceiveTask = testenv::addStationTask(QStringLiteral("receive"), [](db::Database& conn, const QStringList& args) {
    return modifyAsTheWindowWould(conn, args, false);
});

// One unit of the first line back.
[[maybe_unused]] const bool kReturnTask = testenv::addStationTask(QStringLiteral("return"), [](db::Database& conn, const QStringList& args) {
    const db::Result<delivery::ReturnLookup> found = delivery::lookupReturnOrder(conn, args.value(0));
    if (!found || found->outcome != delivery::LookupOutcome::Found)
        return QStringLiteral("not found");
    delivery::SalesReturn r = ledgerworld::returnAsLoaded(found->order, {QStringLiteral("1")}, kRate);
    r.time = QStringLiteral("2024-03-05 09:00:00");
    r.remark = QStringLiteral("另一工作站退货");
    const delivery::ReturnResult result = delivery::saveReturn(conn, r);
    return told(result.outcome == delivery::ReturnOutcome::Saved, int(result.outcome));
});

// Delivered as ordered, every empty back, the amount due received.
[[maybe_unused]] const bool kCloseTask = testenv::addStationTask(QStringLiteral("close"), [](db::Database& conn, const QStringList& args) {
    const qint64 id = args.value(0).toLongLong();
    const auto read = delivery::readOrderToClose(conn, id);
    if (!read || !read->has_value())
        return QStringLiteral("not read");
    const delivery::OpenOrder& order = **read;
    delivery::Closing c;
    c.orderId = id;
    c.asLoaded = order.asLoaded;
    c.method = order.customerMethod;
    c.deliveryPerson = order.deliveryPerson;
    c.sp = c.SYJ = c.YTS = QStringLiteral("0");
    c.pointsRate = kRate;
    QList<delivery::RowText> due;
    double empties = 0;
    for (const delivery::OpenLine& l : order.lines) {
        c.rows.append({l.line, l.productname, l.num, l.product, l.num, l.num, l.price, l.returnedKind,
                       l.returnedCount, QStringLiteral("0"), QStringLiteral("0")});
        due.append({l.num, l.num, l.price, l.returnedCount, QStringLiteral("0")});
        empties += l.returnedCount.toDouble();
    }
    c.HT = QString::number(empties);
    c.SK = delivery::amountDue(due);
    const delivery::ClosingResult r = delivery::closeOrder(conn, c);
    return told(r.outcome == delivery::ClosingOutcome::Closed, int(r.outcome));
});

} // namespace

class TwoStationsOnOneOrderTest : public QObject {
    Q_OBJECT

    orderstest::Program m_p;
    std::unique_ptr<MainStandIn> m_main;

    // A printed cash order of two lines, nothing received yet.
    qint64 openOrder()
    {
        return m_p.addOrder({.customer = QStringLiteral("00012"),
                             .date = QStringLiteral("2024-03-01 10:00:00"),
                             .total = 270,
                             .quantity = 3,
                             .state = 1,
                             .flag = QStringLiteral("F1"),
                             .number = kNumber},
                            {{.product = kGas, .price = 110, .num = 2, .Hpnum = 0},
                             {.product = kSmall, .price = 50, .num = 1, .Hpnum = 0}});
    }

    // Has the other station do `task`, which must go through.
    void otherStation(const QString& task, const QString& argument)
    {
        testenv::SecondStation other;
        const std::optional<QString> answer = other.runTask(task, m_p.folder->workSet(),
                                                            QString::fromUtf8(testenv::kTestPassword), {argument});
        QVERIFY2(answer.has_value(), qPrintable(other.error()));
        QCOMPARE(*answer, QStringLiteral("done"));
    }

    // Every row an order change, a return or a closing may write.
    QStringList workSet()
    {
        QStringList out;
        for (const char* sql : {"SELECT * FROM Sales ORDER BY Sal_ID", "SELECT rowid, * FROM SalesMX ORDER BY rowid",
                                "SELECT * FROM product ORDER BY id", "SELECT * FROM company ORDER BY KH_ID",
                                "SELECT rowid, * FROM BackStore ORDER BY rowid",
                                "SELECT rowid, * FROM BackstoreMX ORDER BY rowid"})
            out += testenv::rowTexts(*m_p.db, QString::fromLatin1(sql));
        return out;
    }

    SalesDetail* openModifyWindow(qint64 id)
    {
        m_main->orderId = id;
        return app::forms::show<SalesDetail>();
    }

    backstore* lookUpForReturn()
    {
        backstore* w = app::forms::show<backstore>();
        w->Sal_NO->setText(kNumber);
        QTest::keyClick(w->Sal_NO, Qt::Key_Return);
        return w;
    }

    void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        orderstest::settle();
    }

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    void init()
    {
        m_p.start();
        m_p.exec(QStringLiteral("DELETE FROM BackStore"));
        m_p.exec(QStringLiteral("DELETE FROM BackstoreMX"));
        app::shared().PointsRate = kRate;
        m_main = std::make_unique<MainStandIn>();
        m_main->start = QDate(2024, 3, 1);
        m_main->end = QDate(2024, 3, 5);
        m_p.addModifyOffice();
    }
    void cleanup()
    {
        m_p.finish();
        m_main.reset();
    }

    void theModifyWindowWritesNothingOverAnotherStationsChange_data()
    {
        QTest::addColumn<QString>("other");   // the other station's task
        QTest::addColumn<bool>("deleting");   // the window deletes instead of modifying
        QTest::newRow("modify after a modify") << "modify" << false;
        QTest::newRow("modify after a return") << "return" << false;
        QTest::newRow("modify after a closing") << "close" << false;
        QTest::newRow("delete after a modify") << "modify" << true;
        QTest::newRow("delete after a return") << "return" << true;
        QTest::newRow("delete after a closing") << "close" << true;
    }
    void theModifyWindowWritesNothingOverAnotherStationsChange()
    {
        QFETCH(QString, other);
        QFETCH(bool, deleting);
        const qint64 id = openOrder();
        SalesDetail* w = openModifyWindow(id);
        QCOMPARE(w->totalMx->text(), QStringLiteral("270"));
        // The operator's own change: the second line dropped.
        w->num[1]->setText(QStringLiteral("0"));
        w->Price[1]->setText(QStringLiteral("0"));

        otherStation(other, other == QLatin1String("return") ? kNumber : QString::number(id));
        const QStringList leftByTheOther = workSet();
        QVERIFY(leftByTheOther.join(u'\n').contains(kGas));

        if (deleting)
            MsgBoxHook::queueAnswer(platform::vbYes);
        click(deleting ? w->mommand222 : w->command1);
        const QStringList expected = deleting ? QStringList{QStringLiteral("真要删除当前记录吗？"), kModifyRefused}
                                              : QStringList{kModifyRefused};
        QCOMPARE(orderstest::prompts(), expected);
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbExclamation));
        QCOMPARE(workSet(), leftByTheOther);
        QVERIFY(app::forms::isLoaded<SalesDetail>());
        QVERIFY(m_main->loads.isEmpty());

        // Saving again is refused again: only opening the order anew helps.
        MsgBoxHook::clear();
        if (deleting)
            MsgBoxHook::queueAnswer(platform::vbYes);
        click(deleting ? w->mommand222 : w->command1);
        QCOMPARE(orderstest::prompts(), expected);
        QCOMPARE(workSet(), leftByTheOther);
    }

    void theDateChangeStandsAndTheWindowsOwnActionsKeepItsModify()
    {
        const qint64 id = openOrder();
        // The window's own date change and reprint are no other station's
        // change: its modify goes through after them.
        SalesDetail* w = openModifyWindow(id);
        w->Sal_Date->setText(QStringLiteral("2024-03-02 09:00"));
        click(w->Image4);
        w->Combo1->setCurrentIndex(w->Combo1->findText(QStringLiteral("窄行打印")));
        w->Sal_YWY->setCurrentIndex(w->Sal_YWY->findText(QStringLiteral("李四")));
        click(w->command2);
        QCOMPARE(platform::PrinterHook::count(), 1);
        w->receivemoney->setText(QStringLiteral("50"));
        click(w->command1);
        QCOMPARE(orderstest::prompts(), (QStringList{QStringLiteral("订单日期已更改"), QStringLiteral("订单修改操作成功！")}));
        QVERIFY(!app::forms::isLoaded<SalesDetail>());
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT receivemoney FROM Sales")).toDouble(), 50.0);

        // Another station modifies: the date change still writes the date
        // typed over what that station left, and the modify after it is
        // refused.
        MsgBoxHook::clear();
        m_main->loads.clear();
        w = openModifyWindow(id);
        otherStation(QStringLiteral("modify"), QString::number(id));
        w->Sal_Date->setText(QStringLiteral("2024-03-03 08:00"));
        click(w->Image4);
        QCOMPARE(orderstest::prompts(), QStringList{QStringLiteral("订单日期已更改")});
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Sal_DATE FROM Sales")).toString(),
                 QStringLiteral("2024-03-03 08:00:00"));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT receivemoney FROM Sales")).toDouble(), 100.0);
        const QStringList beforeTheModify = workSet();
        click(w->command1);
        QCOMPARE(MsgBoxHook::last().prompt, kModifyRefused);
        QCOMPARE(workSet(), beforeTheModify);
    }

    void theReturnWindowWritesNothingOverAnotherStationsChange_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("return after a modify") << "modify";
        QTest::newRow("return after a return") << "return";
    }
    void theReturnWindowWritesNothingOverAnotherStationsChange()
    {
        QFETCH(QString, other);
        const qint64 id = openOrder();
        backstore* w = lookUpForReturn();
        QCOMPARE(w->totalMx->text(), QStringLiteral("270"));
        // One of the two back: after another station's return of one, the
        // same cylinder would come off the order twice.
        w->num[0]->setText(QStringLiteral("1"));
        w->num[1]->setText(QStringLiteral("0"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("110"));

        otherStation(other, other == QLatin1String("return") ? kNumber : QString::number(id));
        const QStringList leftByTheOther = workSet();

        w->Sal_Date->setText(QStringLiteral("2024-03-05 10:00:00"));
        click(w->command1);
        QCOMPARE(orderstest::prompts(), QStringList{kReturnRefused});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbExclamation));
        QCOMPARE(workSet(), leftByTheOther);
        QVERIFY(w->isVisible());
        QVERIFY(m_main->loads.isEmpty());

        // Looked up again, the first line is returned as it now stands.
        MsgBoxHook::clear();
        QTest::keyClick(w->Sal_NO, Qt::Key_Return);
        w->num[1]->setText(QStringLiteral("0"));
        w->Sal_Date->setText(QStringLiteral("2024-03-05 10:00:00"));
        click(w->command1);
        QCOMPARE(orderstest::prompts(), QStringList{QStringLiteral("退单处理操作成功！")});
        QCOMPARE(m_p.count(QStringLiteral("SELECT count(*) FROM BackStore")), other == QLatin1String("return") ? 2 : 1);
        // The first line is gone with all of it; what is left of the order
        // is the second line, priced as stored.
        QCOMPARE(m_p.count(QStringLiteral("SELECT count(*) FROM SalesMX WHERE productname = ?"), {kGas}), 0);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT totlemoney FROM Sales")).toDouble(), 50.0);
    }

    // The close window's figures (the amount it proposed, the lines' prices)
    // were read before the other station's change and are not written over
    // it, even when the lines' products and quantities stayed.
    void theCloseWindowWritesNothingOverAnotherStationsChange_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("close after money received") << "receive";
        QTest::newRow("close after a modify") << "modify";
        QTest::newRow("close after a return") << "return";
    }
    void theCloseWindowWritesNothingOverAnotherStationsChange()
    {
        QFETCH(QString, other);
        const qint64 id = openOrder();
        m_main->ticked = {{id, kNumber, QStringLiteral("00012"), QString()}};
        frmSK* w = app::forms::show<frmSK>();
        QCOMPARE(w->SK->text(), QStringLiteral("270"));

        otherStation(other, other == QLatin1String("return") ? kNumber : QString::number(id));
        const QStringList leftByTheOther = workSet();

        click(w->command1);
        QCOMPARE(orderstest::prompts(), QStringList{kCloseRefused});
        QCOMPARE(workSet(), leftByTheOther);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Odstate FROM Sales")).toInt(), 1);
    }
};

KELN_TEST_MAIN_WITH_SECOND_STATION(TwoStationsOnOneOrderTest)
#include "test_twostations.moc"
