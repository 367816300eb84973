/*
 * Shows and edits one stored customer on the compact card, a window kept above the others.
 * Form_Load fills the lists and reads the record chosen by SelectedRecordId into the boxes named
 * by compactLoadedFields. It then adds the extra delivery addresses, marks owing balances, keeps
 * the loaded texts in m_loaded and opens the deliveries history. A failure at any step closes the
 * card through closeWhileLoading, which also stops it from ever being shown. The side buttons open
 * other windows on the customer whose number is the card's title, and the tab captions switch the
 * history grid and move the arrow marker.
 */
#include "customers/KHEdit.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "app/tablemodel.h"
#include "app/wheelhook.h"
#include "app/winroutines.h"
#include "customers/addajpic.h"
#include "customers/addresses.h"
#include "customers/cardwidgets.h"
#include "customers/depositreceipt.h"
#include "customers/frmAddaddress.h"
#include "orders/SalesAdd.h"
#include "platform/msgbox.h"
#include "platform/units.h"
#include "tickets/frmTuiTong.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using platform::twipsToPixels;
using namespace customers::ui;

// The title until a record loads. Form_Load replaces it with the customer number, which Image3,
// Image7 and command1 read back.
const QString kTitle = QStringLiteral("客户资料");

// Colours the last-caller line.
const QColor kOrange(255, 128, 0);
// Marks each owing balance, and marks the address box when the customer has extra addresses.
const QColor kWarningColor(255, 0, 0);

// The compact card's payment methods, in its list's order.
const char* const kPaymentMethods[] = {"现金", "气票", "月结", "签单", "微信", "支付宝", "储值"};
const char* const kCustomerTypes[] = {"居民用户", "商业用户"};

// Where the tab captions stand on their row, in twips.
struct TabPlace {
    int left;
    int width;
};
// Five captions at fixed places on m_tabRow, none overlapping. Deliveries spans 120 to 1215, cash
// 1440 to 2535, tickets 2760 to 3495, calls 3720 to 4455, owed 4680 to 5415.
constexpr TabPlace kDeliveriesTab {120, 1095};
constexpr TabPlace kCashTab {1440, 1095};
constexpr TabPlace kTicketTab {2760, 735};
constexpr TabPlace kCallsTab {3720, 735};
constexpr TabPlace kOwedTab {4680, 735};

QLabel* caption(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

// A window the card's side buttons open on the card's own customer: one
// still showing another customer is loaded afresh.
template <class W>
void showForCustomer(const QString& number)
{
    app::shared().CurrentCustomerNo = number;
    // A window already showing this number is left as it is and shown again. One showing another
    // number is unloaded first, so show loads it afresh.
    if (W* open = app::forms::existing<W>(); open && open->customerNo() != number)
        app::forms::unload(open);
    app::forms::show<W>();
}

} // namespace

KHEdit::KHEdit(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KHEdit"));
    setWindowTitle(kTitle);
    // The card stays above the other windows of the desktop, so that a card
    // popped up by a call is seen at once.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    buildControls();
    // The cascade places the card by its size: the size it shows with.
    ensurePolished();
    layout()->activate();
    resize(QSize(twipsToPixels(7980), twipsToPixels(7755)).expandedTo(minimumSizeHint()));
    Form_Load();
}

// Form_Unload guards itself, so running it again here after closeEvent or closeWhileLoading
// changes nothing.
KHEdit::~KHEdit()
{
    Form_Unload();
}

void KHEdit::buildControls()
{
    Label46 = new QLabel(this);
    Label46->setObjectName(QStringLiteral("Label46"));
    setRoleColor(Label46, QPalette::WindowText, kOrange);

    KH_NO = lineBox(this, "KH_NO");
    KH_KH = lineBox(this, "KH_KH");
    KH_KH->setText(QString::fromUtf8(customers::kNameHint));
    KH_LXR = lineBox(this, "KH_LXR");
    KH_DH = textBox(this, "KH_DH");
    KH_SKFS = comboBox(this, "KH_SKFS", false);
    for (const char* method : kPaymentMethods)
        KH_SKFS->addItem(QString::fromUtf8(method));
    // No payment method is chosen until the record's text sets one.
    KH_SKFS->setCurrentIndex(-1);
    KH_KKR = lineBox(this, "KH_KKR");
    // Unlike the new-customer window, the address is a combo: the main address first, then any
    // extra ones.
    KH_DZ = comboBox(this, "KH_DZ");
    setRoleColor(KH_DZ, QPalette::Text, kBlue);
    Comm3 = pictureButton(this, "Comm3", QStringLiteral("+"));
    Comm3->setToolTip(QStringLiteral("点击加入多个配送地址"));
    dels = pictureButton(this, "dels", QStringLiteral("×"));
    dels->setToolTip(QStringLiteral("删除选中的配送地址"));
    KH_type = comboBox(this, "KH_type");
    for (const char* type : kCustomerTypes)
        KH_type->addItem(QString::fromUtf8(type));
    KH_type->setCurrentIndex(0);
    KH_PQ = comboBox(this, "KH_PQ", false);
    KH_SKR = lineBox(this, "KH_SKR");
    KH_XH = new QCheckBox(QStringLiteral("销户"), this);
    KH_XH->setObjectName(QStringLiteral("KH_XH"));
    KH_DSPD = lineBox(this, "KH_DSPD");
    KH_DSPD->setText(QStringLiteral("7"));
    KH_SSY = comboBox(this, "KH_SSY", false);
    KH_YWTC = lineBox(this, "KH_YWTC");
    KH_YWY = comboBox(this, "KH_YWY", false);
    KH_SSTC = lineBox(this, "KH_SSTC");
    KH_JJ = lineBox(this, "KH_JJ");
    KH_JJNUM = lineBox(this, "KH_JJNUM");
    KH_YT = comboBox(this, "KH_YT", false);
    KH_YTSL = lineBox(this, "KH_YTSL");
    KH_YTSL->setText(QStringLiteral("0"));
    KH_XJPD = lineBox(this, "KH_XJPD");
    // Starting frequencies in days: ordering every 7, checking every 365. The record's texts
    // overwrite them when it loads.
    KH_XJPD->setText(QStringLiteral("365"));
    KH_XHRQ = lineBox(this, "KH_XHRQ");
    setRoleColor(KH_XHRQ, QPalette::Text, kBlue);
    KH_YT2 = comboBox(this, "KH_YT2");
    KH_YTSL2 = lineBox(this, "KH_YTSL2");
    KH_YTSL2->setText(QStringLiteral("0"));
    // Hidden, but still a named box, so loading can fill it. The save, command1 and cardKeys parse
    // its text as the record key; an empty or non-numeric text gives 0.
    KH_id = lineBox(this, "KH_id");
    KH_id->hide();

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(2);
    addRow(fields, 0, {{"编号", KH_NO}, {" 客户", KH_KH}, {"联系人", KH_LXR}});
    addRow(fields, 1, {{"电话", KH_DH, 3}, {"收款方式", KH_SKFS}});
    addRow(fields, 2, {{"", nullptr, 3}, {"安检日期", KH_KKR}});
    // The address combo shares one cell with its add and delete buttons and takes the spare width.
    auto* addressRow = new QWidget(this);
    auto* addressLine = new QHBoxLayout(addressRow);
    addressLine->setContentsMargins(0, 0, 0, 0);
    addressLine->addWidget(KH_DZ, 1);
    addressLine->addWidget(Comm3);
    addressLine->addWidget(dels);
    addRow(fields, 3, {{"地址", addressRow, 3}, {"", KH_type}});
    addRow(fields, 4, {{"所属片区", KH_PQ}, {"月结收款日", withUnit(this, KH_SKR, QStringLiteral("号"))},
                       {"", KH_XH}, {"订购频度", withUnit(this, KH_DSPD, QStringLiteral("天"))}});
    addRow(fields, 5, {{"业务员", KH_SSY}, {"业务提成", KH_YWTC}, {"配送员", KH_YWY},
                       {"配送提成", withUnit(this, KH_SSTC, QStringLiteral("元"))}});
    addRow(fields, 6, {{"空瓶租借", withUnit(this, KH_JJ, KH_JJNUM, QStringLiteral("瓶")), 3},
                       {"押瓶1", withUnit(this, KH_YT, KH_YTSL, QStringLiteral("瓶")), 3}});
    addRow(fields, 7, {{"检测频度", withUnit(this, KH_XJPD, QStringLiteral("天"))}, {"最近配送", KH_XHRQ},
                       {"押瓶2", withUnit(this, KH_YT2, KH_YTSL2, QStringLiteral("瓶")), 3}});

    QGroupBox* brands = brandFrame(this, {KH_PP1, KH_PP1DJ, KH_PP2, KH_PP2DJ, KH_PP3, KH_PP3DJ});
    QGroupBox* remark = frame(this, "Frame5", QStringLiteral("备注"));
    KH_BZ = new QPlainTextEdit(remark);
    KH_BZ->setObjectName(QStringLiteral("KH_BZ"));
    // Tab moves the focus on instead of being typed into the remark.
    KH_BZ->setTabChangesFocus(true);
    (new QVBoxLayout(remark))->addWidget(KH_BZ);

    // "客户财务信息": the balances, one under another; the stored-value
    // balance's caption is a label of its own that acts on a click.
    QGroupBox* finance = frame(this, "Frame4", QStringLiteral("客户财务信息"));
    auto* balances = new QGridLayout(finance);
    balances->setVerticalSpacing(1);
    // Each entry binds a reference to its member, so the box that lineBox builds is stored
    // straight into the card's field.
    const struct {
        QLineEdit*& member;
        const char* name;
        const char* caption;
    } financeBoxes[] = {
        {KH_YJ, "KH_YJ", "收瓶押金"},   {KH_QT, "KH_QT", "客户欠瓶"},     {KH_QK, "KH_QK", "欠款金额"},
        {KH_QP, "KH_QP", "客户欠票"},   {KH_WSSP, "KH_WSSP", "剩余气票"}, {KH_zhye, "KH_zhye", "帐户余额"},
        {KH_ZJE, "KH_ZJE", "累计积分"}, {KH_ZSL, "KH_ZSL", "总购数量"},
    };
    int row = 0;
    for (const auto& b : financeBoxes) {
        b.member = lineBox(finance, b.name);
        setRoleColor(b.member, QPalette::Base, kBalanceColor);
        QLabel* label = caption(finance, b.caption);
        // Only the account-balance caption becomes Label47 and reacts to a click, moving the
        // marker under it.
        if (b.member == KH_zhye) {
            Label47 = label;
            Label47->setObjectName(QStringLiteral("Label47"));
            new ClickFilter(Label47, [this] { Label47_Click(); });
        }
        balances->addWidget(label, row, 0);
        balances->addWidget(b.member, row, 1);
        ++row;
    }

    command3 = pictureButton(this, "command3", QStringLiteral("打印押金单"));
    Image3 = pictureButton(this, "Image3", QStringLiteral("现金出入"));
    command2 = pictureButton(this, "command2", QStringLiteral("保 存"));
    Image7 = pictureButton(this, "Image7", QStringLiteral("安 检"));
    command1 = pictureButton(this, "command1", QStringLiteral("立即配送"));
    connect(command3, &QToolButton::clicked, this, [this] { command3_Click(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });
    connect(command2, &QToolButton::clicked, this, [this] { command2_Click(); });
    connect(Image7, &QToolButton::clicked, this, [this] { Image7_Click(); });
    connect(command1, &QToolButton::clicked, this, [this] { command1_Click(); });
    connect(Comm3, &QToolButton::clicked, this, [this] { Comm3_Click(); });
    connect(dels, &QToolButton::clicked, this, [this] { dels_Click(); });

    // ---- the history
    m_tabRow = new QWidget(this);
    // The captions and marker on this row are placed by fixed geometry, not by a layout, so their
    // places stay as kDeliveriesTab and the others give them.
    m_tabRow->setFixedHeight(twipsToPixels(360));
    const int captionHeight = twipsToPixels(210);
    auto tab = [&](QLabel*& label, const char* name, const QString& text, TabPlace place, void (KHEdit::*handler)()) {
        label = new QLabel(text, m_tabRow);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(twipsToPixels(place.left), 0, twipsToPixels(place.width), captionHeight);
        // The handler is a member pointer, so one lambda serves all five captions.
        new ClickFilter(label, [this, handler] { (this->*handler)(); });
    };
    tab(Label30, "Label30", QStringLiteral("历史配送记录"), kDeliveriesTab, &KHEdit::Label30_Click);
    tab(xjcr, "xjcr", QStringLiteral("现金出入记录"), kCashTab, &KHEdit::xjcr_Click);
    tab(Command6, "Command6", QStringLiteral("充票记录"), kTicketTab, &KHEdit::Command6_Click);
    tab(Command7, "Command7", QStringLiteral("来电记录"), kCallsTab, &KHEdit::Command7_Click);
    tab(Label35, "Label35", QStringLiteral("欠瓶明细"), kOwedTab, &KHEdit::Label35_Click);
    Label34 = new QLabel(QStringLiteral("↓"), m_tabRow);
    Label34->setObjectName(QStringLiteral("Label34"));
    QFont markerFont = Label34->font();
    markerFont.setBold(true);
    Label34->setFont(markerFont);
    // The arrow overlaps the caption line by 2 pixels and fills the rest of the row's height. It
    // starts under the deliveries caption, which Form_Load opens.
    Label34->setGeometry(markerLeftFor(Label30), captionHeight - 2, twipsToPixels(255),
                         m_tabRow->height() - captionHeight + 2);

    datagrid3 = new QTableView(this);
    datagrid3->setObjectName(QStringLiteral("datagrid3"));
    m_history = new HistoryModel(datagrid3);
    datagrid3->setModel(m_history);
    // The history is read-only on the card.
    datagrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    datagrid3->verticalHeader()->hide();
    // The deliveries' key column is 16 twips wide: there, but unseen.
    datagrid3->horizontalHeader()->setMinimumSectionSize(0);
    datagrid3->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(220, 244, 248); }"));
    datagrid3->setMinimumHeight(twipsToPixels(1200));
    app::bindGridWheel(datagrid3);

    // Totals beneath the grid, set by each history tab.
    SalesNun = new QLabel(this);
    SalesNun->setObjectName(QStringLiteral("SalesNun"));
    SalesRec = new QLabel(this);
    SalesRec->setObjectName(QStringLiteral("SalesRec"));
    SalesHP = new QLabel(this);
    SalesHP->setObjectName(QStringLiteral("SalesHP"));

    // ---- the whole card
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(Label46);
    auto* leftBelow = new QVBoxLayout;
    leftBelow->addWidget(brands);
    leftBelow->addWidget(remark, 1);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {command3, Image3, command2, Image7, command1})
        buttons->addWidget(b);
    buttons->addStretch(1);
    leftBelow->addLayout(buttons);
    auto* below = new QHBoxLayout;
    below->addLayout(leftBelow, 3);
    below->addWidget(finance, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(SalesNun, 3);
    totals->addWidget(SalesRec, 3);
    totals->addWidget(SalesHP, 2);
    auto* card = new QVBoxLayout(this);
    card->setSpacing(2);
    card->addLayout(top);
    card->addLayout(fields);
    card->addLayout(below);
    card->addWidget(m_tabRow);
    card->addWidget(datagrid3, 1);
    card->addLayout(totals);
    app::useFrameBanner(this, card);

    // Only the field names that have a box on this card are kept. Loading and boxTexts both work
    // on exactly these boxes.
    for (const customers::LoadedField& f : customers::compactLoadedFields()) {
        const QString box = QString::fromLatin1(f.box);
        if (auto* w = findChild<QWidget*>(box))
            m_boxes.insert(box, w);
    }
}

int KHEdit::markerLeftFor(const QWidget* tabCaption) const
{
    // The caption may stand outside the marker's row (the stored-value
    // balance's): its left edge is taken over into the row.
    const QPoint atCard = tabCaption->mapTo(this, QPoint(0, 0));
    // The caption's left edge, mapped into the row, plus 40% of its width in integer steps. For
    // example, a 100-pixel caption at row x 8 puts the marker at 8 + 40 = 48.
    return m_tabRow->mapFrom(this, atCard).x() + tabCaption->width() * 4 / 10;
}

void KHEdit::setVisible(bool visible)
{
    // A card whose loading found nothing to show is never shown.
    if (visible && m_closedWhileLoading)
        return;
    // show() goes through setVisible, so a card closed while loading cannot be shown by any path.
    QWidget::setVisible(visible);
}

void KHEdit::closeWhileLoading()
{
    // The flag is set first, so a show still to come from the code that created the card does
    // nothing. deleteLater waits for the event loop, because Form_Load is still running inside the
    // constructor.
    m_closedWhileLoading = true;
    Form_Unload();
    deleteLater();
}

void KHEdit::Form_Load()
{
    app::Module1& m = app::shared();
    // The card enters the cascade before any early exit. This is why every exit goes through
    // closeWhileLoading, and so through Form_Unload's leaveCascade.
    enterCascade(this);

    if (!app::OpenConnChecked()) {
        closeWhileLoading();
        return;
    }
    db::Database& conn = *m.Conn;
    const customers::CardLists lists = customers::readCardLists(conn);
    KH_YWY->addItems(lists.deliveryPeople);
    KH_SSY->addItems(lists.salespeople);
    KH_PQ->addItems(lists.districts);
    for (QComboBox* products : {KH_PP1, KH_PP2, KH_PP3, KH_YT, KH_YT2}) {
        products->addItem(QString());
        products->addItems(lists.products);
    }
    // The boxes set to index -1 show no entry, and the others start with empty edit text.
    for (QComboBox* list : {KH_YWY, KH_SSY, KH_PQ, KH_YT})
        list->setCurrentIndex(-1);
    for (QComboBox* combo : {KH_PP1, KH_PP2, KH_PP3, KH_YT2})
        combo->setEditText(QString());

    const auto card = customers::readCard(conn, m.SelectedRecordId, customers::compactLoadedFields());
    // A failed read and a missing record both end here. The connection is closed before the
    // message box.
    if (!card || !*card) {
        app::CloseConn();
        platform::MsgBox(QStringLiteral("记录不存在，请刷新列表"), platform::vbOKOnly);
        closeWhileLoading();
        return;
    }
    // The number becomes the title, which the side buttons and command1 later take as the
    // customer's number.
    const QString number = (*card)->boxes.value(QStringLiteral("KH_NO"));
    setWindowTitle(number);
    m.CurrentCustomerNo = number;
    for (auto it = (*card)->boxes.cbegin(); it != (*card)->boxes.cend(); ++it) {
        QWidget* box = m_boxes.value(it.key());
        // The main address leads the address list, before the extra ones.
        if (box == KH_DZ)
            KH_DZ->addItem(it.value());
        setBoxText(box, it.value());
    }
    // Label46 stays empty when no last caller is stored.
    if (!(*card)->lastCaller.isEmpty())
        Label46->setText(QStringLiteral("最近来电:") + (*card)->lastCaller);

    // The extra addresses follow the main one. The main text is put back as the edit text, and the
    // red base shows the customer has more than one address.
    if (const auto extra = customers::extraAddresses(conn, KH_NO->text()); extra && !extra->isEmpty()) {
        const QString main = KH_DZ->currentText();
        KH_DZ->addItems(*extra);
        KH_DZ->setEditText(main);
        setRoleColor(KH_DZ, QPalette::Base, kWarningColor);
    }
    app::CloseConn();

    // Only a number asks for attention here: a balance without a value
    // shows empty.
    const customers::BalanceWarnings warn = customers::balanceWarnings(boxTexts(), false);
    const std::pair<bool, QLineEdit*> marks[] = {
        {warn.ticketsOwed, KH_QP}, {warn.cylindersOwed, KH_QT}, {warn.moneyOwed, KH_QK}, {warn.fewTickets, KH_WSSP}};
    for (const auto& [marked, box] : marks) {
        if (marked)
            setRoleColor(box, QPalette::Base, kWarningColor);
    }

    // A record whose number box is empty is treated like a missing one: the card closes without
    // being shown.
    if (KH_NO->text().isEmpty()) {
        closeWhileLoading();
        return;
    }
    // The texts as loaded, passed to saveCard next to the edited ones. loadedNumber also reads the
    // number from here.
    m_loaded = boxTexts();
    // The card opens on the deliveries history, with the marker under its caption.
    Label30_Click();
}

customers::BoxTexts KHEdit::boxTexts() const
{
    customers::BoxTexts texts;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        texts.insert(it.key(), boxText(it.value()));
    return texts;
}

QString KHEdit::loadedNumber() const
{
    // The number as loaded, not as typed, so the address buttons keep working on the stored
    // customer even after KH_NO is edited.
    return m_loaded.value(QStringLiteral("KH_NO"));
}

void KHEdit::Form_Unload()
{
    // Runs at most once, though closeEvent, closeWhileLoading and the destructor all call it.
    if (m_unloaded)
        return;
    m_unloaded = true;
    leaveCascade();
}

void KHEdit::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void KHEdit::command2_Click()
{
    // The check looks only at the typed number; the key for the save comes from the hidden KH_id.
    // On a reported success the card closes; otherwise it stays open with the typed texts.
    if (!checkCardSave(KH_NO->text()) || !app::OpenConnChecked())
        return;
    const customers::SaveResult saved =
        customers::saveCard(*app::shared().Conn, KH_id->text().trimmed().toLongLong(), m_loaded, boxTexts(), customers::compactSavedFields());
    app::CloseConn();
    if (tellCardSave(saved, KH_NO))
        close();
}

void KHEdit::command1_Click()
{
    app::Module1& m = app::shared();
    const qint64 key = KH_id->text().trimmed().toLongLong();
    // The order answers the customer's newest call; when it cannot be
    // marked the call stays open in the call list, and the order still
    // starts.
    if (app::OpenConnChecked()) {
        [[maybe_unused]] const db::Result<bool> marked = customers::markNewestCallHandled(*m.Conn, key);
        app::CloseConn();
    }
    // The key is narrowed to 32 bits for the order. The card closes before the order window is
    // shown.
    m.OrderCustomerId = qint32(key);
    // The card's own title, not whichever window is in front: the number
    // the card was opened with.
    m.OrderCustomerNo = getCaption(winId());
    close();
    app::forms::show<SalesAdd>();
}

void KHEdit::Comm3_Click()
{
    // The address window is loaded and handed the stored number and this card's address box before
    // it is shown, so it works on this customer.
    app::forms::load<frmAddaddress>()->serveCard(loadedNumber(), KH_DZ);
    app::forms::show<frmAddaddress>();
}

void KHEdit::dels_Click()
{
    // The address is read before the connection opens. On Done it is also taken out of the combo,
    // though the message tells the user to refresh after closing.
    const QString address = KH_DZ->currentText();
    if (!app::OpenConnChecked())
        return;
    const customers::AddressResult deleted =
        customers::deleteExtraAddress(*app::shared().Conn, loadedNumber(), address);
    app::CloseConn();
    switch (deleted.outcome) {
    case customers::AddressOutcome::Done:
        removeDeletedAddress(KH_DZ, address);
        platform::MsgBox(QStringLiteral("新地址已删除，关闭窗口后刷新"), platform::vbOKOnly);
        return;
    case customers::AddressOutcome::NotFound:
        platform::MsgBox(QStringLiteral("没有找到这个新增的配送地址，没有删除"), platform::vbOKOnly);
        return;
    // Any other outcome shows the error text with no change to the combo.
    default:
        platform::MsgBox(QStringLiteral("新地址没有删除。\n") + deleted.error, platform::vbExclamation);
        return;
    }
}

void KHEdit::command3_Click()
{
    // Filled from the boxes as they stand, typed changes included. When the connection does not
    // open, nothing is printed and no receipt message follows.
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
    const platform::PrintJobResult printed = customers::printCompactDepositReceipt(receipt);
    // A job the printer does not accept is reported with its problem text.
    if (!printed.accepted)
        platform::MsgBox(QStringLiteral("押金单没有打印。\n") + printed.problem, platform::vbExclamation);
}

void KHEdit::Image3_Click()
{
    // The title is the number the card loaded, not what KH_NO now holds.
    showForCustomer<frmTuiTong>(windowTitle());
}

void KHEdit::Image7_Click()
{
    showForCustomer<addajpic>(windowTitle());
}

void KHEdit::Label47_Click()
{
    // Moves only the marker; the grid keeps the tab it showed.
    Label34->move(markerLeftFor(Label47), Label34->y());
}

customers::CardKeys KHEdit::cardKeys() const
{
    // The hidden key and the typed number, as the history loader reads them.
    return {KH_id->text().trimmed().toLongLong(), KH_NO->text()};
}

void KHEdit::showHistory(customers::HistoryTab tab, QLabel* tabCaption)
{
    // The marker moves first. Then the model, the grid and the three total labels go together to
    // the shared loader, sized for the compact card.
    Label34->move(markerLeftFor(tabCaption), Label34->y());
    customers::ui::showHistory({m_history, datagrid3, SalesNun, SalesRec, SalesHP}, tab, cardKeys(),
                               customers::CardSize::Compact);
}

void KHEdit::Label30_Click()
{
    showHistory(customers::HistoryTab::Deliveries, Label30);
}

void KHEdit::xjcr_Click()
{
    showHistory(customers::HistoryTab::CashJournal, xjcr);
}

void KHEdit::Command6_Click()
{
    showHistory(customers::HistoryTab::TicketTopUps, Command6);
}

void KHEdit::Command7_Click()
{
    showHistory(customers::HistoryTab::Calls, Command7);
}

void KHEdit::Label35_Click()
{
    showHistory(customers::HistoryTab::OwedCylinders, Label35);
}

int KHEdit::CheckStringLength(QString& text) const
{
    return app::CheckStringLength(text);
}

QString KHEdit::getCaption(WId handle) const
{
    // Reads the title of the window with the given handle; command1 passes this card's own handle.
    return app::getCaption(handle);
}
