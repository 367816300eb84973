// Saving the compact customer card: the right and the empty number, each
// kind of write with the closed-account flag, the last-delivery box that is
// never written, a stored value its list does not hold, the phone change
// handing over the unlisted caller's calls, and the new number carried into
// everything filed under the old one or refused when another customer
// holds it.
#include "cardfixture.h"
#include "customers/customercard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

namespace {

// Finds the child widget by object name and sets it according to its kind. A check box is ticked
// only for "1". An editable combo gets the text as edit text. A non-editable combo selects the
// matching item, and when there is no match findText returns -1, which clears the selection.
void setBox(KHEdit* card, const QString& box, const QString& text)
{
    QWidget* w = card->findChild<QWidget*>(box);
    // A missing box fails the test, and the helper returns before touching anything.
    QVERIFY2(w, qPrintable(box));
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(text);
    else if (auto* check = qobject_cast<QCheckBox*>(w))
        check->setChecked(text == QLatin1String("1"));
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->setEditText(text);
    else if (combo)
        combo->setCurrentIndex(combo->findText(text));
}

} // namespace

// Each test opens the card of customer A1 built by openCustomer and saves it with command2.
// Success is judged by whether the card closed and by the stored row.
class CompactSaveTest : public QObject {
    Q_OBJECT

    CardFixture f;
    // Row id of the customer that openCustomer added. stored() and the checks read it.
    qint64 id = 0;

    // Adds staff members 张三 and 李四 with both flags set. The delivery-person row that picks 李四
    // relies on them. The stored delivery person 离职的人 is not among them.
    KHEdit* openCustomer(const db::FieldValues& more = {})
    {
        for (const char* person : {"张三", "李四"})
            f.insert(QStringLiteral("YWY"), {{"XM", QString::fromUtf8(person)}, {"SS", true}, {"YW", true}});
        db::FieldValues fields = {{"KH_KH", "东方饭店"}, {"KH_DH", "13800000001"}, {"KH_DZ", "人民路8号"},
                                  {"KH_PP1", "液化气15KG"}, {"KH_YJ", 200}, {"KH_QT", 2}, {"KH_QK", 10},
                                  {"KH_WSSP", 8}, {"KH_QP", 0}, {"KH_zhye", 30}, {"KH_ZJE", 5}, {"KH_ZSL", 7},
                                  {"KH_YTSL", 1}, {"KH_YTSL2", 0}, {"KH_JJNUM", 4}, {"KH_DSPD", 10},
                                  {"KH_PP1DJ", 120}, {"KH_PP3DJ", "99"}, {"KH_ajDate", "2023-12-1"},
                                  {"KH_LXR", "陈经理"}, {"KH_BZ", "旧备注"}, {"KH_IDCard", "110"},
                                  {"KH_YWY", "离职的人"}, {"KH_SSY", "张三"}, {"KH_Last", "2024-03-05 15KG(2)"},
                                  {"KH_XHRQ", "2020-01-01"}};
        // Each field in more replaces the default field of the same name, or is appended when no
        // default has that name.
        for (const auto& field : more) {
            auto same = std::find_if(fields.begin(), fields.end(), [&](const auto& g) { return g.first == field.first; });
            if (same != fields.end())
                same->second = field.second;
            else
                fields.append(field);
        }
        id = f.addCustomer(QStringLiteral("A1"), fields);
        return f.openCard<KHEdit>(id);
    }

    // Clicks command2, then flushes deferred deletes so that a card closed with deleteLater is
    // really destroyed. The QPointer going null is what these tests count as a saved card.
    bool saved(KHEdit* card)
    {
        QPointer<KHEdit> watch(card);
        QTest::mouseClick(card->command2, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watch.isNull();
    }

    // Gives every column of the customer row as text, in column order, with NULL shown as <null>.
    // Whole rows can then be compared before and after a save.
    QStringList stored()
    {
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
        // The rights string sets e_cust to 0.
        app::shared().UserRights = QStringLiteral("per=0;e_cust=0;b_cust=1;");
        KHEdit* card = openCustomer();
        QVERIFY(card);
        const QStringList before = stored();
        // A blank number would be refused on its own. Only the rights prompt appears, which shows
        // the rights check runs before the number check.
        card->KH_NO->setText(QStringLiteral("   "));  // the right is tested first
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        QVERIFY(!saved(card));
        QCOMPARE(f.prompts(), QStringList{"您无权修改客户资料"});
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("客户资料"));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbCritical));
        QCOMPARE(stored(), before);
    }

    void aBlankNumberIsRefused()
    {
        KHEdit* card = openCustomer();
        QVERIFY(card);
        const QStringList before = stored();
        // A number made only of blanks counts as empty.
        card->KH_NO->setText(QStringLiteral("  "));
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        QVERIFY(!saved(card));
        QCOMPARE(f.prompts(), QStringList{"客户编号不能为空"});
        QCOMPARE(stored(), before);
    }

    // Non-numeric or empty input leaves the stored number as it was, as with the deposit staying
    // 200. A blank-padded number is stored trimmed. A date typed in KH_KKR is stored in KH_ajDate,
    // trimmed but not reformatted. Input that is not a date keeps the old date. A ticked
    // closed-account box is stored as -1.
    void eachKindOfWrite_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("result");  // the stored value afterwards, as text

        QTest::newRow("deposit emptied") << "KH_YJ" << "" << "KH_YJ" << "200";
        QTest::newRow("deposit of letters") << "KH_YJ" << "abc" << "KH_YJ" << "200";
        QTest::newRow("arrears set to 0") << "KH_QK" << "0" << "KH_QK" << "0";
        QTest::newRow("stored value with blanks") << "KH_zhye" << " 12 " << "KH_zhye" << "12";
        QTest::newRow("points") << "KH_ZJE" << "6.5" << "KH_ZJE" << "6.5";
        QTest::newRow("price of letters") << "KH_PP3DJ" << "abc" << "KH_PP3DJ" << "99";
        QTest::newRow("lent count of letters") << "KH_JJNUM" << "x" << "KH_JJNUM" << "4";
        QTest::newRow("not a date") << "KH_KKR" << "下周" << "KH_ajDate" << "2023-12-1";
        QTest::newRow("a date as typed") << "KH_KKR" << " 2024-3-5 " << "KH_ajDate" << "2024-3-5";
        QTest::newRow("deposit count") << "KH_YTSL" << "3" << "KH_YTSL" << "3";
        QTest::newRow("plain trimmed") << "KH_LXR" << "  王经理 " << "KH_LXR" << "王经理";
        QTest::newRow("payment method") << "KH_SKFS" << "气票" << "KH_SKFS" << "气票";
        QTest::newRow("delivery person from the list") << "KH_YWY" << "李四" << "KH_YWY" << "李四";
        QTest::newRow("account closed") << "KH_XH" << "1" << "KH_XH" << "-1";
    }
    // The changed column is removed from both snapshots at its index. Every other column must then
    // match, so values that merely round-trip through their boxes come back unchanged.
    void eachKindOfWrite()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, result);
        KHEdit* card = openCustomer();
        QVERIFY(card);
        QStringList before = stored();
        setBox(card, box, typed);
        QVERIFY(saved(card));
        QVERIFY(f.prompts().isEmpty());
        const std::optional<db::Row> row = f.customer(id);
        QCOMPARE(row->text(column), result);
        const int at = row->indexOf(column);
        QStringList after = stored();
        after.removeAt(at);
        before.removeAt(at);
        QCOMPARE(after, before);
    }

    void unchangedBoxesKeepWhatTheyCouldNotShow()
    {
        // The delivery person left the staff list, so the list shows no one;
        // the last delivery is shown in the box that once held the closing
        // date. Neither is written back by a save of the remark.
        KHEdit* card = openCustomer({{"KH_XH", true}});
        QVERIFY(card);
        // The stored delivery person is not in the staff list, so the combo shows nothing.
        QCOMPARE(card->KH_YWY->currentText(), QString());
        // The box named KH_XHRQ shows the KH_Last value.
        QCOMPARE(card->KH_XHRQ->text(), QStringLiteral("2024-03-05 15KG(2)"));
        QVERIFY(card->KH_XH->isChecked());
        // Only the first ten characters of the stored KH_XHRQ, its date part, are compared below.
        card->KH_XHRQ->setText(QStringLiteral("2024-05-01"));
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        QVERIFY(saved(card));
        const std::optional<db::Row> row = f.customer(id);
        QCOMPARE(row->text(u"KH_YWY"), QStringLiteral("离职的人"));
        QCOMPARE(row->text(u"KH_XHRQ").left(10), QStringLiteral("2020-01-01"));
        QCOMPARE(row->text(u"KH_Last"), QStringLiteral("2024-03-05 15KG(2)"));
        QCOMPARE(row->text(u"KH_IDCard"), QStringLiteral("110"));
        QVERIFY(row->toBool(u"KH_XH"));
        QCOMPARE(row->text(u"KH_BZ"), QStringLiteral("新备注"));

        // Unticking reopens the account.
        card = f.openCard<KHEdit>(id);
        card->KH_XH->setChecked(false);
        QVERIFY(saved(card));
        QVERIFY(!f.customer(id)->toBool(u"KH_XH"));
    }

    void theNameFollowsTheAddressWhileTheHintShows()
    {
        // A NULL name makes the name box show the hint text.
        KHEdit* card = openCustomer({{"KH_KH", QVariant()}});
        QVERIFY(card);
        QCOMPARE(card->KH_KH->text(), QStringLiteral("个人填地址，公司填公司名"));
        card->KH_DZ->setEditText(QStringLiteral("解放路1号"));
        // Saving while the hint is still showing stores the address as the name.
        QVERIFY(saved(card));
        QCOMPARE(f.customer(id)->text(u"KH_KH"), QStringLiteral("解放路1号"));
        QCOMPARE(f.customer(id)->text(u"KH_DZ"), QStringLiteral("解放路1号"));
    }

    void aNewPhoneTakesOverTheUnlistedCallersMatchingCalls()
    {
        // Customer B7 owns a call with the new number. That call must stay with B7.
        const qint64 other = f.addCustomer(QStringLiteral("B7"));
        KHEdit* card = openCustomer();
        QVERIFY(card);
        // Two calls are filed under customer id 1. Only the one whose number is among the phone
        // box's numbers moves to this customer. It is marked handled with sl 1 and the first
        // product as pp.
        const qint64 old = f.addCall(1, QStringLiteral("13900000002"), QStringLiteral("2015-06-01 08:00:00"));
        const qint64 elsewhere = f.addCall(1, QStringLiteral("13700000000"));
        const qint64 others = f.addCall(other, QStringLiteral("13900000002"));
        // The phone box now holds the old number and a new one, separated by blanks.
        card->KH_DH->setPlainText(QStringLiteral("13800000001  13900000002"));
        QVERIFY(saved(card));
        struct Expect {
            qint64 call;
            qint64 customer;
            bool handled;
        };
        // One entry per call: the customer it must end under, and whether it must be marked
        // handled.
        for (const Expect& e : {Expect{old, id, true}, Expect{elsewhere, 1, false}, Expect{others, other, false}}) {
            const auto row = f.db->queryOne(QStringLiteral("select * from LDKH where LD_ID = ?"), {e.call});
            QVERIFY(row && *row);
            QCOMPARE((*row)->toInt(u"KH_ID"), e.customer);
            QCOMPARE((*row)->toBool(u"CL"), e.handled);
            if (e.handled) {
                QCOMPARE((*row)->toInt(u"sl"), qint64(1));
                QCOMPARE((*row)->text(u"pp"), QStringLiteral("液化气15KG"));
            }
        }
    }

    void anUnchangedPhoneMovesNoCall()
    {
        KHEdit* card = openCustomer();
        QVERIFY(card);
        // A call under id 1 with the customer's current number stays under id 1 when the phone is
        // unchanged.
        const qint64 call = f.addCall(1, QStringLiteral("13800000001"));
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        QVERIFY(saved(card));
        QCOMPARE(f.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {call}).toLongLong(), qint64(1));
    }

    void aNewNumberIsCarriedIntoEverythingFiledUnderTheOld()
    {
        // Customer A10's number starts with A1. Its order staying under A10 shows that the old
        // number is matched exactly, not as a prefix.
        const qint64 other = f.addCustomer(QStringLiteral("A10"));
        KHEdit* card = openCustomer();
        QVERIFY(card);
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("A1"), {}, {{"液化气15KG", 2, 1}, {"灶具", 1, QVariant()}});
        f.addOrder(QStringLiteral("SH3"), QStringLiteral("A10"), {}, {{"液化气15KG", 1, QVariant()}});
        f.insert(QStringLiteral("KH_DZ"), {{"KH_DZ", "仓库东门"}, {"KH_NO", "A1"}});
        f.insert(QStringLiteral("anjian"), {{"ajNO", "AJ1"}, {"KH_NO", "A1"}});
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "A1"}, {"XJitemName", "收押金"}, {"XJJE", 100}});

        // The new number is stored trimmed, as C2.
        card->KH_NO->setText(QStringLiteral(" C2 "));
        QVERIFY(saved(card));
        QCOMPARE(f.customer(id)->text(u"KH_NO"), QStringLiteral("C2"));
        QCOMPARE(f.customer(other)->text(u"KH_NO"), QStringLiteral("A10"));
        // Each table that refers to the customer by number must keep no A1 rows and hold at least
        // one C2 row.
        for (const char* table : {"Sales", "SalesMX", "KH_DZ", "anjian", "XJMX"}) {
            const QString t = QString::fromLatin1(table);
            QCOMPARE(f.scalar(QStringLiteral("select count(*) from %1 where KH_NO = 'A1'").arg(t)).toInt(), 0);
            QVERIFY(f.scalar(QStringLiteral("select count(*) from %1 where KH_NO = 'C2'").arg(t)).toInt() > 0);
        }
        // Both lines of order SH1 move to C2.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from SalesMX where KH_NO = 'C2'")).toInt(), 2);
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from Sales where KH_NO = 'A10'")).toInt(), 1);
    }

    void aNumberAnotherCustomerHoldsIsRefused()
    {
        f.addCustomer(QStringLiteral("B7"));
        KHEdit* card = openCustomer();
        QVERIFY(card);
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("A1"), {}, {{"液化气15KG", 1, QVariant()}});
        const QStringList before = stored();
        card->KH_NO->setText(QStringLiteral("B7"));
        card->KH_BZ->setPlainText(QStringLiteral("新备注"));
        // The number B7 belongs to another customer. The save is refused, the row is not written,
        // and the A1 order keeps its number.
        QVERIFY(!saved(card));
        QCOMPARE(f.prompts(), QStringList{"该编号已存在，请勿重复输入"});
        QCOMPARE(stored(), before);
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from Sales where KH_NO = 'A1'")).toInt(), 1);
    }

    void aFailedRenumberingWritesNothing()
    {
        KHEdit* card = openCustomer();
        QVERIFY(card);
        f.addOrder(QStringLiteral("SH1"), QStringLiteral("A1"), {}, {{"液化气15KG", 1, QVariant()}});
        f.insert(QStringLiteral("XJMX"), {{"KH_NO", "A1"}, {"XJitemName", "收押金"}, {"XJJE", 100}});
        const QStringList before = stored();
        // The cash journal, carried last, refuses the new number: the whole
        // save fails, the orders' renumbering with it.
        QVERIFY(f.db->exec(QStringLiteral("create trigger refuse before update on XJMX "
                                          "begin select raise(abort, 'refused'); end")));
        card->KH_NO->setText(QStringLiteral("C2"));
        QVERIFY(!saved(card));
        QCOMPARE(f.prompts().size(), 1);
        // Only the start of the prompt is fixed.
        QVERIFY(f.prompts().first().startsWith(QStringLiteral("客户资料没有保存")));
        QCOMPARE(stored(), before);
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from Sales where KH_NO = 'A1'")).toInt(), 1);
    }

    // What can never be saved is told as such, not as a passing failure.
    void aRenumberingThatCanNeverSucceedIsExplained_data()
    {
        QTest::addColumn<QString>("number");
        // Another customer holding A1 makes the records under that number impossible to attribute
        // to one customer.
        QTest::addColumn<bool>("twin");  // another customer holds the old number too
        QTest::addColumn<QString>("prompt");
        // The 14-character number exceeds the 10-character limit for the extra addresses stated in
        // the prompt.
        QTest::newRow("too long for the extra addresses")
            << "A1-2024-000001" << false << "客户编号太长：这位客户的其他配送地址只能记下10个字以内的客户编号，请改用较短的编号。";
        QTest::newRow("old number shared")
            << "C2" << true
            << "另有客户也使用编号“A1”，这个编号下的订单、地址、安检和收支记录分不清是哪位客户的，不能改客户编号。";
    }

    void aRenumberingThatCanNeverSucceedIsExplained()
    {
        QFETCH(QString, number);
        QFETCH(bool, twin);
        QFETCH(QString, prompt);
        if (twin)
            f.addCustomer(QStringLiteral("A1"));
        KHEdit* card = openCustomer();
        QVERIFY(card);
        f.insert(QStringLiteral("KH_DZ"), {{"KH_DZ", "仓库东门"}, {"KH_NO", "A1"}});
        const QStringList before = stored();
        card->KH_NO->setText(number);
        QVERIFY(!saved(card));
        QCOMPARE(f.prompts(), QStringList{prompt});
        QCOMPARE(stored(), before);
        // In both cases the extra address row keeps its old number.
        QCOMPARE(f.scalar(QStringLiteral("select KH_NO from KH_DZ")).toString(), QStringLiteral("A1"));
    }
};

QTEST_MAIN(CompactSaveTest)
#include "test_compactsave.moc"
