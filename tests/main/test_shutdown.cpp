// The main window's closing: the operator's layout stored, the exit backup
// (first copy, question, compacted copy, failures told), the other windows
// closed, the position stored; the exit command and compact-and-repair.
#include "platform/settings.h"
#include "platform/units.h"
#include "startup_fixture.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>

namespace MsgBoxHook = platform::MsgBoxHook;
using MsgBoxHook::Shown;

namespace {

// Drags the vertical splitter by `twips` to the right, as the mouse does.
void dragVerticalSplitter(frmMain* frm, int twips)
{
    // MouseMove takes its offsets in twips. The down, move, up order is what a real drag gives.
    frm->pctVerticalSlider_MouseDown();
    frm->pctVerticalSlider_MouseMove(twips, 0);
    frm->pctVerticalSlider_MouseUp();
}

// The question asked at closing when a copy already exists in bak.
const QString kQuestion = QStringLiteral("退出前需要备份数据吗？");

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    // An unreadable or missing file gives an empty array. bytesOf comparisons therefore only mean
    // something when the file exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool opensWith(const QString& file, const QString& key)
{
    // Reports whether the file opens with the given key.
    db::Database conn;
    return conn.open(file, key).ok();
}

QString testKey()
{
    return QString::fromUtf8(testenv::kTestPassword);
}

// A customer row that tells one copy of the data from another.
void addMarker(const QString& file, const QString& marker, int padding = 0)
{
    db::Database conn;
    QVERIFY(conn.open(file, testKey()));
    QVERIFY(db::insertRow(conn, QStringLiteral("company"), {{QStringLiteral("KH_NO"), marker}}));
    // Each padding row adds 200 characters of remark, so a marker with padding 300 makes the file
    // clearly larger.
    for (int i = 0; i < padding; ++i) {
        QVERIFY(db::insertRow(conn, QStringLiteral("company"),
                              {{QStringLiteral("KH_NO"), QStringLiteral("P%1").arg(i)},
                               {QStringLiteral("KH_BZ"), QString(200, QLatin1Char('x'))}}));
    }
}

qint64 customersIn(const QString& file, const QString& no = QString())
{
    db::Database conn;
    // -1 tells "could not open" or "no count" apart from a real count of 0.
    if (!conn.open(file, testKey()))
        return -1;
    auto n = no.isEmpty() ? conn.scalar(QStringLiteral("SELECT count(*) FROM company"))
                          : conn.scalar(QStringLiteral("SELECT count(*) FROM company WHERE KH_NO = ?"), {no});
    return n ? n->toLongLong() : -1;
}

// A window of the program that notes the order in which it is closed and
// whether the main window's position was stored by then.
class Recorder : public QWidget {
public:
    explicit Recorder(const QString& name) { setObjectName(name); }
    // Static so that every Recorder adds to one list. Tests clear it, and positionStoredEarly,
    // before use.
    static inline QStringList closed;
    static inline bool positionStoredEarly = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closed << objectName();
        // Reads the same store, under the program title, that the main window writes its position
        // into.
        QSettings store(QString::fromLatin1(platform::kProgramTitle));
        // MainLeft already present at a window's close means the position was stored before the
        // other windows closed.
        if (store.contains(QStringLiteral("Settings/MainLeft")))
            positionStoredEarly = true;
        event->accept();
    }
};

} // namespace

class TestShutdown : public QObject {
    Q_OBJECT

    StartupFixture m_fx;

    // The exit backup's path under the program folder's bak.
    QString backup() const { return m_fx.programFile(QStringLiteral("bak/keln.kld")); }
    QString temp() const { return m_fx.programFile(QStringLiteral("Tmp.dat")); }
    // The temporary files left in the program folder.
    QStringList tempFiles() const
    {
        // Temporary files of the backup match Tmp*. None may remain after closing.
        return QDir(m_fx.programFile(QString())).entryList({QStringLiteral("Tmp*")}, QDir::Files);
    }

    // The exit backup needs bak to exist. Without it, noBakFolderTellsTheOperator expects a
    // warning.
    void makeBakFolder() { QVERIFY(QDir().mkpath(m_fx.programFile(QStringLiteral("bak")))); }

    // The window on a work set that has a customer "NEW" added since the
    // copy in bak was made.
    void startWithOlderBackup()
    {
        m_fx.start();
        makeBakFolder();
        // The copy is made first, so the work set's NEW row is newer than anything in bak.
        QVERIFY(QFile::copy(m_fx.folder->workSet(), backup()));
        addMarker(m_fx.folder->workSet(), QStringLiteral("NEW"));
    }

    // Closes the window and lets its deletion happen.
    void closeWindow()
    {
        m_fx.close();
        // Checks that the close has finished and the window is gone before the test reads what it
        // stored.
        QVERIFY(!m_fx.frm);
    }

private slots:
    void cleanup() { m_fx.finish(); }

    // ---- the operator's layout

    void layoutIsStoredFromTheWindow()
    {
        // Prepares the files without logging in, so the extra account row exists before the log-in
        // reads the table.
        m_fx.prepare();
        {
            // A second account of the same name, later in the table, keeps
            // its own layout.
            auto conn = m_fx.open();
            // A second SYSTEM row with pctVerWidth 1. The last check shows the closing writes only
            // the first row.
            QVERIFY(db::insertRow(*conn, QStringLiteral("sys_user"),
                                  {{QStringLiteral("user_name"), QStringLiteral("SYSTEM")},
                                   {QStringLiteral("pctVerWidth"), 1}}));
        }
        m_fx.logIn();
        frmMain* frm = m_fx.load();
        m_fx.show();
        dragVerticalSplitter(frm, 600);
        frm->pctHorizontalSlider_MouseDown();
        frm->pctHorizontalSlider_MouseMove(0, -900);
        frm->pctHorizontalSlider_MouseUp();
        const int vertical = platform::pixelsToTwips(frm->pctVerticalShadow->x());
        const int horizontal = platform::pixelsToTwips(frm->pctHorizontalShadow->y());
        // 6345 twips is exactly 423 pixels at 15 twips per pixel. The stored start of 5740 is not
        // a whole pixel, so it shows as 5745.
        QCOMPARE(vertical, 5745 + 600);  // 5740 lands on a whole pixel
        QCOMPARE(horizontal, 5805 - 900);
        const int widths[][2] = {{2, 110}, {3, 90}, {5, 150}, {6, 200}};
        for (const auto& [column, pixels] : widths)
            frm->DataGrid2->setColumnWidth(column, pixels);
        frm->DataGrid1->setColumnWidth(2, 120);
        frm->DataGrid1->setColumnWidth(3, 170);
        frm->DataGrid1->verticalHeader()->setDefaultSectionSize(25);
        frm->DataGrid2->verticalHeader()->setDefaultSectionSize(27);
        closeWindow();

        // Widths and heights are stored in twips, 15 per pixel. For example, 110 pixels become
        // 1650.
        const QList<QPair<QString, int>> expected = {
            {"pctVerWidth", vertical}, {"pctHorTop", horizontal}, {"DG2ColSJwith", 110 * 15},
            {"DG2ColTelwith", 90 * 15}, {"DG2ColKHwith", 150 * 15}, {"DG2ColDzwith", 200 * 15},
            {"DG1ColKHwith", 120 * 15}, {"DG1ColDZwith", 170 * 15}, {"Dg1heigh", 25 * 15},
            {"Dg2heigh", 27 * 15}};
        for (const auto& [column, value] : expected)
            QCOMPARE(m_fx.userField(column).toInt(), value);
        auto conn = m_fx.open();
        // rowid DESC picks the second SYSTEM row added above, which must still hold 1.
        QCOMPARE(conn->scalar(QStringLiteral("SELECT pctVerWidth FROM sys_user ORDER BY rowid DESC LIMIT 1"))->toInt(), 1);
    }

    // ---- the exit backup

    void firstClosingCopiesWithoutAsking()
    {
        m_fx.start();
        makeBakFolder();
        closeWindow();
        // No answer is queued and no box is shown: the first copy is made without asking.
        QCOMPARE(MsgBoxHook::count(), 0);
        // The first copy is byte for byte the work set. It opens only with the test key.
        QCOMPARE(bytesOf(backup()), bytesOf(m_fx.folder->workSet()));
        QVERIFY(opensWith(backup(), testKey()));
        QVERIFY(!opensWith(backup(), QString()));
        QVERIFY(tempFiles().isEmpty());
    }

    void noBakFolderTellsTheOperator()
    {
        m_fx.start();
        closeWindow();
        // The one message is the failure warning. The missing bak folder is not created.
        QCOMPARE(MsgBoxHook::count(), 1);
        const Shown told = MsgBoxHook::last();
        QVERIFY2(told.prompt.startsWith(QStringLiteral("退出前的数据备份失败，还没有备份文件。")), qPrintable(told.prompt));
        QCOMPARE(told.style, int(platform::vbExclamation));
        QCOMPARE(told.title, QStringLiteral("TalvoOrvane"));
        QVERIFY(!QFileInfo::exists(m_fx.programFile(QStringLiteral("bak"))));
        QVERIFY(tempFiles().isEmpty());
    }

    void cancelLeavesTheCopyAlone()
    {
        startWithOlderBackup();
        const QByteArray old = bytesOf(backup());
        MsgBoxHook::queueAnswer(platform::vbCancel);
        closeWindow();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, kQuestion);
        // The question offers OK and Cancel with the information icon. Cancel leaves the old copy
        // untouched.
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbOKCancel | platform::vbInformation));
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("TalvoOrvane"));
        QCOMPARE(bytesOf(backup()), old);
    }

    void okMakesACompactedCopyWhateverTheSizes_data()
    {
        QTest::addColumn<QString>("sizes");
        QTest::newRow("work set larger") << QStringLiteral("larger");
        QTest::newRow("same size") << QStringLiteral("same");
        QTest::newRow("work set smaller") << QStringLiteral("smaller");
    }

    void okMakesACompactedCopyWhateverTheSizes()
    {
        QFETCH(QString, sizes);
        m_fx.start();
        makeBakFolder();
        const QString workSet = m_fx.folder->workSet();
        if (sizes == QLatin1String("smaller")) {
            QVERIFY(QFile::copy(workSet, backup()));
            // 300 padding rows go into the copy, so the work set becomes the smaller file.
            addMarker(backup(), QStringLiteral("OLD"), 300);
            addMarker(workSet, QStringLiteral("NEW"));
            QVERIFY(QFileInfo(workSet).size() < QFileInfo(backup()).size());
        } else if (sizes == QLatin1String("same")) {
            // Renaming OLD to NEW in place keeps the same length, so both files stay the same size
            // for the check below.
            addMarker(workSet, QStringLiteral("OLD"));
            QVERIFY(QFile::copy(workSet, backup()));
            db::Database conn;
            QVERIFY(conn.open(workSet, testKey()));
            QVERIFY(conn.exec(QStringLiteral("UPDATE company SET KH_NO = 'NEW' WHERE KH_NO = 'OLD'")));
            conn.close();
            QCOMPARE(QFileInfo(workSet).size(), QFileInfo(backup()).size());
        } else {
            QVERIFY(QFile::copy(workSet, backup()));
            addMarker(workSet, QStringLiteral("NEW"), 300);
            QVERIFY(QFileInfo(workSet).size() > QFileInfo(backup()).size());
        }
        MsgBoxHook::queueAnswer(platform::vbOK);
        closeWindow();

        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, kQuestion);
        // After OK the copy reflects the current work set: NEW present, OLD absent, the same
        // number of customers.
        QCOMPARE(customersIn(backup(), QStringLiteral("NEW")), 1);
        QCOMPARE(customersIn(backup(), QStringLiteral("OLD")), 0);
        QCOMPARE(customersIn(backup()), customersIn(workSet));
        QVERIFY(!opensWith(backup(), QString()));
        QVERIFY(tempFiles().isEmpty());
    }

    void aLeftoverTemporaryFileIsNeverTheCopy()
    {
        startWithOlderBackup();
        QFile leftover(temp());
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        // A stray Tmp.dat from an earlier run. It must not end up as the backup and must be gone
        // afterwards.
        leftover.write("what an earlier run left");
        leftover.close();
        MsgBoxHook::queueAnswer(platform::vbOK);
        closeWindow();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(customersIn(backup(), QStringLiteral("NEW")), 1);
        QVERIFY(tempFiles().isEmpty());
    }

    void aFailedBackupKeepsTheOldCopyAndTells()
    {
        startWithOlderBackup();
        const QByteArray old = bytesOf(backup());
        // The work set cannot be read: another station holds it locked.
        db::Database other;
        QVERIFY(other.open(m_fx.folder->workSet(), testKey()));
        // An exclusive transaction on another connection keeps the closing from reading the work
        // set.
        QVERIFY(other.execScript(QStringLiteral("BEGIN EXCLUSIVE")));
        // Lets the blocked open give up after 200 ms. It is reset to 0 after the close so later
        // tests are not affected.
        db::Database::setOpenBusyTimeout(200);
        MsgBoxHook::queueAnswer(platform::vbOK);
        closeWindow();
        db::Database::setOpenBusyTimeout(0);
        // Two messages: the question, then the failure warning, which must name the other
        // station's use.
        QCOMPARE(MsgBoxHook::count(), 2);
        const Shown told = MsgBoxHook::last();
        QVERIFY2(told.prompt.startsWith(QStringLiteral("退出前的数据备份失败，原有的备份文件未改动。")),
                 qPrintable(told.prompt));
        QVERIFY2(told.prompt.contains(QStringLiteral("正被其他工作站或程序使用")), qPrintable(told.prompt));
        QCOMPARE(told.style, int(platform::vbExclamation));
        QCOMPARE(bytesOf(backup()), old);
    }

    void practiceSetStillBacksUpTheWorkSet()
    {
        m_fx.prepare();
        makeBakFolder();
        addMarker(m_fx.folder->workSet(), QStringLiteral("WORK"));
        // true logs in to the practice set. The exit backup still copies the work set, as the WORK
        // marker shows.
        m_fx.logIn(StartupFixture::kAllRights, true);
        frmMain* frm = m_fx.load();
        m_fx.show();
        dragVerticalSplitter(frm, 300);
        closeWindow();
        QCOMPARE(customersIn(backup(), QStringLiteral("WORK")), 1);
        // The layout goes into the set in use.
        QCOMPARE(m_fx.userField(QStringLiteral("pctVerWidth"), m_fx.folder->practiceSet()).toInt(), 5745 + 300);
        // The work set keeps its starting 5740, because the layout went to the practice set.
        QCOMPARE(m_fx.userField(QStringLiteral("pctVerWidth")).toInt(), 5740);
    }

    // ---- other windows, position

    void otherWindowsCloseLastOpenedFirst()
    {
        m_fx.start();
        makeBakFolder();
        Recorder::closed.clear();
        Recorder::positionStoredEarly = false;
        // "hidden" is created but never shown. It must still be closed, between the two shown
        // windows.
        app::forms::newInstance<Recorder>(QStringLiteral("first"))->show();
        app::forms::newInstance<Recorder>(QStringLiteral("hidden"));
        app::forms::newInstance<Recorder>(QStringLiteral("last"))->show();
        m_fx.show();
        closeWindow();
        // Windows close last opened first, and all of them close before the position is stored.
        QCOMPARE(Recorder::closed, (QStringList{"last", "hidden", "first"}));
        QVERIFY(!Recorder::positionStoredEarly);
        QVERIFY(app::forms::loaded().isEmpty());
        QSettings store(QStringLiteral("TalvoOrvane"));
        QVERIFY(store.contains(QStringLiteral("Settings/MainLeft")));
    }

    void positionIsStoredInTwips()
    {
        frmMain* frm = m_fx.start();
        makeBakFolder();
        m_fx.show(1100, 800);
        frm->move(40, 30);
        // Taken before closing, since the stored values are the frame's outer rectangle, each
        // times 15.
        const QRect outer = frm->frameGeometry();
        closeWindow();
        QSettings store(QStringLiteral("TalvoOrvane"));
        store.beginGroup(QStringLiteral("Settings"));
        QCOMPARE(store.value(QStringLiteral("MainLeft")).toString(), QString::number(outer.x() * 15));
        QCOMPARE(store.value(QStringLiteral("MainTop")).toString(), QString::number(outer.y() * 15));
        QCOMPARE(store.value(QStringLiteral("MainWidth")).toString(), QString::number(outer.width() * 15));
        QCOMPARE(store.value(QStringLiteral("MainHeight")).toString(), QString::number(outer.height() * 15));
        // The settings land in a .conf file inside the program folder.
        QVERIFY(QFileInfo::exists(m_fx.programFile(QStringLiteral("TalvoOrvane.conf"))));
    }

    void aMinimisedWindowKeepsTheEarlierPosition()
    {
        frmMain* frm = m_fx.start();
        makeBakFolder();
        {
            QSettings store(QStringLiteral("TalvoOrvane"));
            // Each key is preset to "7". A minimised window must leave all four unchanged.
            for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
                store.setValue(QStringLiteral("Settings/") + QLatin1String(key), QStringLiteral("7"));
        }
        m_fx.show();
        dragVerticalSplitter(frm, 300);
        frm->showMinimized();
        QVERIFY(frm->isMinimized());
        closeWindow();
        QSettings store(QStringLiteral("TalvoOrvane"));
        for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
            QCOMPARE(store.value(QStringLiteral("Settings/") + QLatin1String(key)).toString(), QStringLiteral("7"));
        // The layout and the backup are as usual.
        QCOMPARE(m_fx.userField(QStringLiteral("pctVerWidth")).toInt(), 5745 + 300);
        QVERIFY(QFileInfo::exists(backup()));
    }

    // ---- the two ways out of the menu bar

    void exitRunsTheClosingStepsThenEnds()
    {
        frmMain* frm = m_fx.start();
        makeBakFolder();
        m_fx.show();
        dragVerticalSplitter(frm, 300);
        // The exit command runs the same closing steps, then ends the program once through
        // ProgramEndHook.
        frm->mnuExit_Click();
        QCOMPARE(mainwin::ProgramEndHook::count(), 1);
        // The window's deletion is posted. Flushing DeferredDelete makes m_fx.frm null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_fx.frm);
        QCOMPARE(m_fx.userField(QStringLiteral("pctVerWidth")).toInt(), 5745 + 300);
        QVERIFY(QFileInfo::exists(backup()));
        QVERIFY(QFileInfo::exists(m_fx.programFile(QStringLiteral("TalvoOrvane.conf"))));
    }

    void compactAndRepairAnsweredNoKeepsRunning()
    {
        frmMain* frm = m_fx.start();
        // Answering No to the exit question leaves the program running. No tool is started and
        // nothing ends.
        MsgBoxHook::queueAnswer(platform::vbNo);
        frm->mnuRepar_Click();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("执行这项操作软件需先退出，现在就退出软件执行吗？"));
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbYesNo));
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("TalvoOrvane"));
        QVERIFY(platform::ShellHook::calls().isEmpty());
        QCOMPARE(mainwin::ProgramEndHook::count(), 0);
        QVERIFY(m_fx.frm);
    }

    void compactAndRepairStartsTheToolAndSkipsEveryStep()
    {
        frmMain* frm = m_fx.start();
        makeBakFolder();
        m_fx.show();
        dragVerticalSplitter(frm, 300);
        // The log-in holds the work set; the tool must find it let go.
        const QString workSet = m_fx.folder->workSet();
        db::UseLock tool;
        // While the log-in is active, an exclusive lock on the work set reports busy.
        QVERIFY(db::isBusy(tool.acquire(workSet, db::UseLock::Kind::Exclusive, 0).error()));
        MsgBoxHook::queueAnswer(platform::vbYes);
        frm->mnuRepar_Click();
        // After Yes the log-in has let the work set go, so the tool could open it.
        QVERIFY(tool.acquire(workSet, db::UseLock::Kind::Exclusive, 0));
        tool.release();

        // One detached start of the tool, with no arguments and no working directory.
        QCOMPARE(platform::ShellHook::calls().size(), 1);
        const platform::ShellHook::Call started = platform::ShellHook::calls().first();
        QCOMPARE(started.kind, platform::ShellHook::Call::StartDetached);
        QCOMPARE(started.program, platform::programPath(QStringLiteral("Vostrel")));
        QVERIFY(started.arguments.isEmpty());
        QVERIFY(started.workingDirectory.isEmpty());
        QCOMPARE(mainwin::ProgramEndHook::count(), 1);

        // The program ended there: whatever closes the window now stores
        // nothing and backs nothing up.
        closeWindow();
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(m_fx.userField(QStringLiteral("pctVerWidth")).toInt(), 5740);
        QVERIFY(!QFileInfo::exists(backup()));
        QVERIFY(!QFileInfo::exists(m_fx.programFile(QStringLiteral("TalvoOrvane.conf"))));
    }
};

QTEST_MAIN(TestShutdown)
#include "test_shutdown.moc"
