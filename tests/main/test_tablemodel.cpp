// The grid model: cells as the grids show them, values written by code,
// and a failed load that keeps what was there.
#include "db/database.h"
#include "app/tablemodel.h"
#include "platform/units.h"

#include <QTemporaryDir>
#include <QtTest>

// Each test builds its own model; all share one temporary database that initTestCase fills once.
class TestTableModel : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Table t holds four rows: id 2 has an empty name, id 3 has NULL in both name and amount, so
    // tests can tell an empty text from no value.
    db::Database m_db;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_db.open(m_dir.filePath(QStringLiteral("t.db")), QString(), db::Database::OpenMode::CreateIfMissing));
        QVERIFY(m_db.execScript(QStringLiteral(
            "CREATE TABLE t (id INTEGER, name TEXT, amount REAL);"
            "INSERT INTO t VALUES (1, '张三', 120.0), (2, '', 12.5), (3, NULL, NULL), (4, 'x', 0.1);")));
    }

    void cellsShowTheStoredValuesAsText()
    {
        app::TableModel model;
        // The 3 fills the ? so only ids 1 to 3 load, and the alias 客户 becomes the second caption.
        QVERIFY(model.load(m_db, QStringLiteral("select id, name as 客户, amount from t where id <= ? order by id"),
                           {3}));
        QCOMPARE(model.captions(), (QStringList{QStringLiteral("id"), QStringLiteral("客户"), QStringLiteral("amount")}));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.text(0, 1), QStringLiteral("张三"));
        // Money as plain decimal text, not "120.0".
        QCOMPARE(model.text(0, 2), QStringLiteral("120"));
        QCOMPARE(model.text(1, 2), QStringLiteral("12.5"));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("1"));
        // No value and an empty text both show empty, but stay apart.
        QCOMPARE(model.text(1, 1), QString());
        QVERIFY(!model.isNull(1, 1));
        QVERIFY(model.isNull(2, 1));
        QCOMPARE(model.columnIndex(u"客户"), 1);
        // Column lookup ignores letter case: "AMOUNT" finds the column captioned "amount".
        QCOMPARE(model.columnIndex(u"AMOUNT"), 2);
        // The grid cannot edit cells, though code can still write them through setData, as the
        // next test shows.
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    }

    void codeWritesCellsAndCaptionsUntilTheNextLoad()
    {
        app::TableModel model;
        QVERIFY(model.load(m_db, QStringLiteral("select id, name from t order by id")));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(model.index(1, 1), QStringLiteral("√")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.text(1, 1), QStringLiteral("√"));
        QCOMPARE(model.text(0, 1), QStringLiteral("张三"));
        QVERIFY(model.setHeaderData(0, Qt::Horizontal, QStringLiteral("↓id")));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("↓id"));

        // Loading again drops both the written cell and the marked caption and shows the stored
        // values.
        QVERIFY(model.load(m_db, QStringLiteral("select id, name from t order by id")));
        QCOMPARE(model.text(1, 1), QString());
        QCOMPARE(model.caption(0), QStringLiteral("id"));
    }

    void aFailedLoadKeepsTheTable()
    {
        app::TableModel model;
        QVERIFY(model.load(m_db, QStringLiteral("select id from t")));
        // The spy starts after the good load, so it counts only resets caused by the two failing
        // loads.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const db::Status s = model.load(m_db, QStringLiteral("select nothing from nowhere"));
        QVERIFY(!s.ok());
        QVERIFY(!s.message().isEmpty());
        // The empty parameter list leaves the ? without a value, so the load fails.
        QVERIFY(!model.load(m_db, QStringLiteral("select id from t where id = ?"), {}));  // a parameter missing
        QCOMPARE(reset.count(), 0);
        // The four rows from the first load are still there after both failures.
        QCOMPARE(model.rowCount(), 4);
    }

    void builtRowsCarryTheirColours()
    {
        // With two columns, every two added cells make one row.
        db::GridRows b({QStringLiteral("a"), QStringLiteral("b")});
        b.addText(QByteArrayView("1"));
        b.addNumber(2.25);
        // Called after row 0's two cells, this colours row 0, as rowColorNumber(0) shows below.
        b.setRowColor(0xC0E0FF);
        b.addNull();
        b.addText(QStringLiteral("二"));
        // This cell starts a third row that never gets its second cell, so assign drops it and two
        // rows remain.
        b.addText(QByteArrayView("dropped: the row is not complete"));
        app::TableModel model;
        model.assign(std::move(b));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.text(0, 1), QStringLiteral("2.25"));
        QCOMPARE(model.text(1, 1), QStringLiteral("二"));
        QCOMPARE(model.rowColorNumber(0), 0xC0E0FFu);
        QCOMPARE(model.rowColorNumber(1), app::TableModel::kNoColor);
        // The number's low byte is red: 0xC0E0FF gives red 0xFF = 255, green 0xE0 = 224, blue 0xC0
        // = 192.
        QCOMPARE(model.data(model.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 224, 192));
        // A row without a colour gives no background value, so the view keeps its own.
        QVERIFY(!model.data(model.index(1, 0), Qt::BackgroundRole).isValid());
    }
};

QTEST_MAIN(TestTableModel)
#include "test_tablemodel.moc"
