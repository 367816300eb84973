// The customer export, read back cell by cell, and the order grid's export
// of the order list in the grid's present order.
#include "app/excelexport.h"
#include "app/module1.h"
#include "commands_fixture.h"
#include "db/connstr.h"
#include "platform/xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;
namespace DialogHook = platform::DialogHook;
using platform::SheetCell;

// Before every test function init starts the fixture and cleanup finishes it after; each test
// drives the main window through the fixture's frm and then reads what the message-box, dialog and
// shell hooks recorded.
class TestExport : public QObject {
    Q_OBJECT

    CommandsFixture m_fx;

    // Resolves a bare file name inside the fixture's folder, so each exported workbook lands in a
    // place the test owns and can check afterwards.
    QString target(const QString& name) { return m_fx.folder->file(name); }

    // Only the start of the warning prompt is matched, because the rest of that prompt also
    // carries the work set's path, which differs per run.
    static QString warningStart() { return QStringLiteral("请不要使用此功能来备份数据"); }

private slots:
    // The rights string holds both per=1 and b_cust=1; withoutTheAdministratorRightNothingIsAsked
    // drops per=1 to show that b_cust=1 alone is refused.
    void init() { m_fx.startWith(QStringLiteral("per=1;b_cust=1;")); }
    void cleanup() { m_fx.finish(); }

    void everyCustomerButTheUnlistedCallerCellByCell()
    {
        m_fx.addCustomer(QStringLiteral("0012"), {{QStringLiteral("KH_KH"), QStringLiteral("张三")},
                                                  {QStringLiteral("KH_LXR"), QStringLiteral("张先生")},
                                                  {QStringLiteral("KH_DH"), QStringLiteral("13800000001 0571-1234")},
                                                  {QStringLiteral("KH_DZ"), QStringLiteral("东门路8号")},
                                                  {QStringLiteral("KH_SKFS"), QStringLiteral("月结")},
                                                  {QStringLiteral("KH_BZ"), QStringLiteral("下午送")},
                                                  {QStringLiteral("KH_YJ"), 150.5},
                                                  {QStringLiteral("KH_QT"), 2},
                                                  {QStringLiteral("KH_QK"), 30},
                                                  {QStringLiteral("KH_WSSP"), 7}});
        // Only the name is given for 0013, and it is empty; its row must still appear, with an
        // empty name cell and the deposit at its default.
        m_fx.addCustomer(QStringLiteral("0013"), {{QStringLiteral("KH_KH"), QString()}});  // an empty name
        const QString path = target(QStringLiteral("客户.xlsx"));
        // The dialog hook answers the next file dialog with this path instead of showing one.
        DialogHook::queueFileName(path);
        m_fx.frm->mnuExpExcel->trigger();

        QCOMPARE(MsgBoxHook::count(), 1);
        QVERIFY(MsgBoxHook::last().prompt.startsWith(warningStart()));
        // The path is compared in native separators, the form in which the prompt carries it.
        QVERIFY(MsgBoxHook::last().prompt.contains(QDir::toNativeSeparators(m_fx.folder->workSet())));
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("导出资料"));
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbCritical));
        const DialogHook::Asked asked = DialogHook::last();
        QCOMPARE(asked.kind, DialogHook::Kind::Save);
        // The suggested name is compared exactly, spelling included.
        QCOMPARE(asked.fileName, QStringLiteral("Custmor"));
        QCOMPARE(asked.filter, QString::fromUtf8(app::kWorkbookFilter));
        QVERIFY(asked.flags & platform::cdlOFNOverwritePrompt);
        QVERIFY(platform::ShellHook::calls().isEmpty());  // nothing is opened afterwards

        platform::WorkbookReader book;
        QVERIFY2(book.load(path), qPrintable(book.errorText()));
        // The workbook has exactly one sheet, and it is found by that name.
        QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("sheet1")});  // as the import names it
        const platform::Worksheet* sheet = book.sheet(QStringLiteral("sheet1"));
        QVERIFY(sheet);
        // Three rows: the header row 0 plus one row each for 0012 and 0013.
        QCOMPARE(sheet->rowCount(), 3);
        const QStringList header = {"编号", "客户", "联系人", "电话", "地址", "收款方式", "备注",
                                    "押金", "欠瓶", "欠款", "剩余票数"};
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(sheet->text(0, c), header.at(c));
        // The column count must equal the header's 11 entries, so nothing is written past the last
        // heading.
        QCOMPARE(sheet->columnCount(), header.size());
        const QStringList first = {"0012", "张三", "张先生", "13800000001 0571-1234", "东门路8号", "月结", "下午送",
                                   "150.5", "2", "30", "7"};
        for (int c = 0; c < first.size(); ++c)
            QCOMPARE(sheet->text(1, c), first.at(c));
        QCOMPARE(sheet->cell(1, 0).type, SheetCell::Type::Text);  // leading zeros kept
        // Columns 7 to 10 (deposit through remaining tickets) are stored as numbers; text() still
        // reads them back as "150.5", "2", "30" and "7".
        for (int c = 7; c <= 10; ++c)
            QCOMPARE(sheet->cell(1, c).type, SheetCell::Type::Number);
        QCOMPARE(sheet->text(2, 0), QStringLiteral("0013"));
        QCOMPARE(sheet->text(2, 1), QString());
        QCOMPARE(sheet->text(2, 7), QStringLiteral("0"));  // the deposit's default
    }

    void withoutTheAdministratorRightNothingIsAsked()
    {
        // Without per=1, Exporttoexcel shows one prompt under the export title and never reaches
        // the save dialog.
        shared().UserRights = QStringLiteral("b_cust=1;");
        m_fx.frm->Exporttoexcel();
        QCOMPARE(CommandsFixture::prompts(), QStringList{"您无权导出客户资料"});
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("导出资料"));
        QCOMPARE(DialogHook::count(), 0);
    }

    void cancellingWritesNothingEveryTime()
    {
        // Run twice so that a first cancel cannot leave state that makes the second call skip the
        // warning or the dialog; message boxes are cleared per pass while the dialog count keeps
        // growing, 1 then 2.
        for (int i = 0; i < 2; ++i) {
            MsgBoxHook::clear();
            DialogHook::queueCancel();
            m_fx.frm->Exporttoexcel();
            QCOMPARE(MsgBoxHook::count(), 1);  // the warning came before the dialog
            QVERIFY(MsgBoxHook::last().prompt.startsWith(warningStart()));
            QCOMPARE(DialogHook::count(), i + 1);
        }
        // Any .xls or .xlsx file in the fixture folder after both cancels fails the test.
        QCOMPARE(QDir(m_fx.folder->path()).entryList({QStringLiteral("*.xls*")}, QDir::Files).size(), 0);
    }

    void thePracticeSetRunExportsTheLocalWorkSet()
    {
        // W1 goes into the fixture's work set and P1 directly into the practice set; with ConnStr
        // switched to the practice set, the export still holds only W1 and leaves ConnStr as it
        // was.
        m_fx.addCustomer(QStringLiteral("W1"), {{QStringLiteral("KH_KH"), QStringLiteral("工作库客户")}});
        {
            db::Database practice;
            QVERIFY(practice.open(m_fx.folder->practiceSet(), QString::fromLatin1(testenv::kTestPassword)).ok());
            QVERIFY(practice.exec("insert into company (KH_NO, KH_KH) values ('P1', '学习库客户')"));
        }
        shared().ConnStr = app::connStrFor(m_fx.folder->practiceSet());
        const QString connStr = shared().ConnStr;
        const QString path = target(QStringLiteral("c.xlsx"));
        DialogHook::queueFileName(path);
        m_fx.frm->Exporttoexcel();
        platform::WorkbookReader book;
        QVERIFY(book.load(path));
        // Two rows: the header and W1; P1 is absent.
        QCOMPARE(book.sheet(0)->rowCount(), 2);
        QCOMPARE(book.sheet(0)->text(1, 0), QStringLiteral("W1"));
        QCOMPARE(shared().ConnStr, connStr);
        // the lists go on reading the practice set
        m_fx.frm->command4_Click();
        QCOMPARE(CommandsFixture::column(m_fx.customers(), 1), QStringList{"P1"});
    }

    void aChosenFileIsReplaced()
    {
        const QString path = target(QStringLiteral("old.xlsx"));
        // Plain bytes sit at the chosen path first; after the export the file loads as a workbook
        // whose first data row is 0001.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a workbook");
        old.close();
        m_fx.addCustomer(QStringLiteral("0001"));
        DialogHook::queueFileName(path);
        m_fx.frm->Exporttoexcel();
        platform::WorkbookReader book;
        QVERIFY(book.load(path));
        QCOMPARE(book.sheet(0)->text(1, 0), QStringLiteral("0001"));
    }

    // A workbook that cannot be written is said so, with the file and the
    // cause; nothing is left behind.
    void aFailedExportSaysWhereAndWhy_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cause");
        // The folder does not exist under the fixture folder.
        QTest::newRow("no such folder") << QStringLiteral("不存在的文件夹") << QStringLiteral("不存在");
        // file.txt is a plain file the test creates, so the target path runs through a file.
        QTest::newRow("a file where the folder should be") << QStringLiteral("file.txt") << QStringLiteral("不是文件夹");
    }

    void aFailedExportSaysWhereAndWhy()
    {
        QFETCH(QString, folder);
        QFETCH(QString, cause);
        // Created in both rows, but only the second row's path runs through it.
        QFile plain(target(QStringLiteral("file.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        m_fx.addCustomer(QStringLiteral("0001"));
        // Joins the row's folder with 客户.xlsx under the fixture folder, giving a missing folder in
        // one row and file.txt used as a folder in the other.
        const QString path = target(folder + QStringLiteral("/客户.xlsx"));
        DialogHook::queueFileName(path);
        m_fx.frm->Exporttoexcel();

        QCOMPARE(MsgBoxHook::count(), 2);  // the warning, then the failure
        const QString prompt = MsgBoxHook::last().prompt;
        // The failure prompt must name the full path in native separators and contain the row's
        // cause text.
        QVERIFY2(prompt.contains(QDir::toNativeSeparators(path)), qPrintable(prompt));
        QVERIFY2(prompt.contains(cause), qPrintable(prompt));
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("导出资料"));
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbCritical));
        // No partial workbook may remain at the target path.
        QVERIFY(!QFileInfo::exists(path));
    }

    // The save dialog starts in the documents folder, or at home where
    // there is none; never in whatever folder the program runs in.
    void theSaveDialogOpensInTheDocumentsFolder()
    {
        // HOME points at a fresh temporary directory and XDG_CONFIG_HOME is unset, so the
        // documents folder resolves to HOME/Documents, which is created next.
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(documents));
        // The first pass expects Documents; it is then removed, so the second pass expects HOME
        // itself.
        for (const QString& expected : {documents, home.path()}) {
            DialogHook::queueCancel();
            m_fx.frm->Exporttoexcel();
            QCOMPARE(QDir::cleanPath(DialogHook::last().initialDir), QDir::cleanPath(expected));
            QDir(documents).removeRecursively();
        }
        // XDG_CONFIG_HOME is put back only if it had a value; otherwise it stays unset.
        qputenv("HOME", oldHome);
        if (!oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    void orderListExportFollowsTheGridsOrder()
    {
        m_fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_KH"), QStringLiteral("张三")}});
        // Two orders on one day with totals 300 and 20; after one press on the 总金额 heading the
        // grid shows N2 before N1, and the export must follow that order, not the insertion order.
        m_fx.addOrder(QStringLiteral("N1"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"),
                      {{QStringLiteral("totlemoney"), 300}});
        m_fx.addOrder(QStringLiteral("N2"), QStringLiteral("0001"), QStringLiteral("2026-06-30 10:00:00"),
                      {{QStringLiteral("totlemoney"), 20}});
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        m_fx.frm->Command8_Click();
        // The column is found by its heading text rather than by a fixed index.
        m_fx.pressOrderHeader(m_fx.orders()->columnIndex(QStringLiteral("总金额")));
        m_fx.frm->exportsaleeee->trigger();
        // Unlike the customer export, this one hands the written workbook to the shell exactly
        // once; the call's URL gives the file to read back.
        QCOMPARE(platform::ShellHook::calls().size(), 1);
        platform::WorkbookReader book;
        QVERIFY(book.load(platform::ShellHook::calls().first().url.toLocalFile()));
        const platform::Worksheet* sheet = book.sheet(0);
        // Order numbers are in column 1, with rows 3 and 4 holding the two orders; row 7 must
        // match the SalesNun label's text.
        QCOMPARE(sheet->text(3, 1), QStringLiteral("N2"));
        QCOMPARE(sheet->text(4, 1), QStringLiteral("N1"));
        QCOMPARE(sheet->text(7, 1), m_fx.frm->SalesNun->text());
    }
};

// QTEST_MAIN builds the application and runs every private slot; the moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestExport)
#include "test_export.moc"
