/*
 * The close-order window. It reads the first ticked order and fills one row of boxes per order
 * line. While the operator edits delivered quantities, refunds and returned counts, it keeps the
 * returned-empties total and the proposed received amount up to date. On confirm it passes
 * everything to delivery::closeOrder. Rows are made on demand by addRow as parallel widget lists
 * (product, Snum, HP, ...) indexed by row; m_lines holds each filled row's stored line key and
 * what was ordered. When loading fails or the order is already closed, Form_Load sets m_goAway and
 * the window deletes itself instead of showing.
 */
#include "delivery/frmSK.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "app/named.h"
#include "delivery/closing.h"
#include "goods/goodsui.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using platform::twipsToPixels;

// The columns of a line row inside the lines frame, in twips.
struct RowColumn {
    // `array` picks the widget list and becomes the object name; `left` and `width` are in twips
    // inside the line area.
    const char* array;
    const char* heading;
    int left;
    int width;
};
// addRow makes each row's widgets in this order, one per column.
constexpr RowColumn kRowColumns[] = {
    {"product", "商品名称", 360, 1335}, {"description", "规格型号", 1680, 855}, {"Price", "单 价", 2520, 721},
    {"num", "开单数", 3240, 735},      {"Snum", "实送数", 3960, 735},        {"HP", "回空瓶", 4680, 1215},
    {"HpNum", "回瓶数", 5880, 615},    {"SalTC", "提成", 6480, 495},         {"TC", "退残", 6960, 495},
};
constexpr int kHeadingTop = 60;
constexpr int kRowTop = 360;  // row 0, below the headings
constexpr int kBoxHeight = 285;
constexpr int kComboHeight = 300;
// The line area starts wide enough for every column and tall enough for the headings and one combo
// row; addRow grows it.
constexpr int kAreaWidth = 7470;

// Shown both when the window is opened on a closed order and when a closing finds the order closed
// meanwhile.
const QString kAlreadyClosed = QStringLiteral("此单已回，请不要多次回单，如果订单有错误，请直接修改");

void reloadOrderGrid()
{
    // Reloads the main order grid with the standard select and date range, so a closed order shows
    // its new state.
    app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
}

} // namespace

frmSK::frmSK(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSK"));
    setWindowTitle(QStringLiteral("回单"));
    // Title and close button only, with no minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto box = [this](const char* name) { return app::named<QLineEdit>(this, name); };
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    Text1 = box("Text1");
    // Hidden; holds the order key as text, which command1 reads back.
    Text1->hide();
    SelIndex = box("SelIndex");
    // Hidden; Form_Load replaces this with the row count. If Form_Load returns early the text
    // stays non-numeric, toInt gives 0, and command1 passes no rows.
    SelIndex->setText(QStringLiteral("计数"));
    SelIndex->hide();
    Sal_SKFS = new QComboBox(this);
    Sal_SKFS->setObjectName(QStringLiteral("Sal_SKFS"));
    Sal_SKFS->addItems(delivery::paymentMethods());
    // No method is selected until Form_Load picks the customer's.
    Sal_SKFS->setCurrentIndex(-1);
    Sal_YWY = new QComboBox(this);
    Sal_YWY->setObjectName(QStringLiteral("Sal_YWY"));
    YTS = box("YTS");
    SK = box("SK");
    HT = box("HT");
    // Read-only: HPTJ always writes the computed total here.
    HT->setReadOnly(true);
    sp = box("sp");
    SYJ = box("SYJ");
    ZPH = box("ZPH");
    KPH = box("KPH");
    command1 = new QPushButton(QStringLiteral("确 定"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command2 = new QPushButton(QStringLiteral("取 消"), this);
    command2->setObjectName(QStringLiteral("command2"));
    connect(command1, &QPushButton::clicked, this, &frmSK::command1_Click);
    connect(command2, &QPushButton::clicked, this, &frmSK::command2_Click);

    auto* header = new QGridLayout;
    header->addWidget(label("此客户结算方式是："), 0, 0);
    header->addWidget(Sal_SKFS, 0, 1);
    header->addWidget(label("配送员:"), 0, 2);
    header->addWidget(Sal_YWY, 0, 3);
    header->addWidget(label("收款"), 1, 0);
    auto* received = new QHBoxLayout;
    received->addWidget(SK, 1);
    received->addWidget(label("(不含押金)"));
    header->addLayout(received, 1, 1);
    header->addWidget(label("总回瓶"), 1, 2);
    header->addWidget(HT, 1, 3);
    header->addWidget(label("收气票"), 2, 0);
    auto* tickets = new QHBoxLayout;
    tickets->addWidget(sp, 1);
    tickets->addWidget(label("张"));
    header->addLayout(tickets, 2, 1);
    header->addWidget(label("收瓶押金"), 2, 2);
    header->addWidget(SYJ, 2, 3);
    header->addWidget(label("押瓶个数"), 3, 0);
    header->addWidget(YTS, 3, 1);
    header->addWidget(label("重瓶号："), 4, 0);
    header->addWidget(ZPH, 4, 1);
    header->addWidget(label("空瓶号："), 4, 2);
    header->addWidget(KPH, 4, 3);

    // The frame shows ten rows; a longer order scrolls inside it.
    Frame1 = new QGroupBox(QStringLiteral("配送商品"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    m_scroll = new QScrollArea(Frame1);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lineArea = new QWidget;
    m_lineArea->resize(twipsToPixels(kAreaWidth), twipsToPixels(kRowTop + kComboHeight));
    m_scroll->setWidget(m_lineArea);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_scroll);
    for (const RowColumn& c : kRowColumns) {
        auto* heading = new QLabel(QString::fromUtf8(c.heading), m_lineArea);
        heading->move(twipsToPixels(c.left), twipsToPixels(kHeadingTop));
    }
    // Row 0 exists even when no order is ticked; its refund starts at "0".
    addRow();
    TC.first()->setText(QStringLiteral("0"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(label("注：提成为每瓶的提成"), 1);
    buttons->addWidget(command1);
    buttons->addWidget(command2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(label("请输入收款金额及回桶数量和收票数量"));
    main->addLayout(header);
    main->addWidget(Frame1, 1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);
    setFixedSize(twipsToPixels(8565), twipsToPixels(6600));
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());

    // Form_Load runs before the method box is connected, so choosing the customer's method while
    // loading does not call Sal_SKFS_Change; Form_Load proposes the amount itself.
    Form_Load();
    connect(Sal_SKFS, &QComboBox::currentTextChanged, this, &frmSK::Sal_SKFS_Change);
}

void frmSK::setVisible(bool visible)
{
    // When Form_Load set m_goAway, any attempt to show the window schedules its deletion instead,
    // so a window that failed to load never appears.
    if (visible && m_goAway) {
        deleteLater();
        return;
    }
    QWidget::setVisible(visible);
}

void frmSK::addRow()
{
    // The index the new row will have, captured by its change handlers so each knows its own row.
    const int k = int(product.size());
    // A new member sits directly under the one above it in its own column.
    auto place = [](QWidget* control, const RowColumn& c, int height, QWidget* above) {
        // A new widget's top is the bottom of the one above it in the same column, or kRowTop for
        // row 0.
        const int top = above ? above->y() + above->height() : twipsToPixels(kRowTop);
        control->setObjectName(QString::fromLatin1(c.array));
        control->setGeometry(twipsToPixels(c.left), top, twipsToPixels(c.width), twipsToPixels(height));
        control->setVisible(true);
    };
    for (const RowColumn& c : kRowColumns) {
        const QString array = QString::fromLatin1(c.array);
        if (array == QLatin1String("HP")) {
            auto* combo = new QComboBox(m_lineArea);
            combo->setEditable(true);
            place(combo, c, kComboHeight, HP.isEmpty() ? nullptr : HP.last());
            HP.append(combo);
            continue;
        }
        // The list is chosen by column name; any name not matched here falls through to TC.
        QList<QLineEdit*>* boxes = array == QLatin1String("product")       ? &product
                                   : array == QLatin1String("description") ? &description
                                   : array == QLatin1String("Price")       ? &Price
                                   : array == QLatin1String("num")         ? &num
                                   : array == QLatin1String("Snum")        ? &Snum
                                   : array == QLatin1String("HpNum")       ? &HpNum
                                   : array == QLatin1String("SalTC")       ? &SalTC
                                                                           : &TC;
        auto* edit = new QLineEdit(m_lineArea);
        place(edit, c, kBoxHeight, boxes->isEmpty() ? nullptr : boxes->last());
        // A row settles the order line it was opened on: its product stays.
        edit->setReadOnly(boxes == &product || boxes == &description || boxes == &Price || boxes == &num);
        boxes->append(edit);
        // Only delivered, refund and returned-count edits trigger recomputation.
        if (boxes == &Snum)
            connect(edit, &QLineEdit::textChanged, this, [this, k] { Snum_Change(k); });
        else if (boxes == &TC)
            connect(edit, &QLineEdit::textChanged, this, [this, k] { TC_Change(k); });
        else if (boxes == &HpNum)
            connect(edit, &QLineEdit::textChanged, this, [this, k] { HpNum_Change(k); });
    }
    // The area grows to the bottom of its lowest child, so the scroll area can reach the new row;
    // it never shrinks.
    int bottom = 0;
    for (QWidget* child : m_lineArea->findChildren<QWidget*>())
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    m_lineArea->resize(m_lineArea->width(), std::max(m_lineArea->height(), bottom));
}

void frmSK::Form_Load()
{
    using namespace platform;
    Text1->clear();
    // Only the first ticked order is used.
    const QList<app::TickedOrder> ticked = app::TickedOrders();
    if (!ticked.isEmpty())
        Text1->setText(QString::number(ticked.first().id));
    // Without a connection the window goes away with no message from this method.
    if (!app::OpenConnChecked()) {
        m_goAway = true;
        return;
    }
    db::Database& conn = *app::shared().Conn;
    std::optional<delivery::OpenOrder> order;
    if (!ticked.isEmpty()) {
        db::Result<std::optional<delivery::OpenOrder>> read = delivery::readOrderToClose(conn, ticked.first().id);
        if (!read || !read->has_value()) {
            app::CloseConn();
            if (!read)
                goods::tellFailure(QStringLiteral("订单读取失败。"), read.error());
            else
                MsgBox(QStringLiteral("此订单已不存在，可能已经被删除，请刷新订单列表"), vbInformation);
            m_goAway = true;
            return;
        }
        order = **read;
        // However the window was reached, a closed order is not closed again.
        if (order->state == 2) {
            app::CloseConn();
            MsgBox(kAlreadyClosed, vbInformation);
            m_goAway = true;
            return;
        }
        setWindowTitle(delivery::closeWindowCaption(*order));
        sp->setText(order->tickets);
        m_received = order->received;
        m_asLoaded = order->asLoaded;
        // findText gives -1 when the customer's method is not in the list, which leaves no method
        // selected.
        Sal_SKFS->setCurrentIndex(Sal_SKFS->findText(order->customerMethod));
    }
    // When the staff names cannot be read, the box stays empty and the load goes on.
    if (db::Result<QStringList> staff = delivery::staffNames(conn))
        Sal_YWY->addItems(*staff);
    Sal_YWY->setCurrentIndex(order ? Sal_YWY->findText(order->deliveryPerson) : -1);
    // When the product names cannot be read, the returned-kind boxes get no entries.
    const QStringList products = delivery::productNames(conn).valueOr({});
    app::CloseConn();

    // With no order, no rows are filled and the single blank row stays.
    const QList<delivery::OpenLine> lines = order ? order->lines : QList<delivery::OpenLine>();
    for (int k = 0; k < lines.size(); ++k) {
        // Row 0 already exists; only further rows are added.
        if (k >= product.size())
            addRow();
        const delivery::OpenLine& line = lines[k];
        product[k]->setText(line.product);
        description[k]->setText(line.description);
        Price[k]->setText(line.price);
        num[k]->setText(line.num);
        // Delivered starts equal to ordered, so an untouched row closes as ordered.
        Snum[k]->setText(line.num);
        HpNum[k]->setText(line.num);
        HP[k]->addItems(products);
        // The returned count comes from the line: the ordered quantity, or "0" for a product that
        // is not returnable.
        HpNum[k]->setText(line.returnedCount);
        // The selection is cleared before the text is set, so the box shows the kind even when it
        // is not one of the listed products.
        HP[k]->setCurrentIndex(-1);
        HP[k]->setEditText(line.returnedKind);
        HP[k]->lineEdit()->setCursorPosition(0);
        SalTC[k]->setText(order->commission);
        TC[k]->setText(QStringLiteral("0"));
        // closeOrder gets these back as the row's line key and its product and quantity as they
        // were when the window opened.
        m_lines.append({line.line, line.productname, line.num});
    }
    // command1 uses the smaller of this count and m_lines' size.
    SelIndex->setText(QString::number(lines.size()));
    // HPTJ fills HT and then updates the received amount through ChanceTotalMx.
    HPTJ();
    // A method that pays later opens with nothing received.
    propose();
}

// The row index is ignored; every row is recomputed.
void frmSK::Snum_Change(int)
{
    ChanceTotalMx();
}

void frmSK::TC_Change(int)
{
    ChanceTotalMx();
}

void frmSK::HpNum_Change(int)
{
    HPTJ();
}

void frmSK::HPTJ()
{
    // Only the ordered and returned counts matter here; returnedEmptiesTotal stops at the first
    // row after row 0 whose ordered quantity is no number.
    QList<delivery::RowText> rows;
    for (int k = 0; k < product.size(); ++k)
        rows.append({num[k]->text(), QString(), QString(), HpNum[k]->text(), QString()});
    HT->setText(delivery::returnedEmptiesTotal(rows));
    ChanceTotalMx();
}

void frmSK::ChanceTotalMx()
{
    // A correction of the rows of an order that pays later does not turn
    // it into a paid one: SK keeps its "0", or what the operator typed.
    if (delivery::receivesNothingAtOnce(Sal_SKFS->currentText()))
        return;
    propose();
}

// Example: the window proposed "50" and the operator left it, so a change to a method that pays
// later re-proposes nothing; a typed "40" stays.
void frmSK::Sal_SKFS_Change()
{
    // The amount the window put in follows the method; one the operator
    // typed stays.
    if (SK->text() == m_proposed)
        propose();
}

// Builds rows from delivered, price and refund and passes m_received, the amount the order already
// took. Example: one row, 2 delivered at 55, refund 0, 30 already received: due 110, proposed 80.
void frmSK::propose()
{
    QList<delivery::RowText> rows;
    for (int k = 0; k < product.size(); ++k)
        rows.append({QString(), Snum[k]->text(), Price[k]->text(), QString(), TC[k]->text()});
    m_proposed = delivery::proposedAmount(Sal_SKFS->currentText(), rows, m_received);
    SK->setText(m_proposed);
}

void frmSK::command1_Click()
{
    using namespace platform;
    // Blanks become "0" before closingRefusal, which refuses a blank amount received or blank
    // returned empties.
    if (SK->text().trimmed().isEmpty())
        SK->setText(QStringLiteral("0"));
    if (HT->text().trimmed().isEmpty())
        HT->setText(QStringLiteral("0"));

    delivery::Closing closing;
    // An empty key box gives 0, which means the window was opened with no order ticked.
    closing.orderId = Text1->text().trimmed().toLongLong();
    closing.SK = SK->text();
    closing.HT = HT->text();
    closing.sp = sp->text();
    closing.SYJ = SYJ->text();
    closing.YTS = YTS->text();
    closing.ZPH = ZPH->text();
    closing.KPH = KPH->text();
    closing.method = Sal_SKFS->currentText();
    closing.deliveryPerson = Sal_YWY->currentText();
    closing.pointsRate = app::shared().PointsRate;
    closing.asLoaded = m_asLoaded;
    const int rows = std::min(int(m_lines.size()), SelIndex->text().toInt());
    for (int i = 0; i < rows; ++i) {
        closing.rows.append({m_lines[i].line, m_lines[i].productname, m_lines[i].num, product[i]->text(),
                             num[i]->text(), Snum[i]->text(), Price[i]->text(), HP[i]->currentText(),
                             HpNum[i]->text(), SalTC[i]->text(), TC[i]->text()});
    }
    // On a refusal the window stays open with the entries kept.
    if (const std::optional<QString> refusal = delivery::closingRefusal(closing)) {
        MsgBox(*refusal, vbOKOnly);
        return;
    }
    for (int i = 0; i < rows; ++i) {
        if (SalTC[i]->text().trimmed().isEmpty())
            SalTC[i]->setText(QStringLiteral("0"));
    }
    // Even with no order, the entries have already been checked.
    if (closing.orderId == 0) {
        // Opened with no order ticked: nothing to settle.
        reloadOrderGrid();
        close();
        return;
    }
    // Without a connection the window stays open and nothing is written.
    if (!app::OpenConnChecked())
        return;
    const delivery::ClosingResult result = delivery::closeOrder(*app::shared().Conn, closing);
    app::CloseConn();
    // Closed, AlreadyClosed, NoOrder and OrderChanged all end with a grid reload and a close;
    // Refused and Failed keep the window open.
    switch (result.outcome) {
    case delivery::ClosingOutcome::Closed:
        break;
    case delivery::ClosingOutcome::Refused:
        MsgBox(result.message, vbOKOnly);
        return;
    case delivery::ClosingOutcome::Failed:
        // Nothing was written: the window keeps the entries for another try.
        goods::tellFailure(QStringLiteral("回单未能保存，订单、库存和客户资料都没有改动。"), result.error);
        return;
    case delivery::ClosingOutcome::AlreadyClosed:
        MsgBox(kAlreadyClosed, vbInformation);
        break;
    case delivery::ClosingOutcome::NoOrder:
        MsgBox(QStringLiteral("此订单已不存在，可能已经被删除，请刷新订单列表"), vbInformation);
        break;
    case delivery::ClosingOutcome::OrderChanged:
        MsgBox(QStringLiteral("此订单已被修改，请关闭回单窗口后重新回单"), vbExclamation);
        break;
    }
    reloadOrderGrid();
    close();
}

void frmSK::command2_Click()
{
    // Cancel closes the window without writing anything.
    close();
}
