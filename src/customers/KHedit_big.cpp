/*
 * Builds and runs the large card of an existing customer. The constructor builds the frames, the
 * button row and five history captions, then Form_Load reads the choice lists and the record
 * chosen in SelectedRecordId, fills the boxes through m_boxes, marks owed balances, and keeps a
 * snapshot in m_loaded that the save receives together with the current texts. A loading that
 * fails or finds no number calls closeWhileLoading, whose flag makes setVisible refuse to show the
 * card, before the card unloads and deletes itself later. Form_Unload acts only once, from the
 * close or the destructor, and takes the card out of the cascade it entered at load. The five tabs
 * share one grid, and the marker's position records which tab is shown, which datagrid3_DblClick
 * relies on.
 */
#include "customers/KHedit_big.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "app/tablemodel.h"
#include "app/wheelhook.h"
#include "app/winroutines.h"
#include "customers/addajpic.h"
#include "customers/addresses.h"
#include "customers/depositreceipt.h"
#include "customers/cardwidgets.h"
#include "customers/frmAddaddress.h"
#include "orders/SalesAdd.h"
#include "orders/SalesDetail.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/units.h"
#include "tickets/frmTuiTong.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

namespace {

using platform::twipsToPixels;
using namespace customers::ui;

// The window title until Form_Load replaces it with the customer number.
const QString kTitle = QStringLiteral("客户资料");

const QColor kOrange(255, 128, 0);
const QColor kWarningColor(255, 0, 0);

// Where the tab captions stand on their row, in twips.
struct TabPlace {
    int left;
    int width;
};
// Each caption's left edge and width in twips; the marker stands 40% into its caption, e.g. 120 +
// 1095 * 4 / 10 = 558 twips for the deliveries tab.
constexpr TabPlace kDeliveriesTab {120, 1095};
constexpr TabPlace kCashTab {1800, 1095};
constexpr TabPlace kTicketTab {3600, 735};
constexpr TabPlace kCallsTab {5160, 735};
constexpr TabPlace kOwedTab {6720, 735};

} // namespace

KHedit_big::KHedit_big(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KHedit_big"));
    setWindowTitle(kTitle);
    // The card stays above the other windows of the desktop, so that a card
    // popped up by a call is seen at once.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    buildControls();
    // The cascade places the card by its size: the size it shows with.
    ensurePolished();
    layout()->activate();
    resize(QSize(twipsToPixels(10425), twipsToPixels(10350)).expandedTo(minimumSizeHint()));
    Form_Load();
}

KHedit_big::~KHedit_big()
{
    // Closing also calls Form_Unload; its flag makes this second call do nothing.
    Form_Unload();
}

void KHedit_big::buildControls()
{
    // ---- 基本资料
    Frame1 = frame(this, "Frame1", QStringLiteral("基本资料"));
    KH_NO = lineBox(Frame1, "KH_NO");
    setRoleColor(KH_NO, QPalette::Base, kNumberColor);
    KH_KH = lineBox(Frame1, "KH_KH");
    KH_KH->setText(QString::fromUtf8(customers::kNameHint));
    KH_LXR = lineBox(Frame1, "KH_LXR");
    KH_DH = textBox(Frame1, "KH_DH");
    KH_SKFS = paymentMethodBox(Frame1);
    KH_KKR = lineBox(Frame1, "KH_KKR");
    // The address is a list box: the main address first, then any extra addresses Form_Load
    // appends.
    KH_DZ = comboBox(Frame1, "KH_DZ");
    QFont bold = KH_DZ->font();
    bold.setBold(true);
    KH_DZ->setFont(bold);
    setRoleColor(KH_DZ, QPalette::Text, kBlue);
    Image9 = new QLabel(QStringLiteral("+"), Frame1);
    Image9->setObjectName(QStringLiteral("Image9"));
    Image9->setToolTip(QStringLiteral("点击加入多个配送地址"));
    // The "+" label acts as a button through the click filter, as does "×" below.
    new ClickFilter(Image9, [this] { Image9_Click(); });
    dels = new QLabel(QStringLiteral("×"), Frame1);
    dels->setObjectName(QStringLiteral("dels"));
    dels->setToolTip(QStringLiteral("删除新增的配送地址"));
    new ClickFilter(dels, [this] { dels_Click(); });
    KH_type = customerTypeBox(Frame1);
    KH_BZ = textBox(Frame1, "KH_BZ");
    KH_IDCard = lineBox(Frame1, "KH_IDCard");
    // The hidden record key; the save, the order, and the history read it as an integer, which is
    // 0 when the text is not a number.
    KH_id = lineBox(this, "KH_id");
    KH_id->hide();

    auto* addressRow = new QWidget(Frame1);
    auto* addressLine = new QHBoxLayout(addressRow);
    addressLine->setContentsMargins(0, 0, 0, 0);
    addressLine->addWidget(KH_DZ, 1);
    addressLine->addWidget(Image9);
    addressLine->addWidget(dels);
    auto* basic = new QGridLayout(Frame1);
    addRow(basic, 0, {{"编号", KH_NO}, {"客户名", KH_KH}, {"联系人", KH_LXR}});
    addRow(basic, 1, {{"电话", KH_DH, 3}, {"收款方式", KH_SKFS}});
    addRow(basic, 2, {{"地址", addressRow, 3}, {"安检日期", KH_KKR}});
    addRow(basic, 3, {{"备注", KH_BZ, 3}, {"身份证", KH_IDCard}});
    addRow(basic, 4, {{"", nullptr, 3}, {"", KH_type}});

    Frame2 = brandFrame(this, {KH_PP1, KH_PP1DJ, KH_PP2, KH_PP2DJ, KH_PP3, KH_PP3DJ});

    Frame3 = otherFrame(this, {KH_PQ, KH_SKR, KH_SSTC, KH_SSY, KH_YWTC, KH_YWY, KH_JJ, KH_JJNUM, KH_YT, KH_YTSL, KH_XJPD,
                               KH_DSPD, KH_YT2, KH_YTSL2});

    Frame4 = balanceFrame(this, {KH_YJ, KH_QT, KH_QK, KH_QP, KH_WSSP, KH_zhye, KH_ZJE, KH_ZSL});

    KH_XHRQ = lineBox(this, "KH_XHRQ");
    setRoleColor(KH_XHRQ, QPalette::Text, kBlue);
    Label47 = new QLabel(this);
    Label47->setObjectName(QStringLiteral("Label47"));
    setRoleColor(Label47, QPalette::WindowText, kOrange);

    // ---- the button row
    command3 = pictureButton(this, "command3", QStringLiteral("打印押金单"));
    Image3 = pictureButton(this, "Image3", QStringLiteral("现金出入"));
    command2 = pictureButton(this, "command2", QStringLiteral("修 改"));
    Image7 = pictureButton(this, "Image7", QStringLiteral("安 检"));
    KH_pic = new QToolButton(this);
    KH_pic->setObjectName(QStringLiteral("KH_pic"));
    KH_pic->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    KH_pic->setFixedSize(twipsToPixels(360), twipsToPixels(360));
    // The photo button stays hidden until Form_Load finds a photo name on the record.
    KH_pic->hide();
    command1 = pictureButton(this, "command1", QStringLiteral("立即配送"));
    connect(command1, &QToolButton::clicked, this, [this] { command1_Click(); });
    connect(command3, &QToolButton::clicked, this, [this] { command3_Click(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });
    connect(command2, &QToolButton::clicked, this, [this] { command2_Click(); });
    connect(Image7, &QToolButton::clicked, this, [this] { Image7_Click(); });
    connect(KH_pic, &QToolButton::clicked, this, [this] { KH_pic_Click(); });

    // ---- the history
    auto* tabRow = new QWidget(this);
    tabRow->setFixedHeight(twipsToPixels(360));
    const int captionHeight = twipsToPixels(210);
    auto tab = [&](QLabel*& label, const char* name, const QString& text, TabPlace place,
                   void (KHedit_big::*handler)()) {
        label = new QLabel(text, tabRow);
        label->setObjectName(QLatin1String(name));
        // The twip place is kept on the caption so that markerLeftFor can compute the marker's
        // position later from the caption alone.
        label->setProperty("leftTwips", place.left);
        label->setProperty("widthTwips", place.width);
        label->setGeometry(twipsToPixels(place.left), 0, twipsToPixels(place.width), captionHeight);
        // The handler is a member pointer, called on this card when the caption is clicked.
        new ClickFilter(label, [this, handler] { (this->*handler)(); });
    };
    tab(Label30, "Label30", QStringLiteral("历史配送记录"), kDeliveriesTab, &KHedit_big::Label30_Click);
    tab(xjcr, "xjcr", QStringLiteral("现金出入记录"), kCashTab, &KHedit_big::xjcr_Click);
    tab(Command6, "Command6", QStringLiteral("充票记录"), kTicketTab, &KHedit_big::Command6_Click);
    tab(Command7, "Command7", QStringLiteral("来电记录"), kCallsTab, &KHedit_big::Command7_Click);
    tab(Label35, "Label35", QStringLiteral("欠桶明细"), kOwedTab, &KHedit_big::Label35_Click);
    Label34 = new QLabel(QStringLiteral("↓"), tabRow);
    Label34->setObjectName(QStringLiteral("Label34"));
    QFont markerFont = Label34->font();
    markerFont.setBold(true);
    Label34->setFont(markerFont);
    // The marker starts under the deliveries caption, two pixels up into the caption row, and
    // fills the rest of the fixed-height row.
    Label34->setGeometry(markerLeftFor(Label30), captionHeight - 2, twipsToPixels(255),
                         tabRow->height() - captionHeight + 2);

    datagrid3 = new QTableView(this);
    datagrid3->setObjectName(QStringLiteral("datagrid3"));
    // The model is parented to the grid and is deleted with it.
    m_history = new customers::ui::HistoryModel(datagrid3);
    datagrid3->setModel(m_history);
    datagrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    datagrid3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    datagrid3->verticalHeader()->hide();
    // The deliveries' key column is 16 twips wide: there, but unseen.
    datagrid3->horizontalHeader()->setMinimumSectionSize(0);
    datagrid3->setFont(QFont(QStringLiteral("宋体"), 9));
    datagrid3->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(220, 244, 248); }"));
    datagrid3->setMinimumHeight(twipsToPixels(1575));
    // A click on the leading column selects its whole row, as a click on a
    // heading selects the whole column.
    connect(datagrid3, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0)
            datagrid3->selectRow(index.row());
    });
    connect(datagrid3, &QTableView::doubleClicked, this, [this] { datagrid3_DblClick(); });
    app::bindGridWheel(datagrid3);

    SalesNun = new QLabel(this);
    SalesNun->setObjectName(QStringLiteral("SalesNun"));
    SalesRec = new QLabel(this);
    SalesRec->setObjectName(QStringLiteral("SalesRec"));
    SalesHP = new QLabel(this);
    SalesHP->setObjectName(QStringLiteral("SalesHP"));

    // ---- the whole card
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(Label47);
    auto* left = new QVBoxLayout;
    left->addWidget(Frame2);
    left->addWidget(Frame3);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("最近配送"), this));
    right->addWidget(KH_XHRQ);
    right->addWidget(Frame4);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {command3, Image3, command2, Image7, KH_pic, command1})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* totals = new QHBoxLayout;
    // The stretch factors are the twip widths, so the three totals share the row in those
    // proportions.
    totals->addWidget(SalesNun, 2655);
    totals->addWidget(SalesRec, 2295);
    totals->addWidget(SalesHP, 3135);
    auto* card = new QVBoxLayout(this);
    card->setSpacing(4);
    card->addLayout(top);
    card->addWidget(Frame1);
    card->addLayout(middle);
    card->addLayout(buttons);
    card->addWidget(tabRow);
    card->addWidget(datagrid3, 1);
    card->addLayout(totals);
    app::useFrameBanner(this, card);

    // Only names that loadedFields lists and that exist as children enter the map; setBoxText for
    // any other name finds no widget.
    for (const customers::LoadedField& f : customers::loadedFields()) {
        const QString box = QString::fromLatin1(f.box);
        if (auto* w = findChild<QWidget*>(box))
            m_boxes.insert(box, w);
    }
}

int KHedit_big::markerLeftFor(const QLabel* tabCaption) const
{
    const int left = tabCaption->property("leftTwips").toInt();
    const int width = tabCaption->property("widthTwips").toInt();
    // 40% into the caption, in integer twips: for the cash tab 1800 + 1095 * 4 / 10 = 1800 + 438 =
    // 2238 twips, then converted to pixels.
    return twipsToPixels(left + width * 4 / 10);
}

void KHedit_big::setVisible(bool visible)
{
    // A card whose loading found nothing to show is never shown.
    if (visible && m_closedWhileLoading)
        return;
    // Hiding always passes; only showing is refused after a failed loading.
    QWidget::setVisible(visible);
}

void KHedit_big::closeWhileLoading()
{
    m_closedWhileLoading = true;
    // The unload runs now and deletion waits for the event loop, so the constructor that called
    // Form_Load can finish; the destructor's own Form_Unload then does nothing.
    Form_Unload();
    deleteLater();
}

void KHedit_big::Form_Load()
{
    app::Module1& m = app::shared();
    // The card enters the cascade before any early return, so every path out, including
    // closeWhileLoading, leaves it again through Form_Unload.
    enterCascade(this);

    // A failed connection closes the card with no message of its own here.
    if (!app::OpenConnChecked()) {
        closeWhileLoading();
        return;
    }
    db::Database& conn = *m.Conn;
    // The lists are filled before the record, so the list boxes already hold their entries when
    // fillBoxes sets their texts.
    const customers::CardLists lists = customers::readCardLists(conn);
    KH_YWY->addItems(lists.deliveryPeople);
    KH_SSY->addItems(lists.salespeople);
    KH_PQ->addItems(lists.districts);
    for (QComboBox* products : {KH_PP1, KH_PP2, KH_PP3, KH_YT, KH_YT2}) {
        products->addItem(QString());
        products->addItems(lists.products);
        products->setEditText(QString());
    }
    for (QComboBox* staff : {KH_YWY, KH_SSY, KH_PQ})
        staff->setEditText(QString());

    const auto card = customers::readCard(conn, m.SelectedRecordId);
    // Either a failed read or no record by that key gives the same message and closes the card.
    if (!card || !*card) {
        app::CloseConn();
        platform::MsgBox(QStringLiteral("记录不存在，请刷新列表"), platform::vbOKOnly);
        closeWhileLoading();
        return;
    }
    // The number becomes the title; Image3_Click and Image7_Click read it back from there as the
    // current customer number.
    const QString number = (*card)->boxes.value(QStringLiteral("KH_NO"));
    setWindowTitle(number);
    m.CurrentCustomerNo = number;
    fillBoxes(**card);
    m_photo = (*card)->photo;
    KH_pic->setVisible(!m_photo.isEmpty());
    if (!(*card)->lastCaller.isEmpty())
        Label47->setText(QStringLiteral("最近来电:") + (*card)->lastCaller);

    // The extra addresses follow the main address that setBoxText put first; the edit text is
    // restored to the main address, and a red background tells that more addresses exist.
    if (const auto extra = customers::extraAddresses(conn, KH_NO->text()); extra && !extra->isEmpty()) {
        const QString main = KH_DZ->currentText();
        KH_DZ->addItems(*extra);
        KH_DZ->setEditText(main);
        setRoleColor(KH_DZ, QPalette::Base, kWarningColor);
    }
    app::CloseConn();

    // The warnings are computed from the boxes as the record filled them, before any edit.
    const customers::BalanceWarnings warn = customers::balanceWarnings(boxTexts());
    const std::pair<bool, QLineEdit*> marks[] = {
        {warn.ticketsOwed, KH_QP}, {warn.cylindersOwed, KH_QT}, {warn.moneyOwed, KH_QK}, {warn.fewTickets, KH_WSSP}};
    for (const auto& [marked, box] : marks) {
        if (marked)
            setRoleColor(box, QPalette::Base, kWarningColor);
    }

    // A record with an empty number is treated as nothing to show, and the card is closed.
    if (KH_NO->text().isEmpty()) {
        closeWhileLoading();
        return;
    }
    // The snapshot is taken after all filling, so that the save can compare what the user changed
    // with what was loaded.
    m_loaded = boxTexts();
    // The card opens on the deliveries tab.
    Label30_Click();
}

void KHedit_big::fillBoxes(const customers::CardRecord& card)
{
    for (auto it = card.boxes.cbegin(); it != card.boxes.cend(); ++it)
        setBoxText(it.key(), it.value());
}

void KHedit_big::setBoxText(const QString& box, const QString& text)
{
    QWidget* w = m_boxes.value(box);
    // The main address leads the address list, before the extra ones.
    if (w == KH_DZ)
        KH_DZ->addItem(text);
    customers::ui::setBoxText(w, text);
}

customers::BoxTexts KHedit_big::boxTexts() const
{
    customers::BoxTexts texts;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        texts.insert(it.key(), customers::ui::boxText(it.value()));
    return texts;
}

void KHedit_big::Form_Unload()
{
    // The flag lets the close and the destructor both call this while leaving the cascade only
    // once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    leaveCascade();
}

void KHedit_big::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void KHedit_big::command2_Click()
{
    // The number is checked first; when the check fails, no connection is opened.
    if (!checkCardSave(KH_NO->text()) || !app::OpenConnChecked())
        return;
    const customers::SaveResult saved =
        customers::saveCard(*app::shared().Conn, KH_id->text().trimmed().toLongLong(), m_loaded, boxTexts());
    app::CloseConn();
    // The card closes only when tellCardSave reports success; otherwise it stays open with the
    // edits.
    if (tellCardSave(saved, KH_NO))
        close();
}

void KHedit_big::command1_Click()
{
    if (!app::OpenConnChecked())
        return;
    app::Module1& m = app::shared();
    const qint64 key = KH_id->text().trimmed().toLongLong();
    // The order answers the customer's newest call; when it cannot be
    // marked the call stays open in the call list, and the order still
    // starts.
    [[maybe_unused]] const db::Result<bool> marked = customers::markNewestCallHandled(*m.Conn, key);
    app::CloseConn();
    m.OrderCustomerId = qint32(key);
    m.OrderCustomerNo = KH_NO->text();
    // The card closes before the order window opens.
    close();
    app::forms::show<SalesAdd>();
}

void KHedit_big::dels_Click()
{
    // The address is taken from the list before the connection opens.
    const QString address = KH_DZ->currentText();
    if (!app::OpenConnChecked())
        return;
    const customers::AddressResult deleted = customers::deleteExtraAddress(*app::shared().Conn, KH_NO->text(), address);
    app::CloseConn();
    switch (deleted.outcome) {
    case customers::AddressOutcome::Done: {
        // Only on success is the address taken out of this card's list; other cards keep theirs
        // until refreshed.
        removeDeletedAddress(KH_DZ, address);
        platform::MsgBox(QStringLiteral("新地址已删除，关闭窗口后刷新"), platform::vbOKOnly);
        return;
    }
    case customers::AddressOutcome::NotFound:
        platform::MsgBox(QStringLiteral("没有找到这个新增的配送地址，没有删除"), platform::vbOKOnly);
        return;
    // Any other outcome reports the error text the deletion returned.
    default:
        platform::MsgBox(QStringLiteral("新地址没有删除。\n") + deleted.error, platform::vbExclamation);
        return;
    }
}

void KHedit_big::command3_Click()
{
    // The receipt takes the boxes as they stand now, saved or not; if the connection fails,
    // nothing is printed and no message is shown.
    customers::DepositReceipt receipt;
    receipt.name = KH_KH->text();
    receipt.number = KH_NO->text();
    receipt.address = KH_DZ->currentText();
    receipt.product = KH_YT->currentText();
    receipt.count = KH_YTSL->text();
    receipt.money = KH_YJ->text();
    receipt.issuer = app::shared().UserName;
    receipt.printedAt = QDateTime::currentDateTime();
    if (!app::OpenConnChecked())
        return;
    receipt.settings = customers::readReceiptSettings(*app::shared().Conn);
    app::CloseConn();
    const platform::PrintJobResult printed = customers::printDepositReceipt(receipt);
    if (!printed.accepted)
        platform::MsgBox(QStringLiteral("押金单没有打印。\n") + printed.problem, platform::vbExclamation);
}

void KHedit_big::Image3_Click()
{
    // The title holds the customer number that Form_Load set.
    app::shared().CurrentCustomerNo = windowTitle();
    app::forms::show<frmTuiTong>();
}

void KHedit_big::Image7_Click()
{
    app::shared().CurrentCustomerNo = windowTitle();
    app::forms::show<addajpic>();
}

void KHedit_big::Image9_Click()
{
    // The address window is given this card's number and address box, so an address it adds lands
    // in this card's list before the window is shown.
    app::forms::load<frmAddaddress>()->serveCard(KH_NO->text(), KH_DZ);
    app::forms::show<frmAddaddress>();
}

void KHedit_big::KH_pic_Click()
{
    // With no photo name there is nothing to open.
    if (m_photo.isEmpty())
        return;
    const std::optional<QString> file =
        customers::photoFile(app::shared().CustomerPictureFolder, platform::programFolder(), m_photo);
    // Only a picture is handed to the desktop: a stored name is no
    // program or document to start.
    if (!file || QImageReader(*file).read().isNull())
        return;
    platform::openUrl(QUrl::fromLocalFile(*file));
}

customers::CardKeys KHedit_big::cardKeys() const
{
    // The key comes from the hidden box (0 when not a number) and the number from the number box.
    return {KH_id->text().trimmed().toLongLong(), KH_NO->text()};
}

void KHedit_big::showHistory(customers::HistoryTab tab, QLabel* tabCaption)
{
    // The marker moves before the grid loads, so the double click's tab check always matches the
    // rows shown.
    Label34->move(markerLeftFor(tabCaption), Label34->y());
    customers::ui::showHistory({m_history, datagrid3, SalesNun, SalesRec, SalesHP}, tab, cardKeys(),
                               customers::CardSize::Large);
}

void KHedit_big::Label30_Click()
{
    showHistory(customers::HistoryTab::Deliveries, Label30);
}

void KHedit_big::xjcr_Click()
{
    showHistory(customers::HistoryTab::CashJournal, xjcr);
}

void KHedit_big::Command6_Click()
{
    showHistory(customers::HistoryTab::TicketTopUps, Command6);
}

void KHedit_big::Command7_Click()
{
    showHistory(customers::HistoryTab::Calls, Command7);
}

void KHedit_big::Label35_Click()
{
    showHistory(customers::HistoryTab::OwedCylinders, Label35);
}

void KHedit_big::datagrid3_DblClick()
{
    // Only the deliveries tab, recognised by the marker standing under its caption, opens an order
    // on a double click.
    if (Label34->x() != markerLeftFor(Label30))
        return;
    const QModelIndex current = datagrid3->currentIndex();
    if (!current.isValid())
        return;
    bool isNumber = false;
    // Column 1 holds the order number; a text that is not a number, or a 0, opens nothing.
    const qint64 order = m_history->text(current.row(), 1).trimmed().toLongLong(&isNumber);
    if (!isNumber || order == 0)
        return;
    // The window shows the order double-clicked here, not the one current
    // in the main window's order grid.
    app::shared().SelectedOrderId = order;
    app::forms::show<SalesDetail>();
}

int KHedit_big::CheckStringLength(QString& text) const
{
    // The count is delegated to the shared routine, which may trim the text it is given.
    return app::CheckStringLength(text);
}
