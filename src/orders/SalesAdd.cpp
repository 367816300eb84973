/*
 * The window for entering a new sales order: a header with the customer, address, date, staff,
 * totals and remark, a scrolling frame of order lines, and print, save and close controls. Each
 * order line is one control from each of seven parallel arrays (command3, dels, product,
 * description, Price, num, TotalSM), and a line's number is its index in every array. Form_Load
 * fills the lists and any known customer; writing KH_id runs KH_id_Change, which loads the
 * customer's addresses and default lines and grows the lines through AppendLine. Every Price or
 * num change recomputes all line amounts and the total, and command1_Click checks, saves, prints
 * and closes. Each database step opens the shared connection with OpenConnChecked and closes it
 * again with CloseConn straight after.
 */
#include "orders/SalesAdd.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "app/named.h"
#include "customers/frmSelectKH.h"
#include "goods/goodsui.h"
#include "goods/productmgr.h"
#include "goods/stamp.h"
#include "orders/ordersave.h"
#include "orders/receipt.h"
#include "orders/receiptprint.h"
#include "platform/dateformats.h"
#include "platform/msgbox.h"
#include "platform/printing.h"
#include "platform/settings.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using platform::twipsToPixels;

namespace {

// Line 0 inside the lines frame, in twips.
struct LineControl {
    // Name of the array the control joins; boxArray and buttonArray match it letter for letter.
    const char* array;
    // Horizontal offset in twips inside the lines area, kept unchanged for every later line of the
    // array.
    int left;
    int width;
    int height;
    // True for the two picture-button arrays: they become flat QPushButtons, and in placeLine
    // their step per line is kButtonSize plus kButtonGap instead of kBoxHeight.
    bool button;
};
constexpr int kLineTop = 480;
constexpr int kHeadingTop = 180;
constexpr int kBoxHeight = 285;
constexpr int kButtonSize = 195;
// Each picture button sits 100 twips lower under the one above than the
// boxes do under theirs.
constexpr int kButtonGap = 100;
constexpr LineControl kLineControls[] = {
    {"command3", 120, kButtonSize, kButtonSize, true}, {"dels", 7200, 225, kButtonSize, true},
    {"product", 405, 1815, kBoxHeight, false},         {"Price", 4200, 1080, kBoxHeight, false},
    {"description", 2205, 2055, kBoxHeight, false},    {"num", 5280, 855, kBoxHeight, false},
    {"TotalSM", 6120, 975, kBoxHeight, false},
};
struct Heading {
    const char* text;
    int left;
};
constexpr Heading kHeadings[] = {
    {"商品名称", 405}, {"规格型号", 2205}, {"单 价", 4200}, {"数 量", 5280}, {"小 计", 6120},
};
// Width of the lines area in twips, the content the scroll area shows.
constexpr int kFrameWidth = 7455;

// Falls back to the style's file-dialog icon when the picture file is missing from the program
// folder.
QIcon pickerPicture(const QWidget* window)
{
    const QString file = platform::programPath(QStringLiteral("bmp/allpanel.ico"));
    return QFileInfo::exists(file) ? QIcon(file) : window->style()->standardIcon(QStyle::SP_FileDialogContentsView);
}

void selectText(QComboBox* combo, const QString& text)
{
    // findText returns -1 when nothing matches, so an unknown text leaves no entry selected
    // instead of keeping the old one.
    combo->setCurrentIndex(combo->findText(text));
}

} // namespace

// Creates the controls, wires them, lays them out and calls Form_Load last, because Form_Load
// fills controls made here.
SalesAdd::SalesAdd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SalesAdd"));
    setWindowTitle(QStringLiteral("销售单"));

    auto box = [this](const char* name) { return app::named<QLineEdit>(this, name); };
    auto combo = [this](const char* name) { return app::named<QComboBox>(this, name); };
    auto check = [this](const char* name, const char* caption) {
        return app::named<QCheckBox>(this, name, QString::fromUtf8(caption));
    };
    auto button = [this](const char* name, const QString& caption) {
        return app::named<QPushButton>(this, name, caption);
    };
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

    // Filled from the order day in Form_Load and replaced by the stored number after a save.
    Sal_NO = box("Sal_NO");
    Sal_NO->setReadOnly(true);
    Sal_KH = box("Sal_KH");
    command4 = button("command4", QStringLiteral("选择"));
    // Hidden, but its textChanged runs KH_id_Change. takeCustomer and any other setText on it
    // trigger the refill.
    KH_id = box("KH_id");
    KH_id->hide();
    KH_DZ = combo("KH_DZ");
    Sal_Date = box("Sal_Date");
    Sal_YWY = combo("Sal_YWY");
    Sal_XJ = check("Sal_XJ", "检测");
    totalMx = box("totalMx");
    receivemoney = box("receivemoney");
    Sal_BZ = new QPlainTextEdit(this);
    Sal_BZ->setObjectName(QStringLiteral("Sal_BZ"));
    // Twice a one-line box's height, so the remark shows about two lines.
    Sal_BZ->setFixedHeight(Sal_NO->sizeHint().height() * 2);
    Check2 = check("Check2", "带发票");
    Check3 = check("Check3", "下午送");
    Check4 = check("Check4", "晚上送");
    Check5 = check("Check5", "送前联系");
    Combo1 = combo("Combo1");
    Combo1->addItems({orders::kNoPrint, orders::kNarrowPrint, orders::kWidePrint});
    // No print option is chosen until Form_Load selects the one stored for the day.
    Combo1->setCurrentIndex(-1);
    Combo2 = combo("Combo2");
    // Nindex and SelIndex are hidden boxes that hold line numbers as text. Nindex is the line
    // Combo3 edits and SelIndex the line the product picker fills. dels_Click renumbers both.
    Nindex = box("Nindex");
    Nindex->hide();
    SelIndex = box("SelIndex");
    SelIndex->hide();
    command1 = button("command1", QStringLiteral("保存"));
    command2 = button("command2", QStringLiteral("关闭"));

    // textChanged also fires on programmatic setText, so a customer written in by code refills the
    // window like one typed in.
    connect(KH_id, &QLineEdit::textChanged, this, [this] { KH_id_Change(); });
    connect(command4, &QPushButton::clicked, this, &SalesAdd::command4_Click);
    connect(Check2, &QCheckBox::clicked, this, &SalesAdd::Check2_Click);
    connect(Check3, &QCheckBox::clicked, this, &SalesAdd::Check3_Click);
    connect(Check4, &QCheckBox::clicked, this, &SalesAdd::Check4_Click);
    connect(Check5, &QCheckBox::clicked, this, &SalesAdd::Check5_Click);
    connect(command1, &QPushButton::clicked, this, &SalesAdd::command1_Click);
    connect(command2, &QPushButton::clicked, this, &SalesAdd::command2_Click);

    auto* header = new QGridLayout;
    header->addWidget(label("NO："), 0, 0);
    header->addWidget(Sal_NO, 0, 1);
    header->addWidget(label("相关客户"), 0, 2);
    auto* customer = new QHBoxLayout;
    customer->addWidget(Sal_KH, 1);
    customer->addWidget(command4);
    header->addLayout(customer, 0, 3);
    header->addWidget(label("配送地址"), 1, 0);
    header->addWidget(KH_DZ, 1, 1, 1, 3);
    header->addWidget(label("日 期"), 2, 0);
    header->addWidget(Sal_Date, 2, 1);
    header->addWidget(label("配送员"), 2, 2);
    auto* staff = new QHBoxLayout;
    staff->addWidget(Sal_YWY, 1);
    staff->addWidget(Sal_XJ);
    header->addLayout(staff, 2, 3);
    header->addWidget(label("总金额"), 3, 0);
    auto* total = new QHBoxLayout;
    total->addWidget(totalMx, 1);
    total->addWidget(label("元"));
    header->addLayout(total, 3, 1);
    header->addWidget(label("收款金额"), 3, 2);
    auto* received = new QHBoxLayout;
    received->addWidget(receivemoney, 1);
    received->addWidget(label("元"));
    header->addLayout(received, 3, 3);
    header->addWidget(label("备 注"), 4, 0);
    header->addWidget(Sal_BZ, 4, 1, 1, 2);
    auto* quick = new QGridLayout;
    quick->addWidget(Check2, 0, 0);
    quick->addWidget(Check3, 0, 1);
    quick->addWidget(Check4, 1, 0);
    quick->addWidget(Check5, 1, 1);
    header->addLayout(quick, 4, 3);

    // The lines. The frame scrolls, so that lines past its lower edge can
    // still be reached.
    Frame1 = new QGroupBox(QStringLiteral("销售商品"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    m_scroll = new QScrollArea(Frame1);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_lineArea = new QWidget;
    m_lineArea->resize(twipsToPixels(kFrameWidth), twipsToPixels(kLineTop + 3 * (kBoxHeight + kButtonGap)));
    m_scroll->setWidget(m_lineArea);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(m_scroll);
    // Mouse presses on the frame or the lines area reach eventFilter, which hides Combo3 through
    // Frame1_Click.
    Frame1->installEventFilter(this);
    m_lineArea->installEventFilter(this);
    // Each heading shares its left edge with its column in kLineControls.
    for (const Heading& h : kHeadings)
        (new QLabel(QString::fromUtf8(h.text), m_lineArea))->move(twipsToPixels(h.left), twipsToPixels(kHeadingTop));
    for (const LineControl& c : kLineControls) {
        const QString array = QString::fromLatin1(c.array);
        QWidget* control = nullptr;
        if (c.button) {
            auto* b = new QPushButton(m_lineArea);
            b->setFlat(true);
            if (array == QLatin1String("command3")) {
                b->setToolTip(QStringLiteral("点击选择商品"));
                b->setIcon(pickerPicture(this));
            } else {
                b->setToolTip(QStringLiteral("点击删除商品"));
                b->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
            }
            buttonArray(array)->append(b);
            control = b;
        } else {
            auto* e = new QLineEdit(m_lineArea);
            if (array == QLatin1String("product")) {
                e->setReadOnly(true);
                e->setToolTip(QStringLiteral("点击前面按钮选产品"));
                // The filter passes this box's focus events to eventFilter, which shows Combo3
                // over it.
                e->installEventFilter(this);
            } else if (array == QLatin1String("description")) {
                e->setReadOnly(true);
            }
            boxArray(array)->append(e);
            control = e;
        }
        control->setObjectName(array);
        control->setGeometry(twipsToPixels(c.left), twipsToPixels(kLineTop), twipsToPixels(c.width),
                             twipsToPixels(c.height));
        // Wired after the control joins its array, so the handler's indexOf can find it.
        wireLine(array, control);
    }
    Combo3 = new QComboBox(m_lineArea);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setFixedWidth(product.at(0)->width());
    Combo3->hide();
    // activated fires only on a user's choice, not on the setCurrentIndex in product_GotFocus, so
    // focusing a box never fills its line.
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label("打印选项："));
    bottom->addWidget(Combo1);
    bottom->addWidget(Combo2, 1);
    bottom->addStretch(1);
    bottom->addWidget(command1);
    bottom->addWidget(command2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(header);
    main->addWidget(Frame1, 1);
    main->addLayout(bottom);
    app::useFrameBanner(this, main);
    resize(twipsToPixels(7620), twipsToPixels(7290));

    Form_Load();
}

// ---- Control arrays -------------------------------------------------------

QList<QLineEdit*>* SalesAdd::boxArray(const QString& array)
{
    // Maps array names to the member lists; an unknown name gives nullptr, which lineControl uses
    // to tell boxes from buttons.
    const std::pair<const char*, QList<QLineEdit*>*> arrays[] = {
        {"product", &product}, {"description", &description}, {"Price", &Price},
        {"num", &num},         {"TotalSM", &TotalSM},
    };
    for (const auto& [name, boxes] : arrays) {
        if (array == QLatin1String(name))
            return boxes;
    }
    return nullptr;
}

QList<QPushButton*>* SalesAdd::buttonArray(const QString& array)
{
    if (array == QLatin1String("command3"))
        return &command3;
    if (array == QLatin1String("dels"))
        return &dels;
    return nullptr;
}

QWidget* SalesAdd::lineControl(const QString& array, int line) const
{
    // The cast only reuses the non-const lookups; nothing is changed through it.
    auto* self = const_cast<SalesAdd*>(this);
    // value() returns nullptr for a line past the end, so a missing line reads as null instead of
    // failing.
    if (const QList<QPushButton*>* buttons = self->buttonArray(array))
        return buttons->value(line);
    if (const QList<QLineEdit*>* boxes = self->boxArray(array))
        return boxes->value(line);
    return nullptr;
}

QWidget* SalesAdd::addLineControl(const QString& array, int line)
{
    QWidget* first = lineControl(array, 0);
    if (!first || line <= 0 || lineControl(array, line) || !lineControl(array, line - 1))
        return nullptr;
    QWidget* added = nullptr;
    if (QList<QPushButton*>* buttons = buttonArray(array)) {
        auto* model = static_cast<QPushButton*>(first);
        auto* copy = new QPushButton(m_lineArea);
        copy->setIcon(model->icon());
        copy->setFlat(model->isFlat());
        buttons->append(copy);
        added = copy;
    } else {
        auto* model = static_cast<QLineEdit*>(first);
        auto* copy = new QLineEdit(m_lineArea);
        copy->setReadOnly(model->isReadOnly());
        // Later product boxes need the filter too, or Combo3 would never appear over them.
        if (array == QLatin1String("product"))
            copy->installEventFilter(this);
        boxArray(array)->append(copy);
        added = copy;
    }
    added->setObjectName(first->objectName());
    added->setToolTip(first->toolTip());
    added->setGeometry(first->geometry());
    added->hide();
    wireLine(array, added);
    // Room below the new line, so that the frame can scroll to it.
    const int needed = twipsToPixels(kLineTop + (line + 2) * (kBoxHeight + kButtonGap));
    if (m_lineArea->height() < needed)
        m_lineArea->resize(m_lineArea->width(), needed);
    return added;
}

// Only four arrays get handlers; product, description and TotalSM changes run nothing here.
void SalesAdd::wireLine(const QString& array, QWidget* control)
{
    // Handlers look their line up when they run: deleting a line above
    // renumbers the lines below it.
    if (array == QLatin1String("command3")) {
        auto* b = static_cast<QPushButton*>(control);
        // indexOf returns -1 for a button already removed from its array.
        connect(b, &QPushButton::clicked, this, [this, b] { command3_Click(int(command3.indexOf(b))); });
    } else if (array == QLatin1String("dels")) {
        auto* b = static_cast<QPushButton*>(control);
        connect(b, &QPushButton::clicked, this, [this, b] { dels_Click(int(dels.indexOf(b))); });
    } else if (array == QLatin1String("Price")) {
        auto* e = static_cast<QLineEdit*>(control);
        connect(e, &QLineEdit::textChanged, this, [this, e] { Price_Change(int(Price.indexOf(e))); });
    } else if (array == QLatin1String("num")) {
        auto* e = static_cast<QLineEdit*>(control);
        connect(e, &QLineEdit::textChanged, this, [this, e] { num_Change(int(num.indexOf(e))); });
    }
}

// Puts every control of the line at its place under line 0.
void SalesAdd::placeLine(int line)
{
    for (const LineControl& c : kLineControls) {
        QWidget* w = lineControl(QString::fromLatin1(c.array), line);
        if (!w)
            continue;
        const int step = c.height + (c.button ? kButtonGap : 0);
        w->move(w->x(), twipsToPixels(kLineTop + line * step));
    }
}

// Makes sure line n+1 exists, moves it straight under line n, clears its boxes and shows it. Does
// nothing unless line n has a command3 button; an existing line n+1 is reused and cleared.
void SalesAdd::AppendLine(int n)
{
    if (!lineControl(QStringLiteral("command3"), n))
        return;
    for (const LineControl& c : kLineControls) {
        const QString array = QString::fromLatin1(c.array);
        QWidget* above = lineControl(array, n);
        QWidget* w = lineControl(array, n + 1);
        if (!w)
            w = addLineControl(array, n + 1);
        if (!above || !w)
            continue;
        const int gap = c.button ? twipsToPixels(kButtonGap) : 0;
        w->move(w->x(), above->y() + above->height() + gap);
        // Clearing Price or num fires their textChanged, so the totals are recomputed as each box
        // empties.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        w->show();
    }
}

// Collects lines in order while all five boxes of a line exist, stopping at the first incomplete
// one. Blank lines are included.
QList<orders::OrderLine> SalesAdd::lines() const
{
    QList<orders::OrderLine> out;
    for (int i = 0; i < product.size(); ++i) {
        if (!description.value(i) || !Price.value(i) || !num.value(i) || !TotalSM.value(i))
            break;
        out.append({product[i]->text(), description[i]->text(), Price[i]->text(), num[i]->text(), TotalSM[i]->text()});
    }
    return out;
}

// ---- Opening ----------------------------------------------------------------

void SalesAdd::Form_Load()
{
    // The default printer is selected only if it appears among the installed ones.
    Combo2->addItems(platform::Printer::installedPrinters());
    selectText(Combo2, platform::Printer::defaultPrinter());

    app::Module1& m = app::shared();
    std::optional<orders::OrderCustomer> customer;
    bool fromCall = false;
    // The first connection reads staff and customer and is closed before takeCustomer, whose write
    // to KH_id runs KH_id_Change with its own open and close.
    if (app::OpenConnChecked()) {
        db::Database& conn = *m.Conn;
        if (db::Result<QStringList> names = orders::staffNames(conn))
            Sal_YWY->addItems(*names);
        Sal_YWY->setCurrentIndex(-1);
        // An OrderCustomerId of 0 means the customer comes from the current call row, and
        // takeCustomer then leaves the delivery person unset.
        if (m.OrderCustomerId == 0) {
            fromCall = true;
            if (const std::optional<qint64> call = app::CurrentCallRow()) {
                if (auto found = orders::customerOfCall(conn, *call))
                    customer = *found;
            }
        } else if (auto found = orders::customerByNumber(conn, m.OrderCustomerNo)) {
            customer = *found;
        }
        app::CloseConn();
    }
    const QDateTime now = goods::now();
    // Short date, a space, then the time, both from goods::now.
    Sal_Date->setText(platform::shortDateText(now.date()) + QLatin1Char(' ') + platform::timeFormatText(now.time()));
    totalMx->setText(QStringLiteral("0"));
    receivemoney->setText(QStringLiteral("0"));
    if (customer)
        takeCustomer(*customer, !fromCall);

    if (!app::OpenConnChecked())
        return;
    db::Database& conn = *m.Conn;
    // Only when the day is found: the number is lastNumber + 1 for the day, so with lastNumber 7
    // the preview shows the eighth order's number.
    if (db::Result<orders::OrderDay> day = orders::openOrderDay(conn, now.date()); day && day->found) {
        Sal_NO->setText(orders::orderNumber(day->today, day->lastNumber + 1));
        selectText(Combo1, day->printOption);
    }
    if (db::Result<QStringList> names = orders::productNames(conn)) {
        Combo3->addItems(*names);
        // A blank entry ends the product list.
        Combo3->addItem(QString());
    }
    app::CloseConn();
}

// The customer's number first: writing it runs the refill.
void SalesAdd::takeCustomer(const orders::OrderCustomer& customer, bool withDeliveryPerson)
{
    KH_id->setText(customer.number);
    // In this branch OrderKhNo stays as KH_id_Change set it from the number, or cleared if no
    // customer matched.
    if (!withDeliveryPerson) {
        Sal_KH->setText(customer.name);
        return;
    }
    OrderKhNo = customer.number;
    Sal_KH->setText(customer.name);
    // Selected only when the person is in Sal_YWY's list; otherwise no entry stays selected.
    selectText(Sal_YWY, customer.deliveryPerson);
}

void SalesAdd::Form_Click()
{
    Combo3->hide();
}

void SalesAdd::Frame1_Click()
{
    Combo3->hide();
}

// Presses on the window's own area hide Combo3, then take the usual handling.
void SalesAdd::mousePressEvent(QMouseEvent* event)
{
    Form_Click();
    QWidget::mousePressEvent(event);
}

bool SalesAdd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == Frame1 || watched == m_lineArea)) {
        Frame1_Click();
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // A watched object that isn't a product box gives indexOf -1, so its focus events are
        // ignored here.
        const int line = int(product.indexOf(qobject_cast<QLineEdit*>(watched)));
        if (line >= 0)
            event->type() == QEvent::FocusIn ? product_GotFocus(line) : product_LostFocus(line);
    }
    // Never consumes an event: every one continues to the watched object.
    return QWidget::eventFilter(watched, event);
}

// ---- The customer's defaults ------------------------------------------------

void SalesAdd::fillLine(int line, const orders::OrderLine& values, bool priceFirst)
{
    product[line]->setText(values.product);
    // Each write to Price or num runs ChanceTotalMx with the boxes as they stand then, so TotalSM
    // comes last and overwrites the recomputed amount of this line.
    if (priceFirst) {
        Price[line]->setText(values.price);
        description[line]->setText(values.description);
    } else {
        description[line]->setText(values.description);
        Price[line]->setText(values.price);
    }
    num[line]->setText(values.num);
    // The stored amount stays until the next price or quantity change.
    TotalSM[line]->setText(values.amount);
}

void SalesAdd::KH_id_Change()
{
    // If the connection cannot open, the window keeps its current customer details.
    if (!app::OpenConnChecked())
        return;
    db::Result<std::optional<orders::CustomerDefaults>> read =
        orders::customerDefaults(*app::shared().Conn, KH_id->text());
    app::CloseConn();
    // A failed read changes nothing.
    if (!read)
        return;
    if (!read->has_value()) {
        // A number no customer has: nothing of another customer stays on offer.
        OrderKhNo.clear();
        KH_DZ->clear();
        return;
    }
    const orders::CustomerDefaults& d = **read;
    OrderKhNo = d.number;
    KH_DZ->clear();
    KH_DZ->addItems(d.addresses);
    // The first address is taken as the delivery address.
    KH_DZ->setCurrentIndex(0);
    if (d.lines.isEmpty())
        return;
    if (!d.linesFromPreviousOrder) {
        fillLine(0, d.lines.first(), true);
        return;
    }
    for (int i = 0; i < d.lines.size(); ++i) {
        if (i > 0)
            AppendLine(i - 1);
        fillLine(i, d.lines[i], i > 0);
    }
    AppendLine(int(d.lines.size()) - 1);
}

// ---- Lines --------------------------------------------------------------------

void SalesAdd::product_GotFocus(int index)
{
    QLineEdit* box = product.value(index);
    if (!box)
        return;
    // Combo3 covers the box at the box's own position; Nindex records which line a choice will
    // fill.
    Combo3->show();
    Combo3->raise();
    Nindex->setText(QString::number(index));
    Combo3->move(box->pos());
    const int entry = Combo3->findText(box->text());
    // If the box's text is not in the list, Combo3 keeps whatever it showed before.
    if (entry >= 0)
        Combo3->setCurrentIndex(entry);
}

void SalesAdd::product_LostFocus(int index)
{
    // Combo3 stays shown after focus leaves; only a click or a choice hides it.
    if (QLineEdit* box = product.value(index))
        Combo3->move(box->pos());
}

void SalesAdd::Combo3_Click()
{
    bool ok = false;
    // An empty Nindex, as after its line was deleted, fails toInt and the choice is ignored.
    const int k = Nindex->text().toInt(&ok);
    if (!ok || !product.value(k))
        return;
    const QString chosen = Combo3->currentText();
    // Left empty when the connection cannot open; then only the product name is written.
    std::optional<db::Result<std::optional<orders::OrderLine>>> last;
    if (app::OpenConnChecked()) {
        last = orders::lastPriceLine(*app::shared().Conn, OrderKhNo, chosen);
        app::CloseConn();
    }
    product[k]->setText(chosen);
    // On a failed read, likewise, only the product name changes.
    if (last && last->ok()) {
        if (const std::optional<orders::OrderLine>& line = **last) {
            description[k]->setText(line->description);
            Price[k]->setText(line->price);
            num[k]->setText(line->num);
            TotalSM[k]->setText(line->amount);
        } else {
            // Never bought above 0.2: no price of the customer's to offer.
            description[k]->setText(QStringLiteral("15KG"));
            // Price and TotalSM keep what they held in this case.
            num[k]->setText(QStringLiteral("1"));
        }
    }
    Combo3->hide();
    // Choosing on the last line adds a fresh empty line under it.
    if (!command3.value(k + 1))
        AppendLine(k);
}

void SalesAdd::command3_Click(int index)
{
    // PickTargetForm names this window and SelIndex the line, for the product picker shown next.
    app::shared().PickTargetForm = this;
    SelIndex->setText(QString::number(index));
    app::forms::show<productmgr>();
}

void SalesAdd::dels_Click(int index)
{
    if (index > 0 && index < command3.size()) {
        // The lines below move up, so that every line stays in the order.
        for (const LineControl& c : kLineControls) {
            QWidget* w = lineControl(QString::fromLatin1(c.array), index);
            if (!w)
                continue;
            if (QList<QPushButton*>* buttons = buttonArray(QString::fromLatin1(c.array)))
                buttons->removeAt(index);
            else
                boxArray(QString::fromLatin1(c.array))->removeAt(index);
            // Later: the delete button being clicked is one of them.
            w->hide();
            w->deleteLater();
        }
        // Every line from the deleted index down is moved to its line position under the new
        // numbering.
        for (int line = index; line < command3.size(); ++line)
            placeLine(line);
        for (QLineEdit* kept : {Nindex, SelIndex}) {
            bool ok = false;
            const int line = kept->text().toInt(&ok);
            if (ok && line == index)
                kept->clear();
            else if (ok && line > index)
                kept->setText(QString::number(line - 1));
        }
        // If Combo3's line was deleted, nothing is left for it to fill.
        if (Nindex->text().isEmpty())
            Combo3->hide();
    }
    // Runs even when nothing was removed.
    ChanceTotalMx();
}

void SalesAdd::num_Change(int)
{
    ChanceTotalMx();
}

void SalesAdd::Price_Change(int)
{
    ChanceTotalMx();
}

// Amounts come from orders::orderAmounts over lines() and go into TotalSM by position. TotalSM has
// no change handler, so writing it does not recurse.
void SalesAdd::ChanceTotalMx()
{
    const orders::OrderAmounts amounts = orders::orderAmounts(lines());
    for (int i = 0; i < amounts.lineAmounts.size(); ++i)
        TotalSM[i]->setText(amounts.lineAmounts[i]);
    totalMx->setText(amounts.total);
}

QString SalesAdd::ConvToMoney(const QString& amount) const
{
    return orders::ConvToMoney(amount);
}

QString SalesAdd::changLine(const QString& text) const
{
    return orders::changLine(text);
}

// ---- Customer picker and quick remarks ---------------------------------------

void SalesAdd::command4_Click()
{
    // The tag names this window to the customer picker shown next.
    app::shared().PickerCallerTag = QStringLiteral("SalesAdd");
    app::forms::show<frmSelectKH>();
}

void SalesAdd::quickRemark(QCheckBox* box, bool keepBlanks)
{
    const QString remark = Sal_BZ->toPlainText();
    // A checked box adds its caption to the remark and an unchecked one removes it; keepBlanks is
    // true only for Check5.
    Sal_BZ->setPlainText(box->isChecked() ? orders::withQuickRemark(remark, box->text())
                                          : orders::withoutQuickRemark(remark, box->text(), keepBlanks));
}

void SalesAdd::Check2_Click()
{
    quickRemark(Check2, false);
}

void SalesAdd::Check3_Click()
{
    quickRemark(Check3, false);
}

void SalesAdd::Check4_Click()
{
    quickRemark(Check4, false);
}

void SalesAdd::Check5_Click()
{
    quickRemark(Check5, true);
}

// ---- Saving -------------------------------------------------------------------

void SalesAdd::command1_Click()
{
    using namespace platform;
    orders::NewOrder order;
    order.customerName = Sal_KH->text();
    order.customerNumber = KH_id->text();
    order.previewNumber = Sal_NO->text();
    order.date = Sal_Date->text();
    order.total = totalMx->text();
    order.received = receivemoney->text();
    order.remark = Sal_BZ->toPlainText();
    order.deliveryPerson = Sal_YWY->currentText();
    order.safetyCheck = Sal_XJ->isChecked();
    order.address = KH_DZ->currentText();
    order.printOption = Combo1->currentText();
    order.lines = lines();
    // Every box is checked before anything is written; a refusal names it.
    if (const orders::OrderRefusal check = orders::checkNewOrder(order); check.outcome != orders::SaveOutcome::Saved) {
        MsgBox(check.message, vbOKOnly);
        return;
    }
    // If the connection cannot open, the window stays as it is with nothing written.
    if (!app::OpenConnChecked())
        return;
    app::Module1& m = app::shared();
    const QDateTime moment = goods::now();
    // The same moment goes to the save and the receipt, so both carry one time.
    const orders::SavedOrder saved = orders::saveNewOrder(*m.Conn, order, {m.UserName, m.PointsRate, moment});
    app::CloseConn();
    // Failed means an error while writing; any other outcome except Saved is a refusal with its
    // own message.
    if (saved.outcome == orders::SaveOutcome::Failed) {
        // Nothing was written: the window keeps the order for another try.
        goods::tellFailure(QStringLiteral("订单未能保存，没有写入任何内容。"), saved.error);
        return;
    }
    if (saved.outcome != orders::SaveOutcome::Saved) {
        MsgBox(saved.refusal, vbOKOnly);
        return;
    }
    // The stored number and remark replace the previewed ones.
    Sal_NO->setText(saved.number);
    Sal_BZ->setPlainText(saved.storedRemark);

    // With no printer selected, printReceipt gets an empty name.
    const QString printer = Combo2->currentIndex() >= 0 ? Combo2->currentText() : QString();
    // Printing happens only when receiptPrintout gives pieces for the chosen print option.
    if (const auto pieces = orders::receiptPrintout(orders::ReceiptKind::NewOrder, order.printOption, saved.receipt,
                                                    saved.receiptHeader, order.deliveryPerson, moment)) {
        const PrintJobResult printed = orders::printReceipt(*pieces, printer);
        if (!printed.accepted) {
            // The order goes back among the unprinted ones, to be printed later.
            bool unmarked = false;
            if (app::OpenConnChecked()) {
                unmarked = orders::markUnprinted(*m.Conn, saved.id).ok();
                app::CloseConn();
            }
            // The message says whether the order was marked unprinted.
            const QString told = unmarked ? QStringLiteral("订单 %1 已保存为未打印的订单，但小票没有打印出来：%2")
                                          : QStringLiteral("订单 %1 已保存，但小票没有打印出来：%2");
            MsgBox(told.arg(saved.number, printed.problem), vbExclamation);
        }
    }
    // The dispatch message is copied whether or not the receipt printed.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(saved.dispatchMessage);
    }
    // After the window closes, the order grid and cash summary are reloaded so that they include
    // the new order.
    close();
    app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    app::LoadCashSummary();
}

// Closes without saving anything.
void SalesAdd::command2_Click()
{
    close();
}
