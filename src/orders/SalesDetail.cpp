#include "orders/SalesDetail.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "app/named.h"
#include "customers/KHedit_big.h"
#include "customers/frmSelectKH.h"
#include "goods/goodsui.h"
#include "goods/productmgr.h"
#include "goods/stamp.h"
#include "orders/orderchange.h"
#include "orders/receipt.h"
#include "orders/receiptprint.h"
#include "platform/msgbox.h"
#include "platform/printing.h"
#include "platform/settings.h"
#include "platform/textwidth.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using platform::twipsToPixels;

namespace {

// Line 0 inside the lines frame, in twips; every further line 385 twips
// lower, its picture button on its own row.
struct LineControl {
    // Column name; each control of the column gets it as its object name, and boxArray and
    // lineControl look columns up by it.
    const char* array;
    // Label text shown above the column; null for the picker button column, which has no heading.
    const char* heading;
    int left;
    int width;
};
constexpr int kLineTop = 480;
constexpr int kHeadingTop = 180;
constexpr int kBoxHeight = 285;
constexpr int kLineStep = kBoxHeight + 100;
constexpr int kButtonSize = 255;
// The constructor, createLine and lineOf all walk the columns in this order.
constexpr LineControl kLineControls[] = {
    {"command3", nullptr, 60, kButtonSize}, {"product", "产品名称", 345, 1350}, {"description", "规格型号", 1695, 1050},
    {"Price", "单 价", 2745, 720},          {"num", "数 量", 3465, 600},        {"TotalSM", "小 计", 4065, 840},
    {"Hpnum", "回瓶数", 4905, 660},         {"SalTC", "提成", 5565, 660},       {"TC", "退残", 6225, 660},
};
constexpr int kFrameWidth = 6960;

int lineTop(int line)
{
    return twipsToPixels(kLineTop + line * kLineStep);
}

QIcon pickerPicture(const QWidget* window)
{
    // The icon file beside the program is used when it exists; otherwise the style's standard
    // content-view icon is used.
    const QString file = platform::programPath(QStringLiteral("bmp/allpanel.ico"));
    return QFileInfo::exists(file) ? QIcon(file) : window->style()->standardIcon(QStyle::SP_FileDialogContentsView);
}

// A loaded value; a null text (an empty field) leaves the box as it was.
void setIfValue(QLineEdit* box, const QString& text)
{
    // Only a null text is skipped; an empty but non-null text still clears the box.
    if (box && !text.isNull())
        box->setText(text);
}

// The order the opener handed over: the customer card names its order in
// SelectedOrderId, the main window's order grid leaves it 0 and this window
// takes the grid's current order. Closing the window clears the card's id,
// so that a later opening from the grid shows the grid's order.
qint64 handedOverOrder()
{
    // A nonzero card id wins; otherwise the grid's current order is used, or 0 when the grid has
    // none.
    const qint64 fromCard = app::shared().SelectedOrderId;
    return fromCard != 0 ? fromCard : app::CurrentOrderRow().value_or(0);
}

} // namespace

SalesDetail::SalesDetail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SalesDetail"));
    setWindowTitle(QStringLiteral("修改订单"));

    // Helpers that create each header control together with its object name.
    auto box = [this](const char* name) { return app::named<QLineEdit>(this, name); };
    auto combo = [this](const char* name) { return app::named<QComboBox>(this, name); };
    auto button = [this](const char* name, const QString& caption) {
        return app::named<QPushButton>(this, name, caption);
    };
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

    Sal_NO = box("Sal_NO");
    Sal_KH = box("Sal_KH");
    command4 = button("command4", QStringLiteral("选择"));
    Image3 = button("Image3", QString());
    Image3->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Image3->setToolTip(QStringLiteral("点击调出客户资料"));
    KH_id = box("KH_id");
    KH_id->hide();
    Sal_Date = box("Sal_Date");
    // The width fits a full date-and-time text plus a space, measured in the box's own font.
    Sal_Date->setMinimumWidth(Sal_Date->fontMetrics().horizontalAdvance(QStringLiteral("2024-03-01 10:00:00 ")));
    Image4 = button("Image4", QStringLiteral("修改"));
    Image4->setMaximumWidth(twipsToPixels(600));
    Sal_YWY = combo("Sal_YWY");
    Sal_XJ = new QCheckBox(QStringLiteral("检测"), this);
    Sal_XJ->setObjectName(QStringLiteral("Sal_XJ"));
    totalMx = box("totalMx");
    receivemoney = box("receivemoney");
    HT = box("HT");
    sp = box("sp");
    SYJ = box("SYJ");
    // The deposit starts at 0 and stays 0 when the loaded order's deposit field is null, because
    // setIfValue skips null texts.
    SYJ->setText(QStringLiteral("0"));
    Sal_BZ = new QPlainTextEdit(this);
    Sal_BZ->setObjectName(QStringLiteral("Sal_BZ"));
    // The remark box is two single-line box heights tall.
    Sal_BZ->setFixedHeight(Sal_NO->sizeHint().height() * 2);
    Text1 = box("Text1");
    Text1->hide();
    SelIndex = box("SelIndex");
    SelIndex->hide();
    Combo1 = combo("Combo1");
    Combo1->addItems({orders::kNoPrint, orders::kNarrowPrint, orders::kWidePrint});
    // No print format is chosen at first; command2_Click refuses to print until the narrow or wide
    // format is picked.
    Combo1->setCurrentIndex(-1);
    Combo2 = combo("Combo2");
    Combo2->setEditable(true);
    // Typing never adds a printer: only the listed ones print.
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    command2 = button("command2", QStringLiteral("打印"));
    command1 = button("command1", QStringLiteral("修改"));
    mommand222 = button("mommand222", QStringLiteral("删除"));

    connect(command4, &QPushButton::clicked, this, &SalesDetail::command4_Click);
    connect(Image3, &QPushButton::clicked, this, &SalesDetail::Image3_Click);
    connect(Image4, &QPushButton::clicked, this, &SalesDetail::Image4_Click);
    connect(command1, &QPushButton::clicked, this, &SalesDetail::command1_Click);
    connect(mommand222, &QPushButton::clicked, this, &SalesDetail::mommand222_Click);
    connect(command2, &QPushButton::clicked, this, &SalesDetail::command2_Click);

    auto* header = new QGridLayout;
    // Places the given widgets left to right in row r, starting at column 0.
    auto row = [header](int r, std::initializer_list<QWidget*> widgets) {
        int column = 0;
        for (QWidget* w : widgets)
            header->addWidget(w, r, column++);
    };
    auto* customer = new QHBoxLayout;
    customer->addWidget(Sal_KH, 1);
    customer->addWidget(command4);
    customer->addWidget(Image3);
    row(0, {label("NO："), Sal_NO, label("相关客户")});
    header->addLayout(customer, 0, 3, 1, 3);
    auto* date = new QHBoxLayout;
    date->addWidget(Sal_Date, 1);
    date->addWidget(Image4);
    row(1, {label("日 期")});
    header->addLayout(date, 1, 1);
    auto* staff = new QHBoxLayout;
    staff->addWidget(Sal_YWY, 1);
    staff->addWidget(Sal_XJ);
    header->addWidget(label("送货人"), 1, 2);
    header->addLayout(staff, 1, 3, 1, 3);
    auto* total = new QHBoxLayout;
    total->addWidget(totalMx, 1);
    total->addWidget(label("元"));
    auto* received = new QHBoxLayout;
    received->addWidget(receivemoney, 1);
    received->addWidget(label("(含押金)"));
    header->addWidget(label("总金额"), 2, 0);
    header->addLayout(total, 2, 1);
    header->addWidget(label("收款金额"), 2, 2);
    header->addLayout(received, 2, 3);
    header->addWidget(label("回瓶"), 2, 4);
    header->addWidget(HT, 2, 5);
    header->addWidget(label("钢瓶号"), 3, 0);
    // The remark spans rows 3–4 and columns 1–3, beside the tickets and deposit boxes.
    header->addWidget(Sal_BZ, 3, 1, 2, 3);
    header->addWidget(label("收票"), 3, 4);
    header->addWidget(sp, 3, 5);
    header->addWidget(label("押金"), 4, 4);
    header->addWidget(SYJ, 4, 5);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);

    // The lines. The frame scrolls, so that lines past its lower edge can
    // still be reached.
    Frame1 = new QGroupBox(QStringLiteral("销售产品"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    m_scroll = new QScrollArea(Frame1);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The line area has no layout, and controls are placed by absolute geometry; it starts tall
    // enough for two lines and grows in addLineControl.
    m_lineArea = new QWidget;
    m_lineArea->resize(twipsToPixels(kFrameWidth), lineTop(2));
    m_scroll->setWidget(m_lineArea);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(m_scroll);
    for (const LineControl& c : kLineControls) {
        const QString array = QString::fromLatin1(c.array);
        if (c.heading)
            (new QLabel(QString::fromUtf8(c.heading), m_lineArea))
                ->move(twipsToPixels(c.left), twipsToPixels(kHeadingTop));
        QWidget* control = nullptr;
        if (array == QLatin1String("command3")) {
            auto* b = new QPushButton(m_lineArea);
            b->setFlat(true);
            b->setText(QStringLiteral("+"));
            b->setToolTip(QStringLiteral("点击选择商品"));
            b->setIcon(pickerPicture(this));
            command3.append(b);
            control = b;
        } else {
            auto* e = new QLineEdit(m_lineArea);
            // Product and description boxes are read-only; the other columns can be typed into.
            e->setReadOnly(array == QLatin1String("product") || array == QLatin1String("description"));
            boxArray(array)->append(e);
            control = e;
        }
        control->setObjectName(array);
        control->setGeometry(twipsToPixels(c.left), lineTop(0), twipsToPixels(c.width),
                             twipsToPixels(control == command3.value(0) ? kButtonSize : kBoxHeight));
        wireLine(array, control);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label("选择打印机"));
    bottom->addWidget(Combo1);
    bottom->addWidget(Combo2, 1);
    bottom->addWidget(command2);
    bottom->addStretch(1);
    bottom->addWidget(command1);
    bottom->addWidget(mommand222);
    auto* main = new QVBoxLayout(this);
    main->addLayout(header);
    main->addWidget(Frame1, 1);
    main->addLayout(bottom);
    app::useFrameBanner(this, main);
    resize(twipsToPixels(8235), twipsToPixels(6585));

    Form_Load();
}

SalesDetail::~SalesDetail()
{
    // The card's order was this window's, or, asked for while it was open,
    // only brought it to the front: the next opening is the grid's.
    app::shared().SelectedOrderId = 0;
}

// ---- Control arrays -------------------------------------------------------

QList<QLineEdit*>* SalesDetail::boxArray(const QString& array)
{
    // Maps each box column to its list; command3 holds buttons and is absent, so it returns null
    // like any unknown name.
    const std::pair<const char*, QList<QLineEdit*>*> arrays[] = {
        {"product", &product}, {"description", &description}, {"Price", &Price},
        {"num", &num},         {"TotalSM", &TotalSM},         {"Hpnum", &Hpnum},
        {"SalTC", &SalTC},     {"TC", &TC},
    };
    for (const auto& [name, boxes] : arrays) {
        if (array == QLatin1String(name))
            return boxes;
    }
    return nullptr;
}

QWidget* SalesDetail::lineControl(const QString& array, int line) const
{
    if (array == QLatin1String("command3"))
        return command3.value(line);
    // The const_cast lets this const method reuse boxArray; the list is only read here.
    const QList<QLineEdit*>* boxes = const_cast<SalesDetail*>(this)->boxArray(array);
    return boxes ? boxes->value(line) : nullptr;
}

QWidget* SalesDetail::addLineControl(const QString& array, int line)
{
    QWidget* first = lineControl(array, 0);
    if (!first || line <= 0 || lineControl(array, line) || !lineControl(array, line - 1))
        return nullptr;
    QWidget* added = nullptr;
    if (array == QLatin1String("command3")) {
        auto* copy = new QPushButton(m_lineArea);
        copy->setText(command3.first()->text());
        copy->setIcon(command3.first()->icon());
        copy->setFlat(true);
        command3.append(copy);
        added = copy;
    } else {
        auto* copy = new QLineEdit(m_lineArea);
        copy->setReadOnly(static_cast<QLineEdit*>(first)->isReadOnly());
        boxArray(array)->append(copy);
        added = copy;
    }
    added->setObjectName(first->objectName());
    added->setToolTip(first->toolTip());
    added->setGeometry(first->x(), lineTop(line), first->width(), first->height());
    // The control is left hidden; createLine shows every control of a line once it exists.
    added->hide();
    wireLine(array, added);
    // Room below the new line, so that the frame can scroll to it.
    if (m_lineArea->height() < lineTop(line + 2))
        m_lineArea->resize(m_lineArea->width(), lineTop(line + 2));
    return added;
}

void SalesDetail::placeAddedControl(QWidget* added, const QWidget*, bool)
{
    // Moves a control to the top of the line it belongs to, keeping its x.
    added->move(added->x(), lineTop(lineOf(added)));
}

int SalesDetail::lineOf(const QWidget* control) const
{
    for (const LineControl& c : kLineControls) {
        const QString array = QString::fromLatin1(c.array);
        for (int line = 0; QWidget* w = lineControl(array, line); ++line) {
            if (w == control)
                return line;
        }
    }
    return 0;
}

void SalesDetail::wireLine(const QString& array, QWidget* control)
{
    if (array == QLatin1String("command3")) {
        auto* b = static_cast<QPushButton*>(control);
        // The line index is looked up when the button is clicked, from the button's current
        // position in command3.
        connect(b, &QPushButton::clicked, this, [this, b] { command3_Click(int(command3.indexOf(b))); });
        return;
    }
    auto* e = static_cast<QLineEdit*>(control);
    void (SalesDetail::*handler)(int) = nullptr;
    QList<QLineEdit*>* boxes = boxArray(array);
    if (array == QLatin1String("Price"))
        handler = &SalesDetail::Price_Change;
    else if (array == QLatin1String("num"))
        handler = &SalesDetail::num_Change;
    else if (array == QLatin1String("TC"))
        handler = &SalesDetail::TC_Change;
    else if (array == QLatin1String("Hpnum"))
        handler = &SalesDetail::Hpnum_Change;
    // Only Price, num, TC and Hpnum react to text changes. textChanged also fires on setText, so
    // loading a line runs the same recomputations that typing does.
    if (handler)
        connect(e, &QLineEdit::textChanged, this, [this, e, boxes, handler] { (this->*handler)(int(boxes->indexOf(e))); });
}

// A new line at `line`, every control of it in place and shown, its boxes
// empty.
void SalesDetail::createLine(int line)
{
    // Missing controls of the line are added; existing ones are only shown, and their text is left
    // as it is.
    for (const LineControl& c : kLineControls) {
        const QString array = QString::fromLatin1(c.array);
        QWidget* w = lineControl(array, line);
        if (!w)
            w = addLineControl(array, line);
        if (w)
            w->show();
    }
}

void SalesDetail::fillLine(int line, const orders::DetailLine& values)
{
    setIfValue(product.value(line), values.product);
    setIfValue(description.value(line), values.description);
    setIfValue(Price.value(line), values.price);
    setIfValue(num.value(line), values.num);
    setIfValue(TotalSM.value(line), values.amount);
    setIfValue(Hpnum.value(line), values.Hpnum);
    setIfValue(SalTC.value(line), values.SalTC);
    setIfValue(TC.value(line), values.TC);
}

QList<orders::DetailLine> SalesDetail::lines() const
{
    QList<orders::DetailLine> out;
    // A line being added by the product picker counts once all its boxes exist.
    for (int i = 0; i < command3.size(); ++i) {
        if (!product.value(i) || !description.value(i) || !Price.value(i) || !num.value(i) || !TotalSM.value(i)
            || !Hpnum.value(i) || !SalTC.value(i) || !TC.value(i))
            break;
        // Line i's key comes from m_lineKeys; lines past the loaded ones get a default-constructed
        // key from QList::value.
        out.append({product[i]->text(), description[i]->text(), Price[i]->text(), num[i]->text(), TotalSM[i]->text(),
                    Hpnum[i]->text(), SalTC[i]->text(), TC[i]->text(), m_lineKeys.value(i)});
    }
    return out;
}

// ---- Opening ----------------------------------------------------------------

void SalesDetail::Form_Load()
{
    // Preselects the default printer; findText gives −1 when it is not listed, which leaves
    // nothing chosen.
    Combo2->addItems(platform::Printer::installedPrinters());
    Combo2->setCurrentIndex(Combo2->findText(platform::Printer::defaultPrinter()));

    LoadedOrderId = handedOverOrder();
    // Until the order is read, nothing of it counts as loaded: a modify or
    // delete asks for the order to be opened again.
    LoadedOrder.id = LoadedOrderId;
    // An id of 0 means no order was handed over, and the window stays empty; it also stays empty
    // when the connection cannot be opened.
    if (LoadedOrderId == 0 || !app::OpenConnChecked())
        return;
    db::Result<orders::OrderDetail> read = orders::loadOrderDetail(*app::shared().Conn, LoadedOrderId);
    // The connection is closed right after the read, whether the read succeeded or failed.
    app::CloseConn();
    if (!read) {
        goods::tellFailure(QStringLiteral("订单资料未能读出。"), read.error());
        return;
    }
    const orders::OrderDetail& d = *read;
    // LoadedOrder takes the read's snapshot even when the order was not found.
    LoadedOrder = d.asLoaded;
    setIfValue(Text1, d.printTime);
    // A missing order leaves every box empty except the print time.
    if (!d.found)
        return;
    KH_id->setText(d.customerId);
    Sal_KH->setText(d.customerName);
    Sal_YWY->addItems(d.staff);
    // A delivery person who is no longer in the staff list leaves no item chosen; see
    // chosenDeliveryPerson.
    Sal_YWY->setCurrentIndex(Sal_YWY->findText(d.deliveryPerson));
    setIfValue(Sal_NO, d.number);
    setIfValue(Sal_Date, d.date);
    if (!d.remark.isNull())
        Sal_BZ->setPlainText(d.remark);
    setIfValue(totalMx, d.total);
    setIfValue(receivemoney, d.received);
    setIfValue(SYJ, d.deposit);
    Sal_XJ->setChecked(d.safetyCheck);

    // Filling the lines runs the recomputations as typing does.
    const int n = int(d.lines.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            createLine(i);
        fillLine(i, d.lines[i]);
        // Keys are appended in line order, so m_lineKeys[i] belongs to line i.
        m_lineKeys.append(d.lines[i].key);
    }
    const int fresh = n > 0 ? n : 1;
    createLine(fresh);
    // The fresh line's SalTC and TC start at 0; setting TC also runs TC_Change.
    SalTC[fresh]->setText(QStringLiteral("0"));
    TC[fresh]->setText(QStringLiteral("0"));

    // The stored figures stand over the recomputed ones.
    setIfValue(totalMx, d.total);
    // HT is otherwise recomputed by HPTJ whenever an Hpnum box changes, so the stored value is set
    // after the lines are filled.
    setIfValue(HT, d.returned);
    setIfValue(sp, d.tickets);
}

// ---- Lines and pickers ---------------------------------------------------------

void SalesDetail::command3_Click(int index)
{
    // The picker learns which window to fill from shared state, and which line from the hidden
    // SelIndex box.
    app::shared().PickTargetForm = this;
    SelIndex->setText(QString::number(index));
    app::forms::show<productmgr>();
}

void SalesDetail::command4_Click()
{
    app::shared().PickerCallerTag = QStringLiteral("SalesDetail");
    app::forms::show<frmSelectKH>();
}

void SalesDetail::Image3_Click()
{
    bool isKey = false;
    // The hidden customer number must parse as a nonzero integer; otherwise no customer card
    // opens.
    const qint64 id = KH_id->text().trimmed().toLongLong(&isKey);
    if (!isKey || id == 0)
        return;
    app::shared().SelectedRecordId = qint32(id);
    app::forms::show<KHedit_big>();
}

void SalesDetail::Price_Change(int)
{
    ChanceTotalMx();
}

void SalesDetail::num_Change(int)
{
    ChanceTotalMx();
}

void SalesDetail::TC_Change(int)
{
    ChanceTotalMx();
}

void SalesDetail::Hpnum_Change(int)
{
    HPTJ();
}

void SalesDetail::ChanceTotalMx()
{
    // Amounts are computed from all lines at once; a line with no computed amount keeps the
    // TotalSM text it already has.
    const orders::DetailAmounts amounts = orders::detailAmounts(lines());
    for (int i = 0; i < amounts.lineAmounts.size(); ++i) {
        if (amounts.lineAmounts[i])
            TotalSM[i]->setText(*amounts.lineAmounts[i]);
    }
    totalMx->setText(amounts.total);
}

void SalesDetail::HPTJ()
{
    HT->setText(orders::returnedEmpties(lines()));
}

QString SalesDetail::ConvToMoney(const QString& amount) const
{
    return orders::ConvToMoney(amount);
}

QString SalesDetail::changLine(const QString& text) const
{
    return orders::changLine(text);
}

// ---- Actions --------------------------------------------------------------------

std::optional<QString> SalesDetail::chosenDeliveryPerson() const
{
    // Nothing chosen (an order whose delivery person has left the staff
    // list): the stored one stays.
    if (Sal_YWY->currentIndex() < 0)
        return std::nullopt;
    return Sal_YWY->currentText();
}

orders::ModifiedOrder SalesDetail::modifiedOrder() const
{
    orders::ModifiedOrder order;
    order.orderId = LoadedOrderId;
    order.customerName = Sal_KH->text();
    order.customerId = KH_id->text();
    order.number = Sal_NO->text();
    order.date = Sal_Date->text();
    order.total = totalMx->text();
    order.received = receivemoney->text();
    order.remark = Sal_BZ->toPlainText();
    order.returned = HT->text();
    order.tickets = sp->text();
    order.deliveryPerson = chosenDeliveryPerson();
    order.safetyCheck = Sal_XJ->isChecked();
    order.lines = lines();
    order.asLoaded = LoadedOrder;
    return order;
}

bool SalesDetail::told(const orders::ChangeResult& result, const QString& failure)
{
    // Returns true only for Done. Every other outcome is reported here: a failure with its error,
    // ChangedElsewhere with an exclamation, and anything else as a plain message. Callers stop on
    // false, so the grid reload and close never follow a refused change.
    if (result.outcome == orders::ChangeOutcome::Done)
        return true;
    if (result.outcome == orders::ChangeOutcome::Failed)
        goods::tellFailure(failure, result.error);
    else if (result.outcome == orders::ChangeOutcome::ChangedElsewhere)
        platform::MsgBox(orders::changeRefusal(result.outcome), platform::vbExclamation);
    else
        platform::MsgBox(orders::changeRefusal(result.outcome), platform::vbOKOnly);
    return false;
}

namespace {

bool refusedWithout(const char* right, const QString& refusal)
{
    // Returns true after telling the user about a missing right; false lets the caller go on.
    if (app::HasRight(app::shared().UserRights, QString::fromLatin1(right)))
        return false;
    platform::MsgBox(refusal, platform::vbCritical, QStringLiteral("销售资料"));
    return true;
}

} // namespace

void SalesDetail::command1_Click()
{
    if (refusedWithout("e_sals", QStringLiteral("您无权修改销售资料")))
        return;
    const orders::ModifiedOrder order = modifiedOrder();
    // The edited order is checked before any connection opens; a refused check shows its reason
    // and writes nothing.
    if (const orders::ChangeOutcome check = orders::checkModifiedOrder(order); check != orders::ChangeOutcome::Done) {
        platform::MsgBox(orders::changeRefusal(check), platform::vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const orders::ChangeResult result = orders::modifyOrder(*app::shared().Conn, order, app::shared().PointsRate);
    app::CloseConn();
    if (!told(result, QStringLiteral("订单未能修改，没有写入任何内容。")))
        return;
    platform::MsgBox(QStringLiteral("订单修改操作成功！"), platform::vbOKOnly);
    // Only after success is the main grid reloaded with the standard query and date range; then
    // the window closes, and its destructor clears SelectedOrderId.
    app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    close();
}

void SalesDetail::mommand222_Click()
{
    if (refusedWithout("d_sals", QStringLiteral("您无权删除销售资料")))
        return;
    if (platform::MsgBox(QStringLiteral("真要删除当前记录吗？"), platform::vbYesNo) != platform::vbYes)
        return;
    if (!app::OpenConnChecked())
        return;
    const orders::ChangeResult result =
        orders::deleteOrder(*app::shared().Conn, LoadedOrder, goods::now(), app::shared().PointsRate);
    app::CloseConn();
    if (!told(result, QStringLiteral("订单未能删除，没有改动任何内容。")))
        return;
    app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    close();
}

void SalesDetail::Image4_Click()
{
    if (refusedWithout("e_sals", QStringLiteral("您无权修改销售资料")))
        return;
    if (!app::OpenConnChecked())
        return;
    // Only the date in Sal_Date is written; other edits on screen are not saved by this button.
    const orders::ChangeResult result =
        orders::changeOrderDate(*app::shared().Conn, LoadedOrderId, Sal_Date->text(), app::shared().PointsRate);
    app::CloseConn();
    if (!told(result, QStringLiteral("订单日期未能更改。")))
        return;
    platform::MsgBox(QStringLiteral("订单日期已更改"), platform::vbCritical, QStringLiteral("订单资料"));
}

void SalesDetail::command2_Click()
{
    using namespace platform;
    const QString option = Combo1->currentText();
    // Only the narrow and wide formats print; the no-print option, or no choice at all, is
    // refused.
    if (option != orders::kWidePrint && option != orders::kNarrowPrint) {
        MsgBox(QStringLiteral("请先选择打印格式。"), vbOKOnly);
        return;
    }
    // Text1 holds the stored print time; when it is not blank, the user is asked before printing
    // again.
    if (!trimBlanks(Text1->text()).isEmpty()
        && MsgBox(QStringLiteral("该单已于") + Text1->text() + QStringLiteral("打印过，是否要重新打印？"), vbYesNo)
               != vbYes)
        return;
    if (!app::OpenConnChecked())
        return;
    db::Result<orders::ReprintSources> sources = orders::reprintSources(*app::shared().Conn, KH_id->text());
    app::CloseConn();
    if (!sources) {
        goods::tellFailure(QStringLiteral("小票没有打印。"), sources.error());
        return;
    }

    const QDateTime moment = goods::now();
    const std::optional<orders::ReceiptCustomer>& customer = sources->customer;
    // The receipt shows the listed delivery person, which is empty when none is chosen; the stamp
    // below uses chosenDeliveryPerson, which keeps the stored one in that case.
    const QString deliveryPerson = Sal_YWY->currentText();
    const orders::ReceiptOrder order{Sal_KH->text(),
                                     Sal_NO->text(),
                                     deliveryPerson,
                                     Sal_BZ->toPlainText(),
                                     totalMx->text(),
                                     customer ? customer->KH_DZ : QString(),
                                     orders::receiptLines(lines())};
    const orders::ReceiptBodies bodies = orders::composeReceipt(orders::ReceiptKind::Reprint, order, customer, moment);
    const auto pieces =
        orders::receiptPrintout(orders::ReceiptKind::Reprint, option, bodies, sources->header, deliveryPerson, moment);
    // The printer comes from the selected list item, never from typed text; with no selection an
    // empty name is passed.
    const QString printer = Combo2->currentIndex() >= 0 ? Combo2->itemText(Combo2->currentIndex()) : QString();
    const PrintJobResult printed = orders::printReceipt(*pieces, printer);
    if (!printed.accepted) {
        // Nothing printed: the order is not marked as printed.
        MsgBox(QStringLiteral("小票没有打印出来：") + printed.problem, vbExclamation);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    // The printout and the stamp use the same moment.
    const db::Result<bool> stamped =
        orders::stampReprint(*app::shared().Conn, LoadedOrderId, chosenDeliveryPerson(), moment);
    app::CloseConn();
    // A failed write and a missing order (false) are reported separately; in both cases the
    // receipt has already been printed.
    if (!stamped)
        goods::tellFailure(QStringLiteral("小票已打印，但订单的打印时间没有记下。"), stamped.error());
    else if (!*stamped)
        MsgBox(QStringLiteral("小票已打印，但该订单已不存在，打印时间没有记下。"), vbExclamation);
}
