/*
 * Builds the password-change window in code: four line edits with labels in a grid, change and
 * close buttons below them, the banner colour as the window's own background, and the frame banner
 * added through useFrameBanner. The change button hands the four texts and the shared connection
 * string to operators::changePassword and maps each ChangeOutcome to one message box; all checking
 * and storing happens in that function.
 */
#include "app/changePwd.h"

#include "app/framewindow.h"
#include "app/module1.h"
#include "app/operators.h"
#include "platform/msgbox.h"
#include "platform/colors.h"
#include "platform/units.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

changePwd::changePwd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("changePwd"));
    setWindowTitle(QStringLiteral("更改密码"));

    auto* grid = new QGridLayout(this);
    const char* const labels[] = {"用户名：", "旧密码：", "新密码：", "重输新密码："};
    // Pointers to the member fields let one loop create all four boxes and store each in its
    // field; the three password boxes (indexes 1 to 3) mask their input.
    QLineEdit** boxes[] = {&Text1, &Text2, &Text3, &Text4};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        if (i > 0) {
            box->setEchoMode(QLineEdit::Password);
            // The style sheet sets the masking character by its code point.
            box->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
        }
        *boxes[i] = box;
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 0);
        grid->addWidget(box, i, 1);
    }

    command2 = new QPushButton(QStringLiteral("更 改"), this);
    command2->setObjectName(QStringLiteral("command2"));
    command3 = new QPushButton(QStringLiteral("关 闭"), this);
    command3->setObjectName(QStringLiteral("command3"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command2);
    buttons->addWidget(command3);
    // The button row spans both grid columns below the four fields, pushed to the right by the
    // stretch.
    grid->addLayout(buttons, 4, 0, 1, 2);

    // This window has the banner's background colour of its own.
    QPalette back = palette();
    back.setColor(QPalette::Window, platform::colorFromNumber(app::kBannerBackColor));
    setPalette(back);
    // Without auto-fill the palette's Window colour would not be painted; the banner is therefore
    // told not to fill the background itself.
    setAutoFillBackground(true);
    app::useFrameBanner(this, grid, app::BannerOptions{false, nullptr});

    connect(command2, &QPushButton::clicked, this, &changePwd::command2_Click);
    connect(command3, &QPushButton::clicked, this, &changePwd::command3_Click);
}

changePwd::~changePwd() = default;

void changePwd::command2_Click()
{
    using app::operators::ChangeOutcome;
    const QString title = QStringLiteral("更改密码");
    const ChangeOutcome outcome = app::operators::changePassword(app::shared().ConnStr, Text1->text(), Text2->text(),
                                                                 Text3->text(), Text4->text());
    // Each case returns after one message: success and a wrong old password show a plain box
    // without a title, every other outcome a critical box titled with the window's title. There is
    // no default, so an outcome not listed shows nothing.
    switch (outcome) {
    case ChangeOutcome::Changed:
        platform::MsgBox(QStringLiteral("已成功更改密码，下次登录生效"), platform::vbOKOnly);
        return;
    case ChangeOutcome::EmptyName:
        platform::MsgBox(QStringLiteral("用户名不能为空"), platform::vbCritical, title);
        return;
    case ChangeOutcome::NewPasswordsDiffer:
        platform::MsgBox(QStringLiteral("两次输入新密码不一致"), platform::vbCritical, title);
        return;
    case ChangeOutcome::NoSuchUser:
        platform::MsgBox(QStringLiteral("系统无此用户"), platform::vbCritical, title);
        return;
    case ChangeOutcome::WrongOldPassword:
        platform::MsgBox(QStringLiteral("旧密码输入不正确，更改失败！"), platform::vbOKOnly);
        return;
    case ChangeOutcome::OpenFailed:
        platform::MsgBox(QStringLiteral("打开数据库文件错误!"), platform::vbCritical, title);
        return;
    case ChangeOutcome::StoreFailed:
        platform::MsgBox(QStringLiteral("密码未能保存，更改失败！"), platform::vbCritical, title);
        return;
    }
}

void changePwd::command3_Click()
{
    close();
}
