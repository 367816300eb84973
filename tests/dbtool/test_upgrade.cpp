// The schema upgrade on keyed files of an earlier release's layout and on a
// file of today's layout.
#include "db/phoneindex.h"
#include "db/schema.h"
#include "dbtool/upgrade.h"
#include "fixtures.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtTest>

using namespace fixtures;

namespace {

// One key for making, upgrading and reopening every file here, so each open in a test reaches the
// same keyed file the earlier step wrote.
const QString kKey = QString::fromUtf8(testenv::kTestPassword);

// The columns an earlier release did not have.
const QSet<QString> kNewColumns = {
    "company.KH_PP3",           "company.KH_PP3DJ",        "company.KH_YT2",          "company.KH_YTSL2",
    "company.KH_lastel",        "company.KH_location",     "company.KH_ajDate",       "company.KH_type",
    "company.KH_IDCard",        "company.KH_zhye",         "GYS.GYS_YJ",              "YWY.YG_location",
    "DriveInfo.ZX_location",    "DriveInfo.leftmargin",    "DriveInfo.topmargin",     "DriveInfo.OrderSX",
    "product.PrdAD",            "product.PrdOrd",          "JSQ.PrintTaskName",       "JSQ.OrderAlertflag",
    "Sales.KH_DZ",              "Sales.SYJ",               "Sales.Sal_SKFS",          "sys_user.pctVerWidth",
    "sys_user.pctHorTop",       "sys_user.Dg1heigh",       "sys_user.Dg2heigh",       "sys_user.DG2ColTelwith",
    "sys_user.DG2ColDzwith",    "sys_user.DG2ColSJwith",   "sys_user.DG2ColKHwith",   "sys_user.DG1ColKHwith",
    "sys_user.DG1ColDZwith",    "sys_user.menucolor",      "sys_user.toolcolor",      "sys_user.Winsize",
};
// The tables an earlier release did not have.
const QSet<QString> kNewTables = {"KH_DZ", "CharMX", "TpChar", "GPgl", "anjian"};

// How an earlier layout differs beyond the common new columns and tables. All three empty (the
// default) give the plain earlier layout; tests fill it in field order, as {leaveOut, renamed,
// spelling}.
struct OldLayout {
    QStringList leaveOut;   // tables the file lacks besides the new ones
    QString renamed;        // "table.column" spelled as `spelling` instead
    QString spelling;
};

// A keyed work set in an earlier release's layout, with two operators and
// two station rows.
void makeOldFile(const QString& path, const OldLayout& layout = {}, bool withRows = true)
{
    // The folder is made first so the file can be written wherever the given path points.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList script;
    // Builds the earlier layout from today's schema list: each work-set table except those in
    // kNewTables and leaveOut, each with today's columns minus those in kNewColumns. Tables of
    // other data files are never written.
    for (const db::Table& t : db::tables()) {
        const QString table = QString::fromUtf8(t.name);
        if (t.file != db::DataFile::WorkSet || kNewTables.contains(table) || layout.leaveOut.contains(table))
            continue;
        QStringList columns;
        for (const db::Column& c : t.columns) {
            const QString name = table + QLatin1Char('.') + QString::fromUtf8(c.name);
            // A renamed column keeps its place in the column order but is declared as the other
            // spelling with type TEXT, not by its schema definition; for example
            // JSQ.OrderAlertflag becomes OrderAlertFlag TEXT.
            if (name == layout.renamed)
                columns.append(db::quoteIdentifier(layout.spelling) + QStringLiteral(" TEXT"));
            else if (!kNewColumns.contains(name))
                columns.append(db::columnDefinitionSql(c));
        }
        script.append(QStringLiteral("CREATE TABLE %1 (%2);").arg(db::quoteIdentifier(table), columns.join(u',')));
    }
    // checkSettingsReset counts these two sys_user rows, and its margin check reads the 'first'
    // DriveInfo row; withRows false leaves both tables empty.
    if (withRows) {
        script.append(QStringLiteral("INSERT INTO sys_user (user_name, permission) VALUES ('system', 1), ('小王', 0);"));
        script.append(QStringLiteral("INSERT INTO DriveInfo (workmodel, kh_name) VALUES ('3', 'first'), ('3', 'second');"));
    }
    // The whole script goes to makeDatabase in one piece, newline-joined, with kKey.
    makeDatabase(path, kKey, script.join(u'\n'));
}

QString tableSql(db::Database& conn, const QString& table)
{
    // COLLATE NOCASE matches the name whatever case the table was created with; the result is the
    // stored CREATE statement, which tests compare with today's schema SQL or search for a column
    // definition.
    return conn.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                       {table})
        ->toString();
}

void spoilSettings(db::Database& conn)
{
    // Writes values other than the defaults into every sys_user and DriveInfo row, so only an
    // upgrade that resets them lets checkSettingsReset pass.
    QVERIFY(conn.exec(QStringLiteral("UPDATE sys_user SET pctVerWidth = 1, DG1ColDZwith = 2, menucolor = '255', "
                                     "toolcolor = '0', Winsize = '1'")));
    QVERIFY(conn.exec(QStringLiteral("UPDATE DriveInfo SET leftmargin = '100', topmargin = '200', OrderSX = '30'")));
}

// Both counts must equal operators, so a single sys_user row off the defaults fails. For DriveInfo
// only the first row by rowid is checked, its three values compared as text.
void checkSettingsReset(db::Database& conn, int operators)
{
    const QString where = QStringLiteral(
        "pctVerWidth = 5740 AND pctHorTop = 5805 AND Dg1heigh = 285 AND Dg2heigh = 300 AND DG2ColTelwith = 1470 "
        "AND DG2ColDzwith = 3252 AND DG2ColSJwith = 1995 AND DG2ColKHwith = 2685 AND DG1ColKHwith = 1995 "
        "AND DG1ColDZwith = 2430 AND menucolor = '16445950' AND toolcolor = '14866937' AND Winsize = '0'");
    QCOMPARE(count(conn, QStringLiteral("SELECT count(*) FROM sys_user WHERE ") + where), operators);
    QCOMPARE(count(conn, QStringLiteral("SELECT count(*) FROM sys_user")), operators);
    // Ordering by rowid makes this the earliest inserted row, the 'first' station of makeOldFile.
    auto first = conn.queryOne(QStringLiteral("SELECT leftmargin, topmargin, OrderSX FROM DriveInfo ORDER BY rowid"));
    QVERIFY(first && first->has_value());
    QCOMPARE((*first)->value(0), QVariant(QStringLiteral("-288")));
    QCOMPARE((*first)->value(1), QVariant(QStringLiteral("-288")));
    QCOMPARE((*first)->value(2), QVariant(QStringLiteral("60")));
}

// Each TpChar row as "SZflag/TpChar" in rowid order, so a comparison checks both the kinds and the
// order they were written in.
QStringList chargeKinds(db::Database& conn)
{
    QStringList out;
    const auto rows = conn.query(QStringLiteral("SELECT SZflag, TpChar FROM TpChar ORDER BY rowid"));
    for (const db::Row& row : *rows)
        out.append(row.text(u"SZflag") + QLatin1Char('/') + row.text(u"TpChar"));
    return out;
}

} // namespace

// Each slot builds a file in a fresh ProgramFolder, runs vostrel::upgradeSchema on it, then
// reopens it to check the reported lists against the stored schema and rows.
class UpgradeTest : public QObject {
    Q_OBJECT

private slots:
    // A bare string word gives Text of width 255 and string(n) keeps n in any letter case; int and
    // Integer give Integer, date gives DateTime, both width 0. memo, widths 0 and 300, and a word
    // with SQL after it give no column.
    void typeWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("width");
        QTest::newRow("String") << "String" << true << int(db::ColType::Text) << 255;
        QTest::newRow("string(10)") << "string(10)" << true << int(db::ColType::Text) << 10;
        QTest::newRow("STRING(70)") << "STRING(70)" << true << int(db::ColType::Text) << 70;
        QTest::newRow("int") << "int" << true << int(db::ColType::Integer) << 0;
        QTest::newRow("Integer") << "Integer" << true << int(db::ColType::Integer) << 0;
        QTest::newRow("date") << "date" << true << int(db::ColType::DateTime) << 0;
        QTest::newRow("memo") << "memo" << false << 0 << 0;
        QTest::newRow("string(0)") << "string(0)" << false << 0 << 0;
        QTest::newRow("string(300)") << "string(300)" << false << 0 << 0;
        // Anything after a recognised word makes the whole word unknown, so this row must yield no
        // column at all.
        QTest::newRow("injected") << "int; DROP TABLE company" << false << 0 << 0;
    }

    void typeWords()
    {
        QFETCH(QString, word);
        QFETCH(bool, known);
        QFETCH(int, type);
        QFETCH(int, width);
        // "X" is only the column name handed in; nothing of it is checked.
        const std::optional<db::Column> c = vostrel::columnForTypeWord("X", word);
        QCOMPARE(c.has_value(), known);
        // type and width are compared only for known words, since an unknown word gives no column
        // to read them from.
        if (known) {
            QCOMPARE(int(c->type), type);
            QCOMPARE(c->width, width);
        }
    }

    void oldFileGetsItsColumnsAndTablesOnce()
    {
        testenv::ProgramFolder folder(false);
        const QString file = folder.workSet();
        makeOldFile(file);

        const vostrel::UpgradeResult first = vostrel::upgradeSchema(file, kKey, folder.path());
        QVERIFY(first.opened.ok());
        QVERIFY2(first.skipped.isEmpty(), qPrintable(first.skipped.join(u'\n')));
        // kNewColumns is a QSet with no order, so the count checks completeness and the two ends
        // pin the order the upgrade reports additions in.
        QCOMPARE(first.added.size(), kNewColumns.size());
        QCOMPARE(first.added.first(), QStringLiteral("company.KH_PP3"));
        QCOMPARE(first.added.last(), QStringLiteral("sys_user.Winsize"));
        // KH_DHSuffix is created besides the five new tables; the next test finds it filled per
        // customer KH_ID.
        QCOMPARE(first.created, (QStringList{"KH_DZ", "CharMX", "TpChar", "GPgl", "anjian", "KH_DHSuffix"}));
        // The stored value comes in whole yuan, as the old engine's word
        // says, and is made money.
        QCOMPARE(first.converted, QStringList{QStringLiteral("company.KH_zhye")});
        // The third argument to upgradeSchema is the program folder, and the ajpic folder is made
        // inside it.
        QVERIFY(QFileInfo(folder.file(QStringLiteral("ajpic"))).isDir());

        {
            auto conn = folder.open();
            // Every index of a new data set, which the lists are measured with.
            for (const QString& sql : db::indexSql(db::DataFile::WorkSet)) {
                // Takes the sixth space-separated word as the index name: in "CREATE INDEX IF NOT
                // EXISTS ix ON t(c)" word 5 is ix, so each statement must have that shape.
                const QString name = sql.section(u' ', 5, 5);
                QVERIFY2(count(*conn, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = '%1'")
                                          .arg(name))
                             == 1,
                         qPrintable(sql));
            }
            // Each added column carries the declaration of a new data set,
            // each created table the same statement.
            for (const QString& name : kNewColumns) {
                const QString table = name.section(u'.', 0, 0);
                // findTable and findColumn are dereferenced without checks, so every name in
                // kNewColumns must exist in today's schema.
                const db::Column* c = db::findColumn(*db::findTable(table), name.section(u'.', 1));
                QVERIFY2(tableSql(*conn, table).contains(db::columnDefinitionSql(*c)), qPrintable(name));
            }
            // A created table must match today's CREATE statement text for text, not just have the
            // same columns.
            for (const QString& table : kNewTables)
                QCOMPARE(tableSql(*conn, table), db::createTableSql(*db::findTable(table)));
            // A newly created TpChar is seeded with four charge kinds in this order; the second
            // run leaves the count at four.
            QCOMPARE(chargeKinds(*conn),
                     (QStringList{"支出/修车费", "支出/员工工资", "支出/加油费", "收入/卖废品"}));
            checkSettingsReset(*conn, 2);
            // An operator added afterwards, as the operators window writes
            // one (no layout, no colours), starts from the defaults too.
            QVERIFY(conn->exec(QStringLiteral("INSERT INTO sys_user (user_name, permission) VALUES ('新员工', 0)")));
            checkSettingsReset(*conn, 3);
            // The reset touches only the first station row; the second keeps a NULL leftmargin.
            QCOMPARE(conn->scalar(QStringLiteral("SELECT leftmargin FROM DriveInfo WHERE kh_name = 'second'"))->isNull(),
                     true);
            // The cylinder register and the inspections number their rows.
            QVERIFY(conn->exec(QStringLiteral("INSERT INTO GPgl (GP_NO) VALUES ('A'), ('B')")));
            // Two rows inserted without GP_ID end up with two distinct GP_IDs, so the table fills
            // the number itself.
            QCOMPARE(count(*conn, QStringLiteral("SELECT count(DISTINCT GP_ID) FROM GPgl")), 2);
            // Settings are spoiled before the second run, which must put them back to defaults for
            // all three operators: the reset runs on every upgrade, while additions happen once.
            spoilSettings(*conn);
        }

        const vostrel::UpgradeResult second = vostrel::upgradeSchema(file, kKey, folder.path());
        QVERIFY(second.opened.ok());
        QVERIFY(second.added.isEmpty());
        QVERIFY(second.created.isEmpty());
        QVERIFY(second.converted.isEmpty());
        QVERIFY(second.skipped.isEmpty());
        auto conn = folder.open();
        QCOMPARE(chargeKinds(*conn).size(), 4);
        checkSettingsReset(*conn, 3);
    }

    // A file of the release before: KH_zhye declared Integer by ALTER, the phone index installed
    // with its triggers, and customer 0003 deleted so that key 3 has been used and freed.
    void theStoredValueOfAnEarlierFileBecomesMoney()
    {
        testenv::ProgramFolder folder(false);
        const QString file = folder.workSet();
        makeOldFile(file);
        {
            // The release before: the stored value in whole yuan, the phone
            // index with its triggers, a customer deleted at the end.
            db::Database conn;
            QVERIFY(conn.open(file, kKey));
            QVERIFY(conn.exec(QStringLiteral("ALTER TABLE company ADD COLUMN ")
                              + db::columnDefinitionSql({"KH_zhye", db::ColType::Integer, 0, true})));
            QVERIFY(db::installPhoneIndex(conn));
            QVERIFY(conn.exec(QStringLiteral("INSERT INTO company (KH_NO, KH_KH, KH_DH, KH_zhye) VALUES "
                                             "('0001', '甲', '5551234', 500), ('0002', '乙', '5559876', NULL), "
                                             "('0003', '丙', '5550003', 7)")));
            QVERIFY(conn.exec(QStringLiteral("DELETE FROM company WHERE KH_NO = '0003'")));
        }

        // The conversion must keep each customer's key and value: 0001 stays KH_ID 1 with 500,
        // 0002 stays KH_ID 2 with NULL.
        const vostrel::UpgradeResult r = vostrel::upgradeSchema(file, kKey, folder.path());
        QVERIFY2(r.skipped.isEmpty(), qPrintable(r.skipped.join(u'\n')));
        QCOMPARE(r.converted, QStringList{QStringLiteral("company.KH_zhye")});
        auto conn = folder.open();
        const db::Table& company = *db::findTable(QStringLiteral("company"));
        QVERIFY(tableSql(*conn, QStringLiteral("company"))
                    .contains(db::columnDefinitionSql(*db::findColumn(company, QStringLiteral("KH_zhye")))));
        // Every customer with its key and balance, and fractions kept from now on.
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM company WHERE KH_ID = 1 AND KH_NO = '0001' "
                                             "AND KH_zhye = 500")),
                 1);
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM company WHERE KH_ID = 2 AND KH_zhye IS NULL")), 1);
        // After conversion the column keeps 462.5 as written.
        QVERIFY(conn->exec(QStringLiteral("UPDATE company SET KH_zhye = 462.5 WHERE KH_NO = '0001'")));
        QCOMPARE(conn->scalar(QStringLiteral("SELECT KH_zhye FROM company WHERE KH_NO = '0001'"))->toDouble(), 462.5);
        // A new customer never takes the deleted one's key, and the phone
        // index follows it; the customer indexes are there.
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO company (KH_NO, KH_KH, KH_DH) VALUES ('0004', '丁', '5554444')")));
        // The new customer gets 4, not the freed 3, so the converted table still remembers the
        // deleted key.
        QCOMPARE(count(*conn, QStringLiteral("SELECT max(KH_ID) FROM company")), 4);
        // Phone index rows exist for the new customer and for the converted one, so the triggers
        // work after the conversion and the old entries are kept.
        QVERIFY(count(*conn, QStringLiteral("SELECT count(*) FROM KH_DHSuffix WHERE KH_ID = 4")) > 0);
        QVERIFY(count(*conn, QStringLiteral("SELECT count(*) FROM KH_DHSuffix WHERE KH_ID = 1")) > 0);
        // Exactly three triggers on company remain after the conversion.
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                             "tbl_name = 'company'")),
                 3);
        // Counts today's company index statements by their " ON company(" text; the converted
        // table must carry exactly that many indexes.
        const qsizetype customerIndexes =
            db::indexSql(db::DataFile::WorkSet).filter(QStringLiteral(" ON company(")).size();
        QVERIFY(customerIndexes > 0);
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                             "tbl_name = 'company'")),
                 qint64(customerIndexes));
        // No table of this name may be left in the file once the conversion is done.
        QVERIFY(!conn->tableExists(QStringLiteral("keln_company_money")));
    }

    // A column present under another letter case goes to skipped and is not added again; the other
    // additions still go ahead, and JSQ keeps only the file's own spelling.
    void columnOfOtherLetterCaseIsSkipped()
    {
        testenv::ProgramFolder folder(false);
        makeOldFile(folder.workSet(), {{}, QStringLiteral("JSQ.OrderAlertflag"), QStringLiteral("OrderAlertFlag")});

        const vostrel::UpgradeResult r = vostrel::upgradeSchema(folder.workSet(), kKey, folder.path());
        QCOMPARE(r.skipped, QStringList{QStringLiteral("JSQ.OrderAlertflag")});
        QVERIFY(r.added.contains(QStringLiteral("JSQ.PrintTaskName")));
        QVERIFY(r.added.contains(QStringLiteral("Sales.KH_DZ")));
        QVERIFY(r.added.contains(QStringLiteral("sys_user.Winsize")));
        auto conn = folder.open();
        const QStringList columns = conn->columnNames(QStringLiteral("JSQ"));
        QVERIFY(columns.contains(QStringLiteral("OrderAlertFlag"), Qt::CaseSensitive));
        QVERIFY(!columns.contains(QStringLiteral("OrderAlertflag"), Qt::CaseSensitive));
    }

    // A table the file lacks is not created: its one new column GYS.GYS_YJ is skipped and every
    // other new column is added.
    void missingTableIsNotCreated()
    {
        testenv::ProgramFolder folder(false);
        makeOldFile(folder.workSet(), {{QStringLiteral("GYS")}, {}, {}});

        const vostrel::UpgradeResult r = vostrel::upgradeSchema(folder.workSet(), kKey, folder.path());
        QCOMPARE(r.skipped, QStringList{QStringLiteral("GYS.GYS_YJ")});
        QCOMPARE(r.added.size(), kNewColumns.size() - 1);
        auto conn = folder.open();
        QVERIFY(!conn->tableExists(QStringLiteral("GYS")));
    }

    // With empty operator and station tables the upgrade inserts no rows, so a reset has nothing
    // to write.
    void emptyOperatorAndStationTablesGetNoRows()
    {
        testenv::ProgramFolder folder(false);
        makeOldFile(folder.workSet(), {}, false);
        const vostrel::UpgradeResult r = vostrel::upgradeSchema(folder.workSet(), kKey, folder.path());
        QVERIFY(r.opened.ok());
        QVERIFY(r.skipped.isEmpty());
        auto conn = folder.open();
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM sys_user")), 0);
        QCOMPARE(count(*conn, QStringLiteral("SELECT count(*) FROM DriveInfo")), 0);
    }

    // A file of today's layout keeps its schema text unchanged; only the settings are reset, and
    // an existing TpChar and ajpic folder keep what they hold.
    void currentFileOnlyGetsItsSettingsReset()
    {
        testenv::ProgramFolder folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("ajpic")));
        writeAll(folder.file(QStringLiteral("ajpic/1.jpg")), "picture");
        {
            auto conn = folder.open();
            spoilSettings(*conn);
            // An existing TpChar keeps its own rows.
            QVERIFY(conn->exec(QStringLiteral("DELETE FROM TpChar")));
            QVERIFY(conn->exec(QStringLiteral("INSERT INTO TpChar (SZflag, TpChar) VALUES ('支出', '房租')")));
        }
        // The snapshot's connection is released in its own scope before upgradeSchema opens the
        // file.
        const QString before = [&] {
            auto conn = folder.open();
            return conn->scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master"))->toString();
        }();

        const vostrel::UpgradeResult r = vostrel::upgradeSchema(folder.workSet(), kKey, folder.path());
        QVERIFY(r.opened.ok());
        QVERIFY(r.added.isEmpty());
        QVERIFY(r.created.isEmpty());
        QVERIFY(r.skipped.isEmpty());
        auto conn = folder.open();
        QCOMPARE(conn->scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master"))->toString(), before);
        QCOMPARE(chargeKinds(*conn), QStringList{QStringLiteral("支出/房租")});
        // The current-layout file holds one sys_user row, so one operator is expected back at
        // defaults.
        checkSettingsReset(*conn, 1);
        QCOMPARE(readAll(folder.file(QStringLiteral("ajpic/1.jpg"))), QByteArray("picture"));
    }

    // A file that does not exist is reported as not opened, and no file is created in its place.
    void missingFileIsReportedAndNotCreated()
    {
        testenv::ProgramFolder folder(false);
        const vostrel::UpgradeResult r = vostrel::upgradeSchema(folder.workSet(), kKey, folder.path());
        QVERIFY(!r.opened.ok());
        QVERIFY(!QFileInfo::exists(folder.workSet()));
    }
};

// No slot here needs a GUI, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(UpgradeTest)
#include "test_upgrade.moc"
