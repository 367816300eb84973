/*
 * Builds the work-mode window: three modes in the first box and a share path in the second, with
 * test and save buttons. Form_Load checks the user's rights, then reads the stored setting into
 * the radios and the share box. Option_Click enables the share box and the test button only in
 * workstation mode. Test and save each check rights again before touching the share or the stored
 * setting, and a saved mode takes effect only after a restart.
 */
#include "app/frmNetSet.h"

#include "app/module1.h"
#include "app/workmode.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmNetSet::frmNetSet(QWidget* parent)
    : AdministratorWindow(QStringLiteral("您无权设置工作模式"), QStringLiteral("工作模式设置"), parent)
{
    setObjectName(QStringLiteral("frmNetSet"));
    setWindowTitle(QStringLiteral("工作模式设置"));

    Frame1 = new QGroupBox(QStringLiteral("本机工作模式"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Option1 = new QRadioButton(QStringLiteral("工作站"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("服务器"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option3 = new QRadioButton(QStringLiteral("本机运行"), Frame1);
    Option3->setObjectName(QStringLiteral("Option3"));
    auto* modes = new QHBoxLayout(Frame1);
    for (QRadioButton* option : {Option1, Option2, Option3}) {
        modes->addWidget(option);
        // All three buttons share one handler, which reads the radios' current state rather than
        // which button was clicked.
        connect(option, &QRadioButton::clicked, this, &frmNetSet::Option_Click);
    }

    Frame2 = new QGroupBox(QStringLiteral("请输入服务器的计算机名称和共享目录名称"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Text1 = new QLineEdit(QStringLiteral("\\\\tvserver\\zelmo$"), Frame2);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label1 = new QLabel(QStringLiteral("注：如果服务器名称是：tvserver，软件安装目录下的数据库目录\"zelmo\""
                                       "的共享目录的名称是zelmo$，这里就输入\"\\\\tvserver\\zelmo$\""),
                        Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    auto* share = new QVBoxLayout(Frame2);
    share->addWidget(Text1);
    share->addWidget(Label1);

    command1 = new QPushButton(QStringLiteral("测 试"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command2 = new QPushButton(QStringLiteral("保 存"), this);
    command2->setObjectName(QStringLiteral("command2"));
    connect(command1, &QPushButton::clicked, this, &frmNetSet::command1_Click);
    connect(command2, &QPushButton::clicked, this, &frmNetSet::command2_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1);
    buttons->addWidget(command2);

    auto* main = new QVBoxLayout(this);
    main->addWidget(Frame1);
    main->addWidget(Frame2);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);

    Form_Load();
}

frmNetSet::~frmNetSet() = default;

void frmNetSet::Form_Load()
{
    if (!allowOpening())
        return;
    const std::optional<app::workmode::Setting> stored = app::workmode::read(platform::programFolder());
    // With no stored setting, no mode is checked and the share box keeps its default text.
    if (!stored)
        return;
    // A share stored earlier comes back when the station returns to
    // workstation mode.
    if (!stored->path.isEmpty())
        Text1->setText(stored->path);
    if (stored->mode == QLatin1String(app::workmode::kWorkstation)) {
        Option1->setChecked(true);
        Text1->setText(stored->path);
    } else if (stored->mode == QLatin1String(app::workmode::kServer)) {
        Option2->setChecked(true);
    } else if (stored->mode == QLatin1String(app::workmode::kStandalone)) {
        Option3->setChecked(true);
    } else {
        // An unknown mode leaves every radio unchecked and skips Option_Click, so the share box
        // and the test button keep their current enabled state.
        return;
    }
    Option_Click();
}

void frmNetSet::Option_Click()
{
    const bool workstation = Option1->isChecked();
    // Server and standalone modes use no share, so the share can then be neither edited nor
    // tested.
    Text1->setEnabled(workstation);
    command1->setEnabled(workstation);
}

void frmNetSet::command1_Click()
{
    // Rights are checked again on every action, not only when the window opens.
    if (!allowed())
        return;
    const QString title = QStringLiteral("连接测试");
    if (app::workmode::testShare(Text1->text()))
        platform::MsgBox(QStringLiteral("测试成功"), platform::vbInformation, title);
    else
        platform::MsgBox(QStringLiteral("测试失败"), platform::vbCritical, title);
}

void frmNetSet::command2_Click()
{
    if (!allowed())
        return;
    // If no radio is checked, the mode stays empty and is passed to save as it is.
    QString mode;
    if (Option1->isChecked())
        mode = QString::fromLatin1(app::workmode::kWorkstation);
    else if (Option2->isChecked())
        mode = QString::fromLatin1(app::workmode::kServer);
    else if (Option3->isChecked())
        mode = QString::fromLatin1(app::workmode::kStandalone);
    switch (app::workmode::save(platform::programFolder(), mode, Text1->text())) {
    case app::workmode::SaveOutcome::Saved:
        platform::MsgBox(QStringLiteral("设置成功,重新启动程序后生效！"), platform::vbOKOnly);
        return;
    // save itself decides that the share is empty; the window only reports it.
    case app::workmode::SaveOutcome::EmptyPath:
        platform::MsgBox(QStringLiteral("共享目录名称不能为空"), platform::vbOKOnly);
        return;
    case app::workmode::SaveOutcome::Failed:
        platform::MsgBox(QStringLiteral("无法写入本机的工作帐套，设置未保存"), platform::vbCritical,
                         QStringLiteral("工作模式设置"));
        return;
    }
}
