// Customers from an Excel workbook: workbooks written by LibreOffice (.xls
// and .xlsx) and by our own export, the refusals of file types, and
// workbooks that are damaged, huge or made to hurt, which are refused or
// imported with a clear message and never leave half an import behind.
#include "../app/apptest.h"
#include "app/forms.h"
#include "app/lists.h"
#include "app/module1.h"
#include "db/database.h"
#include "db/writer.h"
#include "main/commands.h"
#include "mainstandin.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/xlscells.h"
#include "platform/xlsxreader.h"
#include "platform/xlsxwriter.h"
#include "secondstation.h"
#include "setup/customerimport.h"
#include "setup/inpordat.h"
#include "setup/inpordatnex.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>
#include <sys/stat.h>
#include <zip.h>

namespace {

using platform::MsgBoxHook::last;

// Exact prompts the import window shows; the tests compare them whole, or check that a prompt
// starts with them, so any change to the window's wording must be made here too.
const QString kWrongType = QStringLiteral("导入文件必须为.xls或mdb文件");
const QString kEmptySheet = QStringLiteral("请确认“sheet1”工作簿内容不为空！否则无法导入任何数据！");
const QString kDone = QStringLiteral("数据已成功导入，请点击主界面上‘界面刷新按钮’查看最新数据。");

// Fixtures are found under the source tree named by KELN_SOURCE_DIR; when that variable is unset
// the path starts at the root directory and every fixture read fails.
QString fixture(const QString& name)
{
    return qEnvironmentVariable("KELN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/") + name;
}

// An unreadable file gives an empty array, the same as an empty file, so a fixture that fails to
// load shows up as refused input rather than as an error here.
QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when every byte was written; an empty array writes nothing and still counts as
// success, which is how the empty-file case is made.
bool writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The imported customers, oldest first: number, name, contact, phone,
// address, payment method, remark and the four balances, '|'-joined.
QStringList customers(db::Database& conn)
{
    // Same column order as the import's sheet columns A to K; KH_ID 1 is left out, so only rows
    // that were inserted are listed.
    auto rows = conn.query(QStringLiteral(
        "SELECT KH_NO,KH_KH,KH_LXR,KH_DH,KH_DZ,KH_SKFS,KH_BZ,KH_YJ,KH_QT,KH_QK,KH_WSSP FROM company "
        "WHERE KH_ID<>1 ORDER BY KH_ID"));
    // A failed query gives a one-element list carrying the message, so QCOMPARE shows why instead
    // of showing an empty list.
    if (!rows)
        return {QStringLiteral("unreadable: ") + rows.error().message};
    QStringList out;
    for (const db::Row& r : *rows) {
        QStringList cells;
        // A NULL becomes "<null>" so a column left unset can be told apart from one stored as an
        // empty string.
        for (int i = 0; i < r.size(); ++i)
            cells.append(r.value(i).isNull() ? QStringLiteral("<null>") : r.value(i).toString());
        out.append(cells.join(QLatin1Char('|')));
    }
    return out;
}

qint64 customerCount(db::Database& conn)
{
    // -1 when the count cannot be read, so a broken connection is never taken for zero customers.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM company WHERE KH_ID<>1")).valueOr(QVariant(-1)).toLongLong();
}

// The rows of customers-lo (README of tests/fixtures/lo) as they are stored:
// the fifth sheet row (A to F empty) is skipped, rows without a number get
// their position among the data rows.
const QStringList kLibreOfficeCustomers = {
    QStringLiteral("0012|张三|张先生|13800000001|杭州市上城区东门路8号|月结|下午送|150.5|2|30|7"),
    QStringLiteral("1|李四燃气站|李女士|0571-88886666|西湖区文三路100号3单元|现金|<null>|100|1|0|3"),
    QStringLiteral(" 0015 |王五餐馆（中山店）|王经理|13900000003 0571-1234|滨江区江南大道5号|微信|2024-01-05开户|0|0|12.5|0"),
    QStringLiteral("4|<null>|<null>|<null>|<null>|现金|<null>|0|0|0|0"),
    QStringLiteral("5|赵六|赵先生|057188886666|拱墅区莫干山路66号|记账|<null>|200|0|45.5|10"),
    QStringLiteral("17|钱七|钱先生|13800000007|余杭区良渚街道文化村|现金|老客户|0|3|0|1"),
    QStringLiteral("0020|孙八|<null>|13700000000|萧山区人民路1号|月结|送二楼|300|5|-20.25|6"),
};

// Writes an .xlsx archive part by part; a part may carry `blanks` spaces
// between its head and its tail, written in pieces, so that a part that
// unpacks to hundreds of megabytes costs a few hundred kilobytes on disk.
class ZipOut {
public:
    // APPEND_STATUS_CREATE starts a new archive; if it cannot be opened m_zip is null, and part()
    // and close() then return false.
    explicit ZipOut(const QString& path) : m_zip(zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE)) {}
    ~ZipOut() { close(); }

    bool part(const char* name, const QByteArray& head, qint64 blanks = 0, const QByteArray& tail = {})
    {
        // The last argument asks for zip64 headers, so an uncompressed size past 4 GiB could be
        // recorded; level 9 deflate is what turns the long run of spaces into a small file.
        if (!m_zip || zipOpenNewFileInZip64(m_zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1) != ZIP_OK)
            return false;
        bool ok = zipWriteInFileInZip(m_zip, head.constData(), unsigned(head.size())) == ZIP_OK;
        // One 1 MiB buffer of spaces is reused; the last write is cut to what is left. For
        // example, 2.5 MiB of blanks is written as 1 MiB, 1 MiB and 0.5 MiB.
        const QByteArray chunk(1 << 20, ' ');
        for (qint64 left = blanks; ok && left > 0; left -= chunk.size())
            ok = zipWriteInFileInZip(m_zip, chunk.constData(), unsigned(std::min<qint64>(left, chunk.size()))) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(m_zip, tail.constData(), unsigned(tail.size())) == ZIP_OK;
        // The part is closed even when a write failed, so the archive stays well formed; the
        // result is false if either step went wrong.
        return zipCloseFileInZip(m_zip) == ZIP_OK && ok;
    }
    // The workbook and its relations for one worksheet "sheet1".
    bool workbookParts()
    {
        return part("xl/workbook.xml",
                    R"(<workbook xmlns:r="r"><sheets><sheet name="sheet1" r:id="rId1"/></sheets></workbook>)") &&
               part("xl/_rels/workbook.xml.rels",
                    R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)");
    }
    // Safe to call twice: the destructor calls it again after an explicit close, and a null m_zip
    // then makes it return false without touching the library.
    bool close()
    {
        const bool ok = m_zip && zipClose(m_zip, nullptr) == ZIP_OK;
        m_zip = nullptr;
        return ok;
    }

private:
    // Null after close() or after a failed open.
    zipFile m_zip;
};

// A workbook whose worksheet is `sheet`, with `blanks` spaces after `sheet`.
bool writeWorkbook(const QString& path, const QByteArray& sheet, qint64 blanks = 0, const QByteArray& tail = {})
{
    ZipOut zip(path);
    // Parts are written in order and && stops at the first failure; the explicit close() is what
    // reports whether the central directory was written.
    return zip.workbookParts() && zip.part("xl/worksheets/sheet1.xml", sheet, blanks, tail) && zip.close();
}

} // namespace

class TestCustomerImport : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> m_home;
    // Records which lists the import asked to reload, and the SQL of the last reload.
    std::unique_ptr<MainStandIn> m_main;
    // Kept open for the whole test; it is closed in cleanup() before the program folder is
    // removed.
    std::unique_ptr<db::Database> m_conn;

    // Flushing deferred deletes first lets a window that closed itself after an earlier import
    // really go away, so show() builds a new one.
    inpordat* openWindow(const QString& path)
    {
        // A window closed by its own handler is deleted once events run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        inpordat* w = app::forms::show<inpordat>();
        w->Text1->setText(path);
        return w;
    }

    // The "in" folder is created in init(); workbooks that tests generate are written there.
    QString temp(const QString& name) const { return m_home->file(QStringLiteral("in/") + name); }

    // Imports through the window; true when the success message came.
    bool importThroughWindow(const QString& path)
    {
        // Clearing first makes count()==1 mean "only this import's message", so a success that
        // also shows a warning counts as a failure here.
        platform::MsgBoxHook::clear();
        openWindow(path)->command2_Click();
        return platform::MsgBoxHook::count() == 1 && last().prompt.startsWith(kDone);
    }

private slots:
    void init()
    {
        m_home = apptest::startProgram();
        QDir().mkpath(m_home->file(QStringLiteral("in")));
        m_main = std::make_unique<MainStandIn>();
        app::shared().ConnStr = m_home->connStr();
        app::shared().UserRights = apptest::kAdminRights;
        // The test's own connection opens before any import runs, so the import must work while
        // another connection to the same work set is open.
        m_conn = m_home->open();
        // Open and save dialogs are answered from a queue instead of being shown; they are cleared
        // so answers queued by an earlier test cannot leak into this one.
        platform::DialogHook::install();
        platform::DialogHook::clear();
    }

    void cleanup()
    {
        platform::DialogHook::uninstall();
        // Some tests shorten the busy wait to 200 ms; it is put back so later tests wait as
        // before.
        db::Database::setOpenBusyTimeout(0);
        m_conn.reset();
        m_main.reset();
        apptest::endProgram(m_home);
    }

    // ---- The path's ending ------------------------------------------------

    void fileTypes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        using K = setup::ImportFileKind;
        // Endings are matched case-sensitively after the path is trimmed: ".xls" and ".xlsx" are
        // workbooks, ".mdb" and ".kld" are databases, and capitals, other endings or no ending are
        // refused.
        QTest::newRow("xls") << "/data/客户.xls" << int(K::Workbook);
        QTest::newRow("xlsx of our export") << "/data/客户资料.xlsx" << int(K::Workbook);
        QTest::newRow("blanks around") << "  /data/a.xls  " << int(K::Workbook);
        QTest::newRow("mdb") << "/data/old.mdb" << int(K::Database);
        QTest::newRow("data set of this system") << "/data/zelmo/keln.kld" << int(K::Database);
        QTest::newRow("kld capitals") << "/data/KELN.KLD" << int(K::Refused);
        QTest::newRow("capitals") << "/data/A.XLS" << int(K::Refused);
        QTest::newRow("mdb capitals") << "/data/A.MDB" << int(K::Refused);
        QTest::newRow("csv") << "/data/a.csv" << int(K::Refused);
        QTest::newRow("macro workbook") << "/data/a.xlsm" << int(K::Refused);
        QTest::newRow("no ending") << "/data/xls" << int(K::Refused);
        QTest::newRow("empty") << "" << int(K::Refused);
    }
    void fileTypes()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QCOMPARE(int(setup::importFileKind(path)), kind);
    }

    void wrongTypesAreRefusedAndTheWindowStays_data()
    {
        QTest::addColumn<QString>("path");
        // The capital-letter case renames the path of a real fixture, so the refusal can only come
        // from the ending, not from a missing file.
        QTest::newRow("capitals") << fixture(QStringLiteral("lo/customers-lo.xls")).replace(QLatin1String(".xls"), QLatin1String(".XLS"));
        QTest::newRow("csv") << QStringLiteral("/tmp/customers.csv");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
    }
    void wrongTypesAreRefusedAndTheWindowStays()
    {
        QFETCH(QString, path);
        inpordat* w = openWindow(path);
        w->command2_Click();
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(last().prompt, kWrongType);
        // A refusal keeps the window and the typed path, so the operator can correct it.
        QVERIFY(app::forms::isLoaded<inpordat>());
        QCOMPARE(w->Text1->text(), path);
        QCOMPARE(customerCount(*m_conn), 0);
        QVERIFY(m_main->loads.isEmpty());
    }

    void aDatabaseGoesOnToTheFieldMapping_data()
    {
        QTest::addColumn<QString>("path");
        // The blanks around the path must survive into Text1 unchanged, because the field mapping
        // reads the path from there.
        QTest::newRow("Access file") << QStringLiteral(" ") + qEnvironmentVariable("KELN_SOURCE_DIR")
                                            + QStringLiteral("/tests/fixtures/access/jet4-types.mdb ");
        // The practice set's path is only known at run time, so the row leaves it empty and the
        // test fills it in.
        QTest::newRow("data set of this system") << QString();  // the practice set, keln's own kind
    }
    void aDatabaseGoesOnToTheFieldMapping()
    {
        QFETCH(QString, path);
        if (path.isEmpty())
            path = m_home->practiceSet();
        inpordat* w = openWindow(path);
        w->command2_Click();
        // A database path shows no message: the window hides rather than closes, and the
        // field-mapping window takes over.
        QCOMPARE(platform::MsgBoxHook::count(), 0);
        QVERIFY(app::forms::isLoaded<inpordat>());
        QVERIFY(!w->isVisible());
        QVERIFY(app::forms::isLoaded<inpordatnex>());
        QCOMPARE(w->Text1->text(), path);  // the mapping reads it from here
    }

    void browseFillsThePathOnlyWhenAFileIsChosen()
    {
        inpordat* w = openWindow(QStringLiteral("/old/path.xls"));
        // A cancelled dialog must leave the earlier path in place.
        platform::DialogHook::queueCancel();
        w->command1_Click();
        QCOMPARE(w->Text1->text(), QStringLiteral("/old/path.xls"));
        const platform::DialogHook::Asked asked = platform::DialogHook::last();
        QCOMPARE(int(asked.kind), int(platform::DialogHook::Kind::Open));
        QCOMPARE(asked.filter, QStringLiteral("All Files(*.*)|*.*|Access Files(*.mdb;*.kld)|*.mdb;*.kld"));
        QVERIFY(asked.flags & platform::cdlOFNFileMustExist);
        // The dialog is not preset with the current path.
        QVERIFY(asked.fileName.isEmpty());

        const QString chosen = fixture(QStringLiteral("lo/customers-lo.xls"));
        platform::DialogHook::queueFileName(chosen);
        w->command1_Click();
        // The chosen name is shown with the platform's own separators.
        QCOMPARE(w->Text1->text(), QDir::toNativeSeparators(chosen));
    }

    // ---- Workbooks that import -------------------------------------------

    void libreOfficeWorkbooks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << QStringLiteral("lo/customers-lo.xls");
        QTest::newRow("xlsx") << QStringLiteral("lo/customers-lo.xlsx");
    }
    void libreOfficeWorkbooks()
    {
        QFETCH(QString, file);
        inpordat* w = openWindow(fixture(file));
        w->command2_Click();
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        // Eight sheet rows hold data or are blank after the header: 7 are stored and the one empty
        // row is reported as skipped.
        QCOMPARE(last().prompt, kDone + QStringLiteral("\n共导入7条客户资料，跳过1条空行。"));
        QCOMPARE(customers(*m_conn), kLibreOfficeCustomers);

        // The window is gone; the main window's customer list was reloaded
        // with the address before the name.
        QTRY_VERIFY(!app::forms::isLoaded<inpordat>());
        QCOMPARE(m_main->loads, QStringList{QStringLiteral("customers")});
        // The first argument follows the operator's browse right; the next test, without that
        // right, expects false.
        QCOMPARE(m_main->lastSql, app::customerSelect(true, true));

        // A second import adds every row again; numbers are not looked at.
        QVERIFY(importThroughWindow(fixture(file)));
        // Importing the same workbook again appends every row a second time; rows are not matched
        // on their numbers.
        QCOMPARE(customers(*m_conn), kLibreOfficeCustomers + kLibreOfficeCustomers);
    }

    void anOperatorWhoMayNotBrowseGetsAnEmptyList()
    {
        app::shared().UserRights = QStringLiteral("per=0;b_cust=0;");
        QVERIFY(importThroughWindow(fixture(QStringLiteral("lo/customers-lo.xls"))));
        QCOMPARE(m_main->lastSql, app::customerSelect(false, true));
    }

    void rowsGoToTheLocalWorkSetWhateverTheLogIn()
    {
        // The connection string points at the practice set, yet the rows must still land in the
        // local work set and leave the practice set empty.
        app::shared().ConnStr = app::connStrFor(m_home->practiceSet());
        QVERIFY(importThroughWindow(fixture(QStringLiteral("lo/customers-lo.xlsx"))));
        QCOMPARE(customerCount(*m_conn), 7);
        db::Database practice;
        QVERIFY(practice.open(m_home->practiceSet(), QString::fromUtf8(testenv::kTestPassword)));
        QCOMPARE(customerCount(practice), 0);
    }

    void sheetsWithoutDataRowsImportNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("header only") << QStringLiteral("lo/header-only-lo.xls");
        // A sheet with only its header, and a workbook with no sheet named sheet1, both give the
        // empty-sheet message, and the import button stays usable.
        QTest::newRow("no sheet1") << QStringLiteral("lo/wrong-sheet-lo.xls");
    }
    void sheetsWithoutDataRowsImportNothing()
    {
        QFETCH(QString, file);
        inpordat* w = openWindow(fixture(file));
        w->command2_Click();
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QCOMPARE(last().prompt, kEmptySheet);
        QCOMPARE(customerCount(*m_conn), 0);
        QVERIFY(app::forms::isLoaded<inpordat>());
        QVERIFY(w->command2->isEnabled());
    }

    void ourOwnExportImportsAgain()
    {
        const db::FieldValues a = {{QStringLiteral("KH_NO"), QStringLiteral("A01")},
                                   {QStringLiteral("KH_KH"), QStringLiteral("周记饭店")},
                                   {QStringLiteral("KH_LXR"), QStringLiteral("周老板")},
                                   {QStringLiteral("KH_DH"), QStringLiteral("13512345678")},
                                   {QStringLiteral("KH_DZ"), QStringLiteral("东大街1号")},
                                   {QStringLiteral("KH_SKFS"), QStringLiteral("月结")},
                                   {QStringLiteral("KH_BZ"), QStringLiteral("后门")},
                                   {QStringLiteral("KH_YJ"), 300.25},
                                   {QStringLiteral("KH_QT"), 2},
                                   {QStringLiteral("KH_QK"), -15.5},
                                   {QStringLiteral("KH_WSSP"), 9}};
        // This row sets only three fields, so the round trip must also bring back the defaults and
        // NULLs of the columns it leaves out.
        const db::FieldValues b = {{QStringLiteral("KH_NO"), QStringLiteral("007")},
                                   {QStringLiteral("KH_KH"), QStringLiteral("王家")},
                                   {QStringLiteral("KH_DZ"), QStringLiteral("西巷5号")}};
        QVERIFY(db::insertRow(*m_conn, QStringLiteral("company"), a));
        QVERIFY(db::insertRow(*m_conn, QStringLiteral("company"), b));
        const QStringList before = customers(*m_conn);

        const QString book = temp(QStringLiteral("客户资料.xlsx"));
        // The export returns a status whose message explains a failure.
        const db::Status exported = mainwin::writeCustomerExport(*m_conn, book);
        QVERIFY2(exported, qPrintable(exported.message()));
        QVERIFY(importThroughWindow(book));
        QCOMPARE(customers(*m_conn), before + before);
    }

    void rowsWithoutANumberGetTheirPositionPastSixteenBits()
    {
        // 100,000 data rows: every tenth without a number; the bar ends full.
        const QString book = temp(QStringLiteral("big.xlsx"));
        {
            platform::XlsxWriter w(book, QStringLiteral("Sheet1"));
            w.writeText(0, 0, QStringLiteral("编号"));
            for (int p = 0; p < 100'000; ++p) {
                // Every tenth row (p = 0, 10, 20, ...) has no number, so it gets its position.
                if (p % 10 != 0)
                    w.writeText(p + 1, 0, QStringLiteral("N%1").arg(p));
                w.writeText(p + 1, 1, QStringLiteral("客户%1").arg(p));
                // Column 7 is KH_YJ. Values 0 to 499 each occur 200 times in 100,000 rows, so the
                // sum is 200 × 124,750 = 24,950,000.
                w.writeNumber(p + 1, 7, p % 500);
            }
            QVERIFY2(w.close(), qPrintable(w.errorText()));
        }
        inpordat* w = openWindow(book);
        int barMaximum = -1;
        // The connection is tied to the window, so it goes away when the window is deleted; the
        // lambda keeps the highest value the bar reached.
        QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int v) {
            barMaximum = std::max(barMaximum, v);
        });
        w->command2_Click();
        QCOMPARE(last().prompt, kDone + QStringLiteral("\n共导入100000条客户资料。"));
        // 100,000 is past what a 16-bit bar value can hold.
        QCOMPARE(barMaximum, 100'000);
        QCOMPARE(customerCount(*m_conn), 100'000);
        auto at = [&](const QString& name) {
            return m_conn->scalar(QStringLiteral("SELECT KH_NO FROM company WHERE KH_KH=?"), {name}).valueOr({}).toString();
        };
        // Row p=40000 has no number, so it gets its 0-based position 40000, which is past the
        // signed 16-bit limit of 32767; row 99999 keeps its own number.
        QCOMPARE(at(QStringLiteral("客户40000")), QStringLiteral("40000"));
        QCOMPARE(at(QStringLiteral("客户99999")), QStringLiteral("N99999"));
        QCOMPARE(m_conn->scalar(QStringLiteral("SELECT SUM(KH_YJ) FROM company")).valueOr({}).toLongLong(),
                 200LL * (499 * 500 / 2));
    }

    void longCellsAreStoredWholeAndValuesAColumnCannotTakeKeepItsDefault()
    {
        // The first row fills all 11 columns with 10,000 characters. The three text columns keep
        // them whole; the four numeric columns can't take text and keep 0. Together with "三百" in
        // the second row, that makes 5 bad cells.
        const QString longText(10'000, QChar(u'长'));
        const QString book = temp(QStringLiteral("long.xlsx"));
        {
            platform::XlsxWriter w(book, QStringLiteral("sheet1"));
            w.writeText(0, 0, QStringLiteral("编号"));
            for (int c = 0; c < 11; ++c)
                w.writeText(1, c, longText);
            w.writeText(2, 0, QStringLiteral("B2"));
            w.writeText(2, 7, QStringLiteral("三百"));  // no number for the deposit
            w.writeNumber(2, 8, 3);
            QVERIFY2(w.close(), qPrintable(w.errorText()));
        }
        QVERIFY(importThroughWindow(book));
        QVERIFY2(last().prompt.contains(QStringLiteral("5个单元格的值不符合字段类型")), qPrintable(last().prompt));
        auto rows = m_conn->query(QStringLiteral(
            "SELECT KH_NO,KH_KH,KH_BZ,KH_YJ,KH_QT,KH_QK,KH_WSSP FROM company WHERE KH_ID<>1 ORDER BY KH_ID"));
        QVERIFY(rows);
        QCOMPARE(rows->size(), 2);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(rows->at(0).value(c).toString(), longText);
        for (int c = 3; c < 7; ++c)
            QCOMPARE(rows->at(0).value(c).toDouble(), 0.0);
        QCOMPARE(rows->at(1).value(3).toDouble(), 0.0);
        QCOMPARE(rows->at(1).value(4).toInt(), 3);
    }

    // ---- One transaction -------------------------------------------------

    void aRowTheDatabaseRefusesIsCountedAndTheRestStored()
    {
        // RAISE(ABORT) undoes only the one insert, so the import goes on; 赵六 is index 4 of the
        // expected list, and the message counts it as refused.
        QVERIFY(m_conn->execScript(QStringLiteral(
            "CREATE TRIGGER refuse_one BEFORE INSERT ON company WHEN NEW.KH_KH='赵六' "
            "BEGIN SELECT RAISE(ABORT,'refused'); END;")));
        QVERIFY(importThroughWindow(fixture(QStringLiteral("lo/customers-lo.xls"))));
        QCOMPARE(last().prompt, kDone + QStringLiteral("\n共导入6条客户资料，1条被数据库拒绝未导入，跳过1条空行。"));
        QStringList expected = kLibreOfficeCustomers;
        expected.removeAt(4);
        QCOMPARE(customers(*m_conn), expected);
    }

    void aWorkSetThatCannotBeWrittenGetsNoRowAtAll()
    {
        // A failure part-way that ends the transaction (a full disk does; here
        // a trigger does it on the sixth row) leaves no row of the workbook.
        QVERIFY(m_conn->execScript(QStringLiteral(
            "CREATE TRIGGER fail_late BEFORE INSERT ON company WHEN NEW.KH_NO='17' "
            "BEGIN SELECT RAISE(ROLLBACK,'disk full'); END;")));
        openWindow(fixture(QStringLiteral("lo/customers-lo.xls")))->command2_Click();
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QVERIFY2(last().prompt.startsWith(QStringLiteral("导入失败，没有导入任何数据")), qPrintable(last().prompt));
        QCOMPARE(customerCount(*m_conn), 0);
        QVERIFY(app::forms::isLoaded<inpordat>());
        QVERIFY(app::forms::existing<inpordat>()->command2->isEnabled());
        QVERIFY(!app::forms::existing<inpordat>()->ProgressBar1->isVisible());
    }

    void aWorkSetInUseByAnotherStationIsToldAndNothingStored()
    {
        testenv::SecondStation other;
        // A second process holds the work set open while the import runs.
        QVERIFY2(other.start(testenv::SecondStation::Role::Holder, m_home->workSet(),
                             QString::fromUtf8(testenv::kTestPassword)),
                 qPrintable(other.error()));
        // A short wait lets the import give up quickly instead of waiting the default time.
        db::Database::setOpenBusyTimeout(200);
        openWindow(fixture(QStringLiteral("lo/customers-lo.xls")))->command2_Click();
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QVERIFY2(last().prompt.contains(QStringLiteral("正被其他工作站使用")), qPrintable(last().prompt));
        QVERIFY2(last().prompt.contains(QStringLiteral("没有导入任何数据")), qPrintable(last().prompt));
        // stop() must report a normal end, so the holder was still running during the import.
        QVERIFY(other.stop() >= 0);
        QCOMPARE(customerCount(*m_conn), 0);
    }

    // ---- Damaged and hostile files ----------------------------------------

    void damagedAndHostileFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("problem");
        using P = platform::WorkbookReader::Problem;
        const QByteArray xls = bytesOf(fixture(QStringLiteral("lo/customers-lo.xls")));
        const QByteArray xlsx = bytesOf(fixture(QStringLiteral("lo/customers-lo.xlsx")));
        QByteArray noise(64 * 1024, '\0');
        // A fixed seed gives the same noise on every run, so a failure can be repeated.
        QRandomGenerator random(26);
        for (char& c : noise)
            c = char(random.bounded(256));
        const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        QTest::newRow("xls cut in half") << "half.xls" << xls.left(xls.size() / 2) << int(P::NotAWorkbook);
        QTest::newRow("xls header only") << "head.xls" << xls.left(512) << int(P::NotAWorkbook);
        QTest::newRow("random bytes as xls") << "noise.xls" << noise << int(P::NotAWorkbook);
        // The eight bytes the row calls the xls mark are put in front of the noise, so the reader
        // gets past the first check on the file's type.
        QTest::newRow("random bytes behind the xls mark") << "marked.xls" << (compound + noise) << int(P::NotAWorkbook);
        QTest::newRow("xlsx cut in half") << "half.xlsx" << xlsx.left(xlsx.size() / 2) << int(P::NotAWorkbook);
        QTest::newRow("random bytes as xlsx") << "noise.xlsx" << noise << int(P::NotAWorkbook);
        QTest::newRow("empty file") << "empty.xls" << QByteArray() << int(P::NotAWorkbook);
    }
    void damagedAndHostileFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, problem);
        const QString path = temp(name);
        QVERIFY(writeFile(path, bytes));
        // The reader is checked directly first; the window must then show the reader's own error
        // text.
        platform::WorkbookReader reader;
        QVERIFY(!reader.load(path));
        QCOMPARE(int(reader.problem()), problem);

        openWindow(path)->command2_Click();
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QVERIFY2(last().prompt.startsWith(QStringLiteral("无法打开工作簿")), qPrintable(last().prompt));
        QVERIFY2(last().prompt.contains(reader.errorText()), qPrintable(last().prompt));
        QCOMPARE(customerCount(*m_conn), 0);
        QVERIFY(app::forms::isLoaded<inpordat>());
    }

    void aMissingFileIsAnError()
    {
        openWindow(temp(QStringLiteral("nowhere.xls")))->command2_Click();
        // The message names the path with native separators and states that nothing was imported.
        QCOMPARE(last().prompt, QStringLiteral("无法打开工作簿 %1：文件不存在或无法读取。没有导入任何数据。")
                                    .arg(QDir::toNativeSeparators(temp(QStringLiteral("nowhere.xls")))));
        // A pipe is no file: reading it would wait for a writer forever.
        const QString fifo = temp(QStringLiteral("pipe.xls"));
        // A named pipe exists but is not a regular file; the reader must report it as missing
        // rather than block on it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        platform::WorkbookReader reader;
        QVERIFY(!reader.load(fifo));
        QCOMPARE(int(reader.problem()), int(platform::WorkbookReader::Problem::Missing));
    }

    void aZipBombIsRefusedUnpackingNoMoreThanTheLimit()
    {
        const QString bomb = temp(QStringLiteral("bomb.xlsx"));
        // The sheet part unpacks to 16 MiB more than the reader's part limit, but spaces compress
        // so well that the file stays under 2 MiB.
        QVERIFY(writeWorkbook(bomb, "<worksheet><sheetData>", platform::WorkbookReader::kMaxPartBytes + (16 << 20),
                              R"(<row r="2"><c r="A2" t="inlineStr"><is><t>炸弹</t></is></c></row></sheetData></worksheet>)"));
        QVERIFY(QFileInfo(bomb).size() < 2 * 1024 * 1024);
        platform::WorkbookReader reader;
        QVERIFY(!reader.load(bomb));
        QCOMPARE(int(reader.problem()), int(platform::WorkbookReader::Problem::TooBig));
        openWindow(bomb)->command2_Click();
        QVERIFY2(last().prompt.contains(QStringLiteral("工作簿太大")), qPrintable(last().prompt));
        QCOMPARE(customerCount(*m_conn), 0);
    }

    void cellsOutsideTheGridOrTooManyAreRefused_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<int>("problem");
        using P = platform::WorkbookReader::Problem;
        // The grid holds rows 1 to 1,048,576 and columns up to 16,384: each row here goes one step
        // outside it, or (for columns) places 16,385 cells in one row.
        QTest::newRow("row past the grid") << QByteArray(R"(<row r="2147483647"><c><v>1</v></c></row>)") << int(P::Damaged);
        QTest::newRow("row number below 1") << QByteArray(R"(<row r="-5"><c><v>1</v></c></row>)") << int(P::Damaged);
        QTest::newRow("cell past the grid") << QByteArray(R"(<row r="1"><c r="A1048577"><v>1</v></c></row>)") << int(P::Damaged);
        QByteArray many = R"(<row r="1">)";
        for (int i = 0; i < 16'385; ++i)
            many += "<c><v>1</v></c>";
        many += "</row>";
        QTest::newRow("columns past the grid") << many << int(P::Damaged);
    }
    void cellsOutsideTheGridOrTooManyAreRefused()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(int, problem);
        const QString path = temp(QStringLiteral("grid.xlsx"));
        QVERIFY(writeWorkbook(path, "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"));
        platform::WorkbookReader reader;
        QVERIFY(!reader.load(path));
        QCOMPARE(int(reader.problem()), problem);
        QVERIFY(!reader.errorText().isEmpty());
    }

    void aCustomerOnTheGridsLastRowIsFoundWithoutFillingTheMemory()
    {
        const QString path = temp(QStringLiteral("far.xlsx"));
        QVERIFY(writeWorkbook(path, R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>编号</t></is></c></row>)"
                                    R"(<row r="1048576"><c r="B1048576" t="inlineStr"><is><t>最后一行</t></is></c></row>)"
                                    "</sheetData></worksheet>"));
        const setup::WorkbookRows rows = setup::readCustomerWorkbook(path);
        // Rows 2 to 1,048,576 make 1,048,575 data rows; all but the last are empty. The last one
        // has no number, so it gets its 0-based position, 1,048,574.
        QCOMPARE(rows.rows.size(), qsizetype(1'048'575));
        QVERIFY(rows.rows.first().isEmpty());
        QVERIFY(importThroughWindow(path));
        QCOMPARE(last().prompt, kDone + QStringLiteral("\n共导入1条客户资料，跳过1048574条空行。"));
        QCOMPARE(customers(*m_conn),
                 QStringList{QStringLiteral("1048574|最后一行|<null>|<null>|<null>|<null>|<null>|0|0|0|0")});
    }

    void tooManyCellsAreRefused()
    {
        // Widths over every column of many ranges count as cells too.
        QByteArray cols = "<cols>";
        // Each range spans all 16,384 columns, so 300 of them count as 4,915,200 cells even though
        // sheetData is empty.
        for (int i = 0; i < 300; ++i)
            cols += R"(<col min="1" max="16384" width="9"/>)";
        cols += "</cols>";
        const QString path = temp(QStringLiteral("cols.xlsx"));
        QVERIFY(writeWorkbook(path, "<worksheet>" + cols + "<sheetData/></worksheet>"));
        platform::WorkbookReader reader;
        QVERIFY(!reader.load(path));
        QCOMPARE(int(reader.problem()), int(platform::WorkbookReader::Problem::TooBig));
    }

    void workbooksThatBrokeTheXlsReaderLeaveTheProgramRunning()
    {
        // Kept from fuzzing: each makes freexl read past a buffer of its own.
        // The reading child takes the fault; here the workbook is refused or,
        // where the stray read harmed nothing, read.
        const QDir dir(fixture(QStringLiteral("xls/fuzz")));
        const QStringList files = dir.entryList({QStringLiteral("*.xls")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& f : files) {
            platform::WorkbookReader reader;
            // A refused file must carry an error text.
            if (!reader.load(dir.filePath(f)))
                QVERIFY2(!reader.errorText().isEmpty(), qPrintable(f));
            const setup::WorkbookRows rows = setup::readCustomerWorkbook(dir.filePath(f));
            // Reading either reports a problem or returns rows; a silent empty result would fail.
            QVERIFY(rows.problem != setup::WorkbookRows::None || !rows.rows.isEmpty());
        }
    }

    void aReadingChildThatHangsOrSaysTooMuchIsStopped()
    {
        // freexl waits forever on a pipe with no writer: the child is killed
        // when its time is up.
        const QString fifo = temp(QStringLiteral("hang.xls"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QElapsedTimer clock;
        clock.start();
        // The second argument caps the child's output in bytes and the third is its time limit in
        // milliseconds, as the cut case with 64 bytes shows.
        const auto hung = platform::xls::readInChild(fifo, 1 << 20, 500);
        QCOMPARE(int(hung.outcome), int(platform::xls::ChildResult::TimedOut));
        // Ten seconds is generous beside the 500 ms limit; it fails only if the child was not
        // killed.
        QVERIFY(clock.elapsed() < 10'000);

        const QString real = fixture(QStringLiteral("lo/customers-lo.xls"));
        const auto whole = platform::xls::readInChild(real, 1 << 20, 30'000);
        QCOMPARE(int(whole.outcome), int(platform::xls::ChildResult::Finished));
        QVERIFY(whole.stream.endsWith('E'));
        // The same workbook with a 64-byte cap must be stopped as too much output.
        const auto cut = platform::xls::readInChild(real, 64, 30'000);
        QCOMPARE(int(cut.outcome), int(platform::xls::ChildResult::TooMuch));
    }
};

KELN_TEST_MAIN_WITH_SECOND_STATION(TestCustomerImport)
#include "test_customerimport.moc"
