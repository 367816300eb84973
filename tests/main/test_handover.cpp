// The hand-over of a picked product into the window that asked for it:
// line windows shaped as the new-order, modify-order and purchase-order
// windows, and a ticket window with its brand and unit-price boxes.
#include "app/producthandover.h"
#include "app/module1.h"
#include "platform/units.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using app::shared;

namespace {

// A window whose lines are rows of controls, one array per column, line 0
// as designed; it recomputes its line amounts and total whenever a price,
// quantity or returned-empties box changes, as the order windows do.
class LineWindow : public QWidget, public app::ProductLineWindow {
public:
    LineWindow(const QString& name, const QStringList& arrayNames)
    {
        setObjectName(name);
        resize(900, 400);
        // Hidden box holding the number of the line that asked for a product, as askForProduct
        // writes it.
        SelIndex = new QLineEdit(this);
        SelIndex->setObjectName(QStringLiteral("SelIndex"));
        SelIndex->hide();
        total = new QLabel(this);
        int x = 10;
        for (const QString& array : arrayNames) {
            const bool button = array == QLatin1String("command3") || array == QLatin1String("dels");
            QWidget* w = button ? static_cast<QWidget*>(new QPushButton(QStringLiteral("..."), this))
                                : static_cast<QWidget*>(new QLineEdit(this));
            w->setGeometry(x, 40, button ? 24 : 80, button ? 18 : 22);
            x += w->width() + 4;
            // Each array keeps its controls in line order, so index i is line i.
            m_arrays[array].append(w);
            wire(array, w);
        }
        if (m_arrays.contains(QStringLiteral("SalTC")))
            box(QStringLiteral("SalTC"), 0)->setText(QStringLiteral("5"));
    }

    QLineEdit* SelIndex = nullptr;
    QLabel* total = nullptr;

    // What a line's picker button does before the picker opens.
    void askForProduct(int line)
    {
        // Records this window as the pick target in shared state before the picker opens; the
        // handover then fills the line whose number SelIndex holds.
        shared().PickTargetForm = this;
        SelIndex->setText(QString::number(line));
    }
    // Null when the array is missing, the line does not exist, or the control there is a button.
    QLineEdit* box(const QString& array, int line) const { return qobject_cast<QLineEdit*>(lineControl(array, line)); }
    // Every column list starts with command3, so its length is the number of lines.
    int lineCount() const { return int(m_arrays.value(QStringLiteral("command3")).size()); }

    QLineEdit* selIndexBox() const override { return SelIndex; }
    QWidget* lineControl(const QString& array, int line) const override
    {
        // QMap::value and QList::value give null for an unknown array or line rather than failing.
        return m_arrays.value(array).value(line);
    }
    QWidget* addLineControl(const QString& array, int line) override
    {
        auto it = m_arrays.find(array);
        // Only appending is allowed: the line must equal the array's current count, so each array
        // grows one line at a time and any other request gets null.
        if (it == m_arrays.end() || line != it->size())
            return nullptr;
        QWidget* first = it->first();
        QWidget* w = qobject_cast<QPushButton*>(first)
                         ? static_cast<QWidget*>(new QPushButton(qobject_cast<QPushButton*>(first)->text(), this))
                         : static_cast<QWidget*>(new QLineEdit(this));
        w->setGeometry(first->geometry());
        w->hide();
        it->append(w);
        // Added Price, num and Hpnum boxes also trigger the recomputation.
        wire(array, w);
        return w;
    }

private:
    void wire(const QString& array, QWidget* w)
    {
        if (array == QLatin1String("Price") || array == QLatin1String("num") || array == QLatin1String("Hpnum"))
            connect(qobject_cast<QLineEdit*>(w), &QLineEdit::textChanged, this, [this] { ChanceTotalMx(); });
    }
    // For each line that has TotalSM, Price and num, writes price times quantity into TotalSM and
    // adds it to total. Lines at 30×1 and 20×3 give 30 and 60, total 90. Hpnum triggers it but is
    // not part of the product.
    void ChanceTotalMx()
    {
        double sum = 0;
        for (int i = 0; i < m_arrays.value(QStringLiteral("Price")).size(); ++i) {
            QLineEdit* amount = box(QStringLiteral("TotalSM"), i);
            QLineEdit* price = box(QStringLiteral("Price"), i);
            QLineEdit* count = box(QStringLiteral("num"), i);
            if (!amount || !price || !count)
                continue;  // a line still being added
            const double line = price->text().toDouble() * count->text().toDouble();
            // A zero amount is left blank, so an empty new line shows no amount, as
            // checkLineEmptyBelow expects.
            amount->setText(line == 0 ? QString() : QString::number(line));
            sum += line;
        }
        total->setText(QString::number(sum));
    }

    QMap<QString, QList<QWidget*>> m_arrays;
};

// Only kSalesAdd has dels, only kSalesDetail has SalTC, and kSalesDetail and kJHd both have Hpnum.
const QStringList kSalesAdd = {QStringLiteral("command3"), QStringLiteral("dels"),        QStringLiteral("product"),
                               QStringLiteral("Price"),    QStringLiteral("description"), QStringLiteral("num"),
                               QStringLiteral("TotalSM")};
const QStringList kSalesDetail = {QStringLiteral("command3"), QStringLiteral("product"), QStringLiteral("Price"),
                                  QStringLiteral("description"), QStringLiteral("num"), QStringLiteral("TotalSM"),
                                  QStringLiteral("Hpnum"), QStringLiteral("SalTC")};
const QStringList kJHd = {QStringLiteral("command3"), QStringLiteral("product"), QStringLiteral("Price"),
                          QStringLiteral("description"), QStringLiteral("num"), QStringLiteral("TotalSM"),
                          QStringLiteral("Hpnum")};

// A ticket window: brand and unit-price boxes.
class TicketWindow : public QWidget {
public:
    // The window's name is passed in by the tests ("frmDS", "frmeditSP"); the boxes get object
    // names equal to their member names.
    explicit TicketWindow(const QString& name)
    {
        setObjectName(name);
        KH_PP = new QLineEdit(this);
        KH_PP->setObjectName(QStringLiteral("KH_PP"));
        KH_PPDJ1 = new QLineEdit(this);
        KH_PPDJ1->setObjectName(QStringLiteral("KH_PPDJ1"));
    }
    QLineEdit* KH_PP;
    QLineEdit* KH_PPDJ1;
};

// Arguments fill the fields in declaration order; tests pass the purchase price third and the
// retail price fourth, as the purchase window's 95 and the order windows' 120 show.
app::PickedProduct product(const QString& name, const QString& description, const QString& inprice, const QString& price)
{
    return {name, description, inprice, price};
}

} // namespace

// m_picker is a shown widget named productmgr, made fresh for each test; the tests that pass it
// check it is hidden after the handover.
class TestHandover : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_picker;

    void checkLineEmptyBelow(LineWindow& w, int line)
    {
        const int gap = platform::twipsToPixels(100);
        for (const QString& array : {QStringLiteral("command3"), QStringLiteral("dels")}) {
            QWidget* above = w.lineControl(array, line);
            if (!above)
                continue;
            QWidget* added = w.lineControl(array, line + 1);
            QVERIFY(added);
            QVERIFY(added->isVisibleTo(&w));
            QCOMPARE(added->x(), w.lineControl(array, 0)->x());
            QCOMPARE(added->y(), above->y() + above->height() + gap);
        }
        for (const QString& array : {QStringLiteral("product"), QStringLiteral("Price"), QStringLiteral("description"),
                                     QStringLiteral("num"), QStringLiteral("TotalSM"), QStringLiteral("Hpnum")}) {
            QLineEdit* above = w.box(array, line);
            if (!above)
                continue;
            QLineEdit* added = w.box(array, line + 1);
            QVERIFY2(added, qPrintable(array));
            QVERIFY(added->isVisibleTo(&w));
            QCOMPARE(added->text(), QString());
            QCOMPARE(added->y(), above->y() + above->height());
        }
    }

private slots:
    void init()
    {
        // Reset before and after each test so a PickTargetForm left by one test never reaches the
        // next.
        app::resetShared();
        m_picker = std::make_unique<QWidget>();
        m_picker->setObjectName(QStringLiteral("productmgr"));
        m_picker->show();
    }
    void cleanup()
    {
        m_picker.reset();
        app::resetShared();
    }

    void theLastLineIsFilledAndAnEmptyLineAdded()
    {
        LineWindow w(QStringLiteral("SalesAdd"), kSalesAdd);
        w.show();
        w.askForProduct(0);
        app::AddPickedProductLine(product(QStringLiteral("15KG液化气"), QStringLiteral("YSP-35.5"), QStringLiteral("95"),
                                          QStringLiteral("120")),
                                  m_picker.get());

        QCOMPARE(w.box(QStringLiteral("product"), 0)->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(w.box(QStringLiteral("description"), 0)->text(), QStringLiteral("YSP-35.5"));
        QCOMPARE(w.box(QStringLiteral("Price"), 0)->text(), QStringLiteral("120"));
        QCOMPARE(w.box(QStringLiteral("num"), 0)->text(), QStringLiteral("1"));
        // The window's own recomputation follows from price and quantity.
        QCOMPARE(w.box(QStringLiteral("TotalSM"), 0)->text(), QStringLiteral("120"));
        QCOMPARE(w.total->text(), QStringLiteral("120"));
        QCOMPARE(w.lineCount(), 2);
        checkLineEmptyBelow(w, 0);
        QVERIFY(!m_picker->isVisible());
        // The asker and its line stay as they were for a second pick.
        QCOMPARE(shared().PickTargetForm.data(), static_cast<QObject*>(&w));
        QCOMPARE(w.SelIndex->text(), QStringLiteral("0"));
    }

    void aLineAboveTheLastChangesAlone()
    {
        LineWindow w(QStringLiteral("SalesAdd"), kSalesAdd);
        w.askForProduct(0);
        // Called without the picker; the window is not shown here.
        app::AddPickedProductLine(product(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("9"), QStringLiteral("10")));
        w.askForProduct(1);
        app::AddPickedProductLine(product(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("19"), QStringLiteral("20")));
        w.box(QStringLiteral("num"), 1)->setText(QStringLiteral("3"));
        QCOMPARE(w.lineCount(), 3);

        w.askForProduct(0);
        app::AddPickedProductLine(product(QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("29"), QStringLiteral("30")));
        QCOMPARE(w.box(QStringLiteral("product"), 0)->text(), QStringLiteral("C"));
        QCOMPARE(w.box(QStringLiteral("TotalSM"), 0)->text(), QStringLiteral("30"));
        QCOMPARE(w.box(QStringLiteral("product"), 1)->text(), QStringLiteral("B"));
        QCOMPARE(w.box(QStringLiteral("num"), 1)->text(), QStringLiteral("3"));
        QCOMPARE(w.box(QStringLiteral("TotalSM"), 1)->text(), QStringLiteral("60"));
        QCOMPARE(w.box(QStringLiteral("product"), 2)->text(), QString());
        QCOMPARE(w.lineCount(), 3);
        QCOMPARE(w.total->text(), QStringLiteral("90"));
    }

    void thePurchaseWindowTakesThePurchasePriceAndOneEmpty()
    {
        // The purchase window takes the purchase price 95 rather than the retail 120, and one
        // empty in Hpnum.
        LineWindow w(QStringLiteral("frmJHd"), kJHd);
        w.askForProduct(0);
        app::AddPickedProductLine(product(QStringLiteral("15KG液化气"), QStringLiteral("YSP-35.5"), QStringLiteral("95"),
                                          QStringLiteral("120")));
        QCOMPARE(w.box(QStringLiteral("Price"), 0)->text(), QStringLiteral("95"));
        QCOMPARE(w.box(QStringLiteral("Hpnum"), 0)->text(), QStringLiteral("1"));
        QCOMPARE(w.box(QStringLiteral("TotalSM"), 0)->text(), QStringLiteral("95"));
        checkLineEmptyBelow(w, 0);
    }

    void theModifyWindowsNewLineHasNoCommissionYet()
    {
        LineWindow w(QStringLiteral("SalesDetail"), kSalesDetail);
        w.askForProduct(0);
        app::AddPickedProductLine(product(QStringLiteral("5KG液化气"), QString(), QStringLiteral("40"), QStringLiteral("45")));
        QCOMPARE(w.box(QStringLiteral("Price"), 0)->text(), QStringLiteral("45"));
        QCOMPARE(w.box(QStringLiteral("Hpnum"), 0)->text(), QStringLiteral("1"));
        QCOMPARE(w.box(QStringLiteral("SalTC"), 0)->text(), QStringLiteral("5"));
        QCOMPARE(w.box(QStringLiteral("SalTC"), 1)->text(), QStringLiteral("0"));
        QCOMPARE(w.box(QStringLiteral("Hpnum"), 1)->text(), QString());
        checkLineEmptyBelow(w, 0);
    }

    void aTicketWindowThatAskedGetsNameAndRetailPrice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("top-up") << "frmDS";
        QTest::newRow("top-up edit") << "frmeditSP";
    }
    void aTicketWindowThatAskedGetsNameAndRetailPrice()
    {
        QFETCH(QString, name);
        LineWindow order(QStringLiteral("SalesAdd"), kSalesAdd);
        order.show();
        order.askForProduct(0);
        TicketWindow ticket(name);
        ticket.show();
        shared().PickTargetForm = &ticket;
        app::AddPickedProductLine(product(QStringLiteral("15KG液化气"), QStringLiteral("YSP-35.5"), QStringLiteral("95"),
                                          QStringLiteral("120")),
                                  m_picker.get());
        QCOMPARE(ticket.KH_PP->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(ticket.KH_PPDJ1->text(), QStringLiteral("120"));
        QCOMPARE(order.box(QStringLiteral("product"), 0)->text(), QString());
        QCOMPARE(order.lineCount(), 1);
        QVERIFY(!m_picker->isVisible());
    }

    void theWindowThatAskedLastWinsOverAVisibleTicketWindow()
    {
        // The ticket window is shown but never made the target; the order window asked last, so
        // only it receives the product.
        TicketWindow ticket(QStringLiteral("frmDS"));
        ticket.show();
        LineWindow order(QStringLiteral("SalesAdd"), kSalesAdd);
        order.show();
        order.askForProduct(0);
        app::AddPickedProductLine(product(QStringLiteral("15KG液化气"), QString(), QStringLiteral("95"), QStringLiteral("120")));
        QCOMPARE(order.box(QStringLiteral("product"), 0)->text(), QStringLiteral("15KG液化气"));
        QCOMPARE(ticket.KH_PP->text(), QString());
        QCOMPARE(ticket.KH_PPDJ1->text(), QString());
    }

    void withNoWindowWaitingThePickerOnlyCloses()
    {
        // With no target set, the handover only hides the picker.
        app::AddPickedProductLine(product(QStringLiteral("A"), QString(), QString(), QStringLiteral("1")), m_picker.get());
        QVERIFY(!m_picker->isVisible());

        // The asker has closed since it asked.
        m_picker->show();
        // The asker is deleted after asking; the handover still only hides the picker.
        auto* gone = new LineWindow(QStringLiteral("SalesAdd"), kSalesAdd);
        gone->askForProduct(0);
        delete gone;
        app::AddPickedProductLine(product(QStringLiteral("A"), QString(), QString(), QStringLiteral("1")), m_picker.get());
        QVERIFY(!m_picker->isVisible());
    }

    void anUnreadableRowLeavesItsBoxesAndTheRestGoesOn()
    {
        QStandardItemModel model(2, 5);
        model.setItem(0, 1, new QStandardItem(QStringLiteral("15KG液化气")));
        model.setItem(0, 4, new QStandardItem(QStringLiteral("120")));
        QTableView grid;
        grid.setModel(&model);
        // No current row: nothing can be read.
        const app::PickedProduct none = app::pickedProductOf(&grid);
        QVERIFY(!none.product && !none.description && !none.inprice && !none.price);

        LineWindow w(QStringLiteral("SalesAdd"), kSalesAdd);
        w.box(QStringLiteral("product"), 0)->setText(QStringLiteral("typed"));
        w.askForProduct(0);
        app::AddPickedProductLine(none);
        QCOMPARE(w.box(QStringLiteral("product"), 0)->text(), QStringLiteral("typed"));
        QCOMPARE(w.box(QStringLiteral("num"), 0)->text(), QStringLiteral("1"));
        QCOMPARE(w.lineCount(), 2);

        // The current cell is in column 2, which holds nothing; product and price still come from
        // columns 1 and 4 of row 0, and the empty description reads as an empty string rather than
        // as missing.
        grid.setCurrentIndex(model.index(0, 2));
        const app::PickedProduct picked = app::pickedProductOf(&grid);
        QCOMPARE(picked.product.value_or(QStringLiteral("?")), QStringLiteral("15KG液化气"));
        QCOMPARE(picked.description.value_or(QStringLiteral("?")), QString());
        QCOMPARE(picked.price.value_or(QStringLiteral("?")), QStringLiteral("120"));
    }
};

// QTEST_MAIN builds the application and runs every private slot; the moc include is needed for the
// Q_OBJECT class in this .cpp.
QTEST_MAIN(TestHandover)
#include "test_handover.moc"
