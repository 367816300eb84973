/*
 * Holds the customer picker's data rules: the SQL and parameters for the full list and for a
 * search, the table that maps search-field captions to columns, and the table of asking windows
 * with the boxes each one fills. Both selects start from kSixFields, whose first parameter
 * excludes the unlisted caller. A search column is checked against the same kFields table that
 * supplies the captions, so only those five column names ever reach the SQL text.
 */
#include "customers/picker.h"

#include "customers/callrecord.h"
#include "main/commands.h"

namespace customers {

namespace {

// The six fields, and the list's seventh column, which shows nothing.
const QString kSixFields =
    QStringLiteral("select KH_ID,KH_NO,KH_KH,KH_DZ,KH_DH,KH_SKFS,null as blank from company where KH_ID <> ?");

struct FieldCaption {
    const char* caption;
    const char* column;
};
// Caption order is list order. pickerFieldCaptions and pickerColumn read this table, and
// pickerSearchSelect checks its column against it.
const FieldCaption kFields[] = {
    {"编号", "KH_NO"}, {"客户", "KH_KH"}, {"地址", "KH_DZ"}, {"电话", "KH_DH"}, {"收款方式", "KH_SKFS"},
};

// The box named KH_id holds the customer number in the new-order window and
// the key everywhere else.
const std::vector<std::pair<QString, PickerTarget>>& targets()
{
    // The keys are the tags pickerTarget compares exactly. Each entry pairs a window name with its
    // box names and the list column each box receives.
    static const std::vector<std::pair<QString, PickerTarget>> all = {
        {QStringLiteral("frmds"),
         {"frmDS", {{"KH_KH", kPickedName}, {"KH_NO", kPickedNumber}, {"KH_id", kPickedKey}}}},
        {QStringLiteral("frmeditSP"),
         {"frmeditSP", {{"KH_KH", kPickedName}, {"KH_NO", kPickedNumber}, {"KH_id", kPickedKey}}}},
        {QStringLiteral("ActionAdd"), {"ActionAdd", {{"CustName", kPickedName}, {"KH_id", kPickedKey}}}},
        {QStringLiteral("SalesAdd"), {"SalesAdd", {{"Sal_KH", kPickedName}, {"KH_id", kPickedNumber}}}},
        {QStringLiteral("SalesDetail"), {"SalesDetail", {{"Sal_KH", kPickedName}, {"KH_id", kPickedKey}}}},
    };
    return all;
}

} // namespace

PickerSelect pickerListSelect()
{
    // The parameters follow the ? order: only the unlisted caller's key.
    return {kSixFields + QStringLiteral(" order by KH_ID desc"), {kUnlistedCallerId}};
}

QStringList pickerFieldCaptions()
{
    QStringList captions;
    for (const FieldCaption& f : kFields)
        captions.append(QString::fromUtf8(f.caption));
    return captions;
}

std::optional<QString> pickerColumn(const QString& caption)
{
    // The caption is trimmed and then compared exactly, letter case included.
    const QString wanted = caption.trimmed();
    for (const FieldCaption& f : kFields) {
        if (wanted == QString::fromUtf8(f.caption))
            return QString::fromLatin1(f.column);
    }
    return std::nullopt;
}

PickerSelect pickerSearchSelect(const QString& column, const QString& key)
{
    // The column is one of the five the captions name, never typed text.
    const std::optional<QString> known = [&]() -> std::optional<QString> {
        for (const FieldCaption& f : kFields) {
            if (column == QLatin1String(f.column))
                return column;
        }
        return std::nullopt;
    }();
    // An unknown column gives a select that returns no rows, and the column text never goes into
    // the SQL.
    if (!known)
        return {kSixFields + QStringLiteral(" and 1 = 0"), {kUnlistedCallerId}};
    // The column name is appended only after it matched kFields. The search key goes in as the
    // second parameter.
    return {kSixFields + QStringLiteral(" and ") + *known + QStringLiteral(" like ? escape '\\' order by KH_ID desc"),
            {kUnlistedCallerId, mainwin::containsPattern(key)}};
}

const PickerTarget* pickerTarget(const QString& tag)
{
    // A linear search returns a pointer into the static table, so the pointer stays valid for the
    // program's life.
    for (const auto& [name, target] : targets()) {
        if (tag == name)
            return &target;
    }
    return nullptr;
}

} // namespace customers
