// The connection strings the windows pass around.
#include "app/module1.h"
#include "db/connstr.h"
#include "testenv.h"

#include <QtTest>

// Tests the paths of the log-in data sets and the parsing and building of connection strings.
class ConnStrTest : public QObject {
    Q_OBJECT

private slots:
    // The work and practice sets lie under a zelmo folder of the given base, while the workstation
    // work path puts keln.kld straight into the given folder; a $ in the folder is kept as it is.
    void dataSetsOfTheLogIn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expectedTail");
        QTest::newRow("work set") << app::workSetFile(QStringLiteral("/opt/keln")) << QStringLiteral("/opt/keln/zelmo/keln.kld");
        QTest::newRow("workstation work path") << app::workPathSetFile(QStringLiteral("/mnt/server/zelmo$"))
                                               << QStringLiteral("/mnt/server/zelmo$/keln.kld");
        QTest::newRow("practice set") << app::practiceSetFile(QStringLiteral("/opt/keln"))
                                      << QStringLiteral("/opt/keln/zelmo/学习库.kld");
    }

    void dataSetsOfTheLogIn()
    {
        QFETCH(QString, file);
        QFETCH(QString, expectedTail);
        // The test environment is set up before the string is built, and the parsed password is
        // expected to be its test password.
        testenv::ProgramFolder home(false);
        QCOMPARE(file, expectedTail);
        const QString conn = app::connStrFor(file);
        // connStrFor uses the OLE DB form; parsing it must give back the file exactly.
        QVERIFY(conn.startsWith(QStringLiteral(
            "provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data source =")));
        const db::ConnectionInfo info = db::parseConnStr(conn);
        QVERIFY(info.valid);
        QCOMPARE(info.dataSource, file);
        QCOMPARE(info.password, QString::fromUtf8(testenv::kTestPassword));
    }

    // Both string forms in use are read: Data source or dbq for the file, the OLE DB password key
    // or pwd for the password. Keys match in any letter case, values are trimmed but keep inner
    // blanks, a missing or empty password reads as empty, uid is ignored, and a quoted value may
    // hold semicolons and doubled quotes, so "a;b""c" gives a;b"c.
    void parsesTheFormsInUse_data()
    {
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("password");
        QTest::newRow("ole db") << "provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data source =/a/zelmo/keln.kld;Jet OLEDB:Database Password=pw"
                                << "/a/zelmo/keln.kld" << "pw";
        QTest::newRow("odbc") << "dbq=/a/zelmo/keln.kld;defaultdir=;driver={Microsoft Access Driver (*.mdb)};pwd=pw"
                              << "/a/zelmo/keln.kld" << "pw";
        QTest::newRow("odbc with uid") << "DBQ=/b/x.mdb;DefaultDir=;DRIVER={Microsoft Access Driver (*.mdb)};uid=admin;pwd=;"
                                       << "/b/x.mdb" << "";
        QTest::newRow("no password") << "provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data source =/w/weixin.mdb"
                                     << "/w/weixin.mdb" << "";
        QTest::newRow("path with blanks") << "Data source = /my docs/keln.kld ;Jet OLEDB:Database Password=x"
                                          << "/my docs/keln.kld" << "x";
        QTest::newRow("quoted password") << "Data source =/k.kld;Jet OLEDB:Database Password=\"a;b\"\"c\""
                                         << "/k.kld" << "a;b\"c";
    }

    void parsesTheFormsInUse()
    {
        QFETCH(QString, connStr);
        QFETCH(QString, source);
        QFETCH(QString, password);
        const db::ConnectionInfo info = db::parseConnStr(connStr);
        QCOMPARE(info.dataSource, source);
        QCOMPARE(info.password, password);
    }

    // Passwords that parsing would otherwise split, unquote or trim: buildConnStr must quote them
    // so parseConnStr returns them unchanged, and an empty one stays empty.
    void roundTripsAnyPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "abc123";
        QTest::newRow("semicolon") << "a;b";
        QTest::newRow("quotes") << "\"x'y\"";
        QTest::newRow("blanks around") << " pad ";
        QTest::newRow("equals") << "k=v";
        QTest::newRow("empty") << "";
    }

    void roundTripsAnyPassword()
    {
        QFETCH(QString, password);
        const QString file = QStringLiteral("/opt/keln/zelmo/keln.kld");
        const db::ConnectionInfo info = db::parseConnStr(db::buildConnStr(file, password));
        QCOMPARE(info.dataSource, file);
        QCOMPARE(info.password, password);
    }

    // The built string holds the file name literally, so a plain text replacement of the name
    // retargets it to SMS.mdb in the same folder.
    void swappingTheFileNameFindsSmsMdb()
    {
        QString conn = db::buildConnStr(QStringLiteral("/opt/keln/zelmo/keln.kld"), QStringLiteral("pw"));
        conn.replace(QStringLiteral("keln.kld"), QStringLiteral("SMS.mdb"));
        QCOMPARE(db::parseConnStr(conn).dataSource, QStringLiteral("/opt/keln/zelmo/SMS.mdb"));
    }
};

// No window is created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ConnStrTest)
#include "test_connstr.moc"
