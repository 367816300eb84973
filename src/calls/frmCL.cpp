/*
 * Shows one call record and acts on it. Form_Load fills the widgets from the row that
 * app::CurrentCallRow names. The call's key goes into the hidden ldid box and the customer's key
 * into m_customerId, and every button works from those two values. Each database step opens the
 * shared connection with OpenConnChecked and closes it with CloseConn before any message or window
 * appears. A caller counts as unlisted when KH_NO holds kUnlistedCallerName. For such a caller the
 * attach-number controls are shown and the order and card buttons refuse to act. The player's file
 * is closed both on close and on destruction.
 */
#include "calls/frmCL.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "calls/attachnumber.h"
#include "calls/callactions.h"
#include "customers/KHadd_big.h"
#include "customers/KHedit_big.h"
#include "customers/callrecord.h"
#include "customers/cardwidgets.h"
#include "orders/SalesAdd.h"
#include "orders/orderentry.h"
#include "platform/mediaplayer.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Shown when a save finds no row to change, or when a delete finds the call already gone.
const QString kGone = QStringLiteral("记录不存在，可能已被删除");

} // namespace

frmCL::frmCL(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCL"));
    setWindowTitle(QStringLiteral("来电记录"));
    auto* grid = new QGridLayout(this);
    // Labels built here carry object names and show loaded values; the labels from caption below
    // carry only fixed text.
    auto value = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        return label;
    };
    auto caption = [this](const QString& text) { return new QLabel(text, this); };
    RQ = value("RQ");
    DH = value("DH");
    KH_NO = value("KH_NO");
    KH_KH = value("KH_KH");
    KH_DZ = value("KH_DZ");
    description = new QLineEdit(this);
    description->setObjectName(QStringLiteral("description"));
    KH_PP1 = customers::ui::comboBox(this, "KH_PP1", false);
    SL = new QLineEdit(this);
    SL->setObjectName(QStringLiteral("SL"));
    CL = new QCheckBox(QStringLiteral("已处理"), this);
    CL->setObjectName(QStringLiteral("CL"));
    Label9 = value("Label9");
    customers::ui::setRoleColor(Label9, QPalette::WindowText, customers::ui::kBlue);
    WindowsMediaPlayer1 = new platform::MediaPlayer(this);
    WindowsMediaPlayer1->setObjectName(QStringLiteral("WindowsMediaPlayer1"));
    WindowsMediaPlayer1->setVolume(50);
    Image3 = customers::ui::pictureButton(this, "Image3", QStringLiteral("客户资料"));
    Image3->setToolTip(QStringLiteral("点击调出客户资料"));
    Image4 = customers::ui::pictureButton(this, "Image4", QStringLiteral("新客户"));
    Image4->setToolTip(QStringLiteral("点击建立新客户"));
    command5 = new QPushButton(QStringLiteral("电话添加到客户(填编号)"), this);
    command5->setObjectName(QStringLiteral("command5"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    command1 = customers::ui::pictureButton(this, "command1", QStringLiteral("立即配送"));
    command2 = customers::ui::pictureButton(this, "command2", QStringLiteral("保存"));
    command3 = customers::ui::pictureButton(this, "command3", QStringLiteral("删除"));
    command4 = customers::ui::pictureButton(this, "command4", QStringLiteral("关闭"));
    ldid = new QLineEdit(this);
    ldid->setObjectName(QStringLiteral("ldid"));
    // Stays hidden; callId() parses its text, so before a call is loaded it gives 0.
    ldid->hide();

    // The row++ on the last widget of each row moves to the next one. Time, customer, address,
    // reason, brand, handled, file name, player and buttons take rows 0 to 8, and ldid takes row
    // 9.
    int row = 0;
    grid->addWidget(caption(QStringLiteral("时间：")), row, 0);
    grid->addWidget(RQ, row, 1);
    grid->addWidget(caption(QStringLiteral("来电号码：")), row, 2);
    grid->addWidget(DH, row++, 3);
    grid->addWidget(caption(QStringLiteral("编号：")), row, 0);
    grid->addWidget(KH_NO, row, 1);
    grid->addWidget(caption(QStringLiteral("客户名称：")), row, 2);
    grid->addWidget(KH_KH, row++, 3);
    grid->addWidget(caption(QStringLiteral("地址：")), row, 0);
    grid->addWidget(KH_DZ, row, 1, 1, 2);
    auto* cardButtons = new QHBoxLayout;
    cardButtons->addWidget(Image3);
    cardButtons->addWidget(Image4);
    grid->addLayout(cardButtons, row++, 3);
    grid->addWidget(caption(QStringLiteral("事由：")), row, 0);
    grid->addWidget(description, row++, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("品牌")), row, 0);
    grid->addWidget(KH_PP1, row, 1);
    grid->addWidget(caption(QStringLiteral("数量：")), row, 2);
    grid->addWidget(customers::ui::withUnit(this, SL, QStringLiteral("瓶")), row++, 3);
    grid->addWidget(CL, row, 0);
    grid->addWidget(command5, row, 1, 1, 2);
    grid->addWidget(Text1, row++, 3);
    grid->addWidget(Label9, row++, 0, 1, 4);
    grid->addWidget(WindowsMediaPlayer1, row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {command1, command2, command3, command4})
        buttons->addWidget(b);
    grid->addLayout(buttons, row++, 0, 1, 4);
    grid->addWidget(ldid, row, 0);
    app::useFrameBanner(this, grid);

    connect(command1, &QToolButton::clicked, this, [this] { command1_Click(); });
    connect(command2, &QToolButton::clicked, this, [this] { command2_Click(); });
    connect(command3, &QToolButton::clicked, this, [this] { command3_Click(); });
    connect(command4, &QToolButton::clicked, this, [this] { command4_Click(); });
    connect(command5, &QPushButton::clicked, this, [this] { command5_Click(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });
    connect(Image4, &QToolButton::clicked, this, [this] { Image4_Click(); });
    resize(platform::twipsToPixels(6045), platform::twipsToPixels(5010));
    // Runs last, so every widget and every click handler exists before the call is loaded.
    Form_Load();
}

frmCL::~frmCL()
{
    WindowsMediaPlayer1->closeFile();
}

void frmCL::Form_Load()
{
    // These stay hidden unless the loaded call turns out to be unlisted. The player stays disabled
    // until a recording path is found.
    command5->hide();
    Text1->hide();
    WindowsMediaPlayer1->setEnabled(false);
    // When no connection opens, the form stays blank and callId() gives 0 to every later action.
    if (!app::OpenConnChecked())
        return;
    db::Database& conn = *app::shared().Conn;
    // When the product list fails to load, the combo stays empty and no brand can be chosen.
    if (const auto products = orders::productNames(conn))
        KH_PP1->addItems(*products);
    // Starts with no brand picked. At 153, findText returns -1 for a brand that is not in the
    // list, so the combo stays blank then too.
    KH_PP1->setCurrentIndex(-1);
    const std::optional<qint64> id = app::CurrentCallRow();
    // With no current row the result is an empty value, handled like a call that was not found.
    const auto call = id ? calls::readCall(conn, *id) : db::Result<std::optional<calls::CallView>>(std::nullopt);
    // The connection closes before the widgets are filled. A read error or a missing row returns
    // with every field left blank.
    app::CloseConn();
    if (!call || !*call)
        return;
    const calls::CallView& c = **call;
    // Kept for the card button and the order button, which both work from the customer's key
    // rather than the displayed number.
    m_customerId = c.customerId;
    RQ->setText(c.when);
    DH->setText(c.number);
    KH_NO->setText(c.customerNo);
    KH_KH->setText(c.customerName);
    KH_DZ->setText(c.address);
    KH_PP1->setCurrentIndex(KH_PP1->findText(c.brand));
    SL->setText(c.quantity);
    ldid->setText(QString::number(c.id));
    CL->setChecked(c.handled);
    description->setText(c.reason);

    const app::Module1& m = app::shared();
    // A recording is played only when the call names a file and the user holds the b_work right.
    if (!c.wavFile.isEmpty() && app::HasRight(m.UserRights, QStringLiteral("b_work"))) {
        // A name that would lead out of the recording folder is never played.
        const QString path = calls::recordingPath(m.RecordingFolder, c.wavFile);
        // An empty path leaves the player disabled and Label9 blank.
        if (!path.isEmpty()) {
            WindowsMediaPlayer1->setEnabled(true);
            Label9->setText(QStringLiteral("录音文件:") + c.wavFile);
            WindowsMediaPlayer1->play(path);
        }
    }
    // Checked after KH_NO is filled, because the test reads that label.
    if (isUnlistedCaller()) {
        command5->show();
        Text1->show();
    }
}

bool frmCL::isUnlistedCaller() const
{
    return KH_NO->text() == QString::fromUtf8(customers::kUnlistedCallerName);
}

qint64 frmCL::callId() const
{
    // Non-numeric or empty text converts to 0.
    return ldid->text().toLongLong();
}

void frmCL::command1_Click()
{
    // An unlisted caller has no customer to order for, so the operator is told to attach the
    // number first.
    if (isUnlistedCaller()) {
        platform::MsgBox(
            QStringLiteral("陌生客户不能从来电记录开单，请把电话加入客户再从客户资料里的立即配送里开单。"),
            platform::vbCritical | platform::vbOKOnly, QStringLiteral("来电处理"));
        return;
    }
    app::Module1& m = app::shared();
    // The new-order window finds the customer by key and number.
    m.OrderCustomerNo = KH_NO->text();
    m.OrderCustomerId = qint32(m_customerId);
    if (!app::OpenConnChecked())
        return;
    // The order answers the call; when it cannot be marked the call stays
    // open in the call list, and the order still starts.
    [[maybe_unused]] const auto marked = calls::markCallForOrder(*m.Conn, callId(), KH_PP1->currentText(), SL->text());
    app::CloseConn();
    // This window closes before the order window opens; the customer values were already stored in
    // the shared module state.
    close();
    app::forms::show<SalesAdd>();
}

void frmCL::command2_Click()
{
    if (!app::OpenConnChecked())
        return;
    calls::CallNotes notes;
    notes.handled = CL->isChecked();
    notes.reason = description->text();
    notes.brand = KH_PP1->currentText();
    notes.quantity = SL->text();
    // saved carries either an error or a flag for whether the row still existed.
    const auto saved = calls::saveCallNotes(*app::shared().Conn, callId(), notes);
    app::CloseConn();
    // On error the window stays open with the edits, so the operator can retry.
    if (!saved) {
        platform::MsgBox(QStringLiteral("来电记录没有保存，修改仍在窗口中，请稍后再试。\n") + saved.error().message,
                         platform::vbExclamation, windowTitle());
        return;
    }
    // A vanished row is reported, but the grid still reloads and the window still closes.
    if (!*saved)
        platform::MsgBox(kGone, platform::vbOKOnly);
    app::LoadCallGrid();
    close();
}

void frmCL::command3_Click()
{
    const app::Module1& m = app::shared();
    // Without b_work the button is disabled and nothing is deleted.
    if (!app::HasRight(m.UserRights, QStringLiteral("b_work"))) {
        command3->setEnabled(false);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const auto deleted = calls::deleteCall(*m.Conn, callId());
    app::CloseConn();
    if (!deleted) {
        platform::MsgBox(QStringLiteral("记录没有删除，请稍后再试。\n") + deleted.error().message,
                         platform::vbExclamation, windowTitle());
        return;
    }
    // The call was already gone, so no recording file is touched.
    if (!deleted->existed) {
        platform::MsgBox(kGone, platform::vbOKOnly);
        close();
        return;
    }
    // The row is gone first: a recording is never lost while its call
    // record still points at it. A missing file is passed over.
    if (!deleted->wavFile.isEmpty()) {
        // The player drops the file before it is removed, so the file is not held open.
        WindowsMediaPlayer1->closeFile();
        const QString path = calls::recordingPath(m.RecordingFolder, deleted->wavFile);
        // An empty path marks a name outside the recording folder, and that file is left alone.
        if (!path.isEmpty())
            QFile::remove(path);
    }
    platform::MsgBox(QStringLiteral("记录已成功删除"), platform::vbOKOnly);
    close();
}

void frmCL::command4_Click()
{
    close();
}

void frmCL::command5_Click()
{
    // When attachNumberTold returns false the window stays open. Otherwise the grid reloads to
    // show the moved calls.
    if (!calls::attachNumberTold(Text1->text(), DH->text().trimmed(), calls::CallsToMove::Every))
        return;
    app::LoadCallGrid();
    close();
}

void frmCL::Image3_Click()
{
    if (isUnlistedCaller()) {
        platform::MsgBox(QStringLiteral("陌生客户电话，找不到该电话所属客户资料"), platform::vbOKOnly);
        return;
    }
    // The call's own customer by key; the card tells when it has gone.
    if (m_customerId == 0)
        return;
    // Set in the shared module state before the card window is shown.
    app::shared().SelectedRecordId = qint32(m_customerId);
    app::forms::show<KHedit_big>();
}

void frmCL::Image4_Click()
{
    // Without a main window, the new-customer form opens without the number.
    if (app::MainWindowSeam* main = app::mainWindow())
        main->setLastCallerNumber(DH->text());
    app::forms::show<KHadd_big>();
    close();
}

void frmCL::closeEvent(QCloseEvent* event)
{
    // Releases the recording file on every close, including closes from the buttons' close()
    // calls.
    WindowsMediaPlayer1->closeFile();
    event->accept();
}
