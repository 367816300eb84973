/*
 * Builds the SMS balance window and fills its single balance line. Form_Load, run once from the
 * constructor, reads the gateway account from the local SMS file and closes that file. It then
 * asks the gateway through the SMS library for the account's information, and balanceLine turns
 * the answer, or the reason there is none, into Label1's text. Every failure on this path ends up
 * in that line rather than in a message box. The top-up fields are laid out, but their button
 * stays disabled.
 */
#include "sms/SMSCZ.h"

#include "app/framewindow.h"
#include "sms/account.h"
#include "sms/balance.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every text Label1 shows begins with this prefix, whether it carries a figure or a reason.
const QString kBalancePrefix = QStringLiteral("帐户余额数(条)：");

// The balance line for the gateway's answer, or for why there is none: the
// window has no message box for these, so the line itself tells.
QString balanceLine(const sms::UserInfo& info, const QString& libraryPath)
{
    // Only Answered leaves the switch; the other two outcomes return their reason at once.
    switch (info.outcome) {
    case sms::UserInfo::Outcome::NoLibrary:
        return kBalancePrefix
               + QStringLiteral("（无法载入短讯组件 %1）").arg(QFileInfo(libraryPath).fileName());
    case sms::UserInfo::Outcome::CallFailed:
        return kBalancePrefix + QStringLiteral("（未能从短讯网关读到余额，错误代码 %1）").arg(info.code);
    case sms::UserInfo::Outcome::Answered:
        break;
    }
    // Even an answer may lack a figure; when remainFee gives no value, the last line below is
    // shown instead of a bare prefix.
    if (const std::optional<QString> fee = sms::remainFee(info.answer))
        return kBalancePrefix + *fee;
    return kBalancePrefix + QStringLiteral("（短讯网关的回答中没有余额）");
}

} // namespace

SMSCZ::SMSCZ(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMSCZ"));
    setWindowTitle(QStringLiteral("短讯帐户充值"));

    // The hidden box holds the address that Form_Load passes to askUserInfo, so the gateway is
    // reached at whatever this box holds.
    TextURL = new QLineEdit(sms::gatewayUrl(), this);
    TextURL->setObjectName(QStringLiteral("TextURL"));
    TextURL->hide();

    Label1 = new QLabel(kBalancePrefix, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The figure is the gateway's text: shown as text, never as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);

    Frame1 = new QGroupBox(QStringLiteral("帐户充值"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* fields = new QGridLayout(Frame1);
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    fields->addWidget(new QLabel(QStringLiteral("充值卡号："), Frame1), 0, 0);
    fields->addWidget(Text1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("充值密码："), Frame1), 1, 0);
    fields->addWidget(Text2, 1, 1);
    command1 = new QPushButton(QStringLiteral("充 值"), Frame1);
    command1->setObjectName(QStringLiteral("command1"));
    // None of the gateway's operations tops an account up: the button is
    // offered but cannot be pressed.
    command1->setEnabled(false);
    fields->addWidget(command1, 2, 1, Qt::AlignRight);

    command2 = new QPushButton(QStringLiteral("关 闭"), this);
    command2->setObjectName(QStringLiteral("command2"));
    connect(command2, &QPushButton::clicked, this, &SMSCZ::command2_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(Frame1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);

    // The gateway is asked here, while the window is still being built.
    Form_Load();
}

SMSCZ::~SMSCZ() = default;

void SMSCZ::Form_Load()
{
    // Read afresh at every opening, so a password changed meanwhile is used.
    sms::GatewayAccount account;
    const QString smsFile = sms::localSmsFile();
    db::Status opened;
    db::DatabasePtr conn = sms::openSmsFile(smsFile, &opened);
    // A file that cannot be opened or read ends the load with the problem in the balance line, and
    // the gateway is not asked.
    if (!conn) {
        Label1->setText(kBalancePrefix + sms::problemText(sms::Problem{sms::Problem::SmsFile, opened.error(), smsFile}));
        return;
    }
    auto read = sms::readAccount(*conn);
    // The file is closed before the gateway call, so it is not held open while the gateway
    // answers.
    conn.reset();
    if (!read) {
        Label1->setText(kBalancePrefix + sms::problemText(sms::Problem{sms::Problem::ReadWrite, read.error(), smsFile}));
        return;
    }
    // read holds an optional account. An empty one means no account is stored, and the
    // default-constructed account's name and password are then sent as they are.
    if (read->has_value())
        account = **read;

    const QString library = sms::lumsmsLibraryPath();
    const sms::UserInfo info = sms::askUserInfo(library, TextURL->text(), account.RegNO, account.RegPass);
    Label1->setText(balanceLine(info, library));
}

void SMSCZ::command2_Click()
{
    close();
}
