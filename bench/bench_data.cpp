#include "bench_data.h"

#include "db/database.h"
#include "db/schema.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace benchdata {

QString key()
{
    return QStringLiteral("bench-key");
}

QString folder()
{
    const QString env = qEnvironmentVariable("KELN_BENCH_DIR");
    return env.isEmpty() ? QDir::temp().filePath(QStringLiteral("keln-bench")) : env;
}

QString lastDay()
{
    return QStringLiteral("2026-06-30");
}

namespace {

[[noreturn]] void fail(const char* what, const db::Status& s)
{
    std::fprintf(stderr, "bench data: %s: %s\n", what, qPrintable(s.message()));
    std::exit(1);
}

void check(const char* what, const db::Status& s)
{
    if (!s)
        fail(what, s);
}

void build(const QString& path, const Sizes& sizes)
{
    check("create", db::createDataSet(path, key(), db::DataFile::WorkSet));
    db::Database conn;
    check("open", conn.open(path, key()));
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> customerPick(0, sizes.customers - 1);
    std::uniform_int_distribution<int> secondOfDay(7 * 3600, 20 * 3600);
    const char* products[] = {"15KG液化气", "5KG液化气", "50KG液化气", "2KG液化气", "12KG液化气"};
    const double prices[] = {120, 45, 380, 20, 100};

    db::Transaction tx(conn);
    check("begin", tx.status());
    {
        auto st = conn.prepare(QStringLiteral(
            "INSERT INTO company (KH_NO, KH_KH, KH_LXR, KH_DH, KH_SKFS, KH_DZ, KH_PQ, KH_PP1, KH_PP1DJ, KH_BZ) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        check("prepare company", st.status());
        for (int i = 0; i < sizes.customers; ++i) {
            st->reset();
            check("bind company",
                  st->bindAll({QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i + 1),
                               QStringLiteral("联系人%1").arg(i % 997),
                               QStringLiteral("13%1  0571%2").arg(100000000 + i * 7, 9, 10, QLatin1Char('0')).arg(80000000 + i),
                               QStringLiteral("现金"), QStringLiteral("幸福路%1号%2室").arg(i % 500 + 1).arg(i % 30 + 101),
                               QStringLiteral("片区%1").arg(i % 20), QString::fromUtf8(products[i % 5]), prices[i % 5],
                               QString()}));
            check("insert company", st->execute().status());
        }
    }
    {
        auto order = conn.prepare(QStringLiteral(
            "INSERT INTO Sales (Sal_NO, KH_NO, Sal_YWY, Sal_DATE, totlemoney, description, operater, indexflag, "
            "receivemoney, TotalNum, Odstate, KH_DZ, Sal_SKFS) VALUES (?, ?, ?, ?, ?, '', 'system', ?, ?, ?, ?, ?, ?)"));
        check("prepare Sales", order.status());
        auto line = conn.prepare(QStringLiteral(
            "INSERT INTO SalesMX (productname, price, num, unitprice, indexflag, Sal_DATE, KH_NO, description) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        check("prepare SalesMX", line.status());
        const QDate last = QDate::fromString(lastDay(), Qt::ISODate);
        const QDate first = last.addDays(-(sizes.days - 1));
        int seq = 0;
        QDate seqDay;
        for (int i = 0; i < sizes.orders; ++i) {
            const QDate day = first.addDays(qint64(i) * sizes.days / sizes.orders);
            if (day != seqDay) {
                seqDay = day;
                seq = 0;
            }
            ++seq;
            const QTime time = QTime(0, 0).addSecs(secondOfDay(rng));
            const QString when = day.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"));
            const int c = customerPick(rng);
            const QString khNo = QStringLiteral("%1").arg(c + 1, 6, 10, QLatin1Char('0'));
            const QString flag = QStringLiteral("%1%2").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(i, 8, 10, QLatin1Char('0'));
            double total = 0;
            for (int l = 0; l < sizes.linesPerOrder; ++l) {
                const int p = (i + l) % 5;
                total += prices[p];
                line->reset();
                check("bind SalesMX", line->bindAll({QString::fromUtf8(products[p]), prices[p], 1, prices[p], flag, when,
                                                     khNo, QStringLiteral("钢瓶")}));
                check("insert SalesMX", line->execute().status());
            }
            order->reset();
            check("bind Sales",
                  order->bindAll({QStringLiteral("SH%1-%2").arg(day.toString(QStringLiteral("yyMMdd"))).arg(seq, 4, 10, QLatin1Char('0')),
                                  khNo, QStringLiteral("送气工%1").arg(i % 12), when, total, flag, total,
                                  double(sizes.linesPerOrder), i % 3, QStringLiteral("幸福路%1号").arg(c % 500 + 1),
                                  QStringLiteral("现金")}));
            check("insert Sales", order->execute().status());
        }
    }
    check("commit", tx.commit());
}

} // namespace

QString ensureWorkSet(const Sizes& sizes)
{
    const QString dir = folder();
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("work-%1c-%2o-%3l-%4d.kld")
                                                .arg(sizes.customers)
                                                .arg(sizes.orders)
                                                .arg(sizes.linesPerOrder)
                                                .arg(sizes.days));
    if (QFileInfo::exists(path)) {
        // A set built before an index was added to the schema gets it now,
        // so that runs compare with a fresh set.
        db::Database conn;
        check("open", conn.open(path, key()));
        for (const QString& sql : db::indexSql(db::DataFile::WorkSet))
            check("index", conn.execScript(sql));
        return path;
    }
    const QString temp = path + QStringLiteral(".building");
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral(".new"));
    std::fprintf(stderr, "building benchmark work set %s ...\n", qPrintable(path));
    build(temp, sizes);
    if (!QFile::rename(temp, path)) {
        std::fprintf(stderr, "bench data: cannot move %s into place\n", qPrintable(temp));
        std::exit(1);
    }
    return path;
}

} // namespace benchdata
