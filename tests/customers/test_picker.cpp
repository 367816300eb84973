// The customer picker: the list it opens with, its search, and the choice
// written into the boxes of whichever window asked last.
#include "cardfixture.h"
#include "app/tablemodel.h"
#include "customers/frmSelectKH.h"
#include "orders/SalesAdd.h"
#include "reports/ActionAdd.h"
#include "tickets/frmDS.h"
#include "tickets/frmeditSP.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// A window of another folder as the picker sees it: a name and boxes.
class AskingWindow : public QWidget {
public:
    // The object name is the window name these tests pair with a caller tag. Each listed box
    // becomes a child line edit with that object name, and stays empty until the picker writes
    // into it.
    AskingWindow(const QString& name, const QStringList& boxes)
    {
        setObjectName(name);
        for (const QString& box : boxes)
            (new QLineEdit(this))->setObjectName(box);
    }
    // Looks the box up by object name among the window's children; the tests only ask for names
    // that were passed to the constructor.
    QString box(const QString& name) const { return findChild<QLineEdit*>(name)->text(); }
};

// Collects column c of every row, top to bottom, so one QCOMPARE checks both the contents and the
// order of a list; column 1 of the opening list, for example, gives K010, K002, K001.
QStringList column(const app::TableModel* list, int c)
{
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts.append(list->text(r, c));
    return texts;
}

} // namespace

class PickerTest : public QObject {
    Q_OBJECT

    CardFixture f;
    // Ids returned by addCustomer in init; the tests expect them in the hidden column 0 and as the
    // "key" written into a caller's box.
    qint64 east = 0;
    qint64 west = 0;
    qint64 south = 0;

    // The picker that is currently loaded, or null; a null result after a choice is how the tests
    // see that the picker closed itself.
    frmSelectKH* picker() { return app::forms::existing<frmSelectKH>(); }

    // Makes row `row` current and chooses it with the button or a double click.
    void choose(int row, bool doubleClick)
    {
        frmSelectKH* p = picker();
        QVERIFY(p);
        // Column 2 is the customer name. Column 0 is hidden, so a cell there would have no visible
        // rectangle to click.
        const QModelIndex cell = p->list()->index(row, 2);
        p->DataGrid1->setCurrentIndex(cell);
        if (doubleClick) {
            // Both clicks land on the centre of the chosen cell, the single click first, as a
            // user's double click would.
            const QPoint at = p->DataGrid1->visualRect(cell).center();
            QTest::mouseClick(p->DataGrid1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(p->DataGrid1->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(p->command1, Qt::LeftButton);
        }
        // Processes pending deferred deletes, so a picker closed with deleteLater is really gone
        // before a test calls picker().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AskingWindow* standIn(const QString& name, const QStringList& boxes)
    {
        auto* w = new AskingWindow(name, boxes);
        app::forms::registerWindow(w, typeid(AskingWindow), false);
        return w;
    }

private slots:
    // Three customers, added in number order: K001 has two phone numbers in one field, K002 is a
    // closed account (KH_XH) with _ in its name and % in its address, and K010 has no phone. The
    // picker lists them newest first: K010, K002, K001.
    void init()
    {
        f.start();
        east = f.addCustomer(QStringLiteral("K001"), {{"KH_KH", "东方饭店"}, {"KH_DZ", "人民路8号"},
                                                      {"KH_DH", "13800000001 13900000002"}, {"KH_SKFS", "现金"}});
        west = f.addCustomer(QStringLiteral("K002"), {{"KH_KH", "西湖_面馆"}, {"KH_DZ", "解放路100%号"},
                                                      {"KH_DH", "057188880000"}, {"KH_SKFS", "月结"}, {"KH_XH", true}});
        south = f.addCustomer(QStringLiteral("K010"), {{"KH_KH", "南山小区"}, {"KH_DZ", "新人民路3号"},
                                                       {"KH_SKFS", "气票"}});
    }
    // Each test starts and stops its own fixture run, so customers and prompts never carry over;
    // finish runs once, after the last test.
    void cleanup() { f.stop(); }
    void cleanupTestCase() { f.finish(); }

    // Expects all three customers, the closed K002 included, newest first. Column 0 holds the ids
    // and is hidden, and the captions keep their leading blanks. Row 2 is K001, whose phone field
    // shows both numbers unchanged. The field box and the search text start empty.
    void itOpensOnEveryCustomerButTheUnlistedCaller()
    {
        frmSelectKH* p = app::forms::show<frmSelectKH>();
        QCOMPARE(p->windowTitle(), QStringLiteral("选取客户"));
        QCOMPARE(column(p->list(), 1), (QStringList{"K010", "K002", "K001"}));
        QCOMPARE(column(p->list(), 0),
                 (QStringList{QString::number(south), QString::number(west), QString::number(east)}));
        QCOMPARE(p->list()->captions(),
                 (QStringList{"id", " 编 号", "   客户", "   客户地址", "   电话", "   收款方式", ""}));
        QCOMPARE(p->list()->text(2, 4), QStringLiteral("13800000001 13900000002"));
        QVERIFY(p->DataGrid1->isColumnHidden(0));
        QCOMPARE(p->strField->currentText(), QString());
        QCOMPARE(p->strKey->text(), QString());
    }

    // Each row gives the field caption typed into the box, the search text, and the numbers
    // expected back in newest-first order. K00 matches K002 and K001 but not K010. The address
    // search also matches inside a longer address. Blanks around the field and the text are
    // dropped. _ and % match only themselves, so each finds just K002.
    void theSearchFindsTheTextAnywhereInTheChosenField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("number") << "编号" << "K00" << QStringList{"K002", "K001"};
        QTest::newRow("the unlisted caller never") << "客户" << "陌生" << QStringList{};
        QTest::newRow("address, inside too") << "地址" << "人民路" << QStringList{"K010", "K001"};
        QTest::newRow("one of several phone numbers") << "电话" << "3900000" << QStringList{"K001"};
        QTest::newRow("a closed account") << "收款方式" << "月结" << QStringList{"K002"};
        QTest::newRow("blanks around both") << " 地址 " << "  新人民 " << QStringList{"K010"};
        QTest::newRow("a typed _ is itself") << "客户" << "_" << QStringList{"K002"};
        QTest::newRow("a typed % is itself") << "地址" << "%" << QStringList{"K002"};
    }
    void theSearchFindsTheTextAnywhereInTheChosenField()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QStringList, numbers);
        // Setting edit text rather than picking an item lets padded or unlisted field names reach
        // the search. A successful search shows no prompt.
        frmSelectKH* p = app::forms::show<frmSelectKH>();
        p->strField->setEditText(field);
        p->strKey->setText(key);
        QTest::mouseClick(p->command5, Qt::LeftButton);
        QCOMPARE(column(p->list(), 1), numbers);
        QVERIFY(f.prompts().isEmpty());
    }

    void enterInTheSearchTextSearches()
    {
        // Return in the search box runs the same search as command5; the customer field with 东方
        // leaves only K001.
        frmSelectKH* p = app::forms::show<frmSelectKH>();
        p->strField->setCurrentIndex(p->strField->findText(QStringLiteral("客户")));
        p->strKey->setText(QStringLiteral("东方"));
        QTest::keyClick(p->strKey, Qt::Key_Return);
        QCOMPARE(column(p->list(), 1), QStringList{"K001"});
    }

    void aSearchWithoutFieldOrTextIsRefused_data()
    {
        // Three ways to fail: no field; text made only of blanks; and a field text that matches no
        // caption, even though it names a real column.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::newRow("no field") << "" << "K001";
        QTest::newRow("blank text") << "编号" << "   ";
        QTest::newRow("a field that is no caption") << "KH_NO" << "K001";
    }
    void aSearchWithoutFieldOrTextIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        frmSelectKH* p = app::forms::show<frmSelectKH>();
        p->strField->setEditText(field);
        p->strKey->setText(key);
        QTest::mouseClick(p->command5, Qt::LeftButton);
        // A refused search shows exactly one prompt and leaves the opening list of three rows in
        // place.
        QCOMPARE(f.prompts(), QStringList{"查询条件不足！"});
        QCOMPARE(p->list()->rowCount(), 3);
    }

    void theChoiceGoesIntoTheAskingWindowsBoxes_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("expected");  // "name", "number" or "key" per box
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("new order: the number in KH_id")
            << "SalesAdd" << "SalesAdd" << QStringList{"Sal_KH", "KH_id"} << QStringList{"name", "number"} << true;
        QTest::newRow("modify order: the key in KH_id")
            << "SalesDetail" << "SalesDetail" << QStringList{"Sal_KH", "KH_id"} << QStringList{"name", "key"} << false;
    }
    void theChoiceGoesIntoTheAskingWindowsBoxes()
    {
        QFETCH(QString, tag);
        QFETCH(QString, window);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, expected);
        QFETCH(bool, doubleClick);
        AskingWindow* asking = standIn(window, boxes);
        app::shared().PickerCallerTag = tag;
        app::forms::show<frmSelectKH>();
        choose(2, doubleClick);  // K001, the oldest
        // What each expected kind means for K001: its name, its number, or its database id as
        // text.
        const QHash<QString, QString> values = {
            {"name", "东方饭店"}, {"number", "K001"}, {"key", QString::number(east)}};
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(asking->box(boxes.at(i)), values.value(expected.at(i)));
        // The picker closes itself after writing the choice.
        QVERIFY(!picker());
    }

    void theTicketWindowsAskAndAreFilled()
    {
        // The top-up window sets the frmds tag and opens the picker; choosing K002 fills its name,
        // number and id boxes.
        frmDS* topUp = app::forms::show<frmDS>();
        topUp->command1_Click();
        QCOMPARE(app::shared().PickerCallerTag, QStringLiteral("frmds"));
        QVERIFY(picker() && picker()->isVisible());
        choose(1, false);  // K002
        QCOMPARE(topUp->KH_KH->text(), QStringLiteral("西湖_面馆"));
        QCOMPARE(topUp->KH_NO->text(), QStringLiteral("K002"));
        QCOMPARE(topUp->KH_id->text(), QString::number(west));

        // The window that asked last gets the choice, even while the picker
        // stood open for another.
        topUp->command1_Click();
        frmSelectKH* p = picker();
        frmeditSP* correction = app::forms::show<frmeditSP>();
        QTest::mouseClick(correction->command1, Qt::LeftButton);
        // The correction window reuses the picker that is already open instead of loading a second
        // one, and only moves the tag to itself.
        QCOMPARE(picker(), p);
        QCOMPARE(app::shared().PickerCallerTag, QStringLiteral("frmeditSP"));
        choose(0, true);  // K010
        QCOMPARE(correction->KH_KH->text(), QStringLiteral("南山小区"));
        QCOMPARE(correction->KH_NO->text(), QStringLiteral("K010"));
        QCOMPARE(correction->KH_id->text(), QString::number(south));
        // The top-up window keeps its earlier K002, because only the last caller is written to.
        QCOMPARE(topUp->KH_NO->text(), QStringLiteral("K002"));
    }

    void theNewOrderWindowLooksUpTheNumberItIsGiven()
    {
        // A new order gets the customer number, not the id, in KH_id. Its address box then shows
        // K001's address.
        SalesAdd* order = app::forms::show<SalesAdd>();
        order->command4_Click();
        QCOMPARE(app::shared().PickerCallerTag, QStringLiteral("SalesAdd"));
        choose(2, false);  // K001
        QCOMPARE(order->Sal_KH->text(), QStringLiteral("东方饭店"));
        QCOMPARE(order->KH_id->text(), QStringLiteral("K001"));
        QCOMPARE(order->KH_DZ->currentText(), QStringLiteral("人民路8号"));
    }

    void theNewAppointmentGetsNameAndKey()
    {
        // command2 of a new appointment opens the picker. The name and the id land in its boxes,
        // and the picker closes.
        ActionAdd* appointment = app::forms::show<ActionAdd>();
        QTest::mouseClick(appointment->command2, Qt::LeftButton);
        choose(1, true);  // K002
        QCOMPARE(appointment->CustName->text(), QStringLiteral("西湖_面馆"));
        QCOMPARE(appointment->KH_id->text(), QString::number(west));
        QVERIFY(!picker());
    }

    void anUnknownTagOrTheCloseButtonWritesNothing_data()
    {
        // Tag matching is exact: an empty tag, or SalesAdd in lower case, matches no window, and
        // command2 closes the picker without choosing.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("close");
        QTest::newRow("empty tag") << "" << false;
        QTest::newRow("letter case differs") << "salesadd" << false;
        QTest::newRow("close") << "SalesAdd" << true;
    }
    void anUnknownTagOrTheCloseButtonWritesNothing()
    {
        QFETCH(QString, tag);
        QFETCH(bool, close);
        AskingWindow* asking = standIn(QStringLiteral("SalesAdd"), {QStringLiteral("Sal_KH"), QStringLiteral("KH_id")});
        app::shared().PickerCallerTag = tag;
        frmSelectKH* p = app::forms::show<frmSelectKH>();
        if (close) {
            QTest::mouseClick(p->command2, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            choose(0, false);
        }
        // Either way the picker is gone and both boxes stay empty.
        QVERIFY(!picker());
        QCOMPARE(asking->box(QStringLiteral("Sal_KH")), QString());
        QCOMPARE(asking->box(QStringLiteral("KH_id")), QString());

        // Opened again, it starts with the full list.
        p = app::forms::show<frmSelectKH>();
        QCOMPARE(p->list()->rowCount(), 3);
    }
};

QTEST_MAIN(PickerTest)
#include "test_picker.moc"
