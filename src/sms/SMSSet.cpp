/*
 * Shows and saves the gateway settings. Form_Load, run from the constructor, fills the enterprise
 * ID, account name and password from the local SMS file. It fills the start-with-main-program box
 * from the local work-set file, which is opened separately. It warns when the account cannot be
 * read or the work-set file cannot be opened. command1_Click hands all four values to saveSettings
 * and turns its outcome into one message, closing the window only when everything was saved.
 */
#include "sms/SMSSet.h"

#include "app/framewindow.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "sms/account.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Caption for every message box here except the success one.
const QString kTitle = QStringLiteral("短讯网关设置");

} // namespace

SMSSet::SMSSet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMSSet"));
    setWindowTitle(kTitle);

    Frame1 = new QGroupBox(QStringLiteral("短讯网送参数设置"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* fields = new QGridLayout(Frame1);
    const char* const captions[] = {"企业ID:", "帐号名:", "密  码:"};
    // The loop stores each new box through these member addresses, so ComID, Text1 and Text2 are
    // set in the order of captions and names; the three arrays must keep the same length and
    // order.
    QLineEdit** boxes[] = {&ComID, &Text1, &Text2};
    const char* const names[] = {"ComID", "Text1", "Text2"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(Frame1);
        box->setObjectName(QString::fromLatin1(names[i]));
        *boxes[i] = box;
        fields->addWidget(new QLabel(QString::fromUtf8(captions[i]), Frame1), i, 0);
        fields->addWidget(box, i, 1);
    }
    // Only the password box hides its text; the loop leaves all three in normal echo mode.
    Text2->setEchoMode(QLineEdit::Password);
    Text2->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    StarSMS = new QCheckBox(QStringLiteral("启动主程序时自动启动短讯发送程序"), Frame1);
    StarSMS->setObjectName(QStringLiteral("StarSMS"));
    fields->addWidget(StarSMS, 3, 0, 1, 2);
    Label3 = new QLabel(
        QStringLiteral("注：第一次使用时向我公司申请网关帐户，得到网关帐户后这些设置，设置成功后请不要变动。"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    fields->addWidget(Label3, 4, 0, 1, 2);

    command1 = new QPushButton(QStringLiteral("保 存"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command3 = new QPushButton(QStringLiteral("关 闭"), this);
    command3->setObjectName(QStringLiteral("command3"));
    connect(command1, &QPushButton::clicked, this, &SMSSet::command1_Click);
    connect(command3, &QPushButton::clicked, this, &SMSSet::command3_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1);
    buttons->addWidget(command3);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Frame1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);

    Form_Load();
}

SMSSet::~SMSSet() = default;

void SMSSet::Form_Load()
{
    // A default Problem has kind None, which the check below takes as nothing to report.
    sms::Problem problem;
    const QString smsFile = sms::localSmsFile();
    db::Status opened;
    if (db::DatabasePtr conn = sms::openSmsFile(smsFile, &opened)) {
        auto account = sms::readAccount(*conn);
        // A failed read is reported. A read that succeeds with no stored account reports nothing
        // and leaves the boxes empty.
        if (!account)
            problem = sms::Problem{sms::Problem::ReadWrite, account.error(), smsFile};
        else if (account->has_value()) {
            ComID->setText((*account)->ComID);
            Text1->setText((*account)->RegNO);
            Text2->setText((*account)->RegPass);
        }
    } else {
        problem = sms::Problem{sms::Problem::SmsFile, opened.error(), smsFile};
    }
    // The boxes stay empty when the account cannot be read; the operator is
    // told, so that an empty box is not taken for an empty account.
    if (problem.kind != sms::Problem::None)
        platform::MsgBox(sms::problemText(problem), platform::vbExclamation, kTitle);

    const QString workSet = sms::localWorkSetFile();
    db::Status workSetOpened;
    // The start flag is reached through a connection string rather than openSmsFile. A failure
    // here is reported on its own, so the operator may see two messages in a row.
    db::DatabasePtr conn = app::openConnection(app::connStrFor(workSet), &workSetOpened);
    if (!conn) {
        platform::MsgBox(sms::problemText(sms::Problem{sms::Problem::WorkSetFile, workSetOpened.error(), workSet}),
                         platform::vbExclamation, kTitle);
        return;
    }
    // A flag that cannot be read leaves the box unchecked, with no message.
    StarSMS->setChecked(sms::readStartSender(*conn).valueOr(false));
}

void SMSSet::command1_Click()
{
    // The SMS file path and the work-set connection string go in separately, matching the two
    // files Form_Load reads.
    const sms::SaveResult result = sms::saveSettings(
        sms::localSmsFile(), app::connStrFor(sms::localWorkSetFile()),
        sms::GatewayAccount{ComID->text(), Text1->text(), Text2->text()}, StarSMS->isChecked());
    switch (result.outcome) {
    // The empty-name and empty-password outcomes keep the window open so the box can be filled in.
    case sms::SaveOutcome::EmptyName:
        platform::MsgBox(QStringLiteral("注册名不能为空"), platform::vbCritical, kTitle);
        return;
    case sms::SaveOutcome::EmptyPassword:
        platform::MsgBox(QStringLiteral("密码不能为空"), platform::vbCritical, kTitle);
        return;
    case sms::SaveOutcome::Failed: {
        using sms::Problem;
        // These three kinds are taken to mean the account was written and only the start flag
        // failed. Every other kind is reported as nothing saved.
        const bool accountStored = result.problem.kind == Problem::WorkSetFile
                                   || result.problem.kind == Problem::NoSettingsRow
                                   || result.problem.kind == Problem::StartFlag;
        const QString what = accountStored
                                 ? QStringLiteral("网关帐户已保存，“启动主程序时自动启动短讯发送程序”未能保存。\n")
                                 : QStringLiteral("网关设置未保存。\n");
        platform::MsgBox(what + sms::problemText(result.problem), platform::vbExclamation, kTitle);
        return;
    }
    // Only a full save closes the window; every other outcome keeps the typed values for another
    // try.
    case sms::SaveOutcome::Saved:
        platform::MsgBox(QStringLiteral("网关设置成功"), platform::vbOKOnly);
        close();
        return;
    }
}

void SMSSet::command3_Click()
{
    close();
}
