#pragma once
// The customer card's record apart from its window: which box shows which
// column of `company` and what it shows for a column without a value, the
// lists of the card's combos, the warnings on its balances, where its photo
// lies, and the save that writes back what the operator changed.
#include "db/database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace customers {

// The name box's text while it holds no name.
inline constexpr const char* kNameHint = "个人填地址，公司填公司名";

// The texts of the card's boxes, by box name.
using BoxTexts = QHash<QString, QString>;

struct LoadedField {
    const char* column;
    const char* box;
    const char* designText;  // what the box shows while the column holds no value
};
// Every column the card shows, in the order the card loads them.
const std::vector<LoadedField>& loadedFields();
// The compact card's columns: no identity card, the closed-account flag,
// and its own texts for columns without a value.
const std::vector<LoadedField>& compactLoadedFields();

// How a box's trimmed text reaches its column when the card is saved.
enum class WriteKind {
    Plain,          // written whatever it holds
    NumberGuarded,  // written only when it reads as a number
    DateGuarded,    // written as typed, only when it reads as a date
    Count,          // written untested; a value the column cannot hold keeps the stored one
};

struct SavedField {
    const char* column;
    const char* box;
    WriteKind kind;
};
// Every column the save may write, in writing order.
const std::vector<SavedField>& savedFields();
// The compact card's save: the closed-account flag instead of the identity
// card. The last-delivery box is shown only, never written.
const std::vector<SavedField>& compactSavedFields();
// The value a box gives its column when saved; none when the box fails its
// kind's test. The name column takes the address while the name box still
// shows the hint.
std::optional<QString> savedValue(const SavedField& field, const BoxTexts& boxes);

// What a card shows of one customer.
struct CardRecord {
    qint64 id = 0;
    BoxTexts boxes;      // a text for every box of loadedFields()
    QString photo;       // the stored photo file name; empty when it is blank
    QString lastCaller;  // the last calling number
};
// The customer with this key, its boxes as `fields` fill them; none when
// there is no such row.
db::Result<std::optional<CardRecord>> readCard(db::Database& db, qint64 id,
                                               const std::vector<LoadedField>& fields = loadedFields());

// The items of the card's lists, each in the order its table returns them.
// A list whose table cannot be read stays empty.
struct CardLists {
    QStringList deliveryPeople;  // staff with the delivery flag
    QStringList salespeople;     // staff with the salesperson flag
    QStringList districts;
    QStringList products;
};
CardLists readCardLists(db::Database& db);

// The customer's extra delivery addresses.
db::Result<QStringList> extraAddresses(db::Database& db, const QString& customerNo);

// The balance boxes that need the operator's attention. With
// `markUnreadable` a box whose text is no number is marked too: such a value
// is itself worth a look. The compact card, whose balances show empty for a
// column without a value, marks numbers only.
struct BalanceWarnings {
    bool ticketsOwed = false;    // KH_QP not 0
    bool cylindersOwed = false;  // KH_QT not 0
    bool moneyOwed = false;      // KH_QK not 0 (paid in advance counts too)
    bool fewTickets = false;     // KH_WSSP below 6 for a customer who pays in tickets
};
BalanceWarnings balanceWarnings(const BoxTexts& boxes, bool markUnreadable = true);

// The file `name` in `folder`; none unless the name is a bare file name that
// names a file really inside that folder (no separators, no link leading
// out of it). Pictures are only ever read through it.
std::optional<QString> fileInFolder(const QString& folder, const QString& name);
// The customer photos' folder: the configured one, else khPic under the
// program folder.
QString photoFolder(const QString& pictureFolder, const QString& programFolder);
// The photo file to open: `name` inside the photos' folder, as fileInFolder
// allows it.
std::optional<QString> photoFile(const QString& pictureFolder, const QString& programFolder, const QString& name);

// What the deposit receipt prints besides the card's boxes: the receipt
// header of the station settings and the print option of new orders. A
// setting that cannot be read is empty.
struct ReceiptSettings {
    QString stationName;     // DriveInfo.kh_name
    QString stationPhone;    // kh_tel
    QString stationAddress;  // kh_add
    QString note1;           // des1
    QString note2;           // des2
    QString noteSize;        // serno: the notes' font size
    QString printOption;     // JSQ.PrintOpt
};
ReceiptSettings readReceiptSettings(db::Database& db);

enum class SaveOutcome {
    Saved,
    NoRight,      // the operator may not change customers
    EmptyNumber,  // the number box is empty or blank
    NumberTaken,  // another customer holds the new number
    NumberShared, // another customer holds the old number too, and records are filed under it
    NumberTooLong,  // the new number does not fit where the customer's records keep it
    Missing,      // the customer row is gone (deleted from another station)
    Failed,       // the database refused; nothing was written
};

// The checks made before the data set is touched, in their order.
SaveOutcome checkSave(const QString& rights, const QString& numberBox);

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    QString error;          // why the database refused
    QString oldNumber;      // the customer's number as stored before the save
    QStringList refused;    // columns that kept their value: the column could not hold the text
    QStringList written;    // columns written
    int callsMoved = 0;
    int ordersRenumbered = 0;  // Sales rows carried to the new number
    // For NumberTooLong: the records that cannot take the new number and
    // the longest number they keep.
    QString narrowRecords;
    int numberWidth = 0;
};

// Saves the card of customer `id` in one transaction: each column whose
// value, as the boxes give it now, differs from the value the boxes gave
// when the card loaded (`loaded`), so that balances moved meanwhile by
// another window or station are not put back. A changed phone text first
// hands the unlisted caller's matching calls to the customer; a changed
// number is refused when another customer holds it, and otherwise carried
// into the customer's orders, order lines, extra addresses, safety
// inspections and cash journal. A renumbering is refused while another
// customer shares the old number and records are filed under it (they
// belong to both); with nothing filed there only the card changes. It is
// refused too when the customer has records whose column cannot hold the
// new number.
// `fields` are the columns the card's save may write.
SaveResult saveCard(db::Database& db, qint64 id, const BoxTexts& loaded, const BoxTexts& now,
                    const std::vector<SavedField>& fields = savedFields());

} // namespace customers
