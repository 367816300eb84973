// The main window's closing steps, the exit backup, and the two ways out of
// the menu bar: exit, and compact-and-repair, which hands the database to
// the maintenance tool and skips every closing step.
#include "main/frmMain.h"

#include "app/forms.h"
#include "app/module1.h"
#include "main/backup.h"
#include "main/startup.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QSettings>
#include <QTableView>
#include <QTimer>

using platform::pixelsToTwips;

namespace {

// The width of a column the grid has, in twips.
void addColumnWidth(db::FieldValues& fields, const char* column, const QTableView* grid, int index)
{
    if (index < grid->model()->columnCount())
        fields.append({QString::fromLatin1(column), pixelsToTwips(grid->columnWidth(index))});
}

int rowHeightOf(const QTableView* grid)
{
    return pixelsToTwips(grid->verticalHeader()->defaultSectionSize());
}

} // namespace

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_loaded && !m_unloaded && !m_ended)
        Form_Unload();
    event->accept();
}

// The closing cannot be refused; a step that fails is left out and the
// next one runs.
void frmMain::Form_Unload()
{
    m_unloaded = true;
    // A work set that cannot be opened now loses only the layout, which
    // the writes below then skip.
    (void)app::OpenConn();

    // The layout as the window shows it now, for the operator's next log-in.
    db::FieldValues layout{{QStringLiteral("pctVerWidth"), pixelsToTwips(pctVerticalShadow->x())},
                           {QStringLiteral("pctHorTop"), pixelsToTwips(pctHorizontalShadow->y())}};
    addColumnWidth(layout, "DG2ColTelwith", DataGrid2, 3);
    addColumnWidth(layout, "DG2ColDzwith", DataGrid2, 6);
    addColumnWidth(layout, "DG2ColSJwith", DataGrid2, 2);
    addColumnWidth(layout, "DG2ColKHwith", DataGrid2, 5);
    addColumnWidth(layout, "DG1ColKHwith", DataGrid1, 2);
    addColumnWidth(layout, "DG1ColDZwith", DataGrid1, 3);
    layout.append({QStringLiteral("Dg1heigh"), rowHeightOf(DataGrid1)});
    layout.append({QStringLiteral("Dg2heigh"), rowHeightOf(DataGrid2)});
    if (const db::DatabasePtr conn = app::shared().Conn; conn && conn->isOpen())
        mainwin::storeOperatorFields(*conn, app::shared().UserName, layout);

    exitBackup();

    // The other windows close last opened first, hidden ones too.
    const QList<QWidget*> loaded = app::forms::loaded();
    QList<QPointer<QWidget>> others;
    for (auto it = loaded.crbegin(); it != loaded.crend(); ++it) {
        if (*it != this)
            others.append(*it);
    }
    for (const QPointer<QWidget>& window : others) {
        if (window)
            app::forms::unload(window.data());
    }

    if (!isMinimized()) {
        const QRect outer = frameGeometry();
        QSettings store(QString::fromLatin1(platform::kProgramTitle));
        store.beginGroup(QStringLiteral("Settings"));
        store.setValue(QStringLiteral("MainLeft"), QString::number(pixelsToTwips(outer.x())));
        store.setValue(QStringLiteral("MainTop"), QString::number(pixelsToTwips(outer.y())));
        store.setValue(QStringLiteral("MainWidth"), QString::number(pixelsToTwips(outer.width())));
        store.setValue(QStringLiteral("MainHeight"), QString::number(pixelsToTwips(outer.height())));
        store.endGroup();
        store.sync();
    }

    if (Timer1)
        Timer1->stop();
    closeCallerIdBox();
}

// The first closing copies the work set to bak without asking; later ones
// ask, and replace the copy by a compacted one. The copy there is replaced
// only by a new one that opens with the database password, and the
// operator hears of every backup that could not be made.
void frmMain::exitBackup()
{
    using namespace platform;
    const mainwin::ExitBackupFiles files = mainwin::exitBackupFiles(programFolder());
    const QString password = databasePassword();
    if (!QFileInfo::exists(files.backup)) {
        if (const db::Status s = mainwin::copyWorkSetToBackup(files, password); !s)
            MsgBox(QStringLiteral("退出前的数据备份失败，还没有备份文件。\n") + s.message(), vbExclamation);
        return;
    }
    if (MsgBox(QStringLiteral("退出前需要备份数据吗？"), vbOKCancel | vbInformation) != vbOK)
        return;
    if (const db::Status s = mainwin::compactWorkSetToBackup(files, password); !s)
        MsgBox(QStringLiteral("退出前的数据备份失败，原有的备份文件未改动。\n") + s.message(), vbExclamation);
}

void frmMain::mnuExit_Click()
{
    close();
    mainwin::endProgram();
}

// The tool works on a closed database file: the program ends at once,
// without storing anything or asking about a backup.
void frmMain::mnuRepar_Click()
{
    using namespace platform;
    if (MsgBox(QStringLiteral("执行这项操作软件需先退出，现在就退出软件执行吗？"), vbYesNo) != vbYes)
        return;
    // Let go before the tool starts: it must not find the work set in use
    // by the program that started it, however long this one takes to end.
    app::CloseConn();
    app::EndSession();
    startDetached(programPath(QStringLiteral("Vostrel")));
    m_ended = true;
    mainwin::endProgram();
}
