// The phone index against the plain reading of the phone texts: the call
// look-up and the main window's phone search must find exactly the
// customers whose phone text contains the number, through every way a
// customer row is written, and an older file gets the index built.
#include "calls/incoming.h"
#include "db/compact.h"
#include "db/phoneindex.h"
#include "db/schema.h"
#include "db/writer.h"
#include "dbtool/upgrade.h"
#include "main/commands.h"
#include "testenv.h"

#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// Phone texts as offices type them: area code and local number with and
// without a hyphen, two numbers in one text, words and punctuation around
// them, full-width digits (never a match for a caller's ASCII digits), no
// text at all, a repeated group, a number at the end of a long text.
const QList<QVariant> kPhoneTexts = {
    QStringLiteral("0571-88881234"),
    QStringLiteral("13800138000 13900139000"),
    QStringLiteral("057188881234"),
    QStringLiteral("88881234"),
    QStringLiteral("电话:13800138000/家0571-8888 1234"),
    QString(),
    QVariant(),
    QStringLiteral("1380013800013900139000"),
    QStringLiteral("０５７１８８８８１２３４"),
    QStringLiteral("138 0013 8000"),
    QStringLiteral("12312312"),
    QStringLiteral("a%_\\8888b"),
    QStringLiteral("0571-88881234;0571-88881234"),
    // Longer than any text column of the older files held.
    QString(600, QLatin1Char('x')) + QStringLiteral("13600136000"),
};

// Numbers looked for: a local number inside "0571...", whole numbers, the
// second of two numbers, pieces that only a text without separators holds,
// short keys of the phone search, a number nobody has.
const QStringList kNumbers = {
    QStringLiteral("88881234"), QStringLiteral("057188881234"), QStringLiteral("13900139000"),
    QStringLiteral("13800138000"), QStringLiteral("0013900"), QStringLiteral("000139"),
    QStringLiteral("8888"), QStringLiteral("1234"), QStringLiteral("0571"),
    QStringLiteral("3"), QStringLiteral("12312"), QStringLiteral("1380013800013900139000"),
    QStringLiteral("99999999"), QStringLiteral("0013"), QStringLiteral("13800138000139"),
    QStringLiteral("13600136000"),
};

// Every suffix of every run of ASCII digits of a text.
QStringList expectedSuffixes(const QString& text)
{
    QStringList out;
    int i = 0;
    while (i < text.size()) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9')) {
            ++i;
            continue;
        }
        int end = i;
        while (end < text.size() && text.at(end) >= QLatin1Char('0') && text.at(end) <= QLatin1Char('9'))
            ++end;
        for (int s = i; s < end; ++s)
            out.append(text.mid(s, end - s));
        i = end;
    }
    out.removeDuplicates();
    return out;
}

QList<qint64> idsOf(const QList<calls::Caller>& callers)
{
    QList<qint64> ids;
    for (const calls::Caller& c : callers)
        ids.append(c.customerId);
    return ids;
}

QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

struct WorkSet {
    std::unique_ptr<testenv::ProgramFolder> folder = std::make_unique<testenv::ProgramFolder>();
    std::unique_ptr<db::Database> db = folder->open();

    qint64 addCustomer(const QVariant& phone)
    {
        auto r = db::insertRow(*db, QStringLiteral("company"),
                               {{QStringLiteral("KH_NO"), QStringLiteral("N%1").arg(phone.toString())},
                                {QStringLiteral("KH_KH"), QStringLiteral("客户")},
                                {QStringLiteral("KH_DH"), phone}});
        if (!r || !r->refused.isEmpty())
            qFatal("cannot write a customer");
        return r->insertId;
    }

    // The side table, as "key:suffix" sorted.
    QStringList indexRows()
    {
        QStringList out;
        const auto rows = db->query(QStringLiteral("select KH_ID, suffix from KH_DHSuffix"));
        if (!rows)
            qFatal("cannot read the phone index: %s", qPrintable(rows.error().message));
        for (const db::Row& row : *rows)
            out.append(QStringLiteral("%1:%2").arg(row.toInt(u"KH_ID")).arg(row.text(u"suffix")));
        out.sort();
        return out;
    }

    // What the side table must hold for the customers as they are now.
    QStringList expectedRows()
    {
        QStringList out;
        const auto rows = db->query(QStringLiteral("select KH_ID, KH_DH from company"));
        if (!rows)
            qFatal("cannot read the customers");
        for (const db::Row& row : *rows) {
            for (const QString& s : expectedSuffixes(row.text(u"KH_DH")))
                out.append(QStringLiteral("%1:%2").arg(row.toInt(u"KH_ID")).arg(s));
        }
        out.sort();
        return out;
    }

    // The customers whose phone text contains the number, read in C++.
    QList<qint64> containing(const QString& number, bool withUnlisted)
    {
        QList<qint64> ids;
        const auto rows = db->query(QStringLiteral("select KH_ID, KH_DH from company order by KH_ID"));
        for (const db::Row& row : *rows) {
            if (!withUnlisted && row.toInt(u"KH_ID") == 1)
                continue;
            if (row.text(u"KH_DH").contains(number))
                ids.append(row.toInt(u"KH_ID"));
        }
        return ids;
    }

    QList<qint64> phoneSearch(const QString& key)
    {
        const mainwin::Select s = mainwin::customerSearchSelect(QStringLiteral("电话"), key, true);
        const auto rows = db->query(s.sql, s.params);
        if (!rows)
            qFatal("phone search failed: %s", qPrintable(rows.error().message));
        QList<qint64> ids;
        for (const db::Row& row : *rows)
            ids.append(row.toInt(u"kh_id"));
        return ids;
    }
};

} // namespace

class TestPhoneIndex : public QObject {
    Q_OBJECT

    // Every number: the look-up through the index, the instr() scan and
    // the phone search find exactly the customers that hold it.
    void checkEveryNumber(WorkSet& ws)
    {
        QCOMPARE(ws.indexRows(), ws.expectedRows());
        for (const QString& number : kNumbers) {
            const auto viaIndex = calls::findCallers(*ws.db, number);
            const auto viaScan = calls::findCallersByScan(*ws.db, number);
            QVERIFY(viaIndex && viaScan);
            const QList<qint64> expected = ws.containing(number, true);
            QCOMPARE(idsOf(*viaIndex), expected);
            QCOMPARE(idsOf(*viaScan), expected);
            QCOMPARE(sorted(ws.phoneSearch(number)), ws.containing(number, false));
        }
    }

private slots:
    void indexFindsWhatTheTextsHold()
    {
        WorkSet ws;
        for (const QVariant& phone : kPhoneTexts)
            ws.addCustomer(phone);
        // Some hits, so the table of cases cannot pass on empty results.
        QCOMPARE(ws.containing(QStringLiteral("88881234"), true).size(), 4);
        QCOMPARE(ws.containing(QStringLiteral("000139"), true).size(), 1);
        checkEveryNumber(ws);
    }

    void writersKeepTheIndexInStep()
    {
        WorkSet ws;
        QList<qint64> ids;
        for (const QVariant& phone : kPhoneTexts)
            ids.append(ws.addCustomer(phone));
        // A changed phone text, as the card saves it; a text emptied; a text
        // given to a customer who had none; a changed key; deleted rows; a
        // change of another column only.
        auto set = [&ws](const QString& column, const QVariant& value, qint64 id) {
            auto r = db::updateRows(*ws.db, QStringLiteral("company"), {{column, value}}, QStringLiteral("KH_ID = ?"), {id});
            QVERIFY(r && r->rowsChanged == 1);
        };
        set(QStringLiteral("KH_DH"), QStringLiteral("0571-77771234 13900139000"), ids.at(0));
        set(QStringLiteral("KH_DH"), QString(), ids.at(1));
        set(QStringLiteral("KH_DH"), QStringLiteral("88881234"), ids.at(6));
        set(QStringLiteral("KH_DH"), QStringLiteral("12312"), ids.at(10));
        set(QStringLiteral("KH_DZ"), QStringLiteral("幸福路1号"), ids.at(3));
        QVERIFY(ws.db->exec(QStringLiteral("update company set KH_ID = 900 where KH_ID = ?"), {ids.at(2)}));
        QVERIFY(ws.db->exec(QStringLiteral("delete from company where KH_ID in (?, ?)"), {ids.at(4), ids.at(7)}));
        checkEveryNumber(ws);
        QVERIFY(ws.containing(QStringLiteral("057188881234"), true).contains(900));

        // A whole table emptied, as an import that replaces the customers
        // starts, leaves nothing behind.
        QVERIFY(ws.db->exec(QStringLiteral("delete from company")));
        QVERIFY(ws.indexRows().isEmpty());
    }

    void phoneSearchOfOtherTextStillReadsTheTexts()
    {
        WorkSet ws;
        const qint64 hyphen = ws.addCustomer(QStringLiteral("0571-88881234"));
        ws.addCustomer(QStringLiteral("057188881234"));
        // A key with a hyphen is no digit key: the texts themselves are read.
        QCOMPARE(ws.phoneSearch(QStringLiteral("1-8888")), QList<qint64>{hyphen});
        QVERIFY(!db::isDigitKey(QStringLiteral("1-8888")));
        QVERIFY(!db::isDigitKey(QString()));
        QVERIFY(db::isDigitKey(QStringLiteral("0")));
    }

    void compactedCopyKeepsTheIndexAndItsTriggers()
    {
        // Compaction and the exit backup copy the file through the engine's
        // export: the side table's rows and the triggers must come along.
        WorkSet ws;
        for (const QVariant& phone : kPhoneTexts)
            ws.addCustomer(phone);
        const QString copy = ws.folder->file(QStringLiteral("copy.kld"));
        QFile empty(copy);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        const QString key = QString::fromUtf8(testenv::kTestPassword);
        QVERIFY(db::exportCheckedCopy(*ws.db, copy, key));
        ws.db = std::make_unique<db::Database>();
        QVERIFY(ws.db->open(copy, key));
        checkEveryNumber(ws);
        ws.addCustomer(QStringLiteral("0571-55551234"));
        QVERIFY(ws.db->exec(QStringLiteral("update company set KH_DH = '13700137000' where KH_ID = 2")));
        checkEveryNumber(ws);
    }

    void upgradeBuildsTheIndexOfAnOlderFile()
    {
        WorkSet ws;
        for (const QVariant& phone : kPhoneTexts)
            ws.addCustomer(phone);
        // A file of an earlier release: no side table, no triggers.
        QVERIFY(ws.db->execScript(QStringLiteral(
            "drop trigger KH_DHSuffix_insert; drop trigger KH_DHSuffix_update; drop trigger KH_DHSuffix_delete;"
            "drop table KH_DHSuffix; drop table KH_DHPos;")));
        ws.db.reset();

        const vostrel::UpgradeResult first =
            vostrel::upgradeSchema(ws.folder->workSet(), QString::fromUtf8(testenv::kTestPassword), ws.folder->path());
        QVERIFY2(first.skipped.isEmpty(), qPrintable(first.skipped.join(u'\n')));
        QVERIFY(first.created.contains(QStringLiteral("KH_DHSuffix")));
        ws.db = ws.folder->open();
        checkEveryNumber(ws);

        // From now on the triggers keep it; a second run builds nothing.
        ws.addCustomer(QStringLiteral("0571-66661234"));
        ws.db.reset();
        const vostrel::UpgradeResult second =
            vostrel::upgradeSchema(ws.folder->workSet(), QString::fromUtf8(testenv::kTestPassword), ws.folder->path());
        QVERIFY(!second.created.contains(QStringLiteral("KH_DHSuffix")));
        ws.db = ws.folder->open();
        checkEveryNumber(ws);
    }
};

QTEST_GUILESS_MAIN(TestPhoneIndex)
#include "test_phoneindex.moc"
