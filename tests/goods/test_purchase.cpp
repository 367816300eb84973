// The purchase-order window: opening, lines from the product picker, the
// amounts and returned empties as the boxes change, and the save.
#include "app/module1.h"
#include "goods/frmGYS.h"
#include "goods/frmGysAdd.h"
#include "goods/frmJHd.h"
#include "goods/productmgr.h"
#include "goodstest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace MsgBoxHook = platform::MsgBoxHook;

class TestPurchase : public QObject {
    Q_OBJECT

    goodstest::Program m_p;

    // Shows the purchase window through app::forms::show and returns it; the refusal test ignores
    // the result because the window is expected to unload itself.
    frmJHd* open() { return app::forms::show<frmJHd>(); }

    // Picks the product of this name for line `line` through the picker.
    void pick(frmJHd* w, int line, const QString& name)
    {
        // Each line has its own button in command3, so `line` indexes the same per-line vectors as
        // product, Price, num and Hpnum.
        QTest::mouseClick(w->command3.at(line), Qt::LeftButton);
        productmgr* picker = app::forms::existing<productmgr>();
        // A failed QVERIFY here only returns from this helper, so the calling test carries on and
        // fails at its own later checks.
        QVERIFY(picker && picker->isVisible());
        QTableWidget* grid = picker->DataGrid1;
        // The loop does not stop at the first match, so with two rows of the same name the last
        // one stays selected.
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->item(r, 1)->text() == name)
                grid->setCurrentCell(r, 1);
        }
        // Confirms that a row of that name was really made current before the picker's confirm
        // button is pressed.
        QCOMPARE(grid->item(grid->currentRow(), 1)->text(), name);
        QTest::mouseClick(picker->command2, Qt::LeftButton);
        // The picker is expected to be unloaded only after goodstest::settle, so the isLoaded
        // check must come after it.
        goodstest::settle();
        QVERIFY(!app::forms::isLoaded<productmgr>());
    }

    void chooseSupplier(frmJHd* w, const QString& name)
    {
        // findText returns -1 for a name the combo does not hold, which the QVERIFY turns into a
        // failure.
        const int i = w->GYS_MC->findText(name);
        QVERIFY(i >= 0);
        w->GYS_MC->setCurrentIndex(i);
    }

    int count(const char* table)
    {
        // The table name is joined into the SQL as text, so only the literal table names used
        // below should be passed.
        return m_p.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
    }

private slots:
    // The program is created once for the whole run; init and cleanup below bracket every single
    // test.
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    // Seeds the same two products and two suppliers before each test, so every test starts from
    // these stock and supplier figures.
    void init()
    {
        m_p.start();
        // Purchase price 95 (the value the picker writes into Price), 10 full and 20 empties, flag
        // "1" making it returnable; the second product has no flag.
        m_p.addProduct(QStringLiteral("15KG液化气"), 95, 120, 10, 20, QStringLiteral("1"));
        m_p.addProduct(QStringLiteral("灶具"), 200, 260, 5, 0, QVariant());
        // Supplier figures in order: owed cylinders 1, unpaid 100, purchases 1000, quantity 50;
        // the save test checks its results against these.
        m_p.addSupplier(QStringLiteral("气源公司"), QStringLiteral("现金"), 1, 100, 1000, 50);
        m_p.addSupplier(QStringLiteral("配件厂"), QStringLiteral("月结"), 0, 0, 0, 0);
    }
    void cleanup() { m_p.finish(); }

    void opensEmptyWithANewNumber()
    {
        frmJHd* w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("进货单"));
        // The expected number is the one TestRules derives from goodstest::fixedMoment(), so the
        // window takes its number and date from that fixed moment.
        QCOMPARE(w->Sal_NO->text(), QStringLiteral("JH2435879"));
        QCOMPARE(w->Sal_Date->text(), QStringLiteral("2024-03-05"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("0"));
        QCOMPARE(w->HT->text(), QStringLiteral("0"));
        QCOMPARE(w->receivemoney->text(), QStringLiteral("0"));
        QCOMPARE(w->Sal_BZ->text(), QString());
        // Both seeded suppliers are listed in the order they were added, but none is selected
        // until the user picks one.
        QCOMPARE(w->GYS_MC->count(), 2);
        QCOMPARE(w->GYS_MC->itemText(0), QStringLiteral("气源公司"));
        QCOMPARE(w->GYS_MC->itemText(1), QStringLiteral("配件厂"));
        QCOMPARE(w->GYS_MC->currentText(), QString());
        QCOMPARE(w->command3.size(), 1);
        QCOMPARE(w->product.at(0)->text(), QString());
        // The product box is read-only while the price stays editable, so a product name reaches a
        // line only through the picker.
        QVERIFY(w->product.at(0)->isReadOnly());
        QVERIFY(!w->Price.at(0)->isReadOnly());
        QVERIFY(!w->SelIndex->isVisible());
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void anOperatorWithoutTheRightIsRefused()
    {
        // The rights string lacks the right the window checks for, so opening is refused with a
        // critical message box.
        app::shared().UserRights = QStringLiteral("per=1;e_conn=1;");
        open();
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("您无权开进货单")});
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("增加资料"));
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbCritical));
        goodstest::settle();
        // After the refusal the window must be gone once queued events have run.
        QVERIFY(!app::forms::isLoaded<frmJHd>());
    }

    void thePickerFillsLinesWithThePurchasePrice()
    {
        frmJHd* w = open();
        pick(w, 0, QStringLiteral("15KG液化气"));
        QCOMPARE(w->product.at(0)->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(w->description.at(0)->text(), QStringLiteral("15KG"));
        // The line takes the product's purchase price 95, not the other price given to addProduct.
        QCOMPARE(w->Price.at(0)->text(), QStringLiteral("95"));
        QCOMPARE(w->num.at(0)->text(), QStringLiteral("1"));
        QCOMPARE(w->Hpnum.at(0)->text(), QStringLiteral("1"));
        // A picked line starts with quantity 1 and returned empties 1, so its amount is 95 × 1 and
        // HT becomes 1.
        QCOMPARE(w->TotalSM.at(0)->text(), QStringLiteral("95"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("95"));
        QCOMPARE(w->HT->text(), QStringLiteral("1"));
        // The picker hands its choice back to the form stored in PickTargetForm, which must be
        // this window.
        QCOMPARE(app::shared().PickTargetForm.data(), static_cast<QObject*>(w));
        // An empty line waits under the picked one.
        QCOMPARE(w->command3.size(), 2);
        QCOMPARE(w->product.at(1)->text(), QString());
        QVERIFY(w->product.at(1)->isVisibleTo(w));
        QVERIFY(w->product.at(1)->isReadOnly());
        // The new line sits directly below the previous one: its top equals the previous top plus
        // that line's height.
        QCOMPARE(w->product.at(1)->y(), w->product.at(0)->y() + w->product.at(0)->height());

        pick(w, 1, QStringLiteral("灶具"));
        // SelIndex holds the index of the line most recently picked.
        QCOMPARE(w->SelIndex->text(), QStringLiteral("1"));
        QCOMPARE(w->Price.at(1)->text(), QStringLiteral("200"));
        // The total is 95 + 200 = 295, and HT counts the quantities 1 + 1 = 2.
        QCOMPARE(w->totalMx->text(), QStringLiteral("295"));
        QCOMPARE(w->HT->text(), QStringLiteral("2"));
        QCOMPARE(w->command3.size(), 3);

        // A line above the last is replaced and no line is added.
        pick(w, 0, QStringLiteral("灶具"));
        QCOMPARE(w->product.at(0)->text(), QStringLiteral("灶具"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("400"));
        QCOMPARE(w->command3.size(), 3);
    }

    void amountsAndReturnedEmptiesFollowTheBoxes()
    {
        frmJHd* w = open();
        pick(w, 0, QStringLiteral("15KG液化气"));
        pick(w, 1, QStringLiteral("灶具"));
        w->Price.at(0)->setText(QStringLiteral("12.5"));
        w->num.at(0)->setText(QStringLiteral("3"));
        QCOMPARE(w->TotalSM.at(0)->text(), QStringLiteral("37.5"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("237.5"));
        QCOMPARE(w->HT->text(), QStringLiteral("4"));

        w->Hpnum.at(0)->setText(QStringLiteral("2"));
        // An empties edit recomputes HT from the Hpnum boxes: 2 + 1 = 3.
        QCOMPARE(w->HT->text(), QStringLiteral("3"));
        w->Hpnum.at(1)->setText(QStringLiteral("abc"));
        // Letters in a line's empties count as 0, so HT falls to 2 + 0 = 2.
        QCOMPARE(w->HT->text(), QStringLiteral("2"));
        // A quantity change puts the quantities back into HT.
        w->num.at(1)->setText(QStringLiteral("2"));
        // HT is rebuilt from the quantities 3 + 2 = 5, so whichever box changed last decides what
        // HT holds.
        QCOMPARE(w->HT->text(), QStringLiteral("5"));

        w->Price.at(1)->setText(QStringLiteral("贵"));
        // A price that is not a number shows "Err" and drops the line from the total, leaving
        // 37.5, while its quantity still counts in HT (5).
        QCOMPARE(w->TotalSM.at(1)->text(), QStringLiteral("Err"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("37.5"));
        QCOMPARE(w->HT->text(), QStringLiteral("5"));
        w->Price.at(1)->setText(QStringLiteral("200"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("437.5"));
        // A cleared quantity ends the line list: the line keeps its amount
        // and counts no more.
        w->num.at(1)->setText(QString());
        QCOMPARE(w->TotalSM.at(1)->text(), QStringLiteral("400"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("37.5"));
        QCOMPARE(w->HT->text(), QStringLiteral("3"));
    }

    void savingStoresThePurchaseAndMovesStockAndSupplier()
    {
        frmJHd* w = open();
        chooseSupplier(w, QStringLiteral("气源公司"));
        pick(w, 0, QStringLiteral("15KG液化气"));
        w->num.at(0)->setText(QStringLiteral("10"));
        w->Hpnum.at(0)->setText(QStringLiteral("8"));
        pick(w, 1, QStringLiteral("灶具"));
        w->Hpnum.at(1)->setText(QStringLiteral("0"));
        // HT is the empties sum 8 + 0, because the last edit was to an Hpnum box; the total is 10
        // × 95 + 200 = 1150.
        QCOMPARE(w->HT->text(), QStringLiteral("8"));
        QCOMPARE(w->totalMx->text(), QStringLiteral("1150"));
        w->receivemoney->setText(QStringLiteral("1000"));
        w->Sal_BZ->setText(QStringLiteral("月初进货"));

        // command1 saves; on success the window reports once and closes.
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("进货单录入操作成功！")});
        goodstest::settle();
        QVERIFY(!app::forms::isLoaded<frmJHd>());

        QCOMPARE(count("Jhd"), 1);
        QCOMPARE(count("JhMX"), 2);
        QCOMPARE(m_p.scalar("SELECT JHD_NO FROM Jhd").toString(), QStringLiteral("JH2435879"));
        QCOMPARE(m_p.scalar("SELECT JHD_BZ FROM Jhd").toString(), QStringLiteral("月初进货"));
        QCOMPARE(m_p.scalar("SELECT JHD_SKJE FROM Jhd").toDouble(), 1000.0);
        // Only the key's prefix is fixed; its last five digits come from a random draw.
        QVERIFY(m_p.scalar("SELECT indexflag FROM Jhd").toString().startsWith(QLatin1String("202435879")));
        QCOMPARE(m_p.scalar("SELECT COUNT(*) FROM JhMX WHERE indexflag = (SELECT indexflag FROM Jhd)").toInt(), 2);
        // Full stock rises by the 10 bought and empties fall by the 8 returned: 10 + 10 = 20 and
        // 20 − 8 = 12.
        QCOMPARE(m_p.scalar("SELECT kcl FROM product WHERE product = '15KG液化气'").toDouble(), 20.0);
        QCOMPARE(m_p.scalar("SELECT KPS FROM product WHERE product = '15KG液化气'").toDouble(), 12.0);
        QCOMPARE(m_p.scalar("SELECT kcl FROM product WHERE product = '灶具'").toDouble(), 6.0);
        const auto s = m_p.db->queryOne(QStringLiteral("SELECT * FROM GYS WHERE GYS_MC = '气源公司'"));
        QVERIFY(s && s->has_value());
        // Owed cylinders grow only by the returnable product's quantity; the non-returnable line
        // adds nothing.
        QCOMPARE((*s)->toInt(u"GYS_QT"), 1 + 10 - 8);
        // With this supplier's payment method the unpaid figure grows by the total less the amount
        // paid, giving 250.
        QCOMPARE((*s)->toDouble(u"GYS_WFJE"), 100.0 + 1150 - 1000);
        QCOMPARE((*s)->toDouble(u"GYS_ZJE"), 1000.0 + 1150);
        // The quantity counts both lines, 10 + 1, returnable or not.
        QCOMPARE((*s)->toInt(u"GYS_ZSL"), 50 + 11);
        QCOMPARE(m_p.scalar("SELECT GYS_ZSL FROM GYS WHERE GYS_MC = '配件厂'").toInt(), 0);
    }

    void refusalsKeepTheWindowAndWriteNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no supplier") << "GYS_MC" << "" << "供应商不能为空";
        QTest::newRow("empty HT") << "HT" << "" << "回瓶数非法";
        QTest::newRow("letters as HT") << "HT" << "八" << "回瓶数非法";
        // Each of these was stored without it, the purchase in no report.
        QTest::newRow("a date past the calendar") << "Sal_Date" << "2024-13-45" << "日期非法";
        QTest::newRow("a total of letters") << "totalMx" << "一千" << "总金额非法";
        QTest::newRow("paid in words") << "receivemoney" << "一千" << "付款金额非法";
        QTest::newRow("a line without a price") << "Price" << "" << "第1行小计非法";
        QTest::newRow("empties of a line in words") << "Hpnum" << "两个" << "以下内容无法保存：第1行回瓶数";
    }
    void refusalsKeepTheWindowAndWriteNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        frmJHd* w = open();
        // Every row except the missing-supplier one chooses a supplier, so each row fails on its
        // own box alone.
        if (box != QLatin1String("GYS_MC"))
            chooseSupplier(w, QStringLiteral("气源公司"));
        pick(w, 0, QStringLiteral("15KG液化气"));
        if (box == QLatin1String("Price"))
            w->Price.at(0)->setText(value);
        else if (box == QLatin1String("Hpnum")) {
            w->Hpnum.at(0)->setText(value);
            // Editing Hpnum rewrites HT, so HT is set afterwards to a number; the refusal then
            // comes from the line's box and not from HT.
            w->HT->setText(QStringLiteral("1"));
        } else if (box != QLatin1String("GYS_MC"))
            w->findChild<QLineEdit*>(box)->setText(value);
        // Calls the save slot directly instead of clicking.
        w->command1_Click();
        // All prompts are joined with '|', so a row passes only when exactly its one message was
        // shown.
        QTEST(goodstest::prompts().join(QLatin1Char('|')), "message");
        goodstest::settle();
        QVERIFY(app::forms::isLoaded<frmJHd>());
        QCOMPARE(w->product.at(0)->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(count("Jhd"), 0);
        QCOMPARE(count("JhMX"), 0);
        // Stock and supplier figures still hold the seeded 10 and 50: the refusal moved nothing.
        QCOMPARE(m_p.scalar("SELECT kcl FROM product WHERE product = '15KG液化气'").toDouble(), 10.0);
        QCOMPARE(m_p.scalar("SELECT GYS_ZSL FROM GYS WHERE GYS_MC = '气源公司'").toInt(), 50);
    }

    void aFailedSaveIsToldAndTheWindowKeepsThePurchase()
    {
        frmJHd* w = open();
        chooseSupplier(w, QStringLiteral("气源公司"));
        pick(w, 0, QStringLiteral("15KG液化气"));
        pick(w, 1, QStringLiteral("灶具"));
        // The trigger aborts only the 灶具 line insert, so the save fails part-way through the lines
        // and the test checks that everything is undone.
        m_p.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON JhMX WHEN NEW.productname = '灶具' "
                                "BEGIN SELECT RAISE(ABORT, 'line refused'); END"));
        w->command1_Click();
        QCOMPARE(MsgBoxHook::count(), 1);
        // The message opens with the window's own text and carries the database error through.
        QVERIFY(MsgBoxHook::last().prompt.startsWith(QStringLiteral("进货单未能保存")));
        QVERIFY(MsgBoxHook::last().prompt.contains(QLatin1String("line refused")));
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbCritical));
        goodstest::settle();
        QVERIFY(app::forms::isLoaded<frmJHd>());
        QCOMPARE(w->product.at(1)->text(), QStringLiteral("灶具"));
        QCOMPARE(count("Jhd"), 0);
        QCOMPARE(count("JhMX"), 0);
        QCOMPARE(m_p.scalar("SELECT kcl FROM product WHERE product = '15KG液化气'").toDouble(), 10.0);
        QCOMPARE(m_p.scalar("SELECT GYS_ZSL FROM GYS WHERE GYS_MC = '气源公司'").toInt(), 50);

        // Once the cause is gone the same purchase goes through.
        m_p.exec(QStringLiteral("DROP TRIGGER refuse"));
        // The hook's record is cleared so that prompts() below sees only the second attempt.
        MsgBoxHook::clear();
        w->command1_Click();
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("进货单录入操作成功！")});
        QCOMPARE(count("JhMX"), 2);
        QCOMPARE(m_p.scalar("SELECT kcl FROM product WHERE product = '15KG液化气'").toDouble(), 11.0);
    }

    void aNewSupplierFromThePurchaseAlsoOpensTheList()
    {
        frmJHd* w = open();
        // Image3 opens the add-supplier dialog from inside the purchase window.
        QTest::mouseClick(w->Image3, Qt::LeftButton);
        frmGysAdd* add = app::forms::existing<frmGysAdd>();
        QVERIFY(add && add->isVisible());
        add->GYS_MC->setText(QStringLiteral("新气源"));
        add->command1_Click();
        QCOMPARE(goodstest::prompts(), QStringList{QStringLiteral("供应商资料已保存")});
        goodstest::settle();
        QVERIFY(!app::forms::isLoaded<frmGysAdd>());
        frmGYS* list = app::forms::existing<frmGYS>();
        QVERIFY(list && list->isVisible());
        // The list shows the two seeded suppliers plus the new one.
        QCOMPARE(list->DataGrid1->model()->rowCount(), 3);
        // The purchase lists it from its next opening on.
        QCOMPARE(w->GYS_MC->count(), 2);
        // command2 closes the window, so the next open() builds a fresh one and reloads the combo.
        w->command2_Click();
        goodstest::settle();
        QCOMPARE(open()->GYS_MC->count(), 3);
    }
};

// QTEST_MAIN supplies main() and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPurchase)
#include "test_purchase.moc"
