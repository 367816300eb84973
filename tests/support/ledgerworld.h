#pragma once
// A small office for the tests of the books: a customer of every payment
// method, returnable cylinders and plain goods, suppliers; and the office's
// day as random operations through the rules (order save, modify, dispatch,
// closing, batch closing, return, redate, delete, ticket top-up with its
// correction and delete, cash journal entry, purchase), each drawn from one
// seeded generator so that a run can be replayed.
//
// Besides, the operations follow the money handed over for each order (at
// entry, typed or accepted as the close-order window proposes it at a
// closing, brought back from a batch closing) and check after each of them
// that every order's receivemoney says so; and a return of quantities that
// are no whole units within the line must be refused with nothing written.
#include "db/database.h"
#include "delivery/salesreturn.h"
#include "ledgercheck.h"
#include "orders/orderchange.h"
#include "tickets/topups.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <random>

namespace ledgerworld {

// Writes the customers, products, suppliers and a delivery person, each
// balance with an opening value of its own.
void populate(db::Database& conn);

// What the windows send for an order as they loaded it. The modify-order
// window's content unchanged, without the empty line under the lines:
orders::ModifiedOrder modifyAsLoaded(const orders::OrderDetail& d, qint64 orderId);
// A sales return of the quantities `back` on the rows in turn (the texts
// as typed; a row past the list returns nothing), with the amounts and the
// total the window works out; the time and the remark are the caller's.
delivery::SalesReturn returnAsLoaded(const delivery::ReturnOrder& order, const QStringList& back,
                                     double pointsRate);

struct Customer {
    qint64 id = 0;
    QString no;
    QString name;
    QString method;
};

class Operations {
public:
    // `books`, when given, learns the deposit cylinders taken at closings.
    Operations(db::Database& conn, quint32 seed, double pointsRate, ledgercheck::Books* books = nullptr);

    // Every operation by name.
    static QStringList names();
    // One operation drawn at random; returns what was done, as
    // "close 12: Closed". A failure of the database, or money or a return
    // not as the operator handed them over, is kept in `failure`.
    QString runAny();
    QString run(const QString& name);

    // Closings take no deposit (for a run whose closings the books cannot
    // follow, as in a process that is killed).
    void takeNoDeposits() { m_deposits = false; }

    // The day the orders are dated in (1 to 9 March 2024) and the moment
    // of the changes (10 March 2024), within 30 days of every order.
    static QDateTime now();

    QString failure;

private:
    int below(int n) { return n <= 1 ? 0 : int(m_rng() % quint32(n)); }
    template <class T>
    const T& pick(const QList<T>& items)
    {
        return items.at(below(int(items.size())));
    }
    QString orderDate();
    qint64 anyOrder(bool openOnly);
    const Customer* customerNumbered(const QString& no) const;
    // Each stored order's receivemoney against the money handed over.
    void checkMoney();

    QString saveOrder();
    QString modify();
    QString dispatch();
    QString close();
    QString closeBatch();
    QString salesReturn();
    QString redate();
    QString remove();
    tickets::TopUpTexts topUpTexts();
    QString topUp();
    QString correctTopUp();
    QString removeTopUp();
    QString cashEntry();
    QString purchase();

    db::Database& m_conn;
    std::mt19937 m_rng;
    double m_rate;
    ledgercheck::Books* m_books;
    bool m_deposits = true;
    QList<Customer> m_customers;
    QStringList m_products;
    QStringList m_returnable;
    QHash<qint64, double> m_received;  // money handed over, by order
};

} // namespace ledgerworld
