#include "setup/frmbackup.h"

#include "app/framewindow.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "main/backup.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "setup/backupcopy.h"

#include <QDir>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The bar counts the shared connection's release, the restore's own steps
// and the end.
constexpr int kConnectionReleased = 1;
constexpr int kRestoreDone = kConnectionReleased + setup::kRestoreSteps + 1;

} // namespace

frmbackup::frmbackup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmbackup"));
    setWindowTitle(QStringLiteral("Nimbrel"));

    command1 = new QPushButton(QStringLiteral("备份数据"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command3 = new QPushButton(QStringLiteral("恢复数据"), this);
    command3->setObjectName(QStringLiteral("command3"));
    command2 = new QPushButton(QStringLiteral("关闭"), this);
    command2->setObjectName(QStringLiteral("command2"));
    connect(command1, &QPushButton::clicked, this, &frmbackup::command1_Click);
    connect(command3, &QPushButton::clicked, this, &frmbackup::command3_Click);
    connect(command2, &QPushButton::clicked, this, &frmbackup::command2_Click);

    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setRange(0, kRestoreDone);
    ProgressBar2->setValue(0);
    ProgressBar2->setVisible(false);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {command1, command3, command2})
        buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addLayout(buttons);
    main->addWidget(ProgressBar2);
    app::useFrameBanner(this, main);
}

frmbackup::~frmbackup() = default;

void frmbackup::command1_Click()
{
    using namespace platform;
    app::CloseConn();
    const QString folder = programFolder();
    const db::Status made = setup::backupWorkSet(mainwin::exitBackupFiles(folder), databasePassword(folder));
    if (!made) {
        MsgBox(QStringLiteral("数据库备份失败：%1").arg(made.message()), vbExclamation, QStringLiteral("数据备份"));
        return;
    }
    MsgBox(QStringLiteral("数据库备份成功完成!"), vbInformation | vbOKOnly, QStringLiteral("数据备份"));
}

void frmbackup::command3_Click()
{
    using namespace platform;
    ProgressBar2->setVisible(true);
    if (MsgBox(QStringLiteral("系统将恢复到你上次备份的状态，如果最新的数据没备份的，将丢失部分数据，真要继续吗？"),
               vbOKCancel)
        != vbOK)
        return;
    ProgressBar2->setValue(ProgressBar2->minimum());
    app::CloseConn();
    ProgressBar2->setValue(kConnectionReleased);
    const QString folder = programFolder();
    QString kept;
    // The log-in's own hold on the work set is lent to the restore, which
    // would otherwise find the work set in use by this very program.
    const db::Status restored = setup::restoreWorkSet(
        mainwin::exitBackupFiles(folder), databasePassword(folder),
        [this](int stepsDone) {
            // No events are let through here: a timer's handler would open
            // the work set while it is being replaced.
            ProgressBar2->setValue(kConnectionReleased + stepsDone);
            ProgressBar2->repaint();
        },
        &kept, &app::shared().SessionHold);
    if (restored)
        ProgressBar2->setValue(kRestoreDone);
    ProgressBar2->setValue(ProgressBar2->minimum());
    if (!restored) {
        MsgBox(QStringLiteral("数据库恢复失败，数据库未改动：%1").arg(restored.message()), vbExclamation);
        return;
    }
    QString done = QStringLiteral("数据库恢复成功完成!");
    if (!kept.isEmpty())
        done += QStringLiteral("\n恢复前的数据库已另存为 %1").arg(QDir::toNativeSeparators(kept));
    MsgBox(done, vbOKOnly);
    // Every window reads the data set anew for each action; the main
    // window's lists still show the old one until they are reloaded.
    app::LoadCustomerGrid(app::standardCustomerSelect());
    app::LoadCallGrid();
    app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    app::LoadCashSummary();
}

void frmbackup::command2_Click()
{
    close();
}
