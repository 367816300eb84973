/*
 * Builds and drives the controls shared by the large customer windows. The framed groups write the
 * boxes they create back into the window's own members through reference structs, and lay them out
 * in caption/box grid rows. The generic box readers and writers turn every kind of box into text
 * and back. The save checks turn save outcomes into operator messages. The history grid is
 * refilled from readHistory over a connection that is opened and then closed each time. A shared
 * counter staggers the call pop-ups across the screen.
 */
#include "customers/cardwidgets.h"

#include "app/connection.h"
#include "app/module1.h"
#include "app/winroutines.h"
#include "customers/newcustomer.h"
#include "platform/msgbox.h"
#include "platform/numtext.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTableView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>

namespace customers::ui {

namespace {

// The payment methods and customer types, in their lists' order.
const char* const kPaymentMethods[] = {"现金", "月结", "气票", "签单", "微信", "支付宝", "储值"};
// customerTypeBox shows index 0, so the first type is the one a new box starts on; the card's load
// defaults to the same text when the column is NULL.
const char* const kCustomerTypes[] = {"居民用户", "商业用户", "批发客户"};

// The cascade moves each pop-up this far right and down from the last.
constexpr int kCascadeStepTwips = 200;
// The counter starts over here.
constexpr qint16 kCascadeWrap = 13;

} // namespace

// The filter is parented to its target, so it is destroyed with the widget. Only a single-click
// target gets the pointing-hand cursor.
ClickFilter::ClickFilter(QWidget* target, std::function<void()> onClick, bool onDoubleClick)
    : QObject(target), m_onClick(std::move(onClick)), m_double(onDoubleClick)
{
    target->installEventFilter(this);
    if (!onDoubleClick)
        target->setCursor(Qt::PointingHandCursor);
}

bool ClickFilter::eventFilter(QObject*, QEvent* event)
{
    // Only the left button counts. A single-click filter reacts on release, not press. A
    // double-click filter lets ordinary releases pass through.
    const QEvent::Type wanted = m_double ? QEvent::MouseButtonDblClick : QEvent::MouseButtonRelease;
    if (event->type() == wanted && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_onClick();
        // Returning true consumes the click, so the target's own handling never sees it.
        return true;
    }
    return false;
}

void setRoleColor(QWidget* w, QPalette::ColorRole role, const QColor& color)
{
    // The widget's palette is copied and changed in one role only, so the other colours it already
    // has are kept.
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
}

QLineEdit* lineBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox* comboBox(QWidget* parent, const char* name, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    // Typed text stays in the edit field and is never added to the item list.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QPlainTextEdit* textBox(QWidget* parent, const char* name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setTabChangesFocus(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two text lines plus 10 pixels of margin; for example, a line spacing of 17 gives a height of
    // 44.
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 2 + 10);
    return box;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& title)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    // Without auto-fill the frame's Window colour would not be painted behind the child boxes.
    box->setAutoFillBackground(true);
    setRoleColor(box, QPalette::Window, kFrameColor);
    return box;
}

QComboBox* paymentMethodBox(QWidget* parent)
{
    QComboBox* box = comboBox(parent, "KH_SKFS", false);
    for (const char* method : kPaymentMethods)
        box->addItem(QString::fromUtf8(method));
    // Index -1 leaves no method chosen. setBoxText also gives -1 for a text that is not one of
    // these items.
    box->setCurrentIndex(-1);
    return box;
}

QComboBox* customerTypeBox(QWidget* parent)
{
    QComboBox* box = comboBox(parent, "KH_type");
    for (const char* type : kCustomerTypes)
        box->addItem(QString::fromUtf8(type));
    box->setCurrentIndex(0);
    return box;
}

QToolButton* pictureButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QWidget* withUnit(QWidget* parent, QWidget* box, QWidget* second, const QString& unit)
{
    // The box gets stretch 1, so it takes the spare width, while the second box and the unit label
    // keep their natural sizes.
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(box, 1);
    if (second)
        row->addWidget(second);
    row->addWidget(new QLabel(unit, cell));
    return cell;
}

QWidget* withUnit(QWidget* parent, QWidget* box, const QString& unit)
{
    return withUnit(parent, box, nullptr, unit);
}

// Each cell uses one caption column followed by `span` box columns. With two cells of span 1, the
// captions land in columns 0 and 2 and the boxes in 1 and 3.
void addRow(QGridLayout* grid, int row, std::initializer_list<Cell> cells)
{
    QWidget* owner = grid->parentWidget();
    int column = 0;
    for (const Cell& cell : cells) {
        // The caption must not be null. An empty caption leaves its column blank but still
        // advances, and a null box leaves its columns empty.
        if (*cell.caption)
            grid->addWidget(new QLabel(QString::fromUtf8(cell.caption), owner), row, column);
        if (cell.box)
            grid->addWidget(cell.box, row, column + 1, 1, cell.span);
        column += 1 + cell.span;
    }
}

QGroupBox* brandFrame(QWidget* parent, const BrandBoxes& b)
{
    QGroupBox* box = frame(parent, "Frame2", QStringLiteral("喜爱品牌"));
    auto* grid = new QGridLayout(box);
    // These are pointers to the window's referenced members, so assigning through them fills the
    // window's own fields, not copies.
    QComboBox** brands[] = {&b.KH_PP1, &b.KH_PP2, &b.KH_PP3};
    QLineEdit** prices[] = {&b.KH_PP1DJ, &b.KH_PP2DJ, &b.KH_PP3DJ};
    const char* const captions[] = {"品牌(1)", "品牌(2)", "品牌(3)"};
    for (int i = 0; i < 3; ++i) {
        // The names are built as KH_PP1..3 and KH_PP1DJ..3DJ, matching the member order in the
        // arrays.
        const QByteArray brand = "KH_PP" + QByteArray::number(i + 1);
        *brands[i] = comboBox(box, brand.constData());
        *prices[i] = lineBox(box, (brand + "DJ").constData());
        // Row i places the brand caption in column 0, the brand list in 1, the price caption in 2
        // and the price cell in 3. The stretch of 2 against 1 gives the brand list twice the
        // price's share of the spare width.
        addRow(grid, i, {{captions[i], *brands[i]}, {"售价", withUnit(box, *prices[i], QStringLiteral("元"))}});
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    return box;
}

QGroupBox* balanceFrame(QWidget* parent, const BalanceBoxes& b)
{
    QGroupBox* box = frame(parent, "Frame4", QStringLiteral("客户财务信息"));
    auto* grid = new QGridLayout(box);
    // The `member` fields are references bound to BalanceBoxes' references, so `balance.member =
    // ...` stores into the window's pointer.
    const struct {
        QLineEdit*& member;
        const char* name;
        const char* caption;
    } balances[] = {
        {b.KH_YJ, "KH_YJ", "收瓶押金"},       {b.KH_QT, "KH_QT", "客户欠瓶"},     {b.KH_QK, "KH_QK", "欠款金额"},
        {b.KH_QP, "KH_QP", "客户欠票"},       {b.KH_WSSP, "KH_WSSP", "剩余气票"}, {b.KH_zhye, "KH_zhye", "帐户余额"},
        {b.KH_ZJE, "KH_ZJE", "累计积分"},     {b.KH_ZSL, "KH_ZSL", "总购数量"},
    };
    // There are eight balances, one per row, each with its caption in column 0 and its box in
    // column 1.
    int row = 0;
    for (const auto& balance : balances) {
        balance.member = lineBox(box, balance.name);
        setRoleColor(balance.member, QPalette::Base, kBalanceColor);
        addRow(grid, row++, {{balance.caption, balance.member}});
    }
    return box;
}

QGroupBox* otherFrame(QWidget* parent, const OtherBoxes& b)
{
    QGroupBox* box = frame(parent, "Frame3", QStringLiteral("其它"));
    b.KH_PQ = comboBox(box, "KH_PQ");
    b.KH_SKR = lineBox(box, "KH_SKR");
    b.KH_SSTC = lineBox(box, "KH_SSTC");
    b.KH_SSY = comboBox(box, "KH_SSY");
    b.KH_YWTC = lineBox(box, "KH_YWTC");
    b.KH_YWY = comboBox(box, "KH_YWY");
    b.KH_JJ = lineBox(box, "KH_JJ");
    b.KH_JJNUM = lineBox(box, "KH_JJNUM");
    b.KH_YT = comboBox(box, "KH_YT");
    b.KH_YTSL = lineBox(box, "KH_YTSL");
    b.KH_XJPD = lineBox(box, "KH_XJPD");
    b.KH_DSPD = lineBox(box, "KH_DSPD");
    b.KH_YT2 = comboBox(box, "KH_YT2");
    b.KH_YTSL2 = lineBox(box, "KH_YTSL2");
    auto* grid = new QGridLayout(box);
    // Every row has three cells, filling columns 0 to 5.
    addRow(grid, 0, {{"所属片区", b.KH_PQ}, {"月结收款日", withUnit(box, b.KH_SKR, QStringLiteral("号"))},
                     {"配送提成", withUnit(box, b.KH_SSTC, QStringLiteral("元/瓶"))}});
    addRow(grid, 1, {{"业 务 员", b.KH_SSY}, {"业务提成", b.KH_YWTC}, {"配送员", b.KH_YWY}});
    // The empty caption keeps column 2 blank, so the loan count sits beside the loan box while the
    // third cell still starts at column 4.
    addRow(grid, 2, {{"空瓶租借", b.KH_JJ}, {"", withUnit(box, b.KH_JJNUM, QStringLiteral("台"))},
                     {"客户押瓶1", withUnit(box, b.KH_YT, b.KH_YTSL, QStringLiteral("个"))}});
    addRow(grid, 3, {{"检测频度", withUnit(box, b.KH_XJPD, QStringLiteral("天"))},
                     {"订购频度", withUnit(box, b.KH_DSPD, QStringLiteral("天"))},
                     {"客户押瓶2", withUnit(box, b.KH_YT2, b.KH_YTSL2, QStringLiteral("个"))}});
    return box;
}

// A widget of any other type reads as an empty string.
QString boxText(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->currentText();
    if (auto* check = qobject_cast<const QCheckBox*>(box))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

void setBoxText(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        // An editable list shows the text even when it is not an item. A fixed list picks the
        // exactly equal item, or none (-1).
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    } else if (auto* check = qobject_cast<QCheckBox*>(box)) {
        // Empty or unreadable text leaves the box unticked. For example, "2" ticks it and "0" does
        // not.
        const std::optional<double> n = platform::parseNumber(text);
        check->setChecked(n && *n != 0);
    }
}

void offerAddresses(QLineEdit* addressBox, QListWidget* list, int visibleRows)
{
    // A blank text returns before anything is read, so the list keeps whatever it was showing.
    const QString typed = addressBox->text();
    if (typed.trimmed().isEmpty())
        return;
    // A connection of its own: the offer runs inside other handlers (a
    // taken address is set into the box) and must not close theirs.
    const db::DatabasePtr conn = app::openConnection(app::shared().ConnStr);
    if (!conn)
        return;
    const auto offer = addressesBeginningWith(*conn, typed);
    if (!offer)
        return;
    // The list is hidden only when no stored address contains the text at all. When one contains
    // it but none begins with it, the list is shown with no entries.
    if (!offer->anyContains) {
        list->hide();
        return;
    }
    list->clear();
    list->addItems(offer->beginning);
    QWidget* window = list->parentWidget();
    // The box's bottom-left corner is mapped into the list's parent, so the list sits directly
    // under the box at the same width. For example, a row height of 18 and 6 visible rows give a
    // height of 112.
    const QPoint at = addressBox->mapTo(window, QPoint(0, addressBox->height()));
    list->setGeometry(at.x(), at.y(), addressBox->width(), list->sizeHintForRow(0) * visibleRows + 4);
    list->raise();
    list->show();
}

void takeStoredAddress(QLineEdit* addressBox, QListWidget* list)
{
    // The list is hidden even when no connection opens or nothing is found.
    if (const db::DatabasePtr conn = app::openConnection(app::shared().ConnStr)) {
        const auto stored = storedAddress(*conn, addressBox->text());
        // The box is replaced only when the read succeeded and some customer holds that address.
        if (stored && *stored)
            addressBox->setText(**stored);
    }
    list->hide();
}

void removeDeletedAddress(QComboBox* list, const QString& address)
{
    int entry = list->currentIndex();
    // For example, with [main, A, B, A] and entry 1 chosen, deleting A removes entry 1. With the
    // main address chosen, the search runs from the end and removes entry 3.
    if (entry <= 0 || list->itemText(entry) != address) {
        entry = -1;
        // The loop stops above index 0, so the main address can never be removed.
        for (int i = list->count() - 1; i > 0 && entry < 0; --i) {
            if (list->itemText(i) == address)
                entry = i;
        }
    }
    if (entry > 0)
        list->removeItem(entry);
}

bool checkCardSave(const QString& numberBox)
{
    // The right is checked before the number, so an operator without the right never sees the
    // empty-number message.
    switch (checkSave(app::shared().UserRights, numberBox)) {
    case SaveOutcome::NoRight:
        platform::MsgBox(QStringLiteral("您无权修改客户资料"), platform::vbCritical | platform::vbOKOnly,
                         QStringLiteral("客户资料"));
        return false;
    case SaveOutcome::EmptyNumber:
        platform::MsgBox(QStringLiteral("客户编号不能为空"), platform::vbOKOnly);
        return false;
    default:
        return true;
    }
}

bool tellCardSave(const SaveResult& saved, QLineEdit* numberBox)
{
    // The refusals tied to the number put the cursor back in the number box so the operator can
    // edit it. The default branch covers Failed and any other outcome.
    switch (saved.outcome) {
    case SaveOutcome::Saved:
        return true;
    case SaveOutcome::NumberTaken:
        platform::MsgBox(QStringLiteral("该编号已存在，请勿重复输入"), platform::vbOKOnly);
        numberBox->setFocus();
        return false;
    case SaveOutcome::NumberShared:
        // The message names the stored old number, not the one typed.
        platform::MsgBox(QStringLiteral("另有客户也使用编号“%1”，这个编号下的订单、地址、安检和收支记录分不清是哪位客户的，"
                                        "不能改客户编号。")
                             .arg(saved.oldNumber),
                         platform::vbExclamation, QStringLiteral("客户资料"));
        numberBox->setFocus();
        return false;
    case SaveOutcome::NumberTooLong:
        // Both values were filled in by the save's renumbering check for the first table that
        // refused.
        platform::MsgBox(QStringLiteral("客户编号太长：这位客户的%1只能记下%2个字以内的客户编号，请改用较短的编号。")
                             .arg(saved.narrowRecords)
                             .arg(saved.numberWidth),
                         platform::vbExclamation, QStringLiteral("客户资料"));
        numberBox->setFocus();
        return false;
    case SaveOutcome::Missing:
        platform::MsgBox(QStringLiteral("记录不存在，请刷新列表"), platform::vbOKOnly);
        return false;
    default:
        platform::MsgBox(QStringLiteral("客户资料没有保存，修改仍在窗口中，请稍后再试。\n") + saved.error,
                         platform::vbExclamation, QStringLiteral("客户资料"));
        return false;
    }
}

bool checkNewCustomerSave(const BoxTexts& boxes)
{
    // Only the two empty-field outcomes stop the save here.
    switch (checkNewCustomer(boxes)) {
    case NewCustomerOutcome::EmptyNumber:
        platform::MsgBox(QStringLiteral("客户编号不能为空"), platform::vbOKOnly);
        return false;
    case NewCustomerOutcome::EmptyAddress:
        platform::MsgBox(QStringLiteral("客户地址不能为空"), platform::vbOKOnly);
        return false;
    default:
        return true;
    }
}

bool tellNewCustomerSave(const NewCustomerResult& saved)
{
    if (saved.outcome == NewCustomerOutcome::Saved)
        return true;
    // Any outcome other than Saved or Taken is reported as a failed save, with the database's
    // message appended.
    if (saved.outcome == NewCustomerOutcome::Taken)
        platform::MsgBox(QStringLiteral("该编号或地址已存在，请勿重复输入"), platform::vbOKOnly);
    else
        platform::MsgBox(QStringLiteral("客户资料没有保存，资料仍在窗口中，请稍后再试。\n") + saved.error,
                         platform::vbExclamation);
    return false;
}

void enterCascade(QWidget* window)
{
    app::Module1& m = app::shared();
    // The counter runs from 0 to 12. The thirteenth pop-up in a row lands back at the centre.
    m.PopupCascadeIndex = qint16(m.PopupCascadeIndex + 1);
    if (m.PopupCascadeIndex == kCascadeWrap)
        m.PopupCascadeIndex = 0;
    // Centred by the whole frame, the cascade's steps to the right and down.
    const int shift = m.PopupCascadeIndex * kCascadeStepTwips;
    app::placeOnScreen(window, [shift](const QSize& frame, const QRect& s) {
        using platform::pixelsToTwips;
        const int left = (pixelsToTwips(s.width()) - pixelsToTwips(frame.width())) / 2 + shift;
        const int top = (pixelsToTwips(s.height()) - pixelsToTwips(frame.height())) / 2 + shift;
        return QPoint(s.x() + platform::twipsToPixels(left), s.y() + platform::twipsToPixels(top));
    });
}

void leaveCascade()
{
    app::Module1& m = app::shared();
    // This counts one pop-up out, so the next enterCascade reuses the same step.
    m.PopupCascadeIndex = qint16(m.PopupCascadeIndex - 1);
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    // Column 0 is painted in the balance colour on every row, so it looks like a fixed column.
    if (role == Qt::BackgroundRole && index.isValid() && index.column() == 0)
        return kBalanceColor;
    return TableModel::data(index, role);
}

void showHistory(const HistoryView& view, HistoryTab tab, const CardKeys& keys, CardSize size)
{
    // The connection is closed whether or not the select succeeded.
    std::optional<History> history;
    if (app::OpenConnChecked()) {
        if (auto read = readHistory(*app::shared().Conn, tab, keys))
            history = std::move(*read);
        app::CloseConn();
    }
    if (!history) {
        // The model's current row count is kept, so a failed read blanks the grid without changing
        // its height.
        view.model->assign(blankHistory(tab, view.model->rowCount()));
    } else {
        // Only the deliveries tab updates the three labels; other tabs leave the last figures in
        // place.
        if (tab == HistoryTab::Deliveries) {
            view.SalesNun->setText(history->summary.ordersText());
            view.SalesRec->setText(history->summary.cashText());
            view.SalesHP->setText(history->summary.quantityText());
        }
        view.model->assign(std::move(history->rows));
    }
    // Column widths are reset on every call, including for blank rows, from the twips of this tab
    // and card size.
    const auto& columns = historyColumns(tab, size);
    for (int c = 0; c < int(columns.size()); ++c)
        view.grid->setColumnWidth(c, platform::twipsToPixels(columns[size_t(c)].widthTwips));
}

} // namespace customers::ui
