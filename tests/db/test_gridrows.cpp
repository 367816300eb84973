// The rows of a select collected for a grid: every cell as the grid shows
// it, through a list far larger than a first block, copied and moved.
#include "db/database.h"
#include "db/gridrows.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A long remark: a few hundred bytes to every row.
const QString kRemark = QStringLiteral("备注").repeated(50);

// The cells of row `i` of the select below, as the grid shows them.
QStringList expectedRow(int i)
{
    return {QString::number(i), QStringLiteral("客户%1").arg(i) + QString(i % 50, QLatin1Char('x')) + kRemark,
            i % 7 == 0 ? QString() : QString::number(i * 0.5)};
}

// Every cell of `rows` against the select's rows; the first row that
// differs, or an empty text.
QString firstDifference(const db::GridRows& rows, int expectedCount)
{
    if (rows.rowCount() != expectedCount)
        return QStringLiteral("%1 rows, not %2").arg(rows.rowCount()).arg(expectedCount);
    for (int i = 0; i < expectedCount; ++i) {
        const QStringList want = expectedRow(i + 1);
        for (int c = 0; c < want.size(); ++c) {
            if (rows.text(i, c) != want.at(c) || rows.isNull(i, c) != (c == 2 && (i + 1) % 7 == 0))
                return QStringLiteral("row %1 column %2: %3").arg(i).arg(c).arg(rows.text(i, c));
        }
    }
    return {};
}

} // namespace

class TestGridRows : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    db::Database m_db;

    // `count` rows of whole numbers, texts of growing length and numbers
    // with and without a value.
    db::Result<db::GridRows> select(int count)
    {
        return db::GridRows::fromSelect(
            m_db,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "SELECT i, '客户' || i || substr(?, 1, i % 50) || ?, "
                           "CASE WHEN i % 7 = 0 THEN NULL ELSE i * 0.5 END FROM n"),
            {count, QString(50, QLatin1Char('x')), kRemark});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_db.open(m_dir.filePath(QStringLiteral("t.db")), QString(), db::Database::OpenMode::CreateIfMissing));
    }

    void everyCellSurvivesTheListGrowing_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("a handful") << 9;
        // Some forty megabytes: the text grows past the heap into pages of
        // its own, and is grown again there.
        QTest::newRow("a large office") << 120000;
    }

    void everyCellSurvivesTheListGrowing()
    {
        QFETCH(int, count);
        db::Result<db::GridRows> rows = select(count);
        QVERIFY(rows);
        QCOMPARE(rows->columnCount(), 3);
        QCOMPARE(firstDifference(*rows, count), QString());

        const db::GridRows copy = *rows;
        QCOMPARE(firstDifference(copy, count), QString());
        db::GridRows moved = std::move(*rows);
        QCOMPARE(firstDifference(moved, count), QString());

        // A row left incomplete is dropped, and the list goes on from there.
        moved.addText(QByteArrayView("incomplete"));
        moved.dropIncompleteRow();
        QCOMPARE(firstDifference(moved, count), QString());
        const QStringList next = expectedRow(count + 1);
        moved.addText(next.at(0));
        moved.addText(next.at(1));
        moved.addNumber(next.at(2).toDouble());
        QCOMPARE(moved.rowCount(), count + 1);
        QCOMPARE(moved.text(count, 1), next.at(1));
        QCOMPARE(moved.text(count - 1, 1), expectedRow(count).at(1));
        // The copy kept its own cells.
        QCOMPARE(copy.rowCount(), count);
    }

    // A list loaded again is written into the blocks the previous load let
    // go, smaller or larger than what it needs.
    void aListLoadedAgainKeepsEveryCell()
    {
        for (const int count : {120000, 90000, 150000}) {
            db::Result<db::GridRows> rows = select(count);
            QVERIFY(rows);
            QCOMPARE(firstDifference(*rows, count), QString());
        }
    }
};

QTEST_GUILESS_MAIN(TestGridRows)
#include "test_gridrows.moc"
