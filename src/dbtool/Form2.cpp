/*
 * Builds the clearing dialog and fills both cut-off boxes with defaults computed for today. On
 * confirmation it deletes old records through vostrel::clearOldRecords. The call-record cut-off
 * sits in the first grid row and the delivery cut-off in the second, but the clearing call takes
 * the delivery cut-off first. The result is shown in one message box: an open failure, a list of
 * failed steps, or success.
 */
#include "dbtool/Form2.h"

#include "app/named.h"
#include "dbtool/Form1.h"
#include "dbtool/maintenance.h"
#include "platform/dateformats.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using app::named;

Form2::Form2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setModal(true);

    Label4 = named(new QLabel(QStringLiteral("清除："), this), "Label4");
    Text2 = named(new QLineEdit(this), "Text2");
    Label3 = named(new QLabel(QStringLiteral("之前的来电记录"), this), "Label3");
    Label1 = named(new QLabel(QStringLiteral("清除："), this), "Label1");
    Text1 = named(new QLineEdit(this), "Text1");
    Label2 = named(new QLabel(QStringLiteral("之前的配送数据"), this), "Label2");
    Command1 = named(new QPushButton(QStringLiteral("确认清除"), this), "Command1");
    Command2 = named(new QPushButton(QStringLiteral("取消"), this), "Command2");
    // Enter in a box must not close the window behind the question's back.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(Text2, 0, 1);
    grid->addWidget(Label3, 0, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Text1, 1, 1);
    grid->addWidget(Label2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    Form_Load();
}

Form2::~Form2() = default;

void Form2::Form_Load()
{
    const vostrel::ClearingDefaults d = vostrel::clearingDefaults(QDate::currentDate());
    // Each box gets its default as short date text, which the user may edit before confirming.
    Text1->setText(platform::shortDateText(d.deliveryCutoff));
    Text2->setText(platform::shortDateText(d.callCutoff));
}

void Form2::Command1_Click()
{
    const QString title = QString::fromLatin1(vostrel::kToolTitle);
    const QString folder = platform::programFolder();
    const QString file = vostrel::databaseFile(folder);
    // Any answer but OK cancels before the database is touched.
    if (platform::MsgBox(QStringLiteral("清除将无法恢复，你真要清除数据吗？"), platform::vbOKCancel, title)
        != platform::vbOK)
        return;
    const vostrel::ClearingResult r =
        vostrel::clearOldRecords(file, platform::databasePassword(folder), vostrel::parseCutoff(Text1->text()),
                                 vostrel::parseCutoff(Text2->text()));
    if (!r.opened) {
        platform::MsgBox(QStringLiteral("无法打开数据库 %1，数据未清理：%2")
                             .arg(QDir::toNativeSeparators(file), r.opened.message()),
                         platform::vbOKOnly, title);
        return;
    }
    // Each failed step is listed on its own line, and the success message appears only when no
    // step failed.
    if (!r.failures.isEmpty()) {
        platform::MsgBox(QStringLiteral("以下清理未能完成：\n") + r.failures.join(QLatin1Char('\n')),
                         platform::vbOKOnly, title);
        return;
    }
    platform::MsgBox(QStringLiteral("数据已成功清理"), platform::vbOKOnly, title);
}

void Form2::Command2_Click()
{
    // reject closes the dialog and lets exec in Form1 return.
    reject();
}
