/*
 * Builds the maintenance window's column of buttons and runs each maintenance job from a click
 * handler. Each outcome is reported in an OK-only message box under the tool's title. The
 * constructor creates the buttons in display order, wires each clicked signal to its handler and
 * then calls Form_Load, which stores the connection string for the database file in the program
 * folder. Among the handlers, only the schema upgrade reads that stored string; the others rebuild
 * their paths and password from the program folder on each click.
 */
#include "dbtool/Form1.h"

#include "db/connstr.h"
#include "dbtool/Form2.h"
#include "dbtool/maintenance.h"
#include "dbtool/upgrade.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* makeButton(QWidget* parent, QLayout* layout, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    // The object name matches the member the button is stored in.
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumHeight(32);
    layout->addWidget(button);
    return button;
}

void tell(const QString& text)
{
    platform::MsgBox(text, platform::vbOKOnly, QString::fromLatin1(vostrel::kToolTitle));
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent), CommonDialog1(this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("压缩和修复数据库"));
    auto* layout = new QVBoxLayout(this);
    Command1 = makeButton(this, layout, "Command1", "压缩和修复数据库");
    Command3 = makeButton(this, layout, "Command3", "数据备份");
    Command4 = makeButton(this, layout, "Command4", "数据恢复");
    Command5 = makeButton(this, layout, "Command5", "清除来电及配送记录");
    Command6 = makeButton(this, layout, "Command6", "升级数据库结构");
    Command2 = makeButton(this, layout, "Command2", "退出");
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    Form_Load();
}

Form1::~Form1() = default;

void Form1::Form_Load()
{
    const QString folder = platform::programFolder();
    connstr = db::buildConnStr(vostrel::databaseFile(folder), platform::databasePassword(folder));
}

void Form1::Command1_Click()
{
    const QString folder = platform::programFolder();
    const QString file = vostrel::databaseFile(folder);
    // Compaction acts on databaseFile, whereas backup and restore act on workSetFile.
    const db::Status s = vostrel::compactAndRepair(file, folder, platform::databasePassword(folder));
    if (!s) {
        tell(s.message());
        return;
    }
    tell(QDir::toNativeSeparators(file) + QStringLiteral("数据已成功压缩和修复。"));
}

void Form1::Command2_Click()
{
    close();
}

void Form1::prepareFileDialog()
{
    // Clearing FileName first means an empty name after the dialog shows that nothing was chosen,
    // and the handlers return on it.
    CommonDialog1.FileName.clear();
    CommonDialog1.Flags = platform::cdlOFNFileMustExist;
    // The filter is a description and a pattern separated by '|', which limits the choice to .kld
    // files.
    CommonDialog1.Filter = QStringLiteral("Access Files(*.kld)|*.kld");
}

void Form1::Command3_Click()
{
    prepareFileDialog();
    CommonDialog1.ShowSave();
    if (CommonDialog1.FileName.isEmpty())
        return;
    const QString folder = platform::programFolder();
    QString problem;
    // A failed status is shown alone. A success with a non-empty problem means the copy was made
    // from a source that reported damage, and the problem text is shown with it.
    const db::Status s = vostrel::backupTo(vostrel::workSetFile(folder), CommonDialog1.FileName,
                                           platform::databasePassword(folder), &problem);
    if (!s)
        tell(s.message());
    else if (!problem.isEmpty())
        tell(QStringLiteral("数据库已备份，但数据库已损坏或不能使用，备份的是它现在的样子：\n%1").arg(problem));
    else
        tell(QStringLiteral("数据库已成功备份"));
}

void Form1::Command4_Click()
{
    prepareFileDialog();
    CommonDialog1.ShowOpen();
    if (CommonDialog1.FileName.isEmpty())
        return;
    const QString folder = platform::programFolder();
    QString kept;
    const db::Status s = vostrel::restoreFrom(CommonDialog1.FileName, vostrel::workSetFile(folder),
                                              platform::databasePassword(folder), &kept);
    if (!s) {
        tell(s.message());
        return;
    }
    QString done = QStringLiteral("数据库已成功恢复");
    // kept is non-empty when the database being replaced was first saved aside, and its path is
    // added to the message.
    if (!kept.isEmpty())
        done += QStringLiteral("\n恢复前的数据库已另存为 %1").arg(QDir::toNativeSeparators(kept));
    tell(done);
}

void Form1::Command5_Click()
{
    // The clearing window lives on the stack, and exec blocks until it closes.
    Form2 dialog(this);
    dialog.exec();
}

void Form1::Command6_Click()
{
    const db::ConnectionInfo info = db::parseConnStr(connstr);
    const vostrel::UpgradeResult r =
        vostrel::upgradeSchema(info.dataSource, info.password, platform::programFolder());
    // Only a failure to open is reported; every other outcome of the upgrade ends in the same
    // finished message.
    if (!r.opened) {
        tell(QStringLiteral("无法打开数据库 %1，数据库结构未升级：%2")
                 .arg(QDir::toNativeSeparators(info.dataSource), r.opened.message()));
        return;
    }
    tell(QStringLiteral("升级完毕！"));
}
