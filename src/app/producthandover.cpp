/*
 * Reads the current row of a picker grid into a PickedProduct and writes it into the window held
 * in shared().PickTargetForm. A ProductLineWindow gets it in the line its SelIndex box names; any
 * other window gets it in its KH_PP and KH_PPDJ1 boxes, and only when it has both. Values travel
 * as optional strings, and setBoxText skips an absent one, so a column the grid lacks leaves its
 * box as it was. When the filled line was the last line, a new line is built element by element
 * through addLineControl and placeAddedControl. The picker is closed last, whichever branch ran.
 */
#include "app/producthandover.h"

#include "app/module1.h"
#include "platform/units.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace app {

PickedProduct pickedProductOf(const QAbstractItemView* grid)
{
    PickedProduct picked;
    // No grid, no model or no current row gives a PickedProduct with every value absent.
    if (!grid || !grid->model() || !grid->currentIndex().isValid())
        return picked;
    const QAbstractItemModel* model = grid->model();
    const int row = grid->currentIndex().row();
    // A column past the model's last gives an absent value, not an empty string; for example, a
    // three-column model leaves inprice (column 3) and price (column 4) absent.
    auto cell = [&](int column) -> std::optional<QString> {
        if (column >= model->columnCount())
            return std::nullopt;
        return model->index(row, column).data(Qt::DisplayRole).toString();
    };
    picked.product = cell(1);
    picked.description = cell(2);
    picked.inprice = cell(3);
    picked.price = cell(4);
    return picked;
}

namespace {

// Writes the text of a box, raising its change notification as typing does.
void setBoxText(QWidget* box, const std::optional<QString>& text)
{
    // An absent value leaves the box untouched, while an empty string clears it; a widget of none
    // of the four kinds is also left as it is.
    if (!box || !text)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->setText(*text);
    else if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->isEditable() ? combo->setEditText(*text) : combo->setCurrentText(*text);
    else if (auto* label = qobject_cast<QLabel*>(box))
        label->setText(*text);
    else if (auto* button = qobject_cast<QAbstractButton*>(box))
        button->setText(*text);
}

void fillLine(ProductLineWindow& window, bool purchase, int line, const PickedProduct& picked)
{
    // The "num" and "Hpnum" boxes both start at 1, whatever was picked.
    const QString one = QStringLiteral("1");
    setBoxText(window.lineControl(QStringLiteral("product"), line), picked.product);
    setBoxText(window.lineControl(QStringLiteral("description"), line), picked.description);
    // A purchase line takes the purchase price (column 3); any other line takes the retail price
    // (column 4).
    setBoxText(window.lineControl(QStringLiteral("Price"), line), purchase ? picked.inprice : picked.price);
    setBoxText(window.lineControl(QStringLiteral("num"), line), one);
    setBoxText(window.lineControl(QStringLiteral("Hpnum"), line), one);
}

// A new line under `line`, placed as the window places its lines, every box
// empty but the commission and the residue refund "0".
void addLineBelow(ProductLineWindow& window, int line)
{
    struct Element {
        const char* array;
        bool button;
        const char* text;
    };
    // Each array of a line, whether its element is a button (placed with a gap), and the text a
    // new box gets. A null text skips setBoxText, leaving the element as addLineControl made it.
    static const Element elements[] = {
        {"command3", true, nullptr}, {"dels", true, nullptr}, {"product", false, ""}, {"Price", false, ""},
        {"description", false, ""},  {"num", false, ""},      {"TotalSM", false, ""}, {"Hpnum", false, ""},
        {"SalTC", false, "0"},      {"TC", false, "0"},
    };
    for (const Element& e : elements) {
        const QString array = QString::fromLatin1(e.array);
        QWidget* above = window.lineControl(array, line);
        // An array the window lacks at `line` is skipped, so a window with only some of the arrays
        // still gets the rest.
        if (!above)
            continue;
        QWidget* added = window.addLineControl(array, line + 1);
        if (!added)
            continue;
        window.placeAddedControl(added, above, e.button);
        if (e.text)
            setBoxText(added, QString::fromUtf8(e.text));
        added->show();
    }
}

} // namespace

void ProductLineWindow::placeAddedControl(QWidget* added, const QWidget* above, bool button)
{
    // A button sits 100 twips further down; a box sits flush under the element above. Either way
    // the added element keeps its own x.
    const int gap = button ? platform::twipsToPixels(100) : 0;
    added->move(added->x(), above->y() + above->height() + gap);
}

void AddPickedProductLine(const PickedProduct& picked, QWidget* picker)
{
    QWidget* target = qobject_cast<QWidget*>(shared().PickTargetForm.data());
    if (auto* lines = dynamic_cast<ProductLineWindow*>(target)) {
        bool ok = false;
        const int line = lines->selIndexBox() ? lines->selIndexBox()->text().trimmed().toInt(&ok) : 0;
        if (ok) {
            // Only the window named "frmJHd" counts as a purchase, so only it gets the purchase
            // price.
            fillLine(*lines, target->objectName() == QLatin1String("frmJHd"), line, picked);
            // A line is added only when the filled line has a command3 element and the next line
            // has none, that is, when the filled line was the last.
            if (lines->lineControl(QStringLiteral("command3"), line)
                && !lines->lineControl(QStringLiteral("command3"), line + 1))
                addLineBelow(*lines, line);
        }
    } else if (target) {
        QWidget* brand = target->findChild<QWidget*>(QStringLiteral("KH_PP"));
        QWidget* unitPrice = target->findChild<QWidget*>(QStringLiteral("KH_PPDJ1"));
        // A window lacking either box gets nothing.
        if (brand && unitPrice) {
            setBoxText(brand, picked.product);
            setBoxText(unitPrice, picked.price);
        }
    }
    // The picker closes even when nothing was written.
    if (picker)
        picker->close();
}

} // namespace app
