// Saving the customer card: the right and the empty number, each kind of
// write, the phone change handing over the unlisted caller's calls, the
// renumbering of everything filed under the old number, and what a save
// leaves alone: balances moved meanwhile, a customer deleted meanwhile, a
// data set another station holds.
#include "cardfixture.h"
#include "customers/customercard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

namespace {

// Types into the card box with this object name, using the setter that fits its widget type. When
// the box is missing, QVERIFY2 names it and returns from this helper only.
void setBox(KHedit_big* card, const QString& box, const QString& text)
{
    QWidget* w = card->findChild<QWidget*>(box);
    QVERIFY2(w, qPrintable(box));
    // An editable combo takes the text as typed. A fixed combo selects the item with that text, or
    // selects nothing when findText returns -1.
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->setEditText(text);
    else if (combo)
        combo->setCurrentIndex(combo->findText(text));
}

} // namespace

// Each save test works on a customer numbered A1 whose row id is kept in id. init and cleanup
// reset the fixture around every test.
class CardSaveTest : public QObject {
    Q_OBJECT

    CardFixture f;
    // Set by openCustomer, and read by stored and by the tests to find the customer's row again.
    qint64 id = 0;

    // A customer with values in every balance, and the card opened on it.
    KHedit_big* openCustomer(const db::FieldValues& more = {})
    {
        // Every balance and price is seeded with a distinct value, so a save that rewrote any of
        // them from the card would show up in the before-and-after comparisons.
        db::FieldValues fields = {{"KH_KH", "东方饭店"}, {"KH_DH", "13800000001"}, {"KH_DZ", "人民路8号"},
                                  {"KH_PP1", "液化气15KG"}, {"KH_YJ", 200}, {"KH_QT", 2}, {"KH_QK", 10},
                                  {"KH_WSSP", 8}, {"KH_QP", 0}, {"KH_zhye", 30}, {"KH_ZJE", 5}, {"KH_ZSL", 7},
                                  {"KH_YTSL", 1}, {"KH_YTSL2", 0}, {"KH_JJNUM", 4}, {"KH_DSPD", 10},
                                  {"KH_PP1DJ", 120}, {"KH_PP3DJ", "99"}, {"KH_ajDate", "2023-12-1"},
                                  {"KH_LXR", "陈经理"}, {"KH_BZ", "旧备注"}, {"KH_IDCard", "110"}};
        // An entry in more replaces the default of the same column name or is appended. A test can
        // therefore set one column, even to null, without listing the rest.
        for (const auto& field : more) {
            auto same = std::find_if(fields.begin(), fields.end(), [&](const auto& g) { return g.first == field.first; });
            if (same != fields.end())
                same->second = field.second;
            else
                fields.append(field);
        }
        id = f.addCustomer(QStringLiteral("A1"), fields);
        return f.openCard(id);
    }

    // Clicks command2 and reports whether the card closed. A successful save deletes the card
    // later, so deferred deletes are delivered before the QPointer is checked; a refused save
    // leaves the card open and returns false.
    bool saved(KHedit_big* card)
    {
        QPointer<KHedit_big> watch(card);
        QTest::mouseClick(card->command2, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watch.isNull();
    }

    // The stored row as texts, to compare before and after.
    QStringList stored()
    {
        // Every column as text, in stored order, with null written as <null> so it differs from an
        // empty string. The row must exist, because it is dereferenced.
        const std::optional<db::Row> row = f.customer(id);
        QStringList values;
        for (const QVariant& v : row->values())
            values.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
        return values;
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }
    void cleanupTestCase() { f.finish(); }

    void withoutTheRightNothingIsWritten()
    {
        // A rights string with e_cust at 0, which the card treats as no right to edit customers.
        app::shared().UserRights = QStringLiteral("per=0;e_cust=0;b_cust=1;");
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        const QStringList before = stored();
        card->KH_NO->setText(QStringLiteral("   "));  // the right is tested first
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        // Neither the blank number nor the new remark is written, and the only prompt is the
        // rights one, shown as a critical box.
        QVERIFY(!saved(card));
        QCOMPARE(f.prompts(), QStringList{"您无权修改客户资料"});
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("客户资料"));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbCritical));
        QCOMPARE(stored(), before);
        // The card stays open with the operator's text, so nothing typed is lost.
        QCOMPARE(card->KH_BZ->toPlainText(), QStringLiteral("新备注"));
    }

    void aBlankNumberIsRefused()
    {
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        const QStringList before = stored();
        card->KH_NO->setText(QStringLiteral("  "));
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        QVERIFY(!saved(card));
        QCOMPARE(f.prompts(), QStringList{"客户编号不能为空"});
        QCOMPARE(stored(), before);
    }

    void eachKindOfWrite_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("result");  // the stored value afterwards, as text

        // Worked cases against the seeded row. KH_QK holds 10, so an empty or non-numeric balance
        // keeps 10, while 0 and a trimmed 12.5 are written. KH_PP3DJ is a text column, so 12.50
        // keeps its trailing zero. A date typed in KH_KKR lands trimmed in KH_ajDate, and only
        // when it reads as a date. A count typed as a Chinese numeral keeps 1. The contact name
        // may be emptied, and it is trimmed.
        QTest::newRow("balance emptied") << "KH_QK" << "" << "KH_QK" << "10";
        QTest::newRow("balance of letters") << "KH_QK" << "abc" << "KH_QK" << "10";
        QTest::newRow("balance set to 0") << "KH_QK" << "0" << "KH_QK" << "0";
        QTest::newRow("balance with blanks") << "KH_QK" << " 12.5 " << "KH_QK" << "12.5";
        QTest::newRow("points") << "KH_ZJE" << "6.5" << "KH_ZJE" << "6.5";
        QTest::newRow("price as text column") << "KH_PP3DJ" << "12.50" << "KH_PP3DJ" << "12.50";
        QTest::newRow("price of letters") << "KH_PP3DJ" << "abc" << "KH_PP3DJ" << "99";
        QTest::newRow("lent count of letters") << "KH_JJNUM" << "x" << "KH_JJNUM" << "4";
        QTest::newRow("not a date") << "KH_KKR" << "下周" << "KH_ajDate" << "2023-12-1";
        QTest::newRow("a date as typed") << "KH_KKR" << " 2024-3-5 " << "KH_ajDate" << "2024-3-5";
        QTest::newRow("deposit count") << "KH_YTSL" << "3" << "KH_YTSL" << "3";
        QTest::newRow("deposit count refused") << "KH_YTSL" << "三" << "KH_YTSL" << "1";
        QTest::newRow("plain into a number column") << "KH_DSPD" << "" << "KH_DSPD" << "10";
        QTest::newRow("plain number") << "KH_DSPD" << "14" << "KH_DSPD" << "14";
        QTest::newRow("plain emptied") << "KH_LXR" << "" << "KH_LXR" << "";
        QTest::newRow("plain trimmed") << "KH_LXR" << "  王经理 " << "KH_LXR" << "王经理";
        QTest::newRow("identity card") << "KH_IDCard" << "110101199001011234" << "KH_IDCard"
                                       << "110101199001011234";
        QTest::newRow("payment method") << "KH_SKFS" << "月结" << "KH_SKFS" << "月结";
    }

    void eachKindOfWrite()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, result);
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        // The row is compared whole before and after, minus the one column, to show the save wrote
        // nothing else.
        QStringList before = stored();
        setBox(card, box, typed);
        QVERIFY(saved(card));
        // In these cases a refused value is kept quietly, with no prompt.
        QVERIFY(f.prompts().isEmpty());
        const std::optional<db::Row> row = f.customer(id);
        QCOMPARE(row->text(column), result);
        // Nothing else moved.
        const int at = row->indexOf(column);
        QStringList after = stored();
        // The same index is removed from both lists, so they still line up column by column.
        after.removeAt(at);
        before.removeAt(at);
        QCOMPARE(after, before);
    }

    void theNameFollowsTheAddressWhileTheHintShows()
    {
        // A null name makes the card show its hint text in the name box.
        KHedit_big* card = openCustomer({{"KH_KH", QVariant()}});
        QVERIFY(card);
        QCOMPARE(card->KH_KH->text(), QStringLiteral("个人填地址，公司填公司名"));
        // While the hint is still showing, saving copies the new address into the name as well.
        card->KH_DZ->setEditText(QStringLiteral("解放路1号"));
        QVERIFY(saved(card));
        QCOMPARE(f.customer(id)->text(u"KH_KH"), QStringLiteral("解放路1号"));
        QCOMPARE(f.customer(id)->text(u"KH_DZ"), QStringLiteral("解放路1号"));

        card = f.openCard(id);
        // Once the operator clears the name, it is stored as an empty string, not as null.
        card->KH_KH->clear();
        QVERIFY(saved(card));
        QVERIFY(f.customer(id)->text(u"KH_KH").isEmpty());
        QVERIFY(!f.customer(id)->isNull(u"KH_KH"));
    }

    void aPickedExtraAddressBecomesTheMainOne()
    {
        // The extra address row exists before the card opens, so it appears at index 1, after the
        // main address.
        f.insert(QStringLiteral("KH_DZ"), {{"KH_DZ", "仓库东门"}, {"KH_NO", "A1"}});
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        card->KH_DZ->setCurrentIndex(1);
        QVERIFY(saved(card));
        QCOMPARE(f.customer(id)->text(u"KH_DZ"), QStringLiteral("仓库东门"));
        // Promoting the extra address to main still leaves its row in KH_DZ.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from KH_DZ where KH_NO = 'A1' and KH_DZ = '仓库东门'")).toInt(),
                 1);
    }

    void aNewPhoneTakesOverExactlyTheUnlistedCallersMatchingCalls()
    {
        // Calls of customer 1, the unlisted caller, are the only ones a new phone may take over. A
        // call of B7 with a listed number must stay with B7.
        const qint64 other = f.addCustomer(QStringLiteral("B7"));
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        // An old date does not stop the exact number 13900000002 from matching.
        const qint64 old = f.addCall(1, QStringLiteral("13900000002"), QStringLiteral("2015-06-01 08:00:00"));
        // 2345678 is the tail of 02112345678 and is taken over. 13700000000 and the blank number
        // match no typed phone and are not.
        const qint64 part = f.addCall(1, QStringLiteral("2345678"));
        const qint64 elsewhere = f.addCall(1, QStringLiteral("13700000000"));
        const qint64 blank = f.addCall(1, QString());
        const qint64 others = f.addCall(other, QStringLiteral("13900000002"));
        // The customer's own call on its old phone stays with it and is not marked.
        const qint64 own = f.addCall(id, QStringLiteral("13800000001"));

        // Three numbers separated by blanks: the old phone first, then two new ones.
        card->KH_DH->setPlainText(QStringLiteral("13800000001  13900000002 02112345678"));
        card->KH_PP1->setEditText(QStringLiteral("液化气5KG"));  // written in the same save
        QVERIFY(saved(card));

        struct Expect {
            qint64 call;
            qint64 customer;
            bool handled;
        };
        // Taken calls move to this customer and are marked handled. All the others keep their
        // owner and stay unmarked.
        for (const Expect& e : {Expect{old, id, true}, Expect{part, id, true}, Expect{elsewhere, 1, false},
                                Expect{blank, 1, false}, Expect{others, other, false}, Expect{own, id, false}}) {
            const auto row = f.db->queryOne(QStringLiteral("select * from LDKH where LD_ID = ?"), {e.call});
            // Both the query result and the row inside it must be present.
            QVERIFY(row && *row);
            QCOMPARE((*row)->toInt(u"KH_ID"), e.customer);
            QCOMPARE((*row)->toBool(u"CL"), e.handled);
            if (e.handled) {
                // A taken call is recorded with a quantity of 1.
                QCOMPARE((*row)->toInt(u"sl"), qint64(1));
                QCOMPARE((*row)->text(u"pp"), QStringLiteral("液化气15KG"));  // the brand before this save
            }
        }
        // The phone text is stored as typed, inner blanks included.
        QCOMPARE(f.customer(id)->text(u"KH_DH"), QStringLiteral("13800000001  13900000002 02112345678"));
        QCOMPARE(f.customer(id)->text(u"KH_PP1"), QStringLiteral("液化气5KG"));
    }

    void aChangedRemarkTouchesNothingElse()
    {
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        // An unlisted call on the customer's unchanged phone must stay with customer 1, because
        // only a changed phone hands calls over.
        const qint64 call = f.addCall(1, QStringLiteral("13800000001"));
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("A1"), {}, {{"液化气15KG", 1, QVariant()}});
        QStringList before = stored();
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        QVERIFY(saved(card));
        QStringList after = stored();
        const int at = f.customer(id)->indexOf(u"KH_BZ");
        // takeAt checks the remark and removes it from after, so the remaining columns must
        // compare equal.
        QCOMPARE(after.takeAt(at), QStringLiteral("新备注"));
        before.removeAt(at);
        QCOMPARE(after, before);
        QCOMPARE(f.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {call}).toLongLong(), qint64(1));
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from SalesMX where KH_NO = 'A1'")).toInt(), 1);
    }

    void aNewNumberIsCarriedIntoEverythingFiledUnderTheOld()
    {
        // A10 begins with A1, so the renumbering must match whole numbers and leave A10's rows
        // alone.
        const qint64 other = f.addCustomer(QStringLiteral("A10"));
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("A1"), {}, {{"液化气15KG", 2, 1}, {"灶具", 1, QVariant()}});
        f.addOrder(QStringLiteral("SH2"), QStringLiteral("A1"), {}, {{"液化气15KG", 1, QVariant()}});
        f.addOrder(QStringLiteral("SH3"), QStringLiteral("A10"), {}, {{"液化气15KG", 1, QVariant()}});
        f.insert(QStringLiteral("KH_DZ"), {{"KH_DZ", "仓库东门"}, {"KH_NO", "A1"}});
        f.insert(QStringLiteral("KH_DZ"), {{"KH_DZ", "别处"}, {"KH_NO", "A10"}});
        f.insert(QStringLiteral("anjian"), {{"ajNO", "AJ1"}, {"KH_NO", "A1"}});
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "A1"}, {"XJitemName", "收押金"}, {"XJJE", 100}});
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "A10"}, {"XJitemName", "收押金"}, {"XJJE", 100}});

        // The blanks around C2 are trimmed before the number is stored and carried into the other
        // tables.
        card->KH_NO->setText(QStringLiteral(" C2 "));
        QVERIFY(saved(card));
        QCOMPARE(f.customer(id)->text(u"KH_NO"), QStringLiteral("C2"));
        QCOMPARE(f.customer(other)->text(u"KH_NO"), QStringLiteral("A10"));
        // Every table filed by KH_NO ends with no A1 rows and at least one C2 row.
        for (const char* table : {"Sales", "SalesMX", "KH_DZ", "anjian", "XJMX"}) {
            const QString t = QString::fromLatin1(table);
            QCOMPARE(f.scalar(QStringLiteral("select count(*) from %1 where KH_NO = 'A1'").arg(t)).toInt(), 0);
            QVERIFY(f.scalar(QStringLiteral("select count(*) from %1 where KH_NO = 'C2'").arg(t)).toInt() > 0);
        }
        // Both A1 orders move, along with all three of their lines: two from SH1 and one from SH2.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from Sales where KH_NO = 'C2'")).toInt(), 2);
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from SalesMX where KH_NO = 'C2'")).toInt(), 3);
        // anjian is left out of this loop because A10 has no inspection row.
        for (const char* table : {"Sales", "SalesMX", "KH_DZ", "XJMX"})
            QCOMPARE(f.scalar(QStringLiteral("select count(*) from %1 where KH_NO = 'A10'").arg(QLatin1String(table)))
                         .toInt(),
                     1);
    }

    void theSameNumberWithBlanksRenumbersNothing()
    {
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("A1"), {}, {{"液化气15KG", 1, QVariant()}});
        // Another station files an order under a look-alike number meanwhile.
        f.addOrder(QStringLiteral("SH2"), QStringLiteral("a1"), {}, {{"液化气15KG", 1, QVariant()}});
        // Once trimmed, the number equals the stored one, so no renumbering runs.
        card->KH_NO->setText(QStringLiteral("  A1 "));
        QVERIFY(saved(card));
        QCOMPARE(f.customer(id)->text(u"KH_NO"), QStringLiteral("A1"));
        // The look-alike a1 order is untouched under a binary comparison. A renumbering that
        // matched without letter case would have rewritten it.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from Sales where KH_NO = 'a1' collate binary")).toInt(), 1);
    }

    void aNumberAnotherCustomerHoldsIsRefused()
    {
        f.addCustomer(QStringLiteral("B7"));
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("A1"), {}, {{"液化气15KG", 1, QVariant()}});
        const QStringList before = stored();
        card->KH_NO->setText(QStringLiteral("b7"));  // numbers match without letter case
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        // The whole save is refused: the remark is not written either, the order stays under A1,
        // and the card keeps the typed number.
        QVERIFY(!saved(card));
        QCOMPARE(f.prompts(), QStringList{"该编号已存在，请勿重复输入"});
        QCOMPARE(stored(), before);
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from Sales where KH_NO = 'A1'")).toInt(), 1);
        QCOMPARE(card->KH_NO->text(), QStringLiteral("b7"));
    }

    void balancesMovedMeanwhileAreKept()
    {
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        // An order closed at another station after the card opened.
        QVERIFY(f.db->exec(QStringLiteral("update company set KH_QK = 60, KH_QT = 5, KH_ZSL = 9 where KH_ID = ?"), {id}));
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        // KH_WSSP is typed from 8 to 3 and is written. The balances moved to 60, 5 and 9 keep
        // those values rather than the older ones the card read when it opened.
        card->KH_WSSP->setText(QStringLiteral("3"));
        QVERIFY(saved(card));
        const std::optional<db::Row> row = f.customer(id);
        QCOMPARE(row->toDouble(u"KH_QK"), 60.0);
        QCOMPARE(row->toInt(u"KH_QT"), qint64(5));
        QCOMPARE(row->toInt(u"KH_ZSL"), qint64(9));
        QCOMPARE(row->toInt(u"KH_WSSP"), qint64(3));
        QCOMPARE(row->text(u"KH_BZ"), QStringLiteral("新备注"));
    }

    void aCustomerDeletedMeanwhileStopsTheSave()
    {
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("A1"), {}, {{"液化气15KG", 1, QVariant()}});
        // The customer is deleted after the card opened, while an order is still filed under A1.
        QVERIFY(f.db->exec(QStringLiteral("delete from company where KH_ID = ?"), {id}));
        card->KH_NO->setText(QStringLiteral("C2"));
        QVERIFY(!saved(card));
        QCOMPARE(f.prompts(), QStringList{"记录不存在，请刷新列表"});
        // The order is not renumbered and no customer row is written back.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from Sales where KH_NO = 'A1'")).toInt(), 1);
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from company")).toInt(), 1);  // the unlisted caller
    }

    void aFailedSaveKeepsTheCardAndWritesNothing()
    {
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("A1"), {}, {{"液化气15KG", 1, QVariant()}});
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "A1"}, {"XJitemName", "收押金"}, {"XJJE", 100}});
        const QStringList before = stored();
        // The cash journal, carried last, refuses the new number: the whole
        // renumbering fails, the orders included.
        QVERIFY(f.db->exec(QStringLiteral("create trigger refuse before update on XJMX "
                                          "begin select raise(abort, 'refused'); end")));
        // A new number and a new remark are both typed, so the failed save must undo the remark
        // too.
        card->KH_NO->setText(QStringLiteral("C2"));
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        QVERIFY(!saved(card));
        QCOMPARE(f.prompts().size(), 1);
        // Exactly one prompt appears; it starts with the not-saved text and carries the database's
        // own error message.
        QVERIFY(f.prompts().first().startsWith(QStringLiteral("客户资料没有保存")));
        QVERIFY(f.prompts().first().contains(QStringLiteral("refused")));
        // The customer row and the orders keep the state they had before the save.
        QCOMPARE(stored(), before);
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from Sales where KH_NO = 'A1'")).toInt(), 1);
        // The card stays open, holding what was typed.
        QCOMPARE(card->KH_NO->text(), QStringLiteral("C2"));
        QCOMPARE(card->KH_BZ->toPlainText(), QStringLiteral("新备注"));
    }

    // A number that the customer's records cannot hold can never be saved:
    // the operator is told which box and why, not to try again.
    void aNumberTooLongForTheCustomersRecordsIsRefused_data()
    {
        // The row for table is filed under A1. When the new number is too long for that table,
        // records and width make up the expected message.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("records");
        QTest::addColumn<int>("width");
        // KH_DZ takes at most 10 characters and anjian 50, so numbers of 11 and 51 characters are
        // refused. Ten characters pass whether Latin or Chinese, so the width counts characters.
        // Sales has no such limit.
        QTest::newRow("extra address, 11 characters") << "KH_DZ" << "A1-2024-001" << true << "其他配送地址" << 10;
        QTest::newRow("extra address, 10 characters") << "KH_DZ" << "A1-2024-01" << false << "" << 0;
        QTest::newRow("extra address, 10 Chinese characters") << "KH_DZ" << "东城区人民路八号一栋" << false << "" << 0;
        QTest::newRow("inspection, 51 characters") << "anjian" << QString(51, QLatin1Char('9')) << true << "安检记录" << 50;
        QTest::newRow("orders take any length") << "Sales" << "A1-2024-000001" << false << "" << 0;
    }

    void aNumberTooLongForTheCustomersRecordsIsRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, number);
        QFETCH(bool, refused);
        QFETCH(QString, records);
        QFETCH(int, width);
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        // Sales rows are created through addOrder; any other table gets a bare row holding only
        // the number.
        if (table == QLatin1String("Sales"))
            f.addOrder(QStringLiteral("SH1"), QStringLiteral("A1"), {}, {{"液化气15KG", 1, QVariant()}});
        else
            f.insert(table, {{"KH_NO", "A1"}});
        const QStringList before = stored();
        card->KH_NO->setText(number);
        QCOMPARE(saved(card), !refused);
        // An accepted number must reach that table's row, with no prompt.
        if (!refused) {
            QVERIFY(f.prompts().isEmpty());
            QCOMPARE(f.scalar(QStringLiteral("select KH_NO from %1").arg(table)).toString(), number);
            return;
        }
        // The message names the records and their width; for the first data row, that is the extra
        // addresses and 10.
        QCOMPARE(f.prompts(), QStringList{QStringLiteral("客户编号太长：这位客户的%1只能记下%2个字以内的客户编号，请改用较短的编号。")
                                              .arg(records)
                                              .arg(width)});
        // Nothing is written anywhere, and the card keeps the too-long number for the operator to
        // change.
        QCOMPARE(stored(), before);
        QCOMPARE(f.scalar(QStringLiteral("select KH_NO from %1").arg(table)).toString(), QStringLiteral("A1"));
        QCOMPARE(card->KH_NO->text(), number);
    }

    // Imports leave customers sharing a number. Whatever is filed under it
    // belongs to both, so neither may carry it away; with nothing filed
    // there, either may take a number of its own.
    void aNumberAnotherCustomerShares_data()
    {
        QTest::addColumn<QString>("filed");  // the table holding a row under the shared number
        QTest::newRow("nothing filed") << QString();
        QTest::newRow("an order") << QStringLiteral("Sales");
        QTest::newRow("an order line") << QStringLiteral("SalesMX");
        QTest::newRow("an extra address") << QStringLiteral("KH_DZ");
        QTest::newRow("an inspection") << QStringLiteral("anjian");
        // The cash entry is filed as a1, so a number matched without letter case also counts as
        // filed.
        QTest::newRow("a cash entry, other letter case") << QStringLiteral("XJMX");
    }

    void aNumberAnotherCustomerShares()
    {
        QFETCH(QString, filed);
        // twin holds the number A1, the same as the customer opened next.
        const qint64 twin = f.addCustomer(QStringLiteral("A1"), {{"KH_KH", "另一家"}});
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        if (!filed.isEmpty())
            f.insert(filed, {{"KH_NO", filed == QLatin1String("XJMX") ? "a1" : "A1"}});
        const QStringList before = stored();
        card->KH_NO->setText(QStringLiteral("C2"));
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        // saved tells whether the renumbering went through; the checks up to the branch hold for
        // both outcomes.
        const bool renumbered = saved(card);
        QCOMPARE(f.customer(twin)->text(u"KH_NO"), QStringLiteral("A1"));
        // The twin keeps A1 either way. Only this customer's row leaves A1, and only when
        // renumbered.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from company where KH_NO = 'A1'")).toInt(), renumbered ? 1 : 2);
        // No table gains a C2 row in either outcome: with nothing filed, there is nothing to
        // carry.
        for (const char* table : {"Sales", "SalesMX", "KH_DZ", "anjian", "XJMX"})
            QCOMPARE(f.scalar(QStringLiteral("select count(*) from %1 where KH_NO = 'C2'").arg(QLatin1String(table)))
                         .toInt(),
                     0);
        if (filed.isEmpty()) {
            QVERIFY(renumbered);
            QVERIFY(f.prompts().isEmpty());
            QCOMPARE(f.customer(id)->text(u"KH_NO"), QStringLiteral("C2"));
            QCOMPARE(f.customer(id)->text(u"KH_BZ"), QStringLiteral("新备注"));
            return;
        }
        // With a row filed under the shared number, the save is refused with a message and nothing
        // is written.
        QVERIFY(!renumbered);
        QCOMPARE(f.prompts(), QStringList{"另有客户也使用编号“A1”，这个编号下的订单、地址、安检和收支记录分不清是哪位客户的，"
                                          "不能改客户编号。"});
        QCOMPARE(stored(), before);
        // The filed row is still the only one in its table.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from %1").arg(filed)).toInt(), 1);
        // The rest of the card saves as long as the number stays.
        platform::MsgBoxHook::clear();
        card->KH_NO->setText(QStringLiteral("A1"));
        // With the number put back, the same card saves its remark and closes.
        QVERIFY(saved(card));
        QCOMPARE(f.customer(id)->text(u"KH_BZ"), QStringLiteral("新备注"));
    }

    void aDataSetAnotherStationHoldsIsToldAndNothingWritten()
    {
        KHedit_big* card = openCustomer();
        QVERIFY(card);
        const QStringList before = stored();
        // The busy timeout is raised to 200 before the fixture's own transaction starts and set
        // back to 0 after it ends.
        db::Database::setOpenBusyTimeout(200);
        QVERIFY(f.db->begin());
        // An update that changes no value still makes this connection's open transaction hold a
        // write, as another station holding the data set would.
        QVERIFY(f.db->exec(QStringLiteral("update DriveInfo set kh_name = kh_name")));
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        const bool closed = saved(card);
        // The rollback comes before any check, so the write is released even if a later QVERIFY
        // fails and returns.
        QVERIFY(f.db->rollback());
        db::Database::setOpenBusyTimeout(0);
        // The save fails: the card stays open, exactly one prompt appears, and the row is
        // unchanged.
        QVERIFY(!closed);
        QCOMPARE(f.prompts().size(), 1);
        QCOMPARE(stored(), before);
        QCOMPARE(card->KH_BZ->toPlainText(), QStringLiteral("新备注"));
        // Once the other station is done, the same card saves.
        platform::MsgBoxHook::clear();
        // With the write released, saving the same card succeeds and closes it.
        QVERIFY(saved(card));
        QCOMPARE(f.customer(id)->text(u"KH_BZ"), QStringLiteral("新备注"));
    }
};

QTEST_MAIN(CardSaveTest)
#include "test_cardsave.moc"
