/*
 * Builds the log-in window and runs the log-in. On construction it reads the operator names of the
 * work set, and choosing either set reads the names again. offerLogIn disables the name, the
 * password and the log-in button whenever a set cannot be opened, and reports the cause. A
 * successful log-in sets a flag, then on a later turn of the event loop unloads the window and
 * calls the hand-over stored by setLoginHandOver, so the next window loads only once this one is
 * gone.
 */
#include "app/frmLogin.h"

#include "app/forms.h"
#include "app/framewindow.h"
#include "app/login.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "platform/units.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

const QString kLoginTitle = QStringLiteral("用户登录");

// There is one slot for the whole process, empty until setLoginHandOver fills it; while it is
// empty, a successful log-in only unloads the window.
std::function<void()>& handOver()
{
    static std::function<void()> next;
    return next;
}

} // namespace

bool app::refuseSecondCopy(platform::SingleInstance& lock)
{
    // Getting the lock means no other copy holds it, so false lets the caller go on starting up.
    if (lock.tryLock())
        return false;
    platform::MsgBox(QStringLiteral("程序已在运行，请不要重复登录！"), platform::vbOKOnly);
    return true;
}

void app::setLoginHandOver(std::function<void()> next)
{
    handOver() = std::move(next);
}

frmLogin::frmLogin(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogin"));

    Text1 = new QComboBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEditable(true);
    // Enter in the name box only confirms the text; it must not add a name.
    Text1->setInsertPolicy(QComboBox::NoInsert);

    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setEchoMode(QLineEdit::Password);
    Text2->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));

    const char* const sets[] = {"工作帐套", "学习帐套"};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(sets[i]), this);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // The index is captured by value, so each button reports its own set to Option1_Click.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[0]->setChecked(true);

    command1 = new QPushButton(QStringLiteral("登 录"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command3 = new QPushButton(QStringLiteral("退 出"), this);
    command3->setObjectName(QStringLiteral("command3"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    grid->addWidget(Text2, 1, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(Option1[0]);
    options->addWidget(Option1[1]);
    options->addStretch();
    grid->addLayout(options, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1);
    buttons->addWidget(command3);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // The painter puts bmp/icon.bmp into this holder on every paint.
    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setScaledContents(true);
    Image3->setGeometry(platform::twipsToPixels(3480), platform::twipsToPixels(360), platform::twipsToPixels(1335),
                        platform::twipsToPixels(1335));
    const QMargins m = grid->contentsMargins();
    // The grid starts below the icon holder: 360 twips from the top, plus its 1335 height, plus
    // 120 twips of space, 1815 twips in all.
    grid->setContentsMargins(m.left(), platform::twipsToPixels(360 + 1335 + 120), m.right(), m.bottom());
    setMinimumWidth(platform::twipsToPixels(6000));
    app::useFrameBanner(this, grid, app::BannerOptions{true, Image3});

    connect(command1, &QPushButton::clicked, this, &frmLogin::command1_Click);
    connect(command3, &QPushButton::clicked, this, &frmLogin::command3_Click);
    // Enter in the password box takes the same path as the log-in button.
    connect(Text2, &QLineEdit::returnPressed, this, &frmLogin::command1_Click);

    Form_Load();
}

frmLogin::~frmLogin() = default;

void frmLogin::fillOperators(const QStringList& names)
{
    Text1->clear();
    Text1->addItems(names);
    // An empty list leaves no current item and clears the edit text, so no name from the previous
    // set stays in the box; otherwise the first name is shown.
    Text1->setCurrentIndex(names.isEmpty() ? -1 : 0);
    if (names.isEmpty())
        Text1->setEditText(QString());
}

void frmLogin::Form_Load()
{
    const app::login::StartupResult start =
        app::login::startUp(app::shared(), platform::programFolder(), QDate::currentDate());
    fillOperators(start.operators);
    setWindowTitle(QStringLiteral("Talvo液化气配送系统(V20.0.0版)----用户登录"));
    // An empty title is passed here, whereas a failure at log-in uses the log-in caption.
    offerLogIn(start.problem, QString());
}

void frmLogin::Option1_Click(int index)
{
    Option1[index]->setChecked(true);
    // The connection string is switched before the names are read, so the list comes from the set
    // just chosen.
    app::shared().ConnStr = app::login::dataSetConnStr(index == 1, platform::programFolder());
    std::optional<app::login::OpenProblem> problem;
    fillOperators(app::login::operatorNames(app::shared().ConnStr, &problem));
    offerLogIn(problem, QString());
}

// A data set that cannot be read is named with its cause at once, and no
// log-in is offered on it: no name could be found there. Choosing a set
// again tries it again.
void frmLogin::offerLogIn(const std::optional<app::login::OpenProblem>& problem, const QString& title)
{
    const bool usable = !problem.has_value();
    command1->setEnabled(usable);
    Text1->setEnabled(usable);
    Text2->setEnabled(usable);
    if (problem)
        platform::MsgBox(app::connectionProblemText(problem->error, problem->file), platform::vbCritical, title);
}

void frmLogin::command1_Click()
{
    // The flag stops a second log-in while the deferred unload is pending. The enabled check
    // matters because Enter in the password box reaches this method without going through the
    // button.
    if (m_loggedIn || !command1->isEnabled())
        return;
    using app::login::Outcome;
    std::optional<app::login::OpenProblem> problem;
    const Outcome outcome = app::login::logIn(app::shared(), Option1[1]->isChecked(), Text1->currentText(),
                                              Text2->text(), platform::programFolder(), &problem);
    switch (outcome) {
    case Outcome::CannotOpen:
        // The set failed to open at log-in time, so the fields are disabled and the cause is
        // shown, just as after choosing a set.
        offerLogIn(problem, kLoginTitle);
        return;
    case Outcome::EmptyName:
        platform::MsgBox(QStringLiteral("用户名不能为空"), platform::vbCritical, kLoginTitle);
        return;
    case Outcome::NoSuchUser:
        platform::MsgBox(QStringLiteral("用户名不存在,系统默认帐号选system，密码为空"), platform::vbCritical,
                         kLoginTitle);
        return;
    case Outcome::WrongPassword:
        platform::MsgBox(QStringLiteral("用户密码不对,系统默认帐号选system，密码为空"), platform::vbCritical,
                         kLoginTitle);
        return;
    case Outcome::LoggedIn:
        break;
    }
    m_loggedIn = true;
    // The window may be deleted only once the click or key that got here
    // has returned; what follows is loaded after it is gone, so that the main
    // window comes first among the loaded windows.
    QTimer::singleShot(0, qApp, [self = QPointer<frmLogin>(this)] {
        if (!self)
            return;  // closed meanwhile: the program is ending
        app::forms::unload(self.data());
        if (handOver())
            handOver()();
    });
}

void frmLogin::command3_Click()
{
    // This only closes the window: no log-in is made and the hand-over is not called.
    close();
}
