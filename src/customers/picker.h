#pragma once
// The customer picker's rules: the lists it shows, the fields it searches
// and which boxes of each asking window receive the chosen customer.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace customers {

struct PickerSelect {
    QString sql;
    QVariantList params;
};

// The list row's six fields, in the order the hand-over reads them by
// position: key, number, name, address, phone, payment method.
inline constexpr int kPickedKey = 0;
inline constexpr int kPickedNumber = 1;
inline constexpr int kPickedName = 2;

// Every customer but the unlisted caller, newest first; closed accounts too.
PickerSelect pickerListSelect();

// The captions of the search field, in list order.
QStringList pickerFieldCaptions();
// The column a search field caption (trimmed) searches; none for any text
// that is not one of the captions.
std::optional<QString> pickerColumn(const QString& caption);

// The customers, the unlisted caller never among them, whose `column` (one
// that pickerColumn gave) contains `key` anywhere, "%" and "_" in the key
// matching themselves; newest first.
PickerSelect pickerSearchSelect(const QString& column, const QString& key);

// Where a chosen customer goes: the asking window (by its object name) and
// its boxes, each with the list column it takes, in writing order.
struct PickerBox {
    const char* box;
    int column;
};
struct PickerTarget {
    const char* window;
    std::vector<PickerBox> boxes;
};
// The target of a tag, compared letter for letter; none for any other tag.
const PickerTarget* pickerTarget(const QString& tag);

} // namespace customers
