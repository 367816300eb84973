/*
 * Takes the import file's path and sends it one of two ways. A customer workbook is read and
 * stored right here into the local work set. A database file hands over to inpordatnex, which
 * reads this window's path box while this window stays hidden. The workbook import runs in one
 * call with the buttons disabled and its bar painted directly. It then reports the stored,
 * refused, skipped and defaulted counts and reloads the main window's customer list.
 */
#include "setup/inpordat.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/forms.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "setup/customerimport.h"
#include "setup/inpordatnex.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

// Shown when the path is of a kind the import does not take.
const QString kWrongType = QStringLiteral("导入文件必须为.xls或mdb文件");
// Shown when the workbook has no sheet or no rows.
const QString kEmptySheet = QStringLiteral("请确认“sheet1”工作簿内容不为空！否则无法导入任何数据！");

} // namespace

inpordat::inpordat(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inpordat"));
    setWindowTitle(QStringLiteral("选择数据库"));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    command1 = new QPushButton(QStringLiteral("浏览"), this);
    command1->setObjectName(QStringLiteral("command1"));
    Label1 = new QLabel(QStringLiteral("注：导入文件必须是xls或mdb的文件格式"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("同时支持Talvo数据库文件对导"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    command2 = new QPushButton(QStringLiteral("下一步"), this);
    command2->setObjectName(QStringLiteral("command2"));
    command3 = new QPushButton(QStringLiteral("关闭"), this);
    command3->setObjectName(QStringLiteral("command3"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    connect(command1, &QPushButton::clicked, this, &inpordat::command1_Click);
    connect(command2, &QPushButton::clicked, this, &inpordat::command2_Click);
    connect(command3, &QPushButton::clicked, this, &inpordat::command3_Click);

    auto* path = new QHBoxLayout;
    path->addWidget(Text1, 1);
    path->addWidget(command1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command2);
    buttons->addWidget(command3);
    auto* main = new QVBoxLayout(this);
    main->addLayout(path);
    main->addWidget(Label1);
    main->addWidget(Label2);
    main->addWidget(ProgressBar1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);
}

void inpordat::command1_Click()
{
    platform::CommonDialog dialog(this);
    dialog.FileName.clear();
    dialog.Flags = platform::cdlOFNFileMustExist;
    dialog.Filter = QStringLiteral("All Files(*.*)|*.*|Access Files(*.mdb;*.kld)|*.mdb;*.kld");
    dialog.FilterIndex = 3;
    // A cancelled dialog or an empty choice leaves the path box as it was.
    if (dialog.ShowOpen() && !dialog.FileName.isEmpty())
        Text1->setText(QDir::toNativeSeparators(dialog.FileName));
}

void inpordat::command2_Click()
{
    // Surrounding spaces are dropped before the kind is judged.
    const QString path = Text1->text().trimmed();
    switch (setup::importFileKind(path)) {
    case setup::ImportFileKind::Database:
        // Hidden, not closed, because inpordatnex::sourcePath reads Text1 from this window.
        hide();
        app::forms::show<inpordatnex>();
        return;
    case setup::ImportFileKind::Workbook:
        importWorkbook(path);
        return;
    case setup::ImportFileKind::Refused:
        platform::MsgBox(kWrongType);
        return;
    }
}

void inpordat::command3_Click()
{
    close();
}

void inpordat::importWorkbook(const QString& path)
{
    using namespace platform;
    // The workbook is read whole before the work set is opened: a long read
    // holds no lock that the other station would wait for.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const setup::WorkbookRows book = setup::readCustomerWorkbook(path);
    QApplication::restoreOverrideCursor();
    // Nothing has been written yet in any of these cases.
    switch (book.problem) {
    case setup::WorkbookRows::CannotOpen:
        MsgBox(QStringLiteral("无法打开工作簿 %1：%2。没有导入任何数据。").arg(QDir::toNativeSeparators(path), book.reason),
               vbExclamation);
        return;
    case setup::WorkbookRows::NoSheet:
    case setup::WorkbookRows::NoRows:
        MsgBox(kEmptySheet);
        return;
    case setup::WorkbookRows::None:
        break;
    }

    // Always the local work set, whichever data set the operator logged in to.
    const QString workSet = app::workSetFile(programFolder());
    db::Status opened;
    // On failure, `opened` carries the error that connectionProblemText turns into the message.
    const db::DatabasePtr target = app::openConnection(app::connStrFor(workSet), &opened);
    if (!target) {
        MsgBox(app::connectionProblemText(opened.error(), workSet) + QStringLiteral("\n没有导入任何数据。"), vbExclamation);
        return;
    }

    // The rows go in as one transaction; no events run meanwhile, so that
    // no other handler waits on the work set or starts a second import. The
    // bar is painted as the rows are stored.
    for (QPushButton* b : {command1, command2, command3})
        b->setEnabled(false);
    // The bar's range is the row count, clamped to int because QProgressBar takes an int.
    ProgressBar1->setRange(0, int(std::min<qint64>(book.rows.size(), std::numeric_limits<int>::max())));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    ProgressBar1->repaint();
    // Keeps the number of repaints near 200. For example, 1000 rows give a step of 5, painting at
    // 5, 10 and so on up to 1000. Fewer than 400 rows give a step of 1, so every row is painted.
    const qint64 step = std::max<qint64>(1, book.rows.size() / 200);
    const auto imported = setup::importCustomerRows(*target, book.rows, [this, step](qint64 done, qint64 total) {
        // The last row is always painted, even when the total is not a multiple of the step; with
        // 1003 rows and a step of 5, 1003 is still shown.
        if (done % step == 0 || done == total) {
            ProgressBar1->setValue(int(done));
            ProgressBar1->repaint();
        }
    });
    // The connection is closed before any message, so no dialog appears while the work set is
    // open.
    target->close();
    ProgressBar1->setVisible(false);
    for (QPushButton* b : {command1, command2, command3})
        b->setEnabled(true);

    if (!imported) {
        const db::Error& e = imported.error();
        // Busy and not-a-database errors get the same wording as a failed open; any other error
        // shows the database's own message.
        const QString why = db::isBusy(e) || db::isNotADatabase(e) ? app::connectionProblemText(e, workSet)
                                                                   : QStringLiteral("无法写入数据库（%1）。").arg(e.message);
        MsgBox(QStringLiteral("导入失败，没有导入任何数据：") + why, vbExclamation);
        return;
    }
    QString counts = QStringLiteral("共导入%1条客户资料").arg(imported->stored);
    // Each extra count is added only when it is above zero.
    if (imported->refused > 0)
        counts += QStringLiteral("，%1条被数据库拒绝未导入").arg(imported->refused);
    if (imported->skipped > 0)
        counts += QStringLiteral("，跳过%1条空行").arg(imported->skipped);
    if (imported->valuesLeftOut > 0)
        counts += QStringLiteral("，%1个单元格的值不符合字段类型，已按默认值保存").arg(imported->valuesLeftOut);
    MsgBox(QStringLiteral("数据已成功导入，请点击主界面上‘界面刷新按钮’查看最新数据。\n") + counts + QStringLiteral("。"));
    // Reloads the main window's customer list, then this window closes.
    app::LoadCustomerGrid(app::standardCustomerSelect(true));
    close();
}
