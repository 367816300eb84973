// Where a calling number comes from: the big cities' codes without the
// location file, mobile ranges by seven digits, area codes anywhere in the
// file's code text, and an unreadable file that shows only "--". The file is
// read through libmdb; the look-ups themselves run against a stand-in of its
// two tables.
#include "calls/accessreader.h"
#include "calls/callerlocation.h"

#include <QtTest>

namespace {

// The two tables of the location file, in memory.
class StandInSource : public calls::LocationSource {
public:
    // One row of the mobile table: num is compared in full with the first seven digits, and the
    // place text joins province and city.
    struct Mobile {
        QString num, province, city, t;
    };
    // One row of the area table: qh is searched by substring, so "0570,0571" answers both codes;
    // sm becomes the place and dq the detail.
    struct Area {
        QString qh, sm, dq;
    };
    QList<Mobile> list;
    QList<Area> ybqh;
    // When set, each look-up is still recorded in asked, then fails with an Io error.
    bool unreadable = false;
    QStringList asked;  // "list:<key>" and "ybqh:<digits>", in order

    // A linear scan where the first exact match wins. No match gives an empty optional, which is
    // not an error.
    db::Result<std::optional<calls::Place>> mobileRange(const QString& firstSeven) override
    {
        asked.append(QStringLiteral("list:") + firstSeven);
        if (unreadable)
            return db::Error{db::Error::Io, 0, QStringLiteral("unreadable")};
        for (const Mobile& m : list) {
            if (m.num == firstSeven)
                return std::optional<calls::Place>(calls::Place{m.province + m.city, m.t});
        }
        return std::optional<calls::Place>();
    }
    // Same order as mobileRange, except qh only has to contain the digits.
    db::Result<std::optional<calls::Place>> areaCode(const QString& digits) override
    {
        asked.append(QStringLiteral("ybqh:") + digits);
        if (unreadable)
            return db::Error{db::Error::Io, 0, QStringLiteral("unreadable")};
        for (const Area& a : ybqh) {
            if (a.qh.contains(digits))
                return std::optional<calls::Place>(calls::Place{a.sm, a.dq});
        }
        return std::optional<calls::Place>();
    }
};

// Builds the path under KELN_SOURCE_DIR. With the variable unset, the path starts at the root as
// "/tests/fixtures/access/".
QString fixture(const QString& name)
{
    return qEnvironmentVariable("KELN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/access/") + name;
}

} // namespace

class TestCallerLocation : public QObject {
    Q_OBJECT

private slots:
    void locationTexts_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fixed");
        // The look-ups the source must see, in order; an empty list means the answer came without
        // asking.
        QTest::addColumn<QStringList>("asked");
        const QStringList none;
        // The big cities' codes come from the fixed list without any look-up.
        QTest::newRow("Beijing") << "01062345678" << "北京" << true << none;
        QTest::newRow("Guangzhou") << "02087654321" << "广州市" << true << none;
        // 026 also comes from the fixed list, with a placeholder text.
        QTest::newRow("026 not assigned") << "02612345678" << "待定" << true << none;
        QTest::newRow("Xi'an") << "02912345678" << "西安市" << true << none;
        // Even "02", which is too short for a code, is answered from the fixed list with the
        // unknown-customer text.
        QTest::newRow("02 too short") << "02" << "未知客户" << true << none;
        // Mobile text is place, "--", then detail: "浙江"+"杭州", "--", "移动".
        QTest::newRow("mobile") << "13812345678" << "浙江杭州--移动" << false << QStringList{"list:1381234"};
        // A leading 0 is dropped before the seven digits are taken, so the key is still 1381234.
        QTest::newRow("mobile dialled with 0") << "013812345678" << "浙江杭州--移动" << false
                                               << QStringList{"list:1381234"};
        // 1391234 misses the listed 1391235 by one digit: the unknown-address text is followed by
        // an empty detail.
        QTest::newRow("mobile range not listed") << "13912345678" << "未知地址--" << false
                                                 << QStringList{"list:1391234"};
        // Six digits starting with 1 ask nothing and give only the separator.
        QTest::newRow("short number beginning 1") << "123456" << "--" << false << none;
        // An eight-digit number starting with 8 counts as local and asks nothing.
        QTest::newRow("local number") << "87654321" << "本地电话--" << false << none;
        // The four digits 0571 match inside "0570,0571"; the text is sm, "--", then dq.
        QTest::newRow("area code anywhere in qh") << "057187654321" << "杭州--浙江" << false
                                                  << QStringList{"ybqh:0571"};
        QTest::newRow("area code unknown") << "093187654321" << "未知地区--" << false << QStringList{"ybqh:0931"};
    }
    void locationTexts()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(bool, fixed);
        QFETCH(QStringList, asked);
        StandInSource source;
        source.list = {{"1381234", "浙江", "杭州", "移动"}, {"1391235", "江苏", "南京", "联通"}};
        source.ybqh = {{"0570,0571", "杭州", "浙江"}};
        // A new source for each row, so asked holds only this number's look-ups.
        const calls::CallerLocation found = calls::callerLocation(number, source);
        QCOMPARE(found.text, text);
        QCOMPARE(found.fromFixedList, fixed);
        QCOMPARE(source.asked, asked);
    }

    // A location file that cannot be read leaves place and detail empty,
    // for mobile ranges and area codes alike.
    void unreadableFileShowsOnlyTheSeparator()
    {
        StandInSource source;
        source.unreadable = true;
        QCOMPARE(calls::callerLocation(QStringLiteral("13812345678"), source).text, QStringLiteral("--"));
        QCOMPARE(calls::callerLocation(QStringLiteral("057187654321"), source).text, QStringLiteral("--"));
        // 021 still resolves from the fixed list, since the source is never asked.
        QCOMPARE(calls::callerLocation(QStringLiteral("02187654321"), source).text, QStringLiteral("上海市"));
    }

    // The real reader on real Jet 4 files.
    void readsAnAccessTableThroughLibmdb()
    {
        // Columns come back in the order asked, b before A, whatever their order in the table.
        const auto all = calls::readAccessRows(fixture(QStringLiteral("jet4-types.mdb")), QStringLiteral("Table1"),
                                               {QStringLiteral("b"), QStringLiteral("A")});
        QVERIFY2(all, qPrintable(all.error().message));
        QCOMPARE(all->size(), 2);
        QCOMPARE(all->at(0), (QStringList{"hijklmnop", "abcdefg"}));
        QCOMPARE(all->at(1), (QStringList{"b", "a"}));

        // The filter sees each row in the asked column order, and only rows it accepts are kept.
        const auto kept = calls::readAccessRows(
            fixture(QStringLiteral("jet4-types.mdb")), QStringLiteral("Table1"), {QStringLiteral("A")},
            [](const QStringList& row) { return row[0] == QLatin1String("a"); });
        QVERIFY(kept);
        QCOMPARE(*kept, (QList<QStringList>{{"a"}}));

        // No filter and a limit of 1: at most one row is returned.
        const auto first = calls::readAccessRows(fixture(QStringLiteral("jet4-types.mdb")), QStringLiteral("Table1"),
                                                 {QStringLiteral("A")}, {}, 1);
        QVERIFY(first);
        QCOMPARE(first->size(), 1);
    }

    void missingFileTableOrColumnIsAnError()
    {
        QVERIFY(!calls::readAccessRows(fixture(QStringLiteral("no-such.mdb")), QStringLiteral("Table1"),
                                       {QStringLiteral("A")}));
        // A file that opens but lacks the table.
        QVERIFY(!calls::readAccessRows(fixture(QStringLiteral("jet4-empty.mdb")), QStringLiteral("list"),
                                       {QStringLiteral("num")}));
        // One unknown column fails the whole read, even though A exists.
        QVERIFY(!calls::readAccessRows(fixture(QStringLiteral("jet4-types.mdb")), QStringLiteral("Table1"),
                                       {QStringLiteral("A"), QStringLiteral("nosuch")}));
        // Not an Access file at all.
        QVERIFY(!calls::readAccessRows(fixture(QStringLiteral("README.md")), QStringLiteral("Table1"),
                                       {QStringLiteral("A")}));
    }

    // The location file without its tables, or missing, reads as unreadable.
    void mobilDbWithoutItsTablesShowsOnlyTheSeparator()
    {
        for (const QString& file : {QStringLiteral("jet4-empty.mdb"), QStringLiteral("no-such.mdb")}) {
            calls::MobilDbSource source(fixture(file));
            QVERIFY(!source.mobileRange(QStringLiteral("1381234")));
            QVERIFY(!source.areaCode(QStringLiteral("0571")));
            QCOMPARE(calls::callerLocation(QStringLiteral("13812345678"), source).text, QStringLiteral("--"));
        }
    }
};

// No widgets here, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestCallerLocation)
#include "test_callerlocation.moc"
