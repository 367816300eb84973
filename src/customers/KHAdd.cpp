/*
 * Builds and runs the compact new-customer window. buildControls creates the boxes and wires the
 * buttons, the address box and the caption to their handlers; Form_Load then fills the staff,
 * district and product lists and sets the starting texts. While an address is typed, KH_DZ_Change
 * offers stored addresses in the floating List1, and Return, a click or leaving the box ends the
 * offer. command2_Click gathers the boxes named by compactNewCustomerFields, checks and saves
 * them, reloads the customer grid and closes. command1_Click runs that same save and, when it
 * succeeds, opens a sales order for the stored customer.
 */
#include "customers/KHAdd.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "customers/cardwidgets.h"
#include "customers/newcustomer.h"
#include "orders/SalesAdd.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace customers::ui;
using platform::twipsToPixels;

namespace {

// The choices of KH_type, in list order; buildControls selects the first.
const char* const kCustomerTypes[] = {"居民用户", "商业用户"};
// The suggestion list shows this many addresses before it scrolls.
constexpr int kListRows = 8;

} // namespace

// The boxes must exist before the size is taken from the layout's minimum and before Form_Load
// fills their lists.
KHAdd::KHAdd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KHAdd"));
    setWindowTitle(QStringLiteral("增加客户资料"));
    buildControls();
    // The set size in twips, grown to the layout's minimum hint, so that no row is clipped when
    // the converted size comes out smaller.
    resize(QSize(twipsToPixels(7980), twipsToPixels(6300)).expandedTo(minimumSizeHint()));
    Form_Load();
}

void KHAdd::buildControls()
{
    KH_NO = lineBox(this, "KH_NO");
    setRoleColor(KH_NO, QPalette::Base, kNumberColor);
    Comm3 = pictureButton(this, "Comm3", QStringLiteral("…"));
    Comm3->setToolTip(QStringLiteral("点击自动生成编号"));
    Label2 = new QLabel(QStringLiteral(" 客 户"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setToolTip(QStringLiteral("双击复制地址内容到客户栏"));
    // A double click on this caption copies the address into the customer box through
    // Label2_DblClick.
    new ClickFilter(Label2, [this] { Label2_DblClick(); }, true);
    KH_KH = lineBox(this, "KH_KH");
    // The hint starts in the customer box; KH_KH_GotFocus selects it all, so the first keystroke
    // replaces it.
    KH_KH->setText(QString::fromUtf8(customers::kNameHint));
    // eventFilter watches this box for focus-in.
    KH_KH->installEventFilter(this);
    KH_LXR = lineBox(this, "KH_LXR");
    KH_DH = textBox(this, "KH_DH");
    KH_SKFS = paymentMethodBox(this);
    KH_KKR = lineBox(this, "KH_KKR");
    KH_DZ = lineBox(this, "KH_DZ");
    setRoleColor(KH_DZ, QPalette::Base, kNumberColor);
    // eventFilter takes Return, Enter and focus-out from the address box to drive the suggestion
    // list.
    KH_DZ->installEventFilter(this);
    KH_type = comboBox(this, "KH_type");
    for (const char* type : kCustomerTypes)
        KH_type->addItem(QString::fromUtf8(type));
    KH_type->setCurrentIndex(0);
    KH_PQ = comboBox(this, "KH_PQ", false);
    KH_SKR = lineBox(this, "KH_SKR");
    KH_DSPD = lineBox(this, "KH_DSPD");
    KH_SSY = comboBox(this, "KH_SSY");
    KH_YWTC = lineBox(this, "KH_YWTC");
    KH_YWY = comboBox(this, "KH_YWY");
    KH_SSTC = lineBox(this, "KH_SSTC");
    KH_JJ = lineBox(this, "KH_JJ");
    KH_JJNUM = lineBox(this, "KH_JJNUM");
    KH_YT = comboBox(this, "KH_YT");
    KH_YTSL = lineBox(this, "KH_YTSL");
    KH_XJPD = lineBox(this, "KH_XJPD");
    KH_ZJXJ = lineBox(this, "KH_ZJXJ");
    KH_YT2 = comboBox(this, "KH_YT2");
    KH_YTSL2 = lineBox(this, "KH_YTSL2");
    // The new customer's starting texts.
    for (QLineEdit* zero : {KH_YWTC, KH_SSTC, KH_YTSL, KH_YTSL2})
        zero->setText(QStringLiteral("0"));
    // The starting frequencies in days, the unit shown beside each: ordering every 7, checking
    // every 90.
    KH_DSPD->setText(QStringLiteral("7"));
    KH_XJPD->setText(QStringLiteral("90"));

    // The number box and its proposal button share one grid cell, and the box takes the spare
    // width.
    auto* numberCell = new QWidget(this);
    auto* numberRow = new QHBoxLayout(numberCell);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->addWidget(KH_NO, 1);
    numberRow->addWidget(Comm3);
    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(2);
    // The row's second caption and box are left empty. Label2, the clickable caption, and KH_KH
    // are then put by hand into columns 2 and 3.
    addRow(fields, 0, {{"编号", numberCell}, {"", nullptr}, {"联系人", KH_LXR}});
    fields->addWidget(Label2, 0, 2);
    fields->addWidget(KH_KH, 0, 3);
    addRow(fields, 1, {{"电话", KH_DH, 3}, {"收款方式", KH_SKFS}});
    addRow(fields, 2, {{"", nullptr, 3}, {"开卡日", KH_KKR}});
    addRow(fields, 3, {{"地址", KH_DZ, 3}, {"", KH_type}});
    addRow(fields, 4, {{"所属片区", KH_PQ}, {"月结收款日", withUnit(this, KH_SKR, QStringLiteral("号"))},
                       {"订购频度", withUnit(this, KH_DSPD, QStringLiteral("天"))}});
    addRow(fields, 5, {{"业务员", KH_SSY}, {"业务提成", KH_YWTC}, {"配送员", KH_YWY},
                       {"配送提成", withUnit(this, KH_SSTC, QStringLiteral("元"))}});
    addRow(fields, 6, {{"空瓶租借", withUnit(this, KH_JJ, KH_JJNUM, QStringLiteral("瓶")), 3},
                       {"押瓶1", withUnit(this, KH_YT, KH_YTSL, QStringLiteral("瓶")), 3}});
    addRow(fields, 7, {{"检测频度", withUnit(this, KH_XJPD, QStringLiteral("天"))}, {"最近检测", KH_ZJXJ},
                       {"押瓶2", withUnit(this, KH_YT2, KH_YTSL2, QStringLiteral("瓶")), 3}});

    // The suggestions float over the controls under the address box.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // Clicking it leaves the focus in the address box, so the box's losing
    // the focus never hides the list under the click.
    List1->setFocusPolicy(Qt::NoFocus);
    List1->hide();
    // itemClicked passes the item, and List1_Click takes its row.
    connect(List1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });
    // textChanged also fires when setText changes the text in code, as List1_Click does, so every
    // change reruns the suggestions.
    connect(KH_DZ, &QLineEdit::textChanged, this, [this] { KH_DZ_Change(); });

    QGroupBox* brands = brandFrame(this, {KH_PP1, KH_PP1DJ, KH_PP2, KH_PP2DJ, KH_PP3, KH_PP3DJ});
    QGroupBox* finance = balanceFrame(this, {KH_YJ, KH_QT, KH_QK, KH_QP, KH_WSSP, KH_zhye, KH_ZJE, KH_ZSL});
    // Each balance of a new customer starts at 0, the two shown-only totals included.
    for (QLineEdit* balance : {KH_YJ, KH_QT, KH_QK, KH_QP, KH_WSSP, KH_zhye, KH_ZJE, KH_ZSL})
        balance->setText(QStringLiteral("0"));
    KH_BZ = textBox(this, "KH_BZ");

    command2 = pictureButton(this, "command2", QStringLiteral("保存"));
    command1 = pictureButton(this, "command1", QStringLiteral("保存并新建"));
    command3 = pictureButton(this, "command3", QStringLiteral("关闭"));
    connect(Comm3, &QToolButton::clicked, this, [this] { Comm3_Click(); });
    // The returned customer is dropped: the plain save needs nothing after it.
    connect(command2, &QToolButton::clicked, this, [this] { (void)command2_Click(); });
    connect(command1, &QToolButton::clicked, this, [this] { command1_Click(); });
    connect(command3, &QToolButton::clicked, this, [this] { command3_Click(); });

    auto* remarkRow = new QHBoxLayout;
    remarkRow->addWidget(new QLabel(QStringLiteral("备注"), this));
    remarkRow->addWidget(KH_BZ, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(brands);
    left->addLayout(remarkRow);
    auto* below = new QHBoxLayout;
    below->addLayout(left, 3);
    below->addWidget(finance, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QToolButton* b : {command2, command1, command3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* window = new QVBoxLayout(this);
    window->setSpacing(2);
    window->addLayout(fields);
    window->addLayout(below);
    window->addLayout(buttons);
    app::useFrameBanner(this, window);
}

void KHAdd::Form_Load()
{
    if (app::OpenConnChecked()) {
        // The lists come back by value, so the connection is closed before any box is filled. When
        // the connection does not open, the lists stay empty and the window still opens.
        const customers::CardLists lists = customers::readCardLists(*app::shared().Conn);
        app::CloseConn();
        KH_SSY->addItems(lists.salespeople);
        KH_YWY->addItems(lists.deliveryPeople);
        KH_PQ->addItems(lists.districts);
        for (QComboBox* products : {KH_PP1, KH_PP2, KH_PP3, KH_YT, KH_YT2}) {
            // Each product list begins with an empty entry, so a product can be left unchosen.
            products->addItem(QString());
            products->addItems(lists.products);
        }
    }
    // No district is chosen. The staff and product boxes get empty edit text rather than showing
    // their first entry.
    KH_PQ->setCurrentIndex(-1);
    for (QComboBox* box : {KH_SSY, KH_YWY, KH_PP1, KH_PP2, KH_PP3, KH_YT, KH_YT2})
        box->setEditText(QString());
    // The card-opening day starts as today, written yyyy-MM-dd.
    KH_KKR->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The phone box starts with the main window's last calling number. With no main window it
    // stays empty.
    if (const app::MainWindowSeam* main = app::mainWindow())
        KH_DH->setPlainText(main->lastCallerNumber());
}

customers::BoxTexts KHAdd::boxTexts() const
{
    customers::BoxTexts texts;
    // Only the boxes named by compactNewCustomerFields are read, each found by its object name.
    // This is why every box is given an object name when it is built.
    for (const customers::SavedField& f : customers::compactNewCustomerFields()) {
        const QString box = QString::fromLatin1(f.box);
        texts.insert(box, boxText(findChild<QWidget*>(box)));
    }
    return texts;
}

void KHAdd::Comm3_Click()
{
    if (!app::OpenConnChecked())
        return;
    // The outer test is whether the read succeeded. The inner one is whether a next number could
    // be proposed.
    const auto proposed = customers::proposeCustomerNumber(*app::shared().Conn);
    app::CloseConn();
    // A newest number the proposal cannot follow leaves the box as it is.
    if (proposed && *proposed)
        KH_NO->setText(**proposed);
}

std::optional<KHAdd::Stored> KHAdd::command2_Click()
{
    // The texts are gathered and checked before the connection opens, so a save that is refused
    // never touches the database.
    const customers::BoxTexts boxes = boxTexts();
    if (!checkNewCustomerSave(boxes) || !app::OpenConnChecked())
        return std::nullopt;
    const customers::NewCustomerResult saved =
        customers::saveNewCustomer(*app::shared().Conn, boxes, QString(), customers::compactNewCustomerFields());
    app::CloseConn();
    // A false answer ends the save with nothing returned, and the window stays as it was.
    if (!tellNewCustomerSave(saved))
        return std::nullopt;
    // The customer grid is reloaded, so the new customer shows in it before this window closes.
    app::LoadCustomerGrid(app::standardCustomerSelect(true));
    close();
    return Stored{saved.id, saved.number};
}

void KHAdd::command1_Click()
{
    // The same save as the first button. A refused or failed save opens no order.
    const std::optional<Stored> stored = command2_Click();
    if (!stored)
        return;
    app::Module1& m = app::shared();
    // The order window takes its customer from the shared module, so the key and number are set
    // before it is shown. The key is narrowed to 32 bits here.
    m.OrderCustomerId = qint32(stored->id);
    m.OrderCustomerNo = stored->number;
    app::forms::show<SalesAdd>();
}

void KHAdd::command3_Click()
{
    close();
}

void KHAdd::KH_DZ_Change()
{
    offerAddresses(KH_DZ, List1, kListRows);
}

void KHAdd::KH_DZ_KeyPress(int key)
{
    // Return or Enter takes the stored address from the list into the box.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        takeStoredAddress(KH_DZ, List1);
}

void KHAdd::KH_DZ_LostFocus()
{
    // List1 never takes the focus, so losing the focus means the user left the address box, and
    // the list goes.
    List1->hide();
}

void KHAdd::List1_Click(int row)
{
    // A row with no item leaves the address text as it is.
    if (QListWidgetItem* item = List1->item(row))
        KH_DZ->setText(item->text());
    // This runs after setText, whose textChanged has just rerun offerAddresses and may have shown
    // the list again.
    List1->hide();
}

void KHAdd::KH_KH_GotFocus()
{
    // After the focus change has settled, so that the click that brought
    // the focus does not place the cursor over the selection.
    QTimer::singleShot(0, KH_KH, [box = KH_KH] { box->selectAll(); });
}

void KHAdd::Label2_DblClick()
{
    KH_KH->setText(KH_DZ->text());
}

bool KHAdd::eventFilter(QObject* watched, QEvent* event)
{
    // Return and Enter in the address box are consumed, so the box does not handle them as well.
    // Focus-out and the customer box's focus-in are only observed and then passed on.
    if (watched == KH_DZ) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                KH_DZ_KeyPress(key);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            KH_DZ_LostFocus();
        }
    } else if (watched == KH_KH && event->type() == QEvent::FocusIn) {
        KH_KH_GotFocus();
    }
    return QWidget::eventFilter(watched, event);
}
