#pragma once
// Dispatch: one order or a batch of ticked orders given to a delivery
// person, the dispatch messages that go on the clipboard, the product tally
// a delivery person loads, and the dispatch sheets. Dispatch records the
// delivery person; only the printed batch makes orders printed ones, and
// never reopens a closed order.
#include "db/database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace delivery {

// An order as its dispatch message shows it.
struct MessageLine {
    QString product;
    QString price;  // plain number texts
    QString num;
};

struct MessageOrder {
    QString date;          // Sal_DATE as stored
    QString number;        // Sal_NO
    bool hasCustomer = false;
    QString address;       // the order's own delivery address
    QString customerName;  // KH_KH
    QString customerNo;    // KH_NO
    QString phone;         // KH_DH
    QString remark;        // the order's description
    QString method;        // Sal_SKFS
    QList<MessageLine> lines;
};

// "HH:mm-<last five of the number> <address>(<name>)/<phone>/<lines>/<remark>/【<method>】";
// a customer whose name is the address is named by number. `firstLineOnly`
// for the batch message, which shows each order's first line.
QString orderMessage(const MessageOrder& order, bool firstLineOnly);

// ---- One order -----------------------------------------------------------

// The name on the first customer card of this number; empty when none.
db::Result<QString> customerName(db::Database& conn, const QString& customerNo);

enum class DispatchOutcome { Dispatched, NoOrder, Failed };

struct DispatchResult {
    DispatchOutcome outcome = DispatchOutcome::Failed;
    QString message;  // for the clipboard
    db::Error error;
};

// Stores the delivery person (as typed; empty allowed) and, when the remark
// is not blank, adds two blanks and the trimmed remark to the order's
// remark; the state stays as it is. The message sends the driver to the
// order's own delivery address.
DispatchResult dispatchOrder(db::Database& conn, qint64 orderId, const QString& deliveryPerson,
                             const QString& remark);

// ---- Batch dispatch ------------------------------------------------------

// How much of each product a delivery person loads: one slot per product
// name (compared letter for letter), in the order first met; quantities in
// whole units, rounded half to even as a line enters and after each sum.
class ProductTally {
public:
    struct Slot {
        QString product;
        qint64 quantity = 0;
    };
    void add(const QString& product, double quantity);
    const QList<Slot>& entries() const { return m_slots; }
    qint64 total() const;
    // One line per product: "<name>    × <quantity>\n".
    QString lines() const;
    // The list always shows at least ten rows.
    static constexpr int kListRows = 10;

private:
    QList<Slot> m_slots;
};

struct TickedForDispatch {
    qint64 id = 0;   // Sal_ID
    QString number;  // Sal_NO as the grid shows it
};

enum class BatchMode { Message, Sheets };

struct BatchDispatchResult {
    bool written = false;
    QString text;        // the message for the clipboard, or the sheets' document
    ProductTally tally;
    QString totalText;   // "总计:<n>" or "             总数量:<n>"
    std::optional<db::Error> error;
};

// The prompt the delivery-person box opens with; a run with it is refused.
QString deliveryPersonPrompt();

// Stores the delivery person in each ticked order (found by its key; one
// that is gone is left out) and, for the sheets, makes every order that is
// not closed a printed one, all in one transaction. The sheets are handed
// to `beforeCommit` (the printer) while the writes wait: when it refuses,
// nothing is written. `displayWidth` measures names for the sheet's columns.
BatchDispatchResult batchDispatch(db::Database& conn, const QList<TickedForDispatch>& orders,
                                  const QString& deliveryPerson, BatchMode mode, const QDateTime& now,
                                  const std::function<int(QStringView)>& displayWidth,
                                  const std::function<bool(const QString& text)>& beforeCommit = {});

} // namespace delivery
