// The modify-order window: the order handed over by the main window's grid
// or by the customer card, its lines and their recomputation, the product
// and customer pickers and the customer card, and its four actions (modify,
// delete, date change, reprint) with their rights, questions and messages.
#include "app/lists.h"
#include "app/mainseam.h"
#include "customers/KHedit_big.h"
#include "customers/frmSelectKH.h"
#include "goods/productmgr.h"
#include "mainstandin.h"
#include "orders/SalesDetail.h"
#include "orderstest.h"
#include "platform/printing.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The fixtures name only what a case needs; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace PrinterHook = platform::PrinterHook;
namespace MsgBoxHook = platform::MsgBoxHook;
using Order = orderstest::Program::Order;

namespace {

const QString kGas = QStringLiteral("15KG液化气");
const QString kSmall = QStringLiteral("5KG液化气");

int lineTop(int line)
{
    return platform::twipsToPixels(480 + line * 385);
}

// Keeps index order, so comparing against a QStringList checks the order of the items as well as
// their texts.
QStringList itemsOf(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

} // namespace

// Qt Test runs each private slot below as a case, with init before it and cleanup after it. The
// `_data` slots supply rows that the slot of the same name reads with QFETCH.
class TestSalesDetail : public QObject {
    Q_OBJECT

    orderstest::Program m_p;
    // Created anew in init for every case, so orderId, loads, lastSql and lastParams start empty
    // each time.
    std::unique_ptr<MainStandIn> m_main;

    // Maps a customer number to the company table's KH_ID, the key the window keeps in its hidden
    // KH_id box and hands to the customer card.
    qint64 customerKey(const QString& number)
    {
        return m_p.scalar(QStringLiteral("SELECT KH_ID FROM company WHERE KH_NO = ?"), {number}).toLongLong();
    }

    // A printed order of three lines, its stored total and line amount not
    // what the prices make, its returned empties not stored.
    qint64 threeLineOrder()
    {
        // The lines' own figures are 110 x 2 - 5 = 215, then 50, then 20, for a sum of 285 against
        // the stored 400. Their Hpnum sum is 2 + 0 + 1 = 3. These differences let the cases tell
        // shown stored values apart from recomputed ones.
        return m_p.addOrder(
            {.customer = QStringLiteral("00012"),
             .date = QStringLiteral("2024-03-01 10:00:00"),
             .total = 400,
             .received = 100,
             .quantity = 4,
             .tickets = 1,
             .state = 1,
             .flag = QStringLiteral("F1"),
             .printTime = QStringLiteral("2024-03-01 10:30:00"),
             .remark = QStringLiteral("A01 A02")},
            {{.product = kGas, .price = 110, .num = 2, .Hpnum = 2, .SalTc = 3, .Tc = 5},
             {.product = kSmall, .price = 50, .num = 1, .Hpnum = 0},
             {.product = QStringLiteral("停售商品"), .price = 20, .num = 1, .Hpnum = 1, .description = QStringLiteral("旧")}});
    }

    // A closed cash order of one line.
    qint64 closedOrder(const QString& deliveryPerson = QStringLiteral("张三"), int state = 2)
    {
        // The default state is 2, the closed state that the reprint case expects to survive a
        // reprint; state 0 gives an order never printed. The line's 2 x 110 matches the stored
        // total of 220.
        return m_p.addOrder({.customer = QStringLiteral("00012"),
                             .date = QStringLiteral("2024-03-01 10:00:00"),
                             .total = 220,
                             .received = 200,
                             .quantity = 2,
                             .returned = 2,
                             .state = state,
                             .flag = QStringLiteral("F2"),
                             .deliveryPerson = deliveryPerson,
                             .remark = QStringLiteral("A01")},
                            {{.product = kGas, .price = 110, .num = 2, .Hpnum = 2}});
    }

    SalesDetail* openFromGrid(qint64 id)
    {
        // The window reads the order to load from the main window's current id, so the id is set
        // before show is called.
        m_main->orderId = id;
        return app::forms::show<SalesDetail>();
    }

    void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        // Settles after the click so that message boxes, closes and refreshes the click starts are
        // over before the asserts read them.
        orderstest::settle();
    }

    void pick(SalesDetail* w, int line, const QString& name)
    {
        // Drives line `line`'s picker button, the command3 entry on that line.
        orderstest::pickProduct(w->command3.at(line), name);
    }

    void choosePrint(SalesDetail* w, const QString& option)
    {
        // If the option is absent, findText returns -1 and the combo is left with no selection.
        w->Combo1->setCurrentIndex(w->Combo1->findText(option));
    }

private slots:
    // The program's files are created once for the whole run; start and finish below bracket each
    // case.
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    void init()
    {
        m_p.start();
        m_main = std::make_unique<MainStandIn>();
        // The refresh after a modify or delete is expected to carry exactly this date range.
        m_main->start = QDate(2024, 3, 1);
        m_main->end = QDate(2024, 3, 5);
        m_p.addModifyOffice();
    }
    void cleanup()
    {
        m_p.finish();
        m_main.reset();
    }

    void opensTheGridsCurrentOrder()
    {
        const qint64 id = threeLineOrder();
        SalesDetail* w = openFromGrid(id);
        QCOMPARE(w->windowTitle(), QStringLiteral("修改订单"));
        QCOMPARE(w->LoadedOrderId, id);
        QCOMPARE(w->Sal_NO->text(), QStringLiteral("SH240301-0001"));
        QCOMPARE(w->Sal_KH->text(), QStringLiteral("王先生"));
        // KH_id holds the company key as text, not the customer number shown in Sal_KH.
        QCOMPARE(w->KH_id->text(), QString::number(customerKey(QStringLiteral("00012"))));
        QVERIFY(!w->KH_id->isVisible());
        QCOMPARE(w->Sal_Date->text(), QStringLiteral("2024-03-01 10:00:00"));
        // The staff list in its stored order; the chosen entry is the order's delivery person.
        QCOMPARE(itemsOf(w->Sal_YWY), (QStringList{QStringLiteral("李四"), QStringLiteral("张三")}));
        QCOMPARE(w->Sal_YWY->currentText(), QStringLiteral("张三"));
        QVERIFY(!w->Sal_XJ->isChecked());
        QCOMPARE(w->Sal_BZ->toPlainText(), QStringLiteral("A01 A02"));
        QCOMPARE(w->Text1->text(), QStringLiteral("2024-03-01 10:30:00"));
        // The stored total stands; no stored empties: the lines' sum.
        QCOMPARE(w->totalMx->text(), QStringLiteral("400"));
        QCOMPARE(w->receivemoney->text(), QStringLiteral("100"));
        // 2 + 0 + 1, summed from the lines' Hpnum because the order stores no returned empties.
        QCOMPARE(w->HT->text(), QStringLiteral("3"));
        QCOMPARE(w->sp->text(), QStringLiteral("1"));
        QCOMPARE(w->SYJ->text(), QStringLiteral("0"));
        // No print format is chosen on opening, which is why a reprint first asks for one.
        QCOMPARE(w->Combo1->currentIndex(), -1);
        QCOMPARE(itemsOf(w->Combo1),
                 (QStringList{QStringLiteral("不打印"), QStringLiteral("窄行打印"), QStringLiteral("宽行打印")}));
        // The printer list is exactly the installed printers, in the same order.
        QCOMPARE(itemsOf(w->Combo2), platform::Printer::installedPrinters());

        // Three lines, the deleted product's among them, and the new line.
        QCOMPARE(w->command3.size(), 4);
        QCOMPARE(w->product[0]->text(), kGas);
        QCOMPARE(w->description[0]->text(), QStringLiteral("YSP-35.5"));
        QCOMPARE(w->Price[0]->text(), QStringLiteral("110"));
        QCOMPARE(w->num[0]->text(), QStringLiteral("2"));
        QCOMPARE(w->TotalSM[0]->text(), QStringLiteral("215"));  // 110 x 2 - 5, not the stored 220
        QCOMPARE(w->Hpnum[0]->text(), QStringLiteral("2"));
        QCOMPARE(w->SalTC[0]->text(), QStringLiteral("3"));
        QCOMPARE(w->TC[0]->text(), QStringLiteral("5"));
        QCOMPARE(w->product[2]->text(), QStringLiteral("停售商品"));
        QCOMPARE(w->description[2]->text(), QStringLiteral("旧"));
        QCOMPARE(w->TotalSM[2]->text(), QStringLiteral("20"));
        // The appended line is blank except for SalTC and TC, which start at "0".
        for (QLineEdit* box : {w->product[3], w->description[3], w->Price[3], w->num[3], w->TotalSM[3], w->Hpnum[3]})
            QCOMPARE(box->text(), QString());
        QCOMPARE(w->SalTC[3]->text(), QStringLiteral("0"));
        QCOMPARE(w->TC[3]->text(), QStringLiteral("0"));
        // Every line, the appended one included, sits in its own row at lineTop and shows its
        // picker button.
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(w->product[k]->y(), lineTop(k));
            QCOMPARE(w->TC[k]->y(), lineTop(k));
            QCOMPARE(w->command3[k]->y(), lineTop(k));
            // Product and description are read-only, so they change only through the picker; price
            // stays editable.
            QVERIFY(w->product[k]->isReadOnly() && w->description[k]->isReadOnly() && !w->Price[k]->isReadOnly());
            QVERIFY(w->command3[k]->isVisibleTo(w));
            QCOMPARE(w->command3[k]->toolTip(), QStringLiteral("点击选择商品"));
        }
        // Opening an order prompts nothing.
        QCOMPARE(orderstest::prompts(), QStringList());

        // Opened again for another row: it comes forward with its order.
        const qint64 other = closedOrder();
        // Showing while the window is loaded returns the same window.
        QCOMPARE(openFromGrid(other), w);
        // The window is not reloaded: it keeps the first order rather than the grid's new row.
        QCOMPARE(w->LoadedOrderId, id);
        QCOMPARE(w->totalMx->text(), QStringLiteral("400"));
    }

    void theCardsOrderLastsUntilTheWindowCloses()
    {
        const qint64 gridOrder = threeLineOrder();
        const qint64 cardOrder = closedOrder();
        m_main->orderId = gridOrder;
        // An id set by the customer card wins over the grid's current order.
        app::shared().SelectedOrderId = cardOrder;
        SalesDetail* w = app::forms::show<SalesDetail>();
        QCOMPARE(w->LoadedOrderId, cardOrder);
        QCOMPARE(w->totalMx->text(), QStringLiteral("220"));

        // The grid's double-click next time shows the grid's order.
        app::forms::unload(w);
        // Unloading resets the card's id to 0, so it is used only once.
        QCOMPARE(app::shared().SelectedOrderId, qint64(0));
        w = app::forms::show<SalesDetail>();
        QCOMPARE(w->LoadedOrderId, gridOrder);

        // The card asking while the window is open only brings it forward,
        // and leaves nothing behind for the next opening.
        app::shared().SelectedOrderId = cardOrder;
        // The card's id is ignored while the window is open, yet it is still cleared when the
        // window unloads.
        QCOMPARE(app::forms::show<SalesDetail>(), w);
        QCOMPARE(w->LoadedOrderId, gridOrder);
        app::forms::unload(w);
        QCOMPARE(app::shared().SelectedOrderId, qint64(0));
        QCOMPARE(app::forms::show<SalesDetail>()->LoadedOrderId, gridOrder);
    }

    void anOrderWithoutLinesCustomerOrDeliveryPerson()
    {
        // Customer 00099 has no company row, delivery person 老王 is not on the staff list, and
        // there are no lines.
        const qint64 id = m_p.addOrder({.customer = QStringLiteral("00099"),
                                        .date = QStringLiteral("2024-03-01 10:00:00"),
                                        .total = 50,
                                        .flag = QStringLiteral("F9"),
                                        .deliveryPerson = QStringLiteral("老王")},
                                       {});
        SalesDetail* w = openFromGrid(id);
        QCOMPARE(w->Sal_NO->text(), QStringLiteral("SH240301-0001"));
        QCOMPARE(w->Sal_KH->text(), QString());
        QCOMPARE(w->KH_id->text(), QString());
        // A delivery person missing from the list leaves no entry chosen; the list itself keeps
        // its two staff.
        QCOMPARE(w->Sal_YWY->currentIndex(), -1);
        QCOMPARE(w->Sal_YWY->count(), 2);
        QCOMPARE(w->Text1->text(), QString());
        // Lines 0 and 1 are both empty; line 0 has no price: "Err".
        QCOMPARE(w->command3.size(), 2);
        QCOMPARE(w->product[0]->text(), QString());
        // An amount that cannot be computed shows "Err" rather than 0.
        QCOMPARE(w->TotalSM[0]->text(), QStringLiteral("Err"));
        QCOMPARE(w->TC[1]->text(), QStringLiteral("0"));
        // The stored total is shown as it is, even with no lines behind it.
        QCOMPARE(w->totalMx->text(), QStringLiteral("50"));

        // No customer: the card button opens nothing.
        click(w->Image3);
        // The card opens only when KH_id holds a key.
        QVERIFY(!app::forms::isLoaded<KHedit_big>());

        // Nothing handed over: an empty window.
        app::forms::unload(w);
        // With neither the grid nor the card handing over an id, the window loads id 0 and shows
        // one blank line.
        m_main->orderId.reset();
        w = app::forms::show<SalesDetail>();
        QCOMPARE(w->LoadedOrderId, qint64(0));
        QCOMPARE(w->Sal_NO->text(), QString());
        QCOMPARE(w->command3.size(), 1);
    }

    void editsRecomputeAmountsTotalAndEmpties()
    {
        SalesDetail* w = openFromGrid(threeLineOrder());
        // 60 x 1 with no refund gives 60. After any edit the total is the lines' sum, 215 + 60 +
        // 20 = 295, and no longer the stored 400.
        w->Price[1]->setText(QStringLiteral("60"));
        QCOMPARE(w->TotalSM[1]->text(), QStringLiteral("60"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("295"));
        // A refund that is no number keeps the amount and counts nothing.
        w->TC[0]->setText(QStringLiteral("少"));
        QCOMPARE(w->TotalSM[0]->text(), QStringLiteral("215"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("80"));
        // An empty refund counts as none, so 110 x 2 = 220 and the total is 220 + 60 + 20 = 300.
        w->TC[0]->clear();
        QCOMPARE(w->TotalSM[0]->text(), QStringLiteral("220"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("300"));
        // Empties follow Hpnum: 2 + 1 + 1 = 4.
        w->Hpnum[1]->setText(QStringLiteral("1"));
        QCOMPARE(w->HT->text(), QStringLiteral("4"));
    }

    void thePickerFillsALineAndAppendsTheNext()
    {
        SalesDetail* w = openFromGrid(threeLineOrder());
        pick(w, 3, kSmall);
        // The picker is told which window to fill, and SelIndex holds the target line's index as
        // text.
        QCOMPARE(app::shared().PickTargetForm.data(), static_cast<QObject*>(w));
        QCOMPARE(w->SelIndex->text(), QStringLiteral("3"));
        QCOMPARE(w->product[3]->text(), kSmall);
        QCOMPARE(w->description[3]->text(), QStringLiteral("YSP-12"));
        QCOMPARE(w->Price[3]->text(), QStringLiteral("50"));
        QCOMPARE(w->num[3]->text(), QStringLiteral("1"));
        // A picked product starts at one unit and one returned empty.
        QCOMPARE(w->Hpnum[3]->text(), QStringLiteral("1"));
        QCOMPARE(w->TotalSM[3]->text(), QStringLiteral("50"));
        // 215 + 50 + 20 + 50: picking recomputes the total from the lines.
        QCOMPARE(w->totalMx->text(), QStringLiteral("335"));
        // 3 + 1 after the new line's single empty.
        QCOMPARE(w->HT->text(), QStringLiteral("4"));
        // A new empty line below, in its row.
        QCOMPARE(w->command3.size(), 5);
        QCOMPARE(w->product[4]->text(), QString());
        QCOMPARE(w->SalTC[4]->text(), QStringLiteral("0"));
        QCOMPARE(w->TC[4]->text(), QStringLiteral("0"));
        QCOMPARE(w->product[4]->y(), lineTop(4));
        QCOMPARE(w->command3[4]->y(), lineTop(4));
        // The widgets of the appended line are shown within the window, not only created.
        QVERIFY(w->TC[4]->isVisibleTo(w));

        // A line above the last: filled, nothing appended.
        pick(w, 1, kGas);
        QCOMPARE(w->product[1]->text(), kGas);
        // Picking refills the price with 120 from the product list, not the 110 the order stored
        // for this product.
        QCOMPARE(w->Price[1]->text(), QStringLiteral("120"));
        QCOMPARE(w->command3.size(), 5);
        // Picking on a line touches only that line.
        QCOMPARE(w->product[2]->text(), QStringLiteral("停售商品"));
    }

    void theCustomerPickerAndTheCustomerCard()
    {
        SalesDetail* w = openFromGrid(threeLineOrder());
        click(w->command4);
        // The customer picker learns which window called it through this tag.
        QCOMPARE(app::shared().PickerCallerTag, QStringLiteral("SalesDetail"));
        QVERIFY(app::forms::isLoaded<frmSelectKH>());
        QVERIFY(app::forms::existing<frmSelectKH>()->isVisible());

        click(w->Image3);
        // The card is handed the company key as its selected record.
        QCOMPARE(qint64(app::shared().SelectedRecordId), customerKey(QStringLiteral("00012")));
        QVERIFY(app::forms::isLoaded<KHedit_big>());
    }

    void modifyingSavesTellsRefreshesAndCloses()
    {
        // Gives every customer an unpaid amount of 10, so the change the save makes can be read
        // off.
        m_p.exec(QStringLiteral("UPDATE company SET KH_QK = 10"));
        // A delivery person no longer on the staff list stays the order's.
        const qint64 id = closedOrder(QStringLiteral("老王"));
        SalesDetail* w = openFromGrid(id);
        QCOMPARE(w->Sal_YWY->currentIndex(), -1);
        w->num[0]->setText(QStringLiteral("3"));
        // 110 x 3.
        QCOMPARE(w->totalMx->text(), QStringLiteral("330"));
        click(w->command1);
        QCOMPARE(orderstest::prompts(), QStringList{QStringLiteral("订单修改操作成功！")});
        QVERIFY(!app::forms::isLoaded<SalesDetail>());
        // After saving, the main window's orders are reloaded once, with the standard select and
        // the date range set in init.
        QCOMPARE(m_main->loads, QStringList{QStringLiteral("orders")});
        QCOMPARE(m_main->lastSql, app::standardOrderSelect());
        QCOMPARE(m_main->lastParams, app::dateRangeParams(QDate(2024, 3, 1), QDate(2024, 3, 5)));

        const db::Row h = m_p.row(QStringLiteral("SELECT * FROM Sales WHERE Sal_ID = ?"), {id});
        QCOMPARE(h.toDouble(u"totlemoney"), 330.0);
        QCOMPARE(h.toDouble(u"TotalNum"), 3.0);
        QCOMPARE(h.text(u"Sal_YWY"), QStringLiteral("老王"));
        // The line is found by the order's flag F2 given in closedOrder.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT num FROM SalesMX WHERE indexflag = 'F2'")).toDouble(), 3.0);
        // Closed, cash: the unpaid part rose by 110.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_QK FROM company WHERE KH_NO = '00012'")).toDouble(), 120.0);
    }

    void refusedModifiesKeepTheWindow_data()
    {
        // Each row pairs the rights and the empties text with the message, box style and title the
        // refusal must show.
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("returned");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        const QString all = QStringLiteral("per=0;e_cust=1;e_sals=1;d_sals=1;");
        // e_sals=0 here is what refuses the modify.
        QTest::newRow("no right") << "per=1;e_cust=1;e_sals=0;d_sals=1;" << "2" << "您无权修改销售资料"
                                  << int(platform::vbCritical) << "销售资料";
        // Full rights, but the empties box is cleared, so the empties check refuses instead.
        QTest::newRow("empties cleared") << all << "" << "回瓶数非法" << int(platform::vbOKOnly)
                                         << QString::fromLatin1(platform::kProgramTitle);
    }
    void refusedModifiesKeepTheWindow()
    {
        QFETCH(QString, rights);
        QFETCH(QString, returned);
        QFETCH(QString, message);
        QFETCH(int, style);
        QFETCH(QString, title);
        app::shared().UserRights = rights;
        const qint64 id = closedOrder();
        SalesDetail* w = openFromGrid(id);
        w->num[0]->setText(QStringLiteral("3"));
        // Typed after the num edit, so the empties box holds the row's text, empty or "2", when
        // command1 is pressed.
        w->HT->setText(returned);
        click(w->command1);
        QCOMPARE(orderstest::prompts(), QStringList{message});
        QCOMPARE(MsgBoxHook::last().style, style);
        QCOMPARE(MsgBoxHook::last().title, title);
        QVERIFY(app::forms::isLoaded<SalesDetail>());
        // A refusal keeps the window and the operator's edit.
        QCOMPARE(w->num[0]->text(), QStringLiteral("3"));
        // Still the stored 2, not the 3 typed: nothing was written.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT TotalNum FROM Sales")).toDouble(), 2.0);
        // No refresh of the main window follows a refusal.
        QVERIFY(m_main->loads.isEmpty());
    }

    void deletingAsksThenDeletesAndCloses()
    {
        const qint64 id = closedOrder();
        SalesDetail* w = openFromGrid(id);
        // The answer is queued before the click, because the delete asks first.
        MsgBoxHook::queueAnswer(platform::vbNo);
        click(w->mommand222);
        QCOMPARE(orderstest::prompts(), QStringList{QStringLiteral("真要删除当前记录吗？")});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbYesNo));
        QVERIFY(app::forms::isLoaded<SalesDetail>());
        // Answering no deletes nothing and keeps the window.
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales")), 1);

        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbYes);
        click(w->mommand222);
        QCOMPARE(orderstest::prompts(), QStringList{QStringLiteral("真要删除当前记录吗？")});
        QVERIFY(!app::forms::isLoaded<SalesDetail>());
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales")), 0);
        // The lines go with the order.
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM SalesMX")), 0);
        QCOMPARE(m_main->loads, QStringList{QStringLiteral("orders")});
        QCOMPARE(m_main->lastSql, app::standardOrderSelect());

        // Without the right nothing is asked.
        app::shared().UserRights = QStringLiteral("per=1;e_sals=1;d_sals=0;");
        // Clears the messages recorded so far, so prompts() lists only this click's messages.
        MsgBoxHook::clear();
        w = openFromGrid(closedOrder());
        click(w->mommand222);
        // Without d_sals the refusal is shown, and no question is asked.
        QCOMPARE(orderstest::prompts(), QStringList{QStringLiteral("您无权删除销售资料")});
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("销售资料"));
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales")), 1);
    }

    void changingTheDate()
    {
        const qint64 id = closedOrder();
        SalesDetail* w = openFromGrid(id);
        // Typed without seconds; it is stored with ":00" added, as the next checks show.
        w->Sal_Date->setText(QStringLiteral("2024-03-02 09:00"));
        click(w->Image4);
        QCOMPARE(orderstest::prompts(), QStringList{QStringLiteral("订单日期已更改")});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbCritical));
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("订单资料"));
        // The date change keeps the window open and triggers no refresh.
        QVERIFY(app::forms::isLoaded<SalesDetail>());
        QVERIFY(m_main->loads.isEmpty());
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Sal_DATE FROM Sales")).toString(),
                 QStringLiteral("2024-03-02 09:00:00"));
        // The lines' dates change along with the order's date.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Sal_DATE FROM SalesMX")).toString(),
                 QStringLiteral("2024-03-02 09:00:00"));

        MsgBoxHook::clear();
        // A date that cannot be read is refused, and the stored date stays.
        w->Sal_Date->setText(QStringLiteral("三月二日"));
        click(w->Image4);
        QCOMPARE(orderstest::prompts(), QStringList{QStringLiteral("日期非法")});
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Sal_DATE FROM Sales")).toString(),
                 QStringLiteral("2024-03-02 09:00:00"));
    }

    void reprintingAnOrderNeverPrinted()
    {
        // State 0 with no print time, so no reprint question is asked.
        const qint64 id = closedOrder(QStringLiteral("张三"), 0);
        SalesDetail* w = openFromGrid(id);
        // Another row of the grid becomes current meanwhile.
        m_main->orderId = threeLineOrder();
        click(w->command2);
        // Until a format is chosen, nothing reaches the printer.
        QCOMPARE(orderstest::prompts(), QStringList{QStringLiteral("请先选择打印格式。")});
        QCOMPARE(PrinterHook::count(), 0);

        MsgBoxHook::clear();
        choosePrint(w, QStringLiteral("窄行打印"));
        // Adds a printer name the system does not have and chooses it; the document is expected to
        // go to that name.
        w->Combo2->addItem(QStringLiteral("配送台打印机"));
        w->Combo2->setCurrentIndex(w->Combo2->count() - 1);
        // The staff chosen here is printed as 员工 and stored as Sal_YWY.
        w->Sal_YWY->setCurrentIndex(w->Sal_YWY->findText(QStringLiteral("李四")));
        click(w->command2);
        QCOMPARE(orderstest::prompts(), QStringList());
        QCOMPARE(PrinterHook::count(), 1);
        const PrinterHook::Document doc = PrinterHook::last();
        QCOMPARE(doc.printer, QStringLiteral("配送台打印机"));
        // The narrow format's divider: 42 dashes.
        const QString rule(42, QLatin1Char('-'));
        const QStringList expected = {
            QString(),
            QStringLiteral(" 顺达液化气站"),
            QString(),
            QStringLiteral("时间:2024-03-05 08:07:09"),
            QStringLiteral("单号:SH240301-0001"),
            QStringLiteral("员工:李四"),
            QStringLiteral("客户:王先生"),
            QStringLiteral("电话:13900001111"),
            QStringLiteral("幸福路12号"),
            QString(),
            QStringLiteral(" 产品名称   规格   数量  单价"),
            rule,
            QStringLiteral("15KG液化气   YSP-35.5 2     110"),
            rule,
            QStringLiteral("备注：A01"),
            QStringLiteral("总计:220元  收款:    收瓶:     "),
            QString(),
            QString(),
            QStringLiteral("订购电话:0571-12345"),
            QStringLiteral("店家地址:建设路8号"),
            QStringLiteral("收货人:"),
            QString(),
            QStringLiteral("空瓶请当面点清"),
            QStringLiteral("谢谢惠顾"),
        };
        QCOMPARE(doc.texts(), expected);

        // The order the window shows is stamped, with the person chosen.
        const db::Row h = m_p.row(QStringLiteral("SELECT * FROM Sales WHERE Sal_ID = ?"), {id});
        QCOMPARE(h.toInt(u"Odstate"), 1);
        QCOMPARE(h.text(u"PrintTime"), QStringLiteral("2024-03-05 08:07:09"));
        QCOMPARE(h.text(u"Sal_YWY"), QStringLiteral("李四"));
        // The grid's current order, changed after opening, keeps its own print time: only the
        // order the window shows is stamped.
        QVERIFY(m_p.scalar(QStringLiteral("SELECT PrintTime FROM Sales WHERE Sal_ID = ?"), {*m_main->orderId})
                    .toString()
                    .startsWith(QStringLiteral("2024-03-01")));
        // The window still holds no print time: again without a question.
        QCOMPARE(w->Text1->text(), QString());
        // Prints again without asking, because the question depends on the window's print-time
        // box, not on the stored stamp.
        click(w->command2);
        QCOMPARE(orderstest::prompts(), QStringList());
        QCOMPARE(PrinterHook::count(), 2);
        // Reprinting triggers no refresh of the main window.
        QVERIFY(m_main->loads.isEmpty());

        // Deleted meanwhile: printed, and the operator is told it was not recorded.
        m_p.exec(QStringLiteral("DELETE FROM Sales WHERE Sal_ID = ?"), {id});
        click(w->command2);
        // The job prints first, and only the record of it fails, which the message reports.
        QCOMPARE(PrinterHook::count(), 3);
        QCOMPARE(orderstest::prompts(),
                 QStringList{QStringLiteral("小票已打印，但该订单已不存在，打印时间没有记下。")});
    }

    void reprintingAsksStampsOnlyAcceptedJobsAndKeepsClosedOrders()
    {
        const qint64 id = closedOrder();
        // A stored print time, so the window opens with it and asks before reprinting.
        m_p.exec(QStringLiteral("UPDATE Sales SET PrintTime = '2024-03-01 10:30:00'"));
        SalesDetail* w = openFromGrid(id);
        choosePrint(w, QStringLiteral("宽行打印"));
        // The question quotes that stored time.
        const QString question = QStringLiteral("该单已于2024-03-01 10:30:00打印过，是否要重新打印？");

        MsgBoxHook::queueAnswer(platform::vbNo);
        click(w->command2);
        QCOMPARE(orderstest::prompts(), QStringList{question});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbYesNo));
        // Answering no prints nothing.
        QCOMPARE(PrinterHook::count(), 0);

        // The printer refuses: told, and the order keeps its print time.
        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbYes);
        // The next job is refused with this reason, which the window appends to its message.
        PrinterHook::refuseNext(QStringLiteral("打印机缺纸"));
        click(w->command2);
        QCOMPARE(orderstest::prompts(), (QStringList{question, QStringLiteral("小票没有打印出来：打印机缺纸")}));
        // A refused job does not stamp the order.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT PrintTime FROM Sales")).toString(),
                 QStringLiteral("2024-03-01 10:30:00"));

        // Printed: stamped, still closed; the same question next time.
        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbYes);
        click(w->command2);
        QCOMPARE(orderstest::prompts(), QStringList{question});
        QVERIFY(PrinterHook::last().accepted);
        // The wide format indents this line by two spaces, where the narrow one has none.
        QVERIFY(PrinterHook::last().texts().contains(QStringLiteral("  谢谢惠顾")));
        const db::Row h = m_p.row(QStringLiteral("SELECT * FROM Sales WHERE Sal_ID = ?"), {id});
        // Stays 2: a reprint of a closed order does not lower its state to 1.
        QCOMPARE(h.toInt(u"Odstate"), 2);
        QCOMPARE(h.text(u"PrintTime"), QStringLiteral("2024-03-05 08:07:09"));
        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbNo);
        click(w->command2);
        // The question still quotes 10:30:00, not the new stamp, because the window's print time
        // is not refreshed after printing.
        QCOMPARE(orderstest::prompts(), QStringList{question});
    }
};

// Builds the executable's main, which creates the application object and runs every case of
// TestSalesDetail.
QTEST_MAIN(TestSalesDetail)
#include "test_salesdetail.moc"
