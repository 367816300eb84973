/*
 * Shows one incoming call from an unlisted number and lets the operator act on it. The constructor
 * builds the grid, wires each button to its _Click method and ends by calling Form_Load. Form_Load
 * fills in the number from the main window, the time, and the caller's location from the
 * LocationSource the window owns. Each action hands the number to calls::attachNumberTold or to
 * another form, then closes the window. Form_Unload is reached from closeEvent or from the
 * destructor, and leaves the cascade that Form_Load entered exactly once.
 */
#include "calls/GtNewNo.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "calls/attachnumber.h"
#include "calls/callactions.h"
#include "calls/frmLDJL.h"
#include "customers/KHadd_big.h"
#include "customers/cardwidgets.h"
#include "db/dates.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {


// The time text is written in the database's date-time format, the same text the call-time label
// shows at load.
QString nowText()
{
    return QDateTime::currentDateTime().toString(QLatin1String(db::kDateTimeFormat));
}

} // namespace

GtNewNo::GtNewNo(std::unique_ptr<calls::LocationSource> source, QWidget* parent)
    : QWidget(parent), m_source(std::move(source))
{
    // A source passed in replaces the file look-up; only a null one falls back to the location
    // file in the program folder.
    if (!m_source)
        m_source = std::make_unique<calls::MobilDbSource>(calls::mobilDbPath());
    setObjectName(QStringLiteral("GtNewNo"));
    setWindowTitle(QStringLiteral("来电号码"));
    auto* grid = new QGridLayout(this);
    // Every caption gets the same object name and is appended to Label1, so the captions are
    // reached as one list rather than one by one.
    auto caption = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Label1"));
        Label1.append(label);
        return label;
    };
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont big = Label2->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 8);
    Label2->setFont(big);
    customers::ui::setRoleColor(Label2, QPalette::WindowText, QColor(255, 128, 0));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    customers::ui::setRoleColor(Label4, QPalette::WindowText, customers::ui::kBlue);
    command1 = new QPushButton(QStringLiteral("电话添加到客户(填编号)"), this);
    command1->setObjectName(QStringLiteral("command1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    command2 = new QPushButton(QStringLiteral("咨询客户，创建咨询记录"), this);
    command2->setObjectName(QStringLiteral("command2"));
    Image1 = new QPushButton(QStringLiteral("电话增加到新的客户资料"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image3 = customers::ui::pictureButton(this, "Image3", QStringLiteral("关闭"));

    grid->addWidget(caption(QStringLiteral("来电号码:")), 0, 0);
    grid->addWidget(Label2, 0, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("来电时间:")), 1, 0);
    grid->addWidget(Label3, 1, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("来电地区:")), 2, 0);
    grid->addWidget(Label4, 2, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("您可以进行以下操作:")), 3, 0, 1, 3);
    grid->addWidget(command1, 4, 0);
    grid->addWidget(Text1, 4, 1, 1, 2);
    grid->addWidget(command2, 5, 0);
    grid->addWidget(caption(QStringLiteral("非正式客户，暂时创建一个咨询记录，方便以后跟踪")), 5, 1, 1, 2);
    grid->addWidget(Image1, 6, 0);
    grid->addWidget(caption(QStringLiteral("创建一个新的客户档案,并将此号码增加入号码表中")), 6, 1, 1, 2);
    grid->addWidget(Image3, 7, 2, Qt::AlignRight);
    app::useFrameBanner(this, grid);

    connect(command1, &QPushButton::clicked, this, [this] { command1_Click(); });
    connect(command2, &QPushButton::clicked, this, [this] { command2_Click(); });
    connect(Image1, &QPushButton::clicked, this, [this] { Image1_Click(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });
    resize(platform::twipsToPixels(7515), platform::twipsToPixels(4965));
    // Form_Load runs last because it writes to Label2, Label3 and Label4, which must exist by
    // then.
    Form_Load();
}

GtNewNo::~GtNewNo()
{
    // A window already closed has run Form_Unload; the m_unloaded flag makes this second call do
    // nothing, so the cascade is left once.
    Form_Unload();
}

void GtNewNo::Form_Load()
{
    // Paired with leaveCascade in Form_Unload.
    customers::ui::enterCascade(this);
    // The number is read trimmed, once, at load. Without a main window Label2 stays empty, and
    // callerLocation treats an empty number as a local number.
    if (const app::MainWindowSeam* main = app::mainWindow())
        Label2->setText(main->lastCallerNumber().trimmed());
    Label3->setText(nowText());
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Label4->setText(QStringLiteral("未知客户"));

    // The look-up runs synchronously and overwrites the placeholder. For 13812345678 the file row
    // for 1381234 gives "place--detail". For 02112345678 the fixed list gives the city alone, and
    // loading stops here.
    const calls::CallerLocation location = calls::callerLocation(Label2->text(), *m_source);
    Label4->setText(location.text);
    if (location.fromFixedList)
        return;
    // The location file may take a moment: the time shown is when it was
    // found.
    Label3->setText(nowText());
    // Only numbers looked up in the file reach this reload of the call grid; fixed-list cities
    // have already returned.
    app::LoadCallGrid();
}

void GtNewNo::command1_Click()
{
    // Newest moves only the newest call of the number to the customer. On false (nothing typed, no
    // such customer, or a failed write) the window stays open for a corrected number in Text1.
    if (!calls::attachNumberTold(Text1->text(), Label2->text(), calls::CallsToMove::Newest))
        return;
    app::LoadCallGrid();
    close();
}

void GtNewNo::command2_Click()
{
    // The note is about this window's call, whatever has rung since.
    const bool fresh = !app::forms::isLoaded<frmLDJL>();
    // fresh is computed before show, because show makes the form loaded. An already open note
    // keeps the number it has.
    frmLDJL* note = app::forms::show<frmLDJL>();
    if (fresh)
        note->takeNumber(Label2->text());
    close();
}

void GtNewNo::Image1_Click()
{
    // The number replaces the main window's last caller number before the customer form opens,
    // whatever later call had set there.
    if (app::MainWindowSeam* main = app::mainWindow())
        main->setLastCallerNumber(Label2->text());
    // This uses the same fresh check as command2_Click: an already open customer form does not
    // receive this call's location.
    const bool fresh = !app::forms::isLoaded<KHadd_big>();
    KHadd_big* added = app::forms::show<KHadd_big>();
    if (fresh)
        added->takeCallerLocation(Label4->text());
    close();
}

void GtNewNo::Image3_Click()
{
    close();
}

void GtNewNo::Form_Unload()
{
    // closeEvent and the destructor both call here; the flag makes the later call a no-op.
    if (m_unloaded)
        return;
    m_unloaded = true;
    customers::ui::leaveCascade();
}

void GtNewNo::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}
