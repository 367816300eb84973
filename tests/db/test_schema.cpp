// The schema of a fresh data set, its special rows, text compared without
// letter case, date ranges, and values a column refuses.
#include "db/dates.h"
#include "db/schema.h"
#include "db/values.h"
#include "db/writer.h"
#include "platform/passwords.h"
#include "testenv.h"

#include <QtTest>

// Each slot builds its own testenv::ProgramFolder, so every test starts from freshly shipped
// files.
class SchemaTest : public QObject {
    Q_OBJECT

private slots:
    // Checks each declared table against the live file. WorkSet tables are read from the work set
    // that home.open() returns, and all other tables from the sms file.
    void everyTableHasItsColumnsInOrder()
    {
        testenv::ProgramFolder home;
        auto work = home.open();
        db::Database sms;
        // The sms file opens with an empty key, while the practice set below needs the test
        // password.
        QVERIFY(sms.open(home.smsFile(), QString()));
        int tables = 0;
        for (const db::Table& t : db::tables()) {
            db::Database& conn = t.file == db::DataFile::WorkSet ? *work : sms;
            QStringList expected;
            for (const db::Column& c : t.columns)
                expected.append(QString::fromUtf8(c.name));
            // QStringList equality compares element by element, so a column that is renamed,
            // missing or out of its declared place fails here.
            QCOMPARE(conn.columnNames(QString::fromUtf8(t.name)), expected);
            ++tables;
        }
        // This number pins the count of tables that db::tables() declares. Adding or removing a
        // table means changing it.
        QCOMPARE(tables, 28);
        // SQLite's own tables are never the system's tables.
        QVERIFY(!work->tableExists(QStringLiteral("sqlite_sequence")));
        // company belongs to the work set only. This shows the sms file was not given the work-set
        // tables too.
        QVERIFY(!sms.tableExists(QStringLiteral("company")));
    }

    void freshDataSetHoldsTheShippedRows()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        auto caller = conn->queryOne(QStringLiteral("SELECT * FROM company"));
        QVERIFY(caller && caller->has_value());
        // The shipped caller row has id 1, a fixed name and an empty KH_DH.
        QCOMPARE((*caller)->toInt(u"KH_ID"), 1);
        QCOMPARE((*caller)->text(u"KH_KH"), QStringLiteral("陌生客户"));
        QCOMPARE((*caller)->text(u"KH_DH"), QString());
        QCOMPARE((*caller)->toInt(u"KH_QK", -1), 0);  // balances default to 0

        auto users = conn->query(QStringLiteral("SELECT * FROM sys_user"));
        QVERIFY(users);
        QCOMPARE(users->size(), 1);
        const db::Row& system = users->first();
        QCOMPARE(system.text(u"user_name"), QStringLiteral("system"));
        // The stored password is NULL, and verifyPassword still accepts an empty password against
        // its text, so the system user logs in with none.
        QVERIFY(system.isNull(u"User_pwd"));
        QVERIFY(platform::verifyPassword(system.text(u"User_pwd"), QString()));
        // Each of these right columns must hold 1 for the shipped system user.
        for (const char* right : {"permission", "e_cust", "e_conn", "e_sals", "d_cust", "d_conn", "d_sals", "b_rept",
                                  "a_chan", "b_work", "b_cust"})
            QCOMPARE(system.toInt(QString::fromLatin1(right)), 1);
        // These shipped layout values are compared exactly; menucolor, toolcolor and Winsize are
        // compared as text.
        QCOMPARE(system.toInt(u"pctVerWidth"), 5740);
        QCOMPARE(system.toInt(u"DG1ColDZwith"), 2430);
        QCOMPARE(system.text(u"menucolor"), QStringLiteral("16445950"));
        QCOMPARE(system.text(u"toolcolor"), QStringLiteral("14866937"));
        QCOMPARE(system.text(u"Winsize"), QStringLiteral("0"));

        // DriveInfo and JSQ each ship exactly one row. Their values are compared through toString,
        // so only the digits matter.
        QCOMPARE(conn->scalar(QStringLiteral("SELECT count(*) FROM DriveInfo"))->toInt(), 1);
        QCOMPARE(conn->scalar(QStringLiteral("SELECT OrderSX FROM DriveInfo"))->toString(), QStringLiteral("60"));
        QCOMPARE(conn->scalar(QStringLiteral("SELECT count(*) FROM JSQ"))->toInt(), 1);
        QCOMPARE(conn->scalar(QStringLiteral("SELECT OrderAlertflag FROM JSQ"))->toString(), QStringLiteral("0"));
        // ORDER BY rowid gives the order of insertion, so both the shipped charge names and their
        // sequence are checked.
        auto charges = conn->query(QStringLiteral("SELECT TpChar FROM TpChar ORDER BY rowid"));
        QVERIFY(charges);
        QStringList names;
        for (const db::Row& r : *charges)
            names.append(r.text(u"TpChar"));
        QCOMPARE(names, (QStringList{QStringLiteral("修车费"), QStringLiteral("员工工资"), QStringLiteral("加油费"),
                                     QStringLiteral("卖废品")}));

        db::Database sms;
        QVERIFY(sms.open(home.smsFile(), QString()));
        // The sms file ships one SMSSET row and an empty sms table.
        QCOMPARE(sms.scalar(QStringLiteral("SELECT count(*) FROM SMSSET"))->toInt(), 1);
        QCOMPARE(sms.scalar(QStringLiteral("SELECT count(*) FROM sms"))->toInt(), 0);
    }

    // A row added to the work set must not show up in the practice set. That set is its own file,
    // opened with the test password, and it still holds the system user.
    void practiceSetIsASeparateFile()
    {
        testenv::ProgramFolder home;
        auto work = home.open();
        QVERIFY(work->exec(QStringLiteral("INSERT INTO PQ (pq) VALUES ('东区')")));
        db::Database practice;
        QVERIFY(practice.open(home.practiceSet(), QString::fromUtf8(testenv::kTestPassword)));
        QCOMPARE(practice.scalar(QStringLiteral("SELECT count(*) FROM PQ"))->toInt(), 0);
        QCOMPARE(practice.scalar(QStringLiteral("SELECT user_name FROM sys_user"))->toString(), QStringLiteral("system"));
    }

    // user_name matches without regard to letter case for both = and LIKE: 'ADMIN' and 'ADM%' each
    // find the stored 'admin'.
    void textIsComparedWithoutLetterCase()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO sys_user (user_name) VALUES ('admin')")));
        auto hit = conn->scalar(QStringLiteral("SELECT count(*) FROM sys_user WHERE user_name = ?"), {QStringLiteral("ADMIN")});
        QCOMPARE(hit->toInt(), 1);
        auto like = conn->scalar(QStringLiteral("SELECT count(*) FROM sys_user WHERE user_name LIKE ?"), {QStringLiteral("ADM%")});
        QCOMPARE(like->toInt(), 1);
        // The password column compares letter for letter.
        QVERIFY(conn->exec(QStringLiteral("UPDATE sys_user SET User_pwd = 'Secret' WHERE user_name = 'admin'")));
        // The stored value is 'Secret' and the search is for 'secret'. A count of 0 shows this
        // column keeps case when comparing.
        auto pwd = conn->scalar(QStringLiteral("SELECT count(*) FROM sys_user WHERE User_pwd = 'secret'"));
        QCOMPARE(pwd->toInt(), 0);
    }

    // rangeThroughEndDay(1 March, 3 March) is used with inclusive bounds (RQ >= from AND RQ <=
    // through). It keeps everything from the start day's midnight through 2024-03-04 00:00:00; one
    // second later falls outside.
    void dateRangeIncludesMidnightAfterTheEndDay()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        const QStringList times = {
            QStringLiteral("2024-02-29 23:59:59"),  // before the start day
            QStringLiteral("2024-03-01 00:00:00"),  // the start day's midnight
            QStringLiteral("2024-03-03 23:59:59"),
            QStringLiteral("2024-03-04 00:00:00"),  // midnight after the end day: in
            QStringLiteral("2024-03-04 00:00:01"),  // the next second: out
        };
        for (const QString& t : times)
            QVERIFY(db::insertRow(*conn, QStringLiteral("LDKH"), {{QStringLiteral("RQ"), t}}));
        const db::DateRange range = db::rangeThroughEndDay(QDate(2024, 3, 1), QDate(2024, 3, 3));
        auto rows = conn->query(QStringLiteral("SELECT RQ FROM LDKH WHERE RQ >= ? AND RQ <= ? ORDER BY RQ"),
                                {range.from, range.through});
        QVERIFY(rows);
        QStringList got;
        for (const db::Row& r : *rows)
            got.append(r.text(u"RQ"));
        // mid(1, 3) takes entries 1 to 3. ORDER BY RQ matches that order because the texts sort
        // the same way as the times.
        QCOMPARE(got, times.mid(1, 3));
    }

    // Each row names a table and column, the value given to insertRow, and what must read back. An
    // invalid stored value means the value is refused.
    void columnConversion_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored");  // invalid = refused

        const QVariant refused;
        // Number columns.
        QTest::newRow("int from text") << "LDKH" << "sl" << QVariant(QStringLiteral(" 12 ")) << QVariant(qint64(12));
        // Halves round to even: 2.5 becomes 2 and 3.5 becomes 4.
        QTest::newRow("int half to even") << "LDKH" << "sl" << QVariant(2.5) << QVariant(qint64(2));
        QTest::newRow("int half to even up") << "LDKH" << "sl" << QVariant(QStringLiteral("3.5")) << QVariant(qint64(4));
        QTest::newRow("int non-number") << "LDKH" << "sl" << QVariant(QStringLiteral("abc")) << refused;
        QTest::newRow("int empty text") << "LDKH" << "sl" << QVariant(QString()) << refused;
        // 3000000000 is refused as an overflow, even though it fits in a qint64.
        QTest::newRow("int overflow") << "LDKH" << "sl" << QVariant(QStringLiteral("3000000000")) << refused;
        // The grouping comma is dropped, so "1,234.5" stores 1234.5. A text with two points is
        // refused.
        QTest::newRow("real grouped") << "SalesMX" << "num" << QVariant(QStringLiteral("1,234.5")) << QVariant(1234.5);
        QTest::newRow("real non-number") << "SalesMX" << "num" << QVariant(QStringLiteral("1.2.3")) << refused;
        // Money keeps four decimal places, so 12.345678 is stored as 12.3457.
        QTest::newRow("money 4 places") << "Sales" << "totlemoney" << QVariant(12.345678) << QVariant(12.3457);
        QTest::newRow("money from text") << "Sales" << "totlemoney" << QVariant(QStringLiteral("300")) << QVariant(300.0);
        // Text columns and their widths.
        QTest::newRow("text in width") << "KH_DZ" << "KH_NO" << QVariant(QStringLiteral("0123456789")) << QVariant(QStringLiteral("0123456789"));
        QTest::newRow("text too long") << "KH_DZ" << "KH_NO" << QVariant(QStringLiteral("01234567890")) << refused;
        QTest::newRow("wide chars count once") << "KH_DZ" << "KH_NO" << QVariant(QStringLiteral("陌生客户陌生客户陌生")) << QVariant(QStringLiteral("陌生客户陌生客户陌生"));
        // As a double, 0.1 + 0.2 is not exactly 0.3. Written into a text column it is still stored
        // as "0.3".
        QTest::newRow("number into text") << "PQ" << "pq" << QVariant(0.1 + 0.2) << QVariant(QStringLiteral("0.3"));
        // Dates.
        QTest::newRow("date alone") << "LDKH" << "RQ" << QVariant(QStringLiteral("2024-3-5")) << QVariant(QStringLiteral("2024-03-05 00:00:00"));
        QTest::newRow("date and time") << "LDKH" << "RQ" << QVariant(QStringLiteral("2024/03/05 8:05")) << QVariant(QStringLiteral("2024-03-05 08:05:00"));
        QTest::newRow("QDate") << "LDKH" << "RQ" << QVariant(QDate(2024, 12, 31)) << QVariant(QStringLiteral("2024-12-31 00:00:00"));
        // A time given alone is stored on the day 1899-12-30.
        QTest::newRow("time alone") << "KH_act" << "alerttime" << QVariant(QStringLiteral("09:30")) << QVariant(QStringLiteral("1899-12-30 09:30:00"));
        QTest::newRow("not a date") << "LDKH" << "RQ" << QVariant(QStringLiteral("yesterday")) << refused;
        // 2023 is not a leap year, so 29 February is refused rather than rolled over into March.
        QTest::newRow("impossible date") << "LDKH" << "RQ" << QVariant(QStringLiteral("2023-02-29")) << refused;
        // Yes/no.
        QTest::newRow("yes/no true") << "LDKH" << "CL" << QVariant(true) << QVariant(qint64(-1));
        QTest::newRow("yes/no one") << "LDKH" << "CL" << QVariant(1) << QVariant(qint64(-1));
        QTest::newRow("yes/no false text") << "LDKH" << "CL" << QVariant(QStringLiteral("False")) << QVariant(qint64(0));
        QTest::newRow("yes/no junk") << "LDKH" << "CL" << QVariant(QStringLiteral("maybe")) << refused;
    }

    // Inserts a row holding only the tested column. The column must appear in refused exactly when
    // no stored value is expected. The newest row is then read back by rowid.
    void columnConversion()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);

        testenv::ProgramFolder home;
        auto conn = home.open();
        auto written = db::insertRow(*conn, table, {{column, input}});
        // Refusing a column does not fail the write. A failure here means the insert itself went
        // wrong.
        QVERIFY2(written, qPrintable(written.error().message));
        QCOMPARE(written->refused.contains(column), !stored.isValid());
        auto back = conn->scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid DESC LIMIT 1")
                                     .arg(db::quoteIdentifier(column), db::quoteIdentifier(table)));
        QVERIFY(back);
        if (!stored.isValid()) {
            // Left out: the column keeps its default.
            const db::Column* c = db::findColumn(*db::findTable(table), column);
            if (c->type == db::ColType::YesNo || c->defaultZero)
                QCOMPARE(back->toLongLong(), 0);
            else
                QVERIFY(back->isNull());
        } else if (stored.typeId() == QMetaType::Double) {
            QCOMPARE(back->toDouble(), stored.toDouble());
        } else {
            QCOMPARE(back->toString(), stored.toString());
        }
    }

    // A row with bad fields is still inserted and its good fields are stored. refused lists the
    // non-number KH_YJ, the non-date KH_XHRQ and the unknown column, in the order they were given.
    void refusedFieldLeavesTheRestOfTheRow()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        auto written = db::insertRow(*conn, QStringLiteral("company"),
                                     {{QStringLiteral("KH_NO"), QStringLiteral("00002")},
                                      {QStringLiteral("KH_YJ"), QStringLiteral("一百")},
                                      {QStringLiteral("KH_QT"), QStringLiteral("3")},
                                      {QStringLiteral("KH_XHRQ"), QStringLiteral("soon")},
                                      {QStringLiteral("no_such_column"), 1}});
        QVERIFY(written);
        QCOMPARE(written->refused, (QStringList{QStringLiteral("KH_YJ"), QStringLiteral("KH_XHRQ"), QStringLiteral("no_such_column")}));
        auto row = conn->queryOne(QStringLiteral("SELECT * FROM company WHERE KH_ID = ?"), {written->insertId});
        QVERIFY(row && row->has_value());
        QCOMPARE((*row)->text(u"KH_NO"), QStringLiteral("00002"));
        QCOMPARE((*row)->toInt(u"KH_QT"), 3);
        // KH_YJ reads back its default of 0, while the refused date stays NULL.
        QCOMPARE((*row)->toDouble(u"KH_YJ", -1), 0.0);  // its default
        QVERIFY((*row)->isNull(u"KH_XHRQ"));

        // An update keeps the stored value of a refused field.
        auto updated = db::updateRows(*conn, QStringLiteral("company"),
                                      {{QStringLiteral("KH_QT"), QStringLiteral("x")}, {QStringLiteral("KH_KH"), QStringLiteral("张三")}},
                                      QStringLiteral("KH_ID = ?"), {written->insertId});
        // The update leaves the refused KH_QT out. It keeps 3 while KH_KH changes, and the one row
        // still counts as changed.
        QVERIFY(updated);
        QCOMPARE(updated->rowsChanged, 1);
        row = conn->queryOne(QStringLiteral("SELECT KH_QT, KH_KH FROM company WHERE KH_ID = ?"), {written->insertId});
        QCOMPARE((*row)->toInt(u"KH_QT"), 3);
        QCOMPARE((*row)->text(u"KH_KH"), QStringLiteral("张三"));
    }

    // Raw SQL skips insertRow's conversion, so each of these values must be stopped by the table's
    // own checks, making exec fail.
    void checksRefuseWhatSlipsPastConversion_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("text in integer") << "INSERT INTO LDKH (sl) VALUES ('abc')";
        QTest::newRow("fraction in integer") << "INSERT INTO LDKH (sl) VALUES (2.5)";
        QTest::newRow("text in real") << "INSERT INTO SalesMX (num) VALUES ('1')";
        // Date text written directly needs its time part, which insertRow would otherwise add as
        // midnight.
        QTest::newRow("date without time") << "INSERT INTO LDKH (RQ) VALUES ('2024-03-05')";
        // The check takes only -1 as true, so a direct 1 fails, even though insertRow turns 1 into
        // -1.
        QTest::newRow("yes/no of 1") << "INSERT INTO LDKH (CL) VALUES (1)";
        QTest::newRow("text over width") << "INSERT INTO TpChar (SZflag) VALUES ('12345678901')";
    }

    void checksRefuseWhatSlipsPastConversion()
    {
        QFETCH(QString, sql);
        testenv::ProgramFolder home;
        auto conn = home.open();
        QVERIFY(!conn->exec(sql));
    }

    // An order inserted with only its number must have HT, SP and SYJ at 0, not NULL.
    void newOrderDefaultsLetItBeTicked()
    {
        testenv::ProgramFolder home;
        auto conn = home.open();
        QVERIFY(conn->exec(QStringLiteral("INSERT INTO Sales (Sal_NO) VALUES ('SH240305-0001')")));
        auto row = conn->queryOne(QStringLiteral("SELECT HT, SP, SYJ FROM Sales"));
        QCOMPARE((*row)->toDouble(u"HT", -1), 0.0);
        QCOMPARE((*row)->toDouble(u"SP", -1), 0.0);
        QCOMPARE((*row)->toInt(u"SYJ", -1), 0);
    }
};

// The slots run under a QCoreApplication with no GUI. The moc include supplies the Q_OBJECT code
// for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(SchemaTest)
#include "test_schema.moc"
