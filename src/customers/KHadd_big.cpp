/*
 * Builds the large new-customer window and runs its save. The constructor lays out the frames,
 * then Form_Load fills the choice lists from the database, dates the card-opening box and takes
 * the main window's last calling number. The address box drives a floating completion list through
 * the event filter: typing refreshes the offers, Return or Enter takes a stored address, and
 * losing the focus hides the list. command2_Click reads the boxes by name through boxTexts, checks
 * them, copies the chosen photo, saves, and on success reloads the customer grid and closes.
 * command1_Click reuses that save and then opens an order for the customer it stored.
 */
#include "customers/KHadd_big.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "customers/cardwidgets.h"
#include "customers/newcustomer.h"
#include "customers/picturefiles.h"
#include "orders/SalesAdd.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/units.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace customers::ui;
using platform::twipsToPixels;

namespace {

// The hint that stands in the empty name box; KH_KH_GotFocus strips it out when the box takes the
// focus, so it is not saved as part of the name.
const QString kHint = QString::fromUtf8(customers::kNameHint);
// The completion list shows this many addresses before it scrolls.
constexpr int kListRows = 8;

} // namespace

KHadd_big::KHadd_big(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KHadd_big"));
    setWindowTitle(QStringLiteral("录入新客户"));
    buildControls();
    // The size is given in twips and converted to pixels, then grown to the layout's minimum so
    // that no control is cut off on a small screen.
    resize(QSize(twipsToPixels(10425), twipsToPixels(8400)).expandedTo(minimumSizeHint()));
    // Form_Load must come after buildControls, because it fills the lists and boxes that
    // buildControls creates.
    Form_Load();
}

void KHadd_big::buildControls()
{
    // ---- 基本资料
    Frame1 = frame(this, "Frame1", QStringLiteral("基本资料"));
    KH_NO = lineBox(Frame1, "KH_NO");
    setRoleColor(KH_NO, QPalette::Base, kNumberColor);
    Comm3 = pictureButton(Frame1, "Comm3", QStringLiteral("…"));
    Comm3->setToolTip(QStringLiteral("点击自动生成编号"));
    KH_KH = lineBox(Frame1, "KH_KH");
    KH_KH->setText(kHint);
    // The filter routes the name box's focus-in to KH_KH_GotFocus, which removes the hint.
    KH_KH->installEventFilter(this);
    Label2 = new QLabel(QStringLiteral("客户名"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setToolTip(QStringLiteral("双击客户名复制地址到客户名称栏"));
    new ClickFilter(Label2, [this] { Label2_DblClick(); }, true);
    KH_LXR = lineBox(Frame1, "KH_LXR");
    KH_DH = textBox(Frame1, "KH_DH");
    KH_SKFS = paymentMethodBox(Frame1);
    KH_KKR = lineBox(Frame1, "KH_KKR");
    KH_DZ = lineBox(Frame1, "KH_DZ");
    // The filter catches Return or Enter (to take a stored address) and the loss of focus (to hide
    // the list).
    KH_DZ->installEventFilter(this);
    KH_type = customerTypeBox(Frame1);
    KH_BZ = textBox(Frame1, "KH_BZ");
    KH_IDCard = lineBox(Frame1, "KH_IDCard");
    // A hidden box on the window itself, not in the frame: it only carries the chosen photo's path
    // from Image5_Click to the save.
    picpath = lineBox(this, "picpath");
    picpath->hide();
    Image5 = pictureButton(Frame1, "Image5", QStringLiteral("选取图片"));

    auto* numberCell = new QWidget(Frame1);
    auto* numberRow = new QHBoxLayout(numberCell);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->addWidget(KH_NO, 1);
    numberRow->addWidget(Comm3);
    auto* basic = new QGridLayout(Frame1);
    addRow(basic, 0, {{"编号", numberCell}, {"", nullptr}, {"联系人", KH_LXR}});
    basic->addWidget(Label2, 0, 2);
    basic->addWidget(KH_KH, 0, 3);
    addRow(basic, 1, {{"电话", KH_DH, 3}, {"收款方式", KH_SKFS}});
    addRow(basic, 2, {{"地址", KH_DZ, 3}, {"开卡日", KH_KKR}});
    addRow(basic, 3, {{"备注", KH_BZ, 3}, {"身份证", KH_IDCard}});
    addRow(basic, 4, {{"客户类型", KH_type}, {"", Image5}});

    // The completion list floats over the controls under the address box.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // Clicking it leaves the focus in the address box, so the box's losing
    // the focus never hides the list under the click.
    List1->setFocusPolicy(Qt::NoFocus);
    List1->hide();
    connect(List1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });
    // Every edit of the address, typed or set from code, refreshes the offered addresses.
    connect(KH_DZ, &QLineEdit::textChanged, this, [this] { KH_DZ_Change(); });

    Frame2 = brandFrame(this, {KH_PP1, KH_PP1DJ, KH_PP2, KH_PP2DJ, KH_PP3, KH_PP3DJ});

    Frame4 = balanceFrame(this, {KH_YJ, KH_QT, KH_QK, KH_QP, KH_WSSP, KH_zhye, KH_ZJE, KH_ZSL});
    // The balances start at zero for a new customer.
    for (QLineEdit* balance : {KH_YJ, KH_QT, KH_QK, KH_QP, KH_WSSP, KH_zhye, KH_ZJE, KH_ZSL})
        balance->setText(QStringLiteral("0"));

    Frame3 = otherFrame(this, {KH_PQ, KH_SKR, KH_SSTC, KH_SSY, KH_YWTC, KH_YWY, KH_JJ, KH_JJNUM, KH_YT, KH_YTSL, KH_XJPD,
                               KH_DSPD, KH_YT2, KH_YTSL2});
    // The new customer's starting texts.
    for (QLineEdit* zero : {KH_SSTC, KH_YWTC, KH_YTSL, KH_YTSL2})
        zero->setText(QStringLiteral("0"));
    KH_XJPD->setText(QStringLiteral("90"));
    KH_DSPD->setText(QStringLiteral("7"));

    command2 = pictureButton(this, "command2", QStringLiteral("保存"));
    command1 = pictureButton(this, "command1", QStringLiteral("保存并新建"));
    connect(Comm3, &QToolButton::clicked, this, [this] { Comm3_Click(); });
    connect(Image5, &QToolButton::clicked, this, [this] { Image5_Click(); });
    // The click discards the stored result; only command1_Click needs it.
    connect(command2, &QToolButton::clicked, this, [this] { (void)command2_Click(); });
    connect(command1, &QToolButton::clicked, this, [this] { command1_Click(); });

    auto* left = new QVBoxLayout;
    left->addWidget(Frame2);
    left->addWidget(Frame3);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addWidget(Frame4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command2);
    buttons->addWidget(command1);
    buttons->addStretch(1);
    auto* window = new QVBoxLayout(this);
    window->setSpacing(4);
    window->addWidget(Frame1);
    window->addLayout(middle);
    window->addLayout(buttons);
    app::useFrameBanner(this, window);
}

void KHadd_big::Form_Load()
{
    // The lists are filled only when the connection opens; otherwise the window still opens, with
    // empty lists.
    if (app::OpenConnChecked()) {
        const customers::CardLists lists = customers::readCardLists(*app::shared().Conn);
        app::CloseConn();
        KH_SSY->addItems(lists.salespeople);
        KH_YWY->addItems(lists.deliveryPeople);
        KH_PQ->addItems(lists.districts);
        for (QComboBox* products : {KH_PP1, KH_PP2, KH_PP3, KH_YT, KH_YT2}) {
            // A leading empty entry lets each product box stand with no product chosen.
            products->addItem(QString());
            products->addItems(lists.products);
        }
    }
    // After filling, each list box's edit text is emptied so that a new customer starts with
    // nothing chosen rather than with the first entry.
    for (QComboBox* box : {KH_SSY, KH_YWY, KH_PQ, KH_PP1, KH_PP2, KH_PP3, KH_YT, KH_YT2})
        box->setEditText(QString());
    // The card-opening day is today, written as year-month-day with zero-padded month and day.
    KH_KKR->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // With no main window the phone box stays empty.
    if (const app::MainWindowSeam* main = app::mainWindow())
        KH_DH->setPlainText(main->lastCallerNumber());
}

void KHadd_big::takeCallerLocation(const QString& location)
{
    // Setting the text fires textChanged, so the completion list is offered for this location at
    // once.
    KH_DZ->setText(location);
}

customers::BoxTexts KHadd_big::boxTexts() const
{
    customers::BoxTexts texts;
    // Only the boxes that newCustomerFields names are read; a name with no child of that name, or
    // a child that is no line, text or list box, is left out of the map.
    for (const customers::SavedField& f : customers::newCustomerFields()) {
        const QString box = QString::fromLatin1(f.box);
        QWidget* w = findChild<QWidget*>(box);
        if (auto* line = qobject_cast<QLineEdit*>(w))
            texts.insert(box, line->text());
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            texts.insert(box, plain->toPlainText());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            texts.insert(box, combo->currentText());
    }
    return texts;
}

void KHadd_big::Comm3_Click()
{
    if (!app::OpenConnChecked())
        return;
    const auto proposed = customers::proposeCustomerNumber(*app::shared().Conn);
    app::CloseConn();
    // A newest number the proposal cannot follow leaves the box as it is.
    if (proposed && *proposed)
        KH_NO->setText(**proposed);
}

std::optional<KHadd_big::Stored> KHadd_big::command2_Click()
{
    // The texts are read once and used for both the check and the save, so what is checked is what
    // is stored.
    const customers::BoxTexts boxes = boxTexts();
    if (!checkNewCustomerSave(boxes))
        return std::nullopt;
    if (!app::OpenConnChecked())
        return std::nullopt;

    // The photo is copied first and named in the row only once it lies in
    // the folder; a save that does not happen takes the copy away again.
    const QString folder = customers::photoFolder(app::shared().CustomerPictureFolder, platform::programFolder());
    customers::CopiedPicture photo;
    // With no photo chosen the name stays empty, and the row is saved without a photo.
    if (!picpath->text().isEmpty())
        photo = customers::copyPicture(picpath->text(), folder);

    const customers::NewCustomerResult saved = customers::saveNewCustomer(*app::shared().Conn, boxes, photo.name);
    app::CloseConn();
    // When the save is refused or fails, the copied photo is deleted so that the folder keeps no
    // file for a customer that was never stored.
    if (!tellNewCustomerSave(saved)) {
        if (!photo.name.isEmpty())
            QFile::remove(QDir(folder).filePath(photo.name));
        return std::nullopt;
    }
    picpath->clear();
    // The customer grid is reloaded so the new customer appears in it.
    app::LoadCustomerGrid(app::standardCustomerSelect(true));
    // A photo that could not be copied is reported only after the save; the customer stays stored.
    if (!photo.problem.isEmpty())
        platform::MsgBox(QStringLiteral("客户已保存，照片没有保存。\n") + photo.problem, platform::vbExclamation);
    // The window closes before returning; command1_Click uses only the returned id and number.
    close();
    return Stored{saved.id, saved.number};
}

void KHadd_big::command1_Click()
{
    const std::optional<Stored> stored = command2_Click();
    if (!stored)
        return;
    app::Module1& m = app::shared();
    m.OrderCustomerNo = stored->number;
    m.OrderCustomerId = qint32(stored->id);
    app::forms::show<SalesAdd>();
}

void KHadd_big::KH_DZ_Change()
{
    offerAddresses(KH_DZ, List1, kListRows);
}

void KHadd_big::KH_DZ_KeyPress(int key)
{
    // Other keys are ignored here; the filter passes them on to the box.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        takeStoredAddress(KH_DZ, List1);
}

void KHadd_big::KH_DZ_LostFocus()
{
    List1->hide();
}

void KHadd_big::List1_Click(int row)
{
    // A row outside the list gives no item: the address stays as typed, but the list is still
    // hidden.
    if (QListWidgetItem* item = List1->item(row))
        KH_DZ->setText(item->text());
    List1->hide();
}

void KHadd_big::KH_KH_GotFocus()
{
    QString name = KH_KH->text();
    // Every occurrence of the hint is removed; whatever else was typed stays.
    name.remove(kHint);
    KH_KH->setText(name);
}

void KHadd_big::Label2_DblClick()
{
    KH_KH->setText(KH_DZ->text());
}

void KHadd_big::Image5_Click()
{
    // A cancelled choice keeps any path chosen before.
    if (const std::optional<QString> chosen = customers::choosePicture(CommonDialog1))
        picpath->setText(*chosen);
}

bool KHadd_big::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == KH_DZ) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                KH_DZ_KeyPress(key);
                // Returning true swallows Return and Enter, so the address box never acts on them;
                // the loss of focus is handled and then passed on.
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
