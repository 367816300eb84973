// The books over an office's day: seeded random runs of every operation that
// moves a balance (orders taken, changed, dispatched, closed one by one and
// in batches, returned, redated and deleted; ticket top-ups with their
// corrections and deletes; cash journal entries; purchases), after each of
// which every balance of every customer, product and supplier must equal its
// sum over the stored rows, and every order must hold the money handed over
// for it (at entry, at its closing as typed or as proposed, from a batch
// closing); a return of quantities that are no whole units within their
// line is refused with nothing written. A failing run names its seed and step:
//   KELN_LEDGER_SEED=<seed> replays that one run,
//   KELN_LEDGER_STEPS=<n> makes each run n steps long,
//   KELN_LEDGER_RUNS=<n> runs n seeds,
//   KELN_LEDGER_TRACE=1 prints every step.
#include "db/schema.h"
#include "ledgercheck.h"
#include "ledgerworld.h"
#include "orders/orderchange.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

constexpr double kRate = 0.5;

int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// A data set of its own for one run, unkeyed (the books do not depend on
// the key, and the runs are many).
struct Office {
    QTemporaryDir dir;
    db::Database conn;

    Office()
    {
        const QString path = dir.filePath(QStringLiteral("office.kld"));
        if (!conn.open(path, QString(), db::Database::OpenMode::CreateIfMissing)
            || !db::createSchema(conn, db::DataFile::WorkSet) || !db::insertSpecialRows(conn, db::DataFile::WorkSet)
            || !conn.execScript(QStringLiteral("PRAGMA synchronous = OFF")))
            qFatal("cannot write the office's data set");
        ledgerworld::populate(conn);
    }
};

} // namespace

class TestLedger : public QObject {
    Q_OBJECT

private slots:
    void everyBalanceIsItsSumAfterEveryStep()
    {
        const int steps = setting("KELN_LEDGER_STEPS", 400);
        QList<quint32> seeds;
        if (const int replay = setting("KELN_LEDGER_SEED", 0))
            seeds.append(quint32(replay));
        else
            for (int i = 0; i < setting("KELN_LEDGER_RUNS", 8); ++i)
                seeds.append(quint32(20240301 + 7919 * i));

        const bool trace = qEnvironmentVariableIsSet("KELN_LEDGER_TRACE");
        QHash<QString, int> done;
        for (const quint32 seed : seeds) {
            Office office;
            ledgercheck::Books books;
            books.open(office.conn, kRate);
            ledgerworld::Operations ops(office.conn, seed, kRate, &books);
            for (int step = 1; step <= steps; ++step) {
                const QString what = ops.runAny();
                if (trace)
                    qInfo("%u/%d %s", seed, step, qPrintable(what));
                done[what.section(QLatin1Char(' '), 0, 0)] += 1;
                const QString where = QStringLiteral("seed %1, step %2: %3").arg(seed).arg(step).arg(what);
                QVERIFY2(ops.failure.isEmpty(), qPrintable(where + QStringLiteral(" failed: ") + ops.failure));
                QVERIFY2(!office.conn.inTransaction(), qPrintable(where));
                const QStringList off = books.differences(office.conn);
                QVERIFY2(off.isEmpty(), qPrintable(where + QStringLiteral("\n  ") + off.join(QStringLiteral("\n  "))));
            }
        }
        // Every operation had its turn.
        for (const QString& name : ledgerworld::Operations::names())
            QVERIFY2(done.value(name) > 0, qPrintable(name));
    }

    void anOldDeleteLeavesEveryBalanceAsItWas()
    {
        Office office;
        ledgercheck::Books books;
        books.open(office.conn, kRate);
        ledgerworld::Operations ops(office.conn, 7, kRate, &books);
        for (const char* op : {"save", "save", "close", "batch"})
            ops.run(QString::fromLatin1(op));
        QVERIFY(ops.failure.isEmpty());
        const qint64 id = office.conn.scalar(QStringLiteral("SELECT min(Sal_ID) FROM Sales WHERE Odstate = 2"))->toLongLong();
        QVERIFY(id > 0);
        QCOMPARE(int(orders::changeOrderDate(office.conn, id, QStringLiteral("2024-02-08 10:00"), kRate).outcome),
                 int(orders::ChangeOutcome::Done));
        const auto balances = [&office] {
            QStringList out;
            for (const char* sql : {"SELECT * FROM company ORDER BY KH_ID", "SELECT * FROM product ORDER BY id"}) {
                const db::Result<QList<db::Row>> rows = office.conn.query(QString::fromLatin1(sql));
                for (const db::Row& r : *rows) {
                    QStringList cells;
                    for (const QVariant& v : r.values())
                        cells.append(v.toString());
                    out.append(cells.join(u'|'));
                }
            }
            return out;
        };
        const QStringList before = balances();

        // 31 days by the day: the rows go, the balances keep what the order did.
        books.keepShareOf(office.conn, id);
        QCOMPARE(int(orders::deleteOrder(office.conn, *orders::readOrderAsLoaded(office.conn, id),
                                         ledgerworld::Operations::now(), kRate)
                         .outcome),
                 int(orders::ChangeOutcome::Done));
        QCOMPARE(office.conn.scalar(QStringLiteral("SELECT count(*) FROM Sales WHERE Sal_ID = ?"), {id})->toInt(), 0);
        QCOMPARE(balances(), before);
        QCOMPARE(books.differences(office.conn), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestLedger)
#include "test_ledger.moc"
