#pragma once
// The hand-over of a product picked in the product picker into the window
// that asked for it (`PickTargetForm`).
#include <QString>
#include <optional>

class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace app {

// What the picker's current row offers: columns 1 to 4 (name,
// size or model (its description), purchase price, retail price); a value that could not be
// read is absent.
struct PickedProduct {
    std::optional<QString> product;
    std::optional<QString> description;
    std::optional<QString> inprice;
    std::optional<QString> price;
};
PickedProduct pickedProductOf(const QAbstractItemView* pickerGrid);

// Implemented by the windows whose order lines are rows of controls (the
// new-order, modify-order and purchase-order windows). Before opening the
// picker such a window sets `PickTargetForm` to itself and writes the line
// number into its `SelIndex` box. The ticket windows (with their `KH_PP` and
// `KH_PPDJ1` boxes) set `PickTargetForm` to themselves as well.
class ProductLineWindow {
public:
    virtual ~ProductLineWindow() = default;
    // The hidden box `SelIndex`.
    virtual QLineEdit* selIndexBox() const = 0;
    // Element `line` of the control array named `array` ("command3", "dels",
    // "product", "Price", "description", "num", "TotalSM", "Hpnum",
    // "SalTC", "TC"); null when the window has no such array or element.
    virtual QWidget* lineControl(const QString& array, int line) const = 0;
    // Adds element `line` to the array: a copy of element 0, wired to the
    // array's handlers like the others. Null when the window has no such
    // array.
    virtual QWidget* addLineControl(const QString& array, int line) = 0;
    // Places an element of a new line under the element `above` of the line
    // before it: by default a box right under the box above, a picture
    // button 100 twips lower than that.
    virtual void placeAddedControl(QWidget* added, const QWidget* above, bool button);
};

// Copies the picked product into the window that asked last
// (`PickTargetForm`), then closes the picker. A line window gets it in line
// `SelIndex` and, when that was its last line, a new empty line below; a
// ticket window gets the name and the retail price.
void AddPickedProductLine(const PickedProduct& picked, QWidget* picker = nullptr);

} // namespace app
