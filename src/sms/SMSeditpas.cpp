/*
 * Builds the password-change window and passes the three typed passwords, with the local SMS
 * file's path, to changePassword. The window has no load step, so the boxes start empty. Every
 * outcome, success included, is reported in a message box. The window stays open afterwards with
 * the boxes as typed.
 */
#include "sms/SMSeditpas.h"

#include "app/framewindow.h"
#include "platform/msgbox.h"
#include "sms/account.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SMSeditpas::SMSeditpas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMSeditpas"));
    setWindowTitle(QStringLiteral("修改短讯网关密码"));

    Frame1 = new QGroupBox(QStringLiteral("修改网关密码"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* fields = new QGridLayout(Frame1);
    const char* const captions[] = {"旧密码：", "新密码：", "确认密码："};
    // Text3 is created first, so the old-password box comes first on screen; the new and confirm
    // boxes are Text1 and Text2.
    QLineEdit** boxes[] = {&Text3, &Text1, &Text2};
    const char* const names[] = {"Text3", "Text1", "Text2"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(Frame1);
        box->setObjectName(QString::fromLatin1(names[i]));
        // All three boxes hide what is typed.
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        *boxes[i] = box;
        fields->addWidget(new QLabel(QString::fromUtf8(captions[i]), Frame1), i, 0);
        fields->addWidget(box, i, 1);
    }

    command1 = new QPushButton(QStringLiteral("更 改"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command2 = new QPushButton(QStringLiteral("关 闭"), this);
    command2->setObjectName(QStringLiteral("command2"));
    connect(command1, &QPushButton::clicked, this, &SMSeditpas::command1_Click);
    connect(command2, &QPushButton::clicked, this, &SMSeditpas::command2_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1);
    buttons->addWidget(command2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Frame1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);
}

SMSeditpas::~SMSeditpas() = default;

void SMSeditpas::command1_Click()
{
    // The arguments go old, new, confirm. changePassword decides the outcome, including whether
    // the new password matches its confirmation and whether the old one is right.
    const sms::ChangeResult result =
        sms::changePassword(sms::localSmsFile(), Text3->text(), Text1->text(), Text2->text());
    switch (result.outcome) {
    case sms::ChangeOutcome::NewPasswordsDiffer:
        platform::MsgBox(QStringLiteral("新密码和确认密码不一致！"), platform::vbOKOnly);
        return;
    case sms::ChangeOutcome::WrongOldPassword:
        platform::MsgBox(QStringLiteral("旧密码不正确"), platform::vbOKOnly);
        return;
    // A failure puts the problem's text under a line saying the password was not changed.
    case sms::ChangeOutcome::Failed:
        platform::MsgBox(QStringLiteral("密码未更改。\n") + sms::problemText(result.problem), platform::vbExclamation);
        return;
    case sms::ChangeOutcome::Changed:
        platform::MsgBox(QStringLiteral("更改成功！"), platform::vbOKOnly);
        return;
    }
}

void SMSeditpas::command2_Click()
{
    close();
}
