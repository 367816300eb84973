/*
 * Records a note about a call from somebody who is not a customer. Form_Load takes the main
 * window's caller-id text, cut at its first NUL, and uses it as both the shown number and the
 * note's starting text. It also stamps the current time into m_when. Save appends the note with
 * that time, the shown number and the edited text.
 */
#include "calls/frmLDJL.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "calls/callactions.h"
#include "customers/cardwidgets.h"
#include "db/dates.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

frmLDJL::frmLDJL(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLDJL"));
    setWindowTitle(QStringLiteral("来电记录"));
    auto* grid = new QGridLayout(this);
    auto blueLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        customers::ui::setRoleColor(label, QPalette::WindowText, customers::ui::kBlue);
        return label;
    };
    Label1 = new QLabel(QStringLiteral("来电号码："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = blueLabel("Label3");
    Label2 = new QLabel(QStringLiteral("来电时间："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4 = blueLabel("Label4");
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    command1 = customers::ui::pictureButton(this, "command1", QStringLiteral("保存"));
    command2 = customers::ui::pictureButton(this, "command2", QStringLiteral("关闭"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label3, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Label4, 1, 1, 1, 2);
    grid->addWidget(Text1, 2, 0, 1, 3);
    grid->addWidget(command1, 3, 1);
    grid->addWidget(command2, 3, 2);
    app::useFrameBanner(this, grid);
    connect(command1, &QToolButton::clicked, this, [this] { command1_Click(); });
    connect(command2, &QToolButton::clicked, this, [this] { command2_Click(); });
    resize(platform::twipsToPixels(4365), platform::twipsToPixels(4575));
    Form_Load();
}

void frmLDJL::Form_Load()
{
    QString number;
    if (const app::MainWindowSeam* main = app::mainWindow()) {
        number = main->callerIdText();
        // Cuts at the first NUL, so "12345", NUL, "xy" becomes "12345"; text with no NUL is kept
        // whole.
        number.truncate(number.indexOf(QChar(0)) < 0 ? number.size() : number.indexOf(QChar(0)));
    }
    // Without a main window the number and note start empty.
    takeNumber(number);
    m_when = QDateTime::currentDateTime();
    // The seconds are kept: the note is stored with the time shown.
    m_when.setTime(QTime(m_when.time().hour(), m_when.time().minute(), m_when.time().second()));
    Label4->setText(m_when.toString(QLatin1String(db::kDateTimeFormat)));
}

void frmLDJL::takeNumber(const QString& number)
{
    Label3->setText(number);
    // Replaces the note text as well, so calling it later discards what was typed.
    Text1->setPlainText(number);
}

void frmLDJL::command1_Click()
{
    if (!app::OpenConnChecked())
        return;
    // The number comes from the label, not from the edited text.
    const db::Status saved = calls::appendEnquiry(*app::shared().Conn, m_when, Label3->text(), Text1->toPlainText());
    app::CloseConn();
    if (!saved) {
        // The note stays in the window for another try.
        platform::MsgBox(QStringLiteral("咨询记录没有保存，请稍后再试。\n") + saved.message(), platform::vbExclamation,
                         windowTitle());
        return;
    }
    // Closes only after a successful save.
    close();
}

void frmLDJL::command2_Click()
{
    close();
}
