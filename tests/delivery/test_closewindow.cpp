// The close-order window: what it opens with for the first ticked order,
// the totals it keeps while the operator types, and its save, which closes
// the order and the window or tells why not and keeps the entries.
#include "app/lists.h"
#include "delivery/frmSK.h"
#include "deliverytest.h"
#include "mainstandin.h"
#include "platform/units.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace MsgBoxHook = platform::MsgBoxHook;
using deliverytest::Line;

namespace {
const QString kGas = QStringLiteral("15KG液化气");
const QString kStove = QStringLiteral("灶具");
const QString kAlreadyClosed = QStringLiteral("此单已回，请不要多次回单，如果订单有错误，请直接修改");
} // namespace

class TestCloseWindow : public QObject {
    Q_OBJECT

    deliverytest::Program m_p;
    // Rebuilt in each init() so that every test starts with no ticked orders and no recorded list
    // loads, and reset in cleanup() only after the database session has finished.
    std::unique_ptr<MainStandIn> m_main;

    // Ticked orders are kept in the order they are appended, and the window opens on the first
    // one; the fourth field is always left empty here.
    void tick(qint64 id, const QString& number, const QString& customerNo)
    {
        m_main->ticked.append({id, number, customerNo, QString()});
    }

    // This goes through app::forms::show, so a second call while the window is loaded returns the
    // same frmSK rather than a new one, as opensOnTheFirstTickedOrder checks.
    frmSK* open() { return app::forms::show<frmSK>(); }

    QList<int> tops(const QList<QLineEdit*>& boxes)
    {
        QList<int> out;
        for (const QLineEdit* b : boxes)
            out.append(b->y());
        return out;
    }

private slots:
    // The database is created once for the whole run, while init() and cleanup() start and finish
    // a session around each test.
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    // The fixture gives one returnable product (kGas: stock 50, KPS 10, flag "1") and one that is
    // not (kStove: flag "0", with a description), two staff members, and customer 0001 paying
    // "现金".
    void init()
    {
        m_p.start();
        m_main = std::make_unique<MainStandIn>();
        m_p.addProduct(kGas, 50, 10, QStringLiteral("1"));
        m_p.addProduct(kStove, 8, 0, QStringLiteral("0"), QStringLiteral("双眼"));
        m_p.addStaff(QStringLiteral("老王"));
        m_p.addStaff(QStringLiteral("小李"));
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"));
    }
    void cleanup()
    {
        // Dropped here, and not in the test that creates it, so that a failing
        // aFailedSaveIsToldAndKeepsTheWindow cannot leave every later update on Sales aborting.
        m_p.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        m_p.finish();
        m_main.reset();
    }

    void opensOnTheFirstTickedOrder()
    {
        // The stove line comes first, so row 0 is the non-returnable product and row 1 is the gas
        // line.
        const qint64 first = m_p.addOrder(QStringLiteral("SH240305-0001"), QStringLiteral("0001"), QStringLiteral("现金"),
                                          {{kStove, 12.5, 3}, {kGas, 110, 2}});
        const qint64 second = m_p.addOrder(QStringLiteral("SH240305-0002"), QStringLiteral("0001"),
                                           QStringLiteral("现金"), {{kGas, 110, 1}});
        tick(first, QStringLiteral("SH240305-0001"), QStringLiteral("0001"));
        tick(second, QStringLiteral("SH240305-0002"), QStringLiteral("0001"));
        frmSK* w = open();
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("回单(订号号:SH240305-0001/客户编号:0001)"));
        // Text1 carries the order's id, and the title carries its number and customer; neither
        // comes from the second ticked order.
        QCOMPARE(w->Text1->text(), QString::number(first));
        // Shows "2" here with two orders ticked, and "0" in withNoTickedOrder.
        QCOMPARE(w->SelIndex->text(), QStringLiteral("2"));
        QCOMPARE(w->Sal_SKFS->currentText(), QStringLiteral("现金"));
        QCOMPARE(w->Sal_SKFS->count(), 7);
        QCOMPARE(w->Sal_YWY->count(), 2);
        QCOMPARE(w->Sal_YWY->currentText(), QStringLiteral("老王"));
        QCOMPARE(w->sp->text(), QStringLiteral("0"));
        QCOMPARE(w->YTS->text(), QString());
        QCOMPARE(w->ZPH->text(), QString());
        QCOMPARE(w->product.size(), 2);
        QCOMPARE(w->product[0]->text(), kStove);
        QCOMPARE(w->description[0]->text(), QStringLiteral("双眼"));
        QCOMPARE(w->Price[0]->text(), QStringLiteral("12.5"));
        QCOMPARE(w->num[1]->text(), QStringLiteral("2"));
        QCOMPARE(w->Snum[1]->text(), QStringLiteral("2"));
        QCOMPARE(w->HpNum[0]->text(), QStringLiteral("0"));  // a stove is not returnable
        QCOMPARE(w->HpNum[1]->text(), QStringLiteral("2"));
        QCOMPARE(w->HP[1]->currentText(), kGas);
        QCOMPARE(w->HP[1]->count(), 2);
        // For the first row, SalTC opens at "2" while TC opens at "0".
        QCOMPARE(w->SalTC[0]->text(), QStringLiteral("2"));
        QCOMPARE(w->TC[1]->text(), QStringLiteral("0"));
        // HT counts only returnable rows: 0 for the stove plus 2 for the gas gives 2.
        QCOMPARE(w->HT->text(), QStringLiteral("2"));
        // The proposed amount is the full order: 3 × 12.5 + 2 × 110 = 37.5 + 220 = 257.5.
        QCOMPARE(w->SK->text(), QStringLiteral("257.5"));
        QVERIFY(w->HT->isReadOnly() && w->Price[0]->isReadOnly() && w->num[0]->isReadOnly());
        // A row settles its own order line: its product cannot be changed.
        QVERIFY(w->product[0]->isReadOnly() && w->product[1]->isReadOnly());
        QVERIFY(!w->Snum[0]->isReadOnly() && w->HP[0]->isEditable());
        QCOMPARE(MsgBoxHook::count(), 0);
        // Loading the window must not leave the shared connection open.
        QVERIFY(!app::shared().Conn);

        // Opening again only brings the window forward, still on its order.
        m_main->ticked.removeFirst();
        QCOMPARE(open(), w);
        QCOMPARE(w->Text1->text(), QString::number(first));
    }

    // The proposed amount is 0 for the three pay-later methods, and 3 × 110 = 330 for signed or
    // for no method; sp shows 3 only for gas tickets.
    void openingDefaultsByPaymentMethod_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("tickets");
        QTest::newRow("monthly account") << "月结" << "0" << "0";
        QTest::newRow("gas tickets") << "气票" << "0" << "3";
        QTest::newRow("stored value") << "储值" << "0" << "0";
        QTest::newRow("signed") << "签单" << "330" << "0";
        QTest::newRow("no method") << "" << "330" << "0";
    }
    void openingDefaultsByPaymentMethod()
    {
        QFETCH(QString, method);
        QFETCH(QString, received);
        QFETCH(QString, tickets);
        m_p.addCustomer(QStringLiteral("0002"), method);
        const qint64 id = m_p.addOrder(QStringLiteral("SH2"), QStringLiteral("0002"), QStringLiteral("现金"),
                                       {{kGas, 110, 3}}, {{QStringLiteral("Sal_YWY"), QStringLiteral("已离职")}});
        tick(id, QStringLiteral("SH2"), QStringLiteral("0002"));
        frmSK* w = open();
        QCOMPARE(w->Sal_SKFS->currentText(), method);
        QCOMPARE(w->SK->text(), received);
        QCOMPARE(w->sp->text(), tickets);
        // A delivery person who is no longer on the staff is not chosen.
        QCOMPARE(w->Sal_YWY->currentIndex(), -1);
        QCOMPARE(w->Sal_YWY->count(), 2);
    }

    void rowsSitUnderOneAnother()
    {
        QList<Line> many;
        for (int i = 0; i < 12; ++i)
            many.append({kGas, 100, 1});
        const qint64 id = m_p.addOrder(QStringLiteral("SH3"), QStringLiteral("0001"), QStringLiteral("现金"), many);
        tick(id, QStringLiteral("SH3"), QStringLiteral("0001"));
        frmSK* w = open();
        QCOMPARE(w->product.size(), 12);
        // Line edits are spaced 285 twips apart and combo boxes 300, each converted to pixels the
        // same way the window does.
        const int box = platform::twipsToPixels(285);
        const int combo = platform::twipsToPixels(300);
        for (int k = 1; k < 12; ++k) {
            QCOMPARE(w->Snum[k]->y(), w->Snum[k - 1]->y() + box);
            QCOMPARE(w->HP[k]->y(), w->HP[k - 1]->y() + combo);
            QCOMPARE(w->TC[k]->x(), w->TC[0]->x());
        }
        // The twelfth row must still be visible inside the window, so rows are not cut off at any
        // fixed count.
        QVERIFY(w->product[11]->isVisibleTo(w));
        // Rows past the frame's ten still count.
        QCOMPARE(w->SK->text(), QStringLiteral("1200"));
        QCOMPARE(w->HT->text(), QStringLiteral("12"));
    }

    void totalsFollowTheBoxes()
    {
        // The opening proposal is 3 × 12.5 + 100 + 30 = 167.5.
        const qint64 id = m_p.addOrder(QStringLiteral("SH4"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 12.5, 3}, {kGas, 100, 1}, {kGas, 30, 1}});
        tick(id, QStringLiteral("SH4"), QStringLiteral("0001"));
        frmSK* w = open();
        QCOMPARE(w->SK->text(), QStringLiteral("167.5"));
        // TC is subtracted from the row it sits on: 167.5 − 0.25 = 167.25.
        w->TC[0]->setText(QStringLiteral("0.25"));
        QCOMPARE(w->SK->text(), QStringLiteral("167.25"));
        // A cleared delivered quantity ends the sum; 0 keeps the next rows.
        w->Snum[1]->setText(QString());
        // Summing stops at the empty Snum[1], so only row 0 counts: 37.5 − 0.25 = 37.25.
        QCOMPARE(w->SK->text(), QStringLiteral("37.25"));
        w->Snum[1]->setText(QStringLiteral("0"));
        // With 0 delivered in row 1, the sum goes on to row 2: 37.25 + 0 + 30 = 67.25.
        QCOMPARE(w->SK->text(), QStringLiteral("67.25"));
        // A cleared refund drops its row until a number is typed again.
        w->TC[2]->setText(QString());
        QCOMPARE(w->SK->text(), QStringLiteral("37.25"));
        // A typed amount is replaced at the next change of the empties.
        w->SK->setText(QStringLiteral("999"));
        w->HpNum[0]->setText(QStringLiteral("1"));
        // HpNum starts at each row's quantity, 3, 1 and 1; changing row 0 to 1 gives 1 + 1 + 1 =
        // 3, and SK is recomputed back to 37.25.
        QCOMPARE(w->HT->text(), QStringLiteral("3"));
        QCOMPARE(w->SK->text(), QStringLiteral("37.25"));
        // Other boxes recompute nothing.
        w->SK->setText(QStringLiteral("30"));
        w->SalTC[0]->setText(QStringLiteral("5"));
        w->YTS->setText(QStringLiteral("1"));
        // SK keeps the typed 30, so SalTC and YTS are outside the recompute.
        QCOMPARE(w->SK->text(), QStringLiteral("30"));
    }

    // The proposal is the delivered total minus what the order already received, with a floor of
    // 0; for example, with 50.5 received, 200 − 50.5 = 149.5 opens, and 100 − 50.5 = 49.5 shows
    // after one delivered.
    void theProposalIsWhatIsStillToCollect_data()
    {
        QTest::addColumn<double>("received");
        QTest::addColumn<QString>("opening");
        // After one of the two cylinders is delivered.
        QTest::addColumn<QString>("corrected");
        QTest::newRow("nothing received") << 0.0 << "200" << "100";
        QTest::newRow("part received") << 50.5 << "149.5" << "49.5";
        // 100 − 150 is negative, so the floor gives 0.
        QTest::newRow("more than one cylinder received") << 150.0 << "50" << "0";
        QTest::newRow("all received") << 200.0 << "0" << "0";
        QTest::newRow("more than all received") << 250.0 << "0" << "0";
    }
    void theProposalIsWhatIsStillToCollect()
    {
        QFETCH(double, received);
        QFETCH(QString, opening);
        QFETCH(QString, corrected);
        const qint64 id = m_p.addOrder(QStringLiteral("SH12"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}}, {{QStringLiteral("receivemoney"), received}});
        tick(id, QStringLiteral("SH12"), QStringLiteral("0001"));
        frmSK* w = open();
        QCOMPARE(w->SK->text(), opening);
        w->Snum[0]->setText(QStringLiteral("1"));
        QCOMPARE(w->SK->text(), corrected);
        w->Snum[0]->setText(QStringLiteral("2"));
        // Going back to 2 delivered restores the opening value, so the proposal is recomputed each
        // time and carries no state from the last change.
        QCOMPARE(w->SK->text(), opening);
    }

    void moneyReceivedWithTheOrderIsNotTakenTwice()
    {
        // Taken with 200 received: closing as proposed leaves the order
        // paid and the customer neither owing nor in credit.
        m_p.exec(QStringLiteral("UPDATE company SET KH_QK = 30 WHERE KH_NO = '0001'"));
        const qint64 id = m_p.addOrder(QStringLiteral("SH13"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}}, {{QStringLiteral("receivemoney"), 200}});
        tick(id, QStringLiteral("SH13"), QStringLiteral("0001"));
        frmSK* w = open();
        QCOMPARE(w->SK->text(), QStringLiteral("0"));
        QTest::mouseClick(w->command1, Qt::LeftButton);
        deliverytest::settle();
        QVERIFY(!app::forms::isLoaded<frmSK>());
        QCOMPARE(m_p.figures(QStringLiteral("SELECT Odstate, totlemoney, receivemoney FROM Sales WHERE Sal_ID = ?"),
                             {id}),
                 (QStringList{"2", "200", "200"}));
        QCOMPARE(m_p.figures(QStringLiteral("SELECT KH_QK FROM company WHERE KH_NO = '0001'")), QStringList{"30"});
    }

    void aCorrectionKeepsAPayLaterOrderUnpaid_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("monthly account") << "月结";
        QTest::newRow("gas tickets") << "气票";
        QTest::newRow("stored value") << "储值";
    }
    void aCorrectionKeepsAPayLaterOrderUnpaid()
    {
        QFETCH(QString, method);
        // The customer starts with 30 in KH_QK, and the order itself is taken with the pay-later
        // method.
        m_p.addCustomer(QStringLiteral("0002"), method, {{QStringLiteral("KH_QK"), 30}});
        const qint64 id = m_p.addOrder(QStringLiteral("SH14"), QStringLiteral("0002"), method, {{kGas, 100, 2}});
        tick(id, QStringLiteral("SH14"), QStringLiteral("0002"));
        frmSK* w = open();
        QCOMPARE(w->SK->text(), QStringLiteral("0"));
        // Every box that recomputes: the amount stays "0".
        w->HpNum[0]->setText(QStringLiteral("1"));
        // One returnable row set to 1 empty gives HT 1.
        QCOMPARE(w->HT->text(), QStringLiteral("1"));
        w->Snum[0]->setText(QStringLiteral("1"));
        w->TC[0]->setText(QStringLiteral("5"));
        QCOMPARE(w->SK->text(), QStringLiteral("0"));
        // An amount the operator types stays too.
        w->SK->setText(QStringLiteral("40"));
        w->Snum[0]->setText(QStringLiteral("2"));
        // SK was typed as 40 before the change to Snum, and the recompute leaves it.
        QCOMPARE(w->SK->text(), QStringLiteral("40"));
        // SK and TC are set back to 0 before saving, so the order closes receiving nothing.
        w->SK->setText(QStringLiteral("0"));
        w->TC[0]->setText(QStringLiteral("0"));
        QTest::mouseClick(w->command1, Qt::LeftButton);
        deliverytest::settle();
        QVERIFY(!app::forms::isLoaded<frmSK>());
        QCOMPARE(m_p.figures(QStringLiteral("SELECT Odstate, receivemoney, HT FROM Sales WHERE Sal_ID = ?"), {id}),
                 (QStringList{"2", "0", "1"}));
        if (method == QLatin1String("月结"))
            QCOMPARE(m_p.figures(QStringLiteral("SELECT KH_QK FROM company WHERE KH_NO = '0002'")), QStringList{"230"});
    }

    void theProposalFollowsTheMethodUntilTheOperatorTypesOne()
    {
        const qint64 id = m_p.addOrder(QStringLiteral("SH15"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}}, {{QStringLiteral("receivemoney"), 50}});
        tick(id, QStringLiteral("SH15"), QStringLiteral("0001"));
        frmSK* w = open();
        // 2 × 100 − 50 already received = 150.
        QCOMPARE(w->SK->text(), QStringLiteral("150"));
        auto choose = [w](const char* method) {
            w->Sal_SKFS->setCurrentIndex(w->Sal_SKFS->findText(QString::fromUtf8(method)));
        };
        choose("月结");
        // Choosing a pay-later method proposes 0.
        QCOMPARE(w->SK->text(), QStringLiteral("0"));
        choose("签单");
        QCOMPARE(w->SK->text(), QStringLiteral("150"));
        choose("储值");
        w->Snum[0]->setText(QStringLiteral("1"));
        // Under stored value, SK stays 0 after a delivered-quantity change as well.
        QCOMPARE(w->SK->text(), QStringLiteral("0"));
        choose("现金");
        // Back on cash, the proposal uses the current delivery: 1 × 100 − 50 = 50.
        QCOMPARE(w->SK->text(), QStringLiteral("50"));
        // A typed amount is the operator's: a change of method keeps it.
        w->SK->setText(QStringLiteral("80"));
        choose("月结");
        QCOMPARE(w->SK->text(), QStringLiteral("80"));
        choose("现金");
        QCOMPARE(w->SK->text(), QStringLiteral("80"));
    }

    void saveClosesTheOrderAndTheWindow()
    {
        const qint64 id = m_p.addOrder(QStringLiteral("SH5"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}}, {{QStringLiteral("description"), QStringLiteral("上午送")}});
        tick(id, QStringLiteral("SH5"), QStringLiteral("0001"));
        // PointsRate is set to 1 before the window opens; KH_ZSL is still expected to stay 0 after
        // the save.
        app::shared().PointsRate = 1;
        frmSK* w = open();
        w->Sal_SKFS->setCurrentIndex(w->Sal_SKFS->findText(QStringLiteral("月结")));
        w->Sal_YWY->setCurrentIndex(w->Sal_YWY->findText(QStringLiteral("小李")));
        w->HpNum[0]->setText(QStringLiteral("1"));
        // Blank spaces in SK are saved as receivemoney 0, and the cleared SalTC is saved as SalTc
        // 0.
        w->SK->setText(QStringLiteral("  "));
        w->SalTC[0]->clear();
        w->ZPH->setText(QStringLiteral("A01"));
        w->KPH->setText(QStringLiteral("B07"));
        w->SYJ->setText(QStringLiteral("100"));
        w->YTS->setText(QStringLiteral("1"));
        // The QPointer goes null only if the window object is deleted, which the test expects the
        // save to do.
        QPointer<frmSK> alive(w);
        QTest::mouseClick(w->command1, Qt::LeftButton);
        deliverytest::settle();
        QVERIFY(alive.isNull());
        QCOMPARE(MsgBoxHook::count(), 0);
        QCOMPARE(m_p.figures(QStringLiteral("SELECT Odstate, Sal_SKFS, Sal_YWY, receivemoney, HT, SYJ, description "
                                            "FROM Sales WHERE Sal_ID = ?"),
                             {id}),
                 (QStringList{"2", "月结", "小李", "0", "1", "100", "上午送重瓶号:A01-空瓶号:B07"}));
        QCOMPARE(m_p.figures(QStringLiteral("SELECT Hpnum, SalTc FROM SalesMX")), (QStringList{"1", "0"}));
        // 200 owed on the account; 2 delivered, 1 back, 1 taken on deposit.
        // The quantity bought is the order's since it was taken: delivering
        // what was ordered adds nothing to it.
        QCOMPARE(m_p.figures(QStringLiteral("SELECT KH_QK, KH_QT, KH_YJ, KH_YTSL, KH_ZSL FROM company WHERE KH_NO = '0001'")),
                 (QStringList{"200", "0", "100", "1", "0"}));
        QCOMPARE(m_p.figures(QStringLiteral("SELECT kcl, KPS FROM product WHERE product = ?"), {kGas}),
                 (QStringList{"48", "11"}));
        // After the save, the main list is reloaded exactly once, with its standard query and
        // date-range parameters.
        QCOMPARE(m_main->loads, QStringList{"orders"});
        QCOMPARE(m_main->lastSql, app::standardOrderSelect());
        QCOMPARE(m_main->lastParams, app::dateRangeParams());
        QVERIFY(!app::shared().Conn);
    }

    void aRefusedEntryKeepsTheWindow_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Each row names the box that is written, the value written, and the single prompt the
        // save must show.
        QTest::newRow("amount received") << "SK" << "abc" << "金额非法";
        // Written into the box some other way than by typing: refused all
        // the same, naming the row.
        QTest::newRow("a row's product") << "product" << "灶具" << "第1行商品与订单不符，回单不能更改商品";
        // A line stored without a price once closed billing nothing while
        // its goods left stock.
        QTest::newRow("a row without a price") << "Price" << "" << "第1行单价非法";
    }
    // command1_Click is called directly, with no settle, so the refusal is checked before any
    // pending events run.
    void aRefusedEntryKeepsTheWindow()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        const qint64 id = m_p.addOrder(QStringLiteral("SH6"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}});
        tick(id, QStringLiteral("SH6"), QStringLiteral("0001"));
        // The price is made NULL before the window opens, so row 0 loads with an empty Price box.
        if (box == QLatin1String("Price"))
            m_p.exec(QStringLiteral("UPDATE SalesMX SET price = NULL"));
        frmSK* w = open();
        // Chooses SK, Price[0] or product[0] from the row's box name; any other name falls through
        // to product[0].
        QLineEdit* edited = box == QLatin1String("SK") ? w->SK : box == QLatin1String("Price") ? w->Price[0] : w->product[0];
        edited->setText(value);
        // SalTC[0] is cleared before the save, so that the check after the refusal can show the
        // save left it as typed.
        w->SalTC[0]->clear();
        const QStringList before = m_p.snapshot();
        w->command1_Click();
        QCOMPARE(deliverytest::prompts(), QStringList{message});
        QVERIFY(w->isVisible());
        QCOMPARE(edited->text(), value);
        QCOMPARE(w->SalTC[0]->text(), QString());
        // The whole database snapshot must be unchanged, so a refusal writes nothing at all.
        QCOMPARE(m_p.snapshot(), before);
        QVERIFY(m_main->loads.isEmpty());
    }

    void onlyAReturnableProductOpensWithItsEmpties_data()
    {
        QTest::addColumn<QVariant>("isHP");
        QTest::addColumn<QString>("empties");
        // Only the stored flag "1" opens the regulator row with its 3 empties; "0", no value, or
        // an empty string all open with 0.
        QTest::newRow("returnable") << QVariant(QStringLiteral("1")) << "3";
        QTest::newRow("not returnable") << QVariant(QStringLiteral("0")) << "0";
        // "需回桶" left unticked stores nothing.
        QTest::newRow("nothing stored") << QVariant() << "0";
        QTest::newRow("blank") << QVariant(QString()) << "0";
    }
    void onlyAReturnableProductOpensWithItsEmpties()
    {
        QFETCH(QVariant, isHP);
        QFETCH(QString, empties);
        const QString regulator = QStringLiteral("减压阀");
        m_p.addProduct(regulator, 20, 0, isHP, QStringLiteral("低压"));
        const qint64 id = m_p.addOrder(QStringLiteral("SH11"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}, {regulator, 30, 3}});
        tick(id, QStringLiteral("SH11"), QStringLiteral("0001"));
        frmSK* w = open();
        QCOMPARE(w->HpNum[0]->text(), QStringLiteral("2"));
        QCOMPARE(w->HpNum[1]->text(), empties);
        // HT adds the gas row's 2 to the regulator row's empties, for example 2 + 3 = 5.
        QCOMPARE(w->HT->text(), QString::number(2 + empties.toInt()));
    }

    void aFailedSaveIsToldAndKeepsTheWindow()
    {
        const qint64 id = m_p.addOrder(QStringLiteral("SH7"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}});
        tick(id, QStringLiteral("SH7"), QStringLiteral("0001"));
        frmSK* w = open();
        // The trigger is created after the window has loaded, so loading works and only the save's
        // update of Sales is aborted.
        m_p.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Sales BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        w->command1_Click();
        // Exactly one message box is shown, and its text begins by saying nothing was changed.
        QCOMPARE(MsgBoxHook::count(), 1);
        QVERIFY(MsgBoxHook::last().prompt.startsWith(QStringLiteral("回单未能保存，订单、库存和客户资料都没有改动。")));
        QVERIFY(w->isVisible());
        QCOMPARE(m_p.figures(QStringLiteral("SELECT kcl, KPS FROM product WHERE product = ?"), {kGas}),
                 (QStringList{"50", "10"}));
        // Hpnum in SalesMX is still NULL, so the detail rows were rolled back along with the
        // stock.
        QVERIFY(m_p.scalar(QStringLiteral("SELECT Hpnum FROM SalesMX")).isNull());
    }

    void aClosedOrderIsNotClosedAgain()
    {
        const qint64 id = m_p.addOrder(QStringLiteral("SH8"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}}, {{QStringLiteral("Odstate"), 2}});
        tick(id, QStringLiteral("SH8"), QStringLiteral("0001"));
        // Opening a closed order shows the information prompt, and the window is gone once settle
        // returns.
        open();
        deliverytest::settle();
        QVERIFY(!app::forms::isLoaded<frmSK>());
        QCOMPARE(deliverytest::prompts(), QStringList{kAlreadyClosed});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbInformation));

        // Closed by another station while the window was open.
        MsgBoxHook::clear();
        // The order is opened again as unclosed, and then closed underneath the window, with
        // receivemoney set to 7.
        m_p.exec(QStringLiteral("UPDATE Sales SET Odstate = 1"));
        frmSK* w = open();
        m_p.exec(QStringLiteral("UPDATE Sales SET Odstate = 2, receivemoney = 7"));
        w->command1_Click();
        deliverytest::settle();
        // The save sees Odstate 2 again and gives the same prompt instead of writing anything.
        QCOMPARE(deliverytest::prompts(), QStringList{kAlreadyClosed});
        QVERIFY(!app::forms::isLoaded<frmSK>());
        // receivemoney stays 7 and stock stays 50: the save wrote nothing.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT receivemoney FROM Sales")).toDouble(), 7.0);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT kcl FROM product WHERE product = ?"), {kGas}).toDouble(), 50.0);
        // Even so, the main list is reloaded once.
        QCOMPARE(m_main->loads, QStringList{"orders"});
    }

    void withNoTickedOrder()
    {
        // The order exists but is not ticked, so the window opens blank, with one empty row.
        m_p.addOrder(QStringLiteral("SH9"), QStringLiteral("0001"), QStringLiteral("现金"), {{kGas, 100, 2}});
        frmSK* w = open();
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("回单"));
        QCOMPARE(w->Text1->text(), QString());
        QCOMPARE(w->SelIndex->text(), QStringLiteral("0"));
        QCOMPARE(w->Sal_SKFS->currentText(), QString());
        QCOMPARE(w->Sal_YWY->currentText(), QString());
        QCOMPARE(w->Sal_YWY->count(), 2);
        QCOMPARE(w->sp->text(), QString());
        QCOMPARE(w->HT->text(), QStringLiteral("0"));
        QCOMPARE(w->SK->text(), QStringLiteral("0"));
        QCOMPARE(w->product.size(), 1);
        const QStringList before = m_p.figures(QStringLiteral("SELECT Odstate, HT FROM Sales"));
        w->command1_Click();
        deliverytest::settle();
        QVERIFY(!app::forms::isLoaded<frmSK>());
        QCOMPARE(MsgBoxHook::count(), 0);
        // Saving with no order closes the window and changes no order, yet the list is still
        // reloaded.
        QCOMPARE(m_p.figures(QStringLiteral("SELECT Odstate, HT FROM Sales")), before);
        QCOMPARE(m_main->loads, QStringList{"orders"});
    }

    void cancelWritesNothing()
    {
        const qint64 id = m_p.addOrder(QStringLiteral("SH10"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}});
        tick(id, QStringLiteral("SH10"), QStringLiteral("0001"));
        frmSK* w = open();
        QTest::mouseClick(w->command2, Qt::LeftButton);
        deliverytest::settle();
        QVERIFY(!app::forms::isLoaded<frmSK>());
        // Cancel leaves Odstate at the 1 the order was added with, and the main list is not
        // reloaded.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Odstate FROM Sales")).toInt(), 1);
        QVERIFY(m_main->loads.isEmpty());
    }
};

QTEST_MAIN(TestCloseWindow)
#include "test_closewindow.moc"
