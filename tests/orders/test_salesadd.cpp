// The new-order window: opening with the number preview and the customer's
// defaults, the lines with the floating product list and the product
// picker, deleting lines, quick remarks, the customer picker, and saving
// with its refusals, printed receipts, dispatch message and refreshed lists.
#include "app/lists.h"
#include "app/mainseam.h"
#include "customers/frmSelectKH.h"
#include "goods/productmgr.h"
#include "mainstandin.h"
#include "orders/SalesAdd.h"
#include "orderstest.h"
#include "platform/printing.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace PrinterHook = platform::PrinterHook;
namespace MsgBoxHook = platform::MsgBoxHook;

namespace {

// An address longer than the customer's main one; it is the second KH_DZ row of customer 00012, so
// the narrow receipt has to split it over two lines and the dispatch message has to carry it
// whole.
const QString kLongAddress = QStringLiteral("浙江省杭州市西湖区文三路一百号楼上");

// Collects the texts of all items in index order, so a whole list can be compared in one QCOMPARE,
// including any empty entries.
QStringList itemsOf(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

// Keeps the order list's select as well, which the cash summary follows.
class OrderListStandIn : public MainStandIn {
public:
    // The SQL and parameters of the last order-grid load, kept so a test can check that saving
    // reloads the list over the main window's date range.
    QString orderSql;
    QVariantList orderParams;
    // Records the select and still forwards to MainStandIn, so its load log gets the same entry it
    // would get without this override.
    void loadOrderGrid(const QString& sql, const QVariantList& params) override
    {
        orderSql = sql;
        orderParams = params;
        MainStandIn::loadOrderGrid(sql, params);
    }
};

} // namespace

// Each slot drives the new-order window against a fresh database from orderstest::Program, with
// OrderListStandIn playing the main window whose lists the window reloads after a save.
class TestSalesAdd : public QObject {
    Q_OBJECT

    orderstest::Program m_p;
    // Made again in init and dropped in cleanup, so its load log and call id never carry over
    // between tests.
    std::unique_ptr<OrderListStandIn> m_main;

    // Hands the window a customer through the shared state it reads when it opens, then shows it.
    SalesAdd* openFor(const QString& number)
    {
        app::shared().OrderCustomerId = 7;
        app::shared().OrderCustomerNo = number;
        return app::forms::show<SalesAdd>();
    }

    // Acts as a user would: focusing the line first places the floating list over it. activated is
    // emitted by hand because setCurrentIndex only emits currentIndexChanged, and the window
    // reacts to activated.
    void choose(SalesAdd* w, int line, const QString& entry)
    {
        w->product_GotFocus(line);
        const int i = w->Combo3->findText(entry);
        QVERIFY(i >= 0);
        w->Combo3->setCurrentIndex(i);
        emit w->Combo3->activated(i);
    }

    // Goes through the product picker from the line's own button, unlike choose, which uses the
    // floating list.
    void pick(SalesAdd* w, int line, const QString& name)
    {
        orderstest::pickProduct(w->command3.at(line), name);
    }

    // Clicks the save button, then calls orderstest::settle before any check reads the result.
    void save(SalesAdd* w)
    {
        QTest::mouseClick(w->command1, Qt::LeftButton);
        orderstest::settle();
    }

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    // Every test sees the same data. Two staff, listed as 李四 then 张三. Two products. Customer 00012
    // has a second address and an earlier order of 110×2 stored as 200 plus 45×1. Customer 00020
    // names a staff member not on the list. The dates become the range of the main window's order
    // list.
    void init()
    {
        m_p.start();
        m_main = std::make_unique<OrderListStandIn>();
        m_main->start = QDate(2024, 3, 1);
        m_main->end = QDate(2024, 3, 5);
        m_p.addStaff({QStringLiteral("李四"), QStringLiteral("张三")});
        m_p.addProduct(QStringLiteral("15KG液化气"), QStringLiteral("YSP-35.5"), 120);
        m_p.addProduct(QStringLiteral("5KG液化气"), QStringLiteral("YSP-12"), 50);
        m_p.addCustomer({QStringLiteral("00012"), QStringLiteral("王先生"), QStringLiteral("幸福路12号"),
                         QStringLiteral("现金"), QStringLiteral("15KG液化气"), 100, QStringLiteral("张三")});
        m_p.addCustomer({QStringLiteral("00020"), QStringLiteral("李家"), QStringLiteral("东路1号"),
                         QStringLiteral("月结"), QStringLiteral("15KG液化气"), 55, QStringLiteral("不在册")});
        m_p.exec(QStringLiteral("INSERT INTO KH_DZ (KH_DZ, KH_NO) VALUES (?, '00012')"), {kLongAddress});
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("15KG液化气"),
                           110, 2, 200);
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("5KG液化气"),
                           45, 1, 45);
    }
    // The clipboard is cleared so a later test that expects an empty clipboard is not fooled by a
    // message copied earlier.
    void cleanup()
    {
        m_p.finish();
        m_main.reset();
        if (QClipboard* c = QGuiApplication::clipboard())
            c->clear();
    }

    // Opens for a customer who has past orders, and checks every default the window fills in from
    // the counter, the customer and the earlier lines.
    void opensForTheCustomerHandedOver()
    {
        // Puts the counter one day behind the clock the window reads, 2024-03-05 08:07:09 per the
        // date check below, so opening must reset LSH from 7 to 0 and number the order 0001.
        m_p.exec(QStringLiteral("UPDATE JSQ SET Today = '2024-03-04', LSH = 7"));
        SalesAdd* w = openFor(QStringLiteral("00012"));
        QCOMPARE(w->windowTitle(), QStringLiteral("销售单"));
        // A new day: the count starts again.
        QCOMPARE(w->Sal_NO->text(), QStringLiteral("SH240305-0001"));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Today FROM JSQ")).toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT LSH FROM JSQ")).toInt(), 0);
        QVERIFY(w->Sal_NO->isReadOnly());
        QCOMPARE(w->Sal_Date->text(), QStringLiteral("2024-03-05 08:07:09"));
        QCOMPARE(w->receivemoney->text(), QStringLiteral("0"));
        QCOMPARE(w->Sal_KH->text(), QStringLiteral("王先生"));
        QCOMPARE(w->KH_id->text(), QStringLiteral("00012"));
        QVERIFY(!w->KH_id->isVisible());
        QCOMPARE(w->OrderKhNo, QStringLiteral("00012"));
        // Both staff names are listed in the order they were added, and the customer's own
        // delivery person is the one selected.
        QCOMPARE(itemsOf(w->Sal_YWY), (QStringList{QStringLiteral("李四"), QStringLiteral("张三")}));
        QCOMPARE(w->Sal_YWY->currentText(), QStringLiteral("张三"));
        // The customer's main address comes first, followed by the extra KH_DZ row.
        QCOMPARE(itemsOf(w->KH_DZ), (QStringList{QStringLiteral("幸福路12号"), kLongAddress}));
        QCOMPARE(w->KH_DZ->currentIndex(), 0);
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("窄行打印"));
        QCOMPARE(itemsOf(w->Combo1),
                 (QStringList{QStringLiteral("不打印"), QStringLiteral("窄行打印"), QStringLiteral("宽行打印")}));
        QCOMPARE(itemsOf(w->Combo2), platform::Printer::installedPrinters());
        QCOMPARE(itemsOf(w->Combo3),
                 (QStringList{QStringLiteral("15KG液化气"), QStringLiteral("5KG液化气"), QString()}));
        QVERIFY(!w->Combo3->isVisible());

        // The previous order, recomputed from its prices and quantities, and
        // an empty line under it.
        QCOMPARE(w->command3.size(), 3);
        QCOMPARE(w->product.at(0)->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(w->Price.at(0)->text(), QStringLiteral("110"));
        QCOMPARE(w->num.at(0)->text(), QStringLiteral("2"));
        // Recomputed as 110 × 2 = 220, not the stored 200. The total is 220 + 45 = 265.
        QCOMPARE(w->TotalSM.at(0)->text(), QStringLiteral("220"));
        QCOMPARE(w->product.at(1)->text(), QStringLiteral("5KG液化气"));
        QCOMPARE(w->TotalSM.at(1)->text(), QStringLiteral("45"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("265"));
        QCOMPARE(w->product.at(2)->text(), QString());
        QVERIFY(w->product.at(2)->isVisibleTo(w));
        QVERIFY(w->product.at(2)->isReadOnly());
        QCOMPARE(w->product.at(2)->toolTip(), QStringLiteral("点击前面按钮选产品"));
        // Product boxes sit edge to edge, while the delete buttons are spaced 100 twips apart in
        // addition to their own height.
        QCOMPARE(w->product.at(1)->y(), w->product.at(0)->y() + w->product.at(0)->height());
        QCOMPARE(w->dels.at(1)->y(),
                 w->dels.at(0)->y() + w->dels.at(0)->height() + platform::twipsToPixels(100));
        QCOMPARE(orderstest::prompts(), QStringList());

        // Opened again for another customer, it comes forward unchanged.
        app::shared().OrderCustomerNo = QStringLiteral("00020");
        QCOMPARE(app::forms::show<SalesAdd>(), w);
        QCOMPARE(w->Sal_KH->text(), QStringLiteral("王先生"));
        QCOMPARE(w->command3.size(), 3);
    }

    // With no earlier order for 00020, the single line is filled from the customer's default
    // product and price.
    void aCustomerWithoutOrdersGetsTheBrand()
    {
        SalesAdd* w = openFor(QStringLiteral("00020"));
        // Not a staff name: no delivery person.
        QCOMPARE(w->Sal_YWY->currentIndex(), -1);
        QCOMPARE(w->command3.size(), 1);
        QCOMPARE(w->product.at(0)->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(w->description.at(0)->text(), QStringLiteral("15KG"));
        QCOMPARE(w->Price.at(0)->text(), QStringLiteral("55"));
        QCOMPARE(w->num.at(0)->text(), QStringLiteral("1"));
        QCOMPARE(w->TotalSM.at(0)->text(), QStringLiteral("55"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("55"));
        // The same day as the counter: the next number after the last saved.
        QCOMPARE(w->Sal_NO->text(), QStringLiteral("SH240305-0003"));
    }

    // PrintOpt is set to a value that is not one of the print choices, so the print combo ends up
    // with nothing selected.
    void withoutACustomerTheCallListsRowIsTaken()
    {
        m_p.exec(QStringLiteral("UPDATE JSQ SET PrintOpt = '随便'"));
        m_p.exec(QStringLiteral("INSERT INTO LDKH (RQ, KH_ID, DH) VALUES ('2024-03-05 08:00:00', "
                                "(SELECT KH_ID FROM company WHERE KH_NO = '00012'), '13900001111')"));
        // The main window hands over the call row's id instead of a customer, and the window looks
        // the customer up through that row.
        m_main->callId = m_p.db->lastInsertId();
        SalesAdd* w = app::forms::show<SalesAdd>();
        QCOMPARE(w->KH_id->text(), QStringLiteral("00012"));
        QCOMPARE(w->Sal_KH->text(), QStringLiteral("王先生"));
        QCOMPARE(w->Sal_YWY->currentIndex(), -1);
        QCOMPARE(w->product.at(0)->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(w->Combo1->currentIndex(), -1);

        // No call either: an empty window.
        app::forms::unload(w);
        m_main->callId.reset();
        w = app::forms::show<SalesAdd>();
        QCOMPARE(w->Sal_KH->text(), QString());
        QCOMPARE(w->KH_id->text(), QString());
        QCOMPARE(w->KH_DZ->count(), 0);
        QCOMPARE(w->command3.size(), 1);
    }

    // The floating list follows the focused line, and choosing from it fills that line and adds a
    // new empty line only when the last line is filled.
    void theFloatingProductList()
    {
        SalesAdd* w = openFor(QStringLiteral("00012"));
        // Nindex records which line the list is serving, here 2, the empty line below the earlier
        // order.
        w->product_GotFocus(2);
        QVERIFY(w->Combo3->isVisible());
        QCOMPARE(w->Combo3->pos(), w->product.at(2)->pos());
        QCOMPARE(w->Nindex->text(), QStringLiteral("2"));
        QCOMPARE(w->Combo3->currentText(), QString());

        // Bought before at 110 (newest above 0.2): its quantity and stored amount.
        m_p.addEarlierLine(QStringLiteral("00012"), QStringLiteral("2024-02-01 10:00:00"), QStringLiteral("15KG液化气"),
                           105, 1, 105);
        choose(w, 2, QStringLiteral("15KG液化气"));
        QVERIFY(!w->Combo3->isVisible());
        QCOMPARE(w->product.at(2)->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(w->description.at(2)->text(), QStringLiteral("15KG"));
        QCOMPARE(w->Price.at(2)->text(), QStringLiteral("110"));
        QCOMPARE(w->num.at(2)->text(), QStringLiteral("2"));
        QCOMPARE(w->TotalSM.at(2)->text(), QStringLiteral("200"));
        // 485 is 265 plus 110 × 2 = 220 for the new line, not the 200 shown in it.
        QCOMPARE(w->totalMx->text(), QStringLiteral("485"));
        QCOMPARE(w->command3.size(), 4);

        // Never bought: no price, "Err", nothing counted.
        m_p.exec(QStringLiteral("INSERT INTO product (product, price) VALUES ('灶具', 260)"));
        w->Combo3->addItem(QStringLiteral("灶具"));
        choose(w, 3, QStringLiteral("灶具"));
        QCOMPARE(w->description.at(3)->text(), QStringLiteral("15KG"));
        QCOMPARE(w->num.at(3)->text(), QStringLiteral("1"));
        QCOMPARE(w->Price.at(3)->text(), QString());
        QCOMPARE(w->TotalSM.at(3)->text(), QStringLiteral("Err"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("485"));
        QCOMPARE(w->command3.size(), 5);

        // A line above the last adds none; the empty entry empties the name.
        choose(w, 0, QString());
        QCOMPARE(w->product.at(0)->text(), QString());
        QCOMPARE(w->command3.size(), 5);
        // Shown over a line and hidden by a click on the frame.
        w->product_GotFocus(1);
        QCOMPARE(w->Combo3->currentText(), QStringLiteral("5KG液化气"));
        // Losing focus alone does not hide the list; only a click elsewhere on the frame does.
        w->product_LostFocus(1);
        QVERIFY(w->Combo3->isVisible());
        QTest::mouseClick(w->Frame1, Qt::LeftButton);
        QVERIFY(!w->Combo3->isVisible());
    }

    // The picker fills the line from the product table, with spec YSP-12 and retail price 50, not
    // from the customer's past orders. The total becomes 265 + 50 = 315.
    void thePickerFillsTheRetailPrice()
    {
        SalesAdd* w = openFor(QStringLiteral("00012"));
        pick(w, 2, QStringLiteral("5KG液化气"));
        // The picker reports back to whichever form is in PickTargetForm, and SelIndex tells the
        // window which line to fill.
        QCOMPARE(app::shared().PickTargetForm.data(), static_cast<QObject*>(w));
        QCOMPARE(w->SelIndex->text(), QStringLiteral("2"));
        QCOMPARE(w->product.at(2)->text(), QStringLiteral("5KG液化气"));
        QCOMPARE(w->description.at(2)->text(), QStringLiteral("YSP-12"));
        QCOMPARE(w->Price.at(2)->text(), QStringLiteral("50"));
        QCOMPARE(w->num.at(2)->text(), QStringLiteral("1"));
        QCOMPARE(w->TotalSM.at(2)->text(), QStringLiteral("50"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("315"));
        QCOMPARE(w->command3.size(), 4);
        QVERIFY(w->dels.at(3)->isVisibleTo(w));
        QCOMPARE(w->dels.at(3)->toolTip(), QStringLiteral("点击删除商品"));
    }

    void deletingAMiddleLineKeepsTheLinesAfterIt()
    {
        SalesAdd* w = openFor(QStringLiteral("00012"));
        pick(w, 2, QStringLiteral("5KG液化气"));
        w->num.at(2)->setText(QStringLiteral("4"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("465"));
        const int secondLineTop = w->product.at(1)->y();

        QTest::mouseClick(w->dels.at(1), Qt::LeftButton);
        QCOMPARE(w->command3.size(), 3);
        QCOMPARE(w->product.at(1)->text(), QStringLiteral("5KG液化气"));
        QCOMPARE(w->product.at(1)->y(), secondLineTop);
        // The 45 line is gone: 465 − 45 = 420.
        QCOMPARE(w->totalMx->text(), QStringLiteral("420"));
        // The moved line still answers its own boxes.
        w->num.at(1)->setText(QStringLiteral("2"));
        QCOMPARE(w->TotalSM.at(1)->text(), QStringLiteral("100"));
        // 50 × 2 = 100 and 220 + 100 = 320. This shows the moved boxes now update the right line.
        QCOMPARE(w->totalMx->text(), QStringLiteral("320"));

        // Line 0 stays; its button only recomputes.
        w->TotalSM.at(0)->setText(QStringLiteral("1"));
        QTest::mouseClick(w->dels.at(0), Qt::LeftButton);
        QCOMPARE(w->command3.size(), 3);
        QCOMPARE(w->TotalSM.at(0)->text(), QStringLiteral("220"));

        save(w);
        QCOMPARE(orderstest::prompts(), QStringList());
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM SalesMX WHERE indexflag = (SELECT indexflag FROM Sales)")),
                 2);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT num FROM SalesMX WHERE productname = '5KG液化气' "
                                           "AND indexflag = (SELECT indexflag FROM Sales)"))
                     .toDouble(),
                 2.0);
        // TotalNum adds the quantities of the two remaining lines: 2 + 2 = 4.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT TotalNum FROM Sales")).toDouble(), 4.0);
    }

    // Each remark box appends two spaces and its text to Sal_BZ when ticked and removes that same
    // piece when unticked. Check5 ends up with two bare spaces, so its text as added is evidently
    // empty.
    void quickRemarks()
    {
        SalesAdd* w = openFor(QStringLiteral("00012"));
        w->Check2->click();
        QCOMPARE(w->Sal_BZ->toPlainText(), QStringLiteral("  带发票"));
        w->Check3->click();
        QCOMPARE(w->Sal_BZ->toPlainText(), QStringLiteral("  带发票  下午送"));
        w->Check2->click();
        QCOMPARE(w->Sal_BZ->toPlainText(), QStringLiteral("  下午送"));
        w->Check3->click();
        QCOMPARE(w->Sal_BZ->toPlainText(), QString());
        w->Check5->click();
        w->Check5->click();
        QCOMPARE(w->Sal_BZ->toPlainText(), QStringLiteral("  "));
        QVERIFY(!w->Check5->isChecked());
    }

    // The customer picker fills Sal_KH and then KH_id. Changing KH_id sets OrderKhNo and reloads
    // the addresses and the proposed first line, but nothing else.
    void theCustomerPickerRefillsTheWindow()
    {
        SalesAdd* w = openFor(QStringLiteral("00012"));
        w->command4_Click();
        QCOMPARE(app::shared().PickerCallerTag, QStringLiteral("SalesAdd"));
        QVERIFY(app::forms::isLoaded<frmSelectKH>());
        QVERIFY(app::forms::existing<frmSelectKH>()->isVisible());

        // What the picker writes: the name, then the number.
        w->Sal_KH->setText(QStringLiteral("李家"));
        w->KH_id->setText(QStringLiteral("00020"));
        QCOMPARE(w->OrderKhNo, QStringLiteral("00020"));
        QCOMPARE(itemsOf(w->KH_DZ), QStringList{QStringLiteral("东路1号")});
        QCOMPARE(w->product.at(0)->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(w->Price.at(0)->text(), QStringLiteral("55"));
        // Lines past the proposal keep what they hold.
        QCOMPARE(w->product.at(1)->text(), QStringLiteral("5KG液化气"));
        // The delivery person is not the refill's.
        QCOMPARE(w->Sal_YWY->currentText(), QStringLiteral("张三"));

        // The same number again starts nothing.
        w->KH_DZ->addItem(QStringLiteral("手工"));
        w->KH_id->setText(QStringLiteral("00020"));
        QCOMPARE(w->KH_DZ->count(), 2);
    }

    // Chooses the second address, a remark, a payment and a new printer, then checks the stored
    // order, the counter, the customer total, the clipboard message, the printed lines and the
    // list reloads.
    void savingPrintsTheNarrowReceiptAndCopiesTheDispatchMessage()
    {
        SalesAdd* w = openFor(QStringLiteral("00012"));
        w->KH_DZ->setCurrentIndex(1);
        w->Check3->click();
        w->receivemoney->setText(QStringLiteral("100"));
        w->Combo2->addItem(QStringLiteral("配送台打印机"));
        w->Combo2->setCurrentIndex(w->Combo2->count() - 1);
        save(w);
        QCOMPARE(orderstest::prompts(), QStringList());
        QVERIFY(!app::forms::isLoaded<SalesAdd>());

        const db::Row h = m_p.row(QStringLiteral("SELECT * FROM Sales"));
        QCOMPARE(h.text(u"Sal_NO"), QStringLiteral("SH240305-0003"));
        QCOMPARE(h.text(u"KH_DZ"), kLongAddress);
        QCOMPARE(h.text(u"description"), QStringLiteral("  下午送"));
        QCOMPARE(h.toDouble(u"totlemoney"), 265.0);
        QCOMPARE(h.toDouble(u"receivemoney"), 100.0);
        QCOMPARE(h.toInt(u"Odstate"), 1);
        QCOMPARE(h.text(u"operater"), QStringLiteral("小李"));
        // The number 0003 means LSH moves from 2 to 3 when the save succeeds.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT LSH FROM JSQ")).toInt(), 3);
        // The customer's KH_ZJE grows by the order total: 100 + 265 = 365.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_ZJE FROM company WHERE KH_NO = '00012'")).toDouble(), 365.0);

        // The message is the time, the order's sequence suffix, the address, the customer name,
        // the phone from the call row, each line as name, price, ×, quantity, then the remark and
        // the payment method.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("08:07--0003") + kLongAddress
                     + QStringLiteral("(王先生)/13900001111/15KG液化气110×25KG液化气45×1/  下午送/【现金】"));

        QCOMPARE(PrinterHook::count(), 1);
        const PrinterHook::Document doc = PrinterHook::last();
        QVERIFY(doc.accepted);
        QCOMPARE(doc.printer, QStringLiteral("配送台打印机"));
        // The narrow layout: a header, then the order details with the long address split over two
        // lines, the product table between rules of 40 dashes, the remark, the totals and the
        // station's footer.
        const QStringList expected = {
            QString(),
            QStringLiteral(" 顺达液化气站"),
            QString(),
            QStringLiteral("时间:2024-03-05 08:07:09"),
            QStringLiteral("单号:SH240305-0003"),
            QStringLiteral("员工:张三"),
            QStringLiteral("客户:王先生"),
            QStringLiteral("电话:13900001111"),
            QStringLiteral("浙江省杭州市西湖区文三"),
            QStringLiteral("路一百号楼上"),
            QString(),
            QStringLiteral(" 产品名称   规格   数量 单价"),
            QString(40, QLatin1Char('-')),
            QStringLiteral("15KG液化气  15KG   2    110"),
            QStringLiteral("5KG液化气   15KG   1    45"),
            QString(40, QLatin1Char('-')),
            QStringLiteral("备注：  下午送"),
            QStringLiteral("总计:265元  收款:    收桶:     "),
            QString(),
            QString(),
            QStringLiteral("订购电话:0571-12345"),
            QStringLiteral("店家地址:建设路8号"),
            QStringLiteral("收货人:"),
            QString(),
            QStringLiteral("空瓶请当面点清"),
        };
        QCOMPARE(doc.texts(), expected);
        // The station's size and margins, the printer's own face, from the origin.
        const PrinterHook::Line& first = doc.lines.first();
        QCOMPARE(first.size, 9.0);
        QCOMPARE(first.font, QString());
        QVERIFY(!first.bold);
        QCOMPARE(first.scaleLeft, -288);
        QCOMPARE(first.scaleTop, -300);
        QCOMPARE(first.x, 0);
        QCOMPARE(first.y, 0);
        // The default printer is current again afterwards.
        QCOMPARE(platform::Printer::instance().printerName(), QString());

        // The order list of the main window's range, then the cash summary.
        QCOMPARE(m_main->loads, (QStringList{QStringLiteral("orders"), QStringLiteral("cash")}));
        QCOMPARE(m_main->orderSql, app::standardOrderSelect());
        QCOMPARE(m_main->orderParams, app::dateRangeParams(QDate(2024, 3, 1), QDate(2024, 3, 5)));
    }

    // The wide layout goes to a PDF file that the print hook is asked to write, so the file itself
    // can be checked as well as the recorded lines.
    void theWideReceiptAsPrintedAndAsPdf()
    {
        SalesAdd* w = openFor(QStringLiteral("00012"));
        w->Combo1->setCurrentIndex(w->Combo1->findText(QStringLiteral("宽行打印")));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
        PrinterHook::writeNextPdf(pdf);
        save(w);
        QCOMPARE(orderstest::prompts(), QStringList());
        QCOMPARE(PrinterHook::count(), 1);
        const PrinterHook::Document doc = PrinterHook::last();
        QVERIFY(doc.accepted);
        QCOMPARE(doc.printer, pdf);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the file header is checked, which is enough to show a real PDF was written.
        QCOMPARE(file.read(5), QByteArray("%PDF-"));

        const QStringList texts = doc.texts();
        const QString sp11(11, QLatin1Char(' '));
        QCOMPARE(texts.at(0), sp11 + QStringLiteral("顺达液化气站"));
        QCOMPARE(texts.at(1), QString());
        QCOMPARE(doc.lines.at(0).font, QStringLiteral("黑体"));
        QVERIFY(doc.lines.at(0).bold);
        QCOMPARE(doc.lines.at(0).size, 14.0);
        QCOMPARE(texts.at(2), QStringLiteral("客户名称:王先生(00012)") + QString(36, QLatin1Char(' '))
                                  + QStringLiteral("受理编号:SH240305-0003"));
        // The totals row is found by its leading marker rather than by a fixed index, so the
        // number of table rows above it does not matter.
        int totals = 0;
        while (totals < texts.size() && !texts.at(totals).startsWith(QStringLiteral("│大写")))
            ++totals;
        QVERIFY(totals < texts.size());
        // The amount is written in Chinese capital numerals for 265, and the quantity column
        // totals 2 + 1 = 3.
        QCOMPARE(texts.at(totals), QStringLiteral("│大写：贰佰陆拾伍元整") + QString(23, QLatin1Char(' '))
                                       + QStringLiteral(" 总计│3     │265   │") + QString(12, QLatin1Char(' '))
                                       + QStringLiteral("│"));
        // The texts after the line that follows the totals row are the footer: hotline and
        // address, print time with delivery person and receiver, a blank line and the closing
        // note.
        QCOMPARE(texts.mid(totals + 2),
                 (QStringList{QStringLiteral("订购热线:0571-12345") + QString(15, QLatin1Char(' '))
                                  + QStringLiteral("配送地址:建设路8号"),
                              QStringLiteral("打印时间:24-03-05 08:07           配送员:张三            收货人:"),
                              QString(), QStringLiteral("  空瓶请当面点清")}));
        const PrinterHook::Line& body = doc.lines.at(2);
        QCOMPARE(body.font, QStringLiteral("黑体"));
        QVERIFY(!body.bold);
        QCOMPARE(body.size, 9.0);
    }

    // Each row pairs a customer name and number the save must refuse with the message it shows. An
    // unknown or empty name is checked as well as a missing or unknown number.
    void refusalsKeepTheWindowAndItsEdits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("the unlisted caller") << " 陌生客户 " << "00012" << "客户没选定";
        QTest::newRow("no name") << "" << "00012" << "客户没选定";
        QTest::newRow("no number") << "王先生" << "" << "公司名没指定";
        QTest::newRow("no such customer") << "王先生" << "00099" << "公司名没指定";
    }
    void refusalsKeepTheWindowAndItsEdits()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, message);
        SalesAdd* w = openFor(QStringLiteral("00012"));
        w->Sal_BZ->setPlainText(QStringLiteral("下午送"));
        // Signals are blocked so the number change does not reload the window. Only the save
        // checks see the mismatch.
        w->KH_id->blockSignals(true);
        w->KH_id->setText(number);
        w->KH_id->blockSignals(false);
        w->Sal_KH->setText(name);
        save(w);
        QCOMPARE(orderstest::prompts(), QStringList{message});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbOKOnly));
        QVERIFY(app::forms::isLoaded<SalesAdd>());
        QCOMPARE(w->Sal_BZ->toPlainText(), QStringLiteral("下午送"));
        QCOMPARE(w->command3.size(), 3);
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales")), 0);
        // The counter stays at 2 because a refused save takes no number.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT LSH FROM JSQ")).toInt(), 2);
        QCOMPARE(PrinterHook::count(), 0);
        QVERIFY(m_main->loads.isEmpty());
    }

    // Each row puts a value into one box that the order cannot store. A date that is not valid, a
    // date with only a time, a total or payment that is not a number, a line with no price, and a
    // 300-character address.
    void aBoxTheOrderCannotKeepRefusesTheSave_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("a date past the calendar") << "Sal_Date" << "2024-13-45 08:07" << "日期非法";
        QTest::newRow("a time alone") << "Sal_Date" << "08:07" << "日期非法";
        QTest::newRow("a total of letters") << "totalMx" << "abc" << "总金额非法";
        QTest::newRow("received in words") << "receivemoney" << "五十" << "收款金额非法";
        QTest::newRow("a line without a price") << "Price" << "" << "第2行小计非法";
        QTest::newRow("an address longer than an order holds")
            << "KH_DZ" << QString(300, QChar(0x8DEF)) << "以下内容无法保存：配送地址";
    }
    void aBoxTheOrderCannotKeepRefusesTheSave()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // The address comes from the customer record when the window opens, so it is planted in
        // the database first, not typed into the box.
        if (box == QLatin1String("KH_DZ"))
            m_p.exec(QStringLiteral("UPDATE company SET KH_DZ = ? WHERE KH_NO = '00012'"), {value});
        SalesAdd* w = openFor(QStringLiteral("00012"));
        if (box == QLatin1String("Price"))
            w->Price.at(1)->setText(value);
        else if (QLineEdit* edit = w->findChild<QLineEdit*>(box))
            edit->setText(value);
        // The earlier lines and the customer total are read before saving, so the checks can show
        // the refused save left them untouched.
        const int lines = m_p.count(QStringLiteral("SELECT COUNT(*) FROM SalesMX"));
        const QString points = m_p.scalar(QStringLiteral("SELECT KH_ZJE FROM company WHERE KH_NO = '00012'")).toString();
        save(w);
        // Told which box, and nothing stored, printed or copied.
        QCOMPARE(orderstest::prompts(), QStringList{message});
        QVERIFY(app::forms::isLoaded<SalesAdd>());
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales")), 0);
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM SalesMX")), lines);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_ZJE FROM company WHERE KH_NO = '00012'")).toString(), points);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT LSH FROM JSQ")).toInt(), 2);
        QCOMPARE(PrinterHook::count(), 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QVERIFY(m_main->loads.isEmpty());
    }

    // A trigger aborts every insert into Sales. The window must report that nothing was written,
    // and the counter must not advance.
    void aFailedSaveIsToldAndKeepsTheWindow()
    {
        SalesAdd* w = openFor(QStringLiteral("00012"));
        m_p.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Sales BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
        save(w);
        QCOMPARE(orderstest::prompts().size(), 1);
        QVERIFY(orderstest::prompts().first().startsWith(QStringLiteral("订单未能保存，没有写入任何内容。")));
        QVERIFY(app::forms::isLoaded<SalesAdd>());
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT LSH FROM JSQ")).toInt(), 2);
        QCOMPARE(PrinterHook::count(), 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // A print job refused by the hook still leaves the order saved, but with Odstate 0 and no
    // PrintTime. The message names the order and the printer's reason, and the window still closes
    // and reloads the lists.
    void aRefusedPrintJobLeavesTheOrderUnprinted()
    {
        SalesAdd* w = openFor(QStringLiteral("00012"));
        PrinterHook::refuseNext(QStringLiteral("打印机缺纸"));
        save(w);
        QCOMPARE(orderstest::prompts(),
                 QStringList{QStringLiteral("订单 SH240305-0003 已保存为未打印的订单，但小票没有打印出来：打印机缺纸")});
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Odstate FROM Sales")).toInt(), 0);
        QVERIFY(m_p.scalar(QStringLiteral("SELECT PrintTime FROM Sales")).isNull());
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("08:07--0003")));
        QVERIFY(!app::forms::isLoaded<SalesAdd>());
        QCOMPARE(m_main->loads, (QStringList{QStringLiteral("orders"), QStringLiteral("cash")}));
    }

    // Index 0 is the no-print entry, and -1 is no selection. Both must skip printing.
    void noPrintOptionPrintsNothingAndLeavesTheOrderUnprinted_data()
    {
        QTest::addColumn<int>("option");
        QTest::newRow("不打印") << 0;
        QTest::newRow("none chosen") << -1;
    }
    void noPrintOptionPrintsNothingAndLeavesTheOrderUnprinted()
    {
        QFETCH(int, option);
        SalesAdd* w = openFor(QStringLiteral("00012"));
        w->Combo1->setCurrentIndex(option);
        save(w);
        QCOMPARE(orderstest::prompts(), QStringList());
        QCOMPARE(PrinterHook::count(), 0);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Odstate FROM Sales")).toInt(), 0);
        QVERIFY(m_p.scalar(QStringLiteral("SELECT PrintTime FROM Sales")).isNull());
        // Even with nothing printed, the dispatch message is still copied.
        QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    }

    // The close button unloads the window without saving. A new opening for another customer shows
    // only that customer's single proposed line.
    void closingSavesNothing()
    {
        SalesAdd* w = openFor(QStringLiteral("00012"));
        QTest::mouseClick(w->command2, Qt::LeftButton);
        orderstest::settle();
        QVERIFY(!app::forms::isLoaded<SalesAdd>());
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales")), 0);
        // The next opening starts afresh with its own lines.
        w = openFor(QStringLiteral("00020"));
        QCOMPARE(w->command3.size(), 1);
    }
};

// Runs every private slot as a test, calling init and cleanup around each one and feeding the
// table-driven tests from their _data slots.
QTEST_MAIN(TestSalesAdd)
#include "test_salesadd.moc"
