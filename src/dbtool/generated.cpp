/*
 * Generates reproducible sample customers, orders and order lines and writes them to an open work
 * set in one transaction. Customer numbers, phones and addresses follow from each row's index.
 * Order times and each order's customer come from a generator with a fixed seed, so equal sizes
 * always give equal rows. Each order's lines are written before the order row, sharing one
 * indexflag text. Any failed step returns its status without reaching commit.
 */
#include "dbtool/generated.h"

#include "db/database.h"
#include "db/phoneindex.h"

#include <random>

namespace sample {

QString generatedMobile(int index)
{
    // The number after "13" is zero-padded to nine digits: index 2 gives 100000014, so
    // "13100000014". Steps of 7 keep each index's number distinct.
    return QStringLiteral("13%1").arg(100000000 + qint64(index) * 7, 9, 10, QLatin1Char('0'));
}

QString generatedLocalNumber(int index)
{
    return QString::number(80000000 + qint64(index));
}

QString generatedPhone(int index)
{
    return generatedMobile(index) + QStringLiteral("  0571") + generatedLocalNumber(index);
}

db::Status writeGeneratedOffice(db::Database& conn, const GeneratedSizes& sizes)
{
    std::mt19937 rng(20240601);
    // qMax keeps the range valid when there are no customers; in that case orders are skipped
    // anyway.
    std::uniform_int_distribution<int> customerPick(0, qMax(0, sizes.customers - 1));
    // Order times fall between 07:00:00 and 20:00:00 inclusive.
    std::uniform_int_distribution<int> secondOfDay(7 * 3600, 20 * 3600);
    const char* products[] = {"15KG液化气", "5KG液化气", "50KG液化气", "2KG液化气", "12KG液化气"};
    const double prices[] = {120, 45, 380, 20, 100};

    db::Transaction tx(conn);
    if (!tx.ok())
        return tx.status();
    // The customers' phone index is built in one pass at the end.
    if (db::Status s = db::dropPhoneIndex(conn); !s)
        return s;
    {
        auto st = conn.prepare(QStringLiteral(
            "INSERT INTO company (KH_NO, KH_KH, KH_LXR, KH_DH, KH_SKFS, KH_DZ, KH_PQ, KH_PP1, KH_PP1DJ, KH_BZ) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        if (!st)
            return st.status();
        for (int i = 0; i < sizes.customers; ++i) {
            st->reset();
            // Customer i gets number i+1 padded to six digits, "000001" for the first. Its product
            // and price come from position i mod 5 of the two parallel arrays.
            if (db::Status s = st->bindAll({QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                                            QStringLiteral("客户%1").arg(i + 1), QStringLiteral("联系人%1").arg(i % 997),
                                            generatedPhone(i), QStringLiteral("现金"),
                                            QStringLiteral("幸福路%1号%2室").arg(i % 500 + 1).arg(i % 30 + 101),
                                            QStringLiteral("片区%1").arg(i % 20), QString::fromUtf8(products[i % 5]),
                                            prices[i % 5], QString()});
                !s)
                return s;
            if (db::Status s = st->execute().status(); !s)
                return s;
        }
    }
    if (db::Status s = db::installPhoneIndex(conn); !s)
        return s;
    if (sizes.orders > 0 && sizes.customers > 0) {
        auto order = conn.prepare(QStringLiteral(
            "INSERT INTO Sales (Sal_NO, KH_NO, Sal_YWY, Sal_DATE, totlemoney, description, operater, indexflag, "
            "receivemoney, TotalNum, Odstate, KH_DZ, Sal_SKFS) VALUES (?, ?, ?, ?, ?, '', 'system', ?, ?, ?, ?, ?, ?)"));
        if (!order)
            return order.status();
        auto line = conn.prepare(QStringLiteral(
            "INSERT INTO SalesMX (productname, price, num, unitprice, indexflag, Sal_DATE, KH_NO, description) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        if (!line)
            return line.status();
        const QDate first = sizes.lastDay.addDays(-(sizes.days - 1));
        int seq = 0;
        QDate seqDay;
        for (int i = 0; i < sizes.orders; ++i) {
            // Integer division spreads the orders evenly: with 365 days and 1000000 orders, orders
            // 0 to 2739 fall on the first day. The 64-bit cast keeps i times days from overflowing
            // int.
            const QDate day = first.addDays(qint64(i) * sizes.days / sizes.orders);
            // Days never decrease as i grows, so resetting seq on each new day numbers that day's
            // orders from 1.
            if (day != seqDay) {
                seqDay = day;
                seq = 0;
            }
            ++seq;
            const QTime time = QTime(0, 0).addSecs(secondOfDay(rng));
            const QString when = day.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"));
            const int c = customerPick(rng);
            const QString khNo = QStringLiteral("%1").arg(c + 1, 6, 10, QLatin1Char('0'));
            // The flag joins the order's day and its index padded to eight digits. It is unique
            // per order and stored on the order and each of its lines.
            const QString flag =
                QStringLiteral("%1%2").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(i, 8, 10, QLatin1Char('0'));
            double total = 0;
            for (int l = 0; l < sizes.linesPerOrder; ++l) {
                const int p = (i + l) % 5;
                total += prices[p];
                line->reset();
                if (db::Status s = line->bindAll({QString::fromUtf8(products[p]), prices[p], 1, prices[p], flag, when,
                                                  khNo, QStringLiteral("钢瓶")});
                    !s)
                    return s;
                if (db::Status s = line->execute().status(); !s)
                    return s;
            }
            order->reset();
            // Sal_NO is SH, the day as yyMMdd, a dash and the day's sequence padded to four
            // digits. receivemoney equals the total, and TotalNum is the line count.
            if (db::Status s = order->bindAll(
                    {QStringLiteral("SH%1-%2").arg(day.toString(QStringLiteral("yyMMdd"))).arg(seq, 4, 10, QLatin1Char('0')),
                     khNo, QStringLiteral("送气工%1").arg(i % 12), when, total, flag, total, double(sizes.linesPerOrder),
                     i % 3, QStringLiteral("幸福路%1号").arg(c % 500 + 1), QStringLiteral("现金")});
                !s)
                return s;
            if (db::Status s = order->execute().status(); !s)
                return s;
        }
    }
    return tx.commit();
}

} // namespace sample
