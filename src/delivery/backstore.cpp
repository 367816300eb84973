/*
 * Runs the window that returns sold goods to stock. Typing an order number and pressing Enter
 * looks the order up and fills one row of boxes per order line, and editing a quantity recomputes
 * the row amounts and the total. Save builds a delivery::SalesReturn from the loaded order and the
 * boxes. delivery::checkReturn may refuse it before any connection opens; otherwise
 * delivery::saveReturn writes it, and each outcome is reported. The five row lists are kept the
 * same length by addRow and removeRowsFrom, m_lines holds the order line of each loaded row, and
 * m_filling stops recalculation while rows are filled in code.
 */
#include "delivery/backstore.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "db/dates.h"
#include "goods/goodsui.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown in the first product box by Form_Load until an order is loaded.
const QString kPlaceholder = QStringLiteral("点击前面按钮选产品");

// Creates a named line edit under parent. centred aligns its text to the middle and locked makes
// it read-only.
QLineEdit* box(QWidget* parent, const QString& name, bool centred = false, bool locked = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (centred)
        edit->setAlignment(Qt::AlignCenter);
    edit->setReadOnly(locked);
    return edit;
}

} // namespace

// Exactly one empty row is created before Form_Load runs, because Form_Load writes into
// product[0].
backstore::backstore(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backstore"));
    setWindowTitle(QStringLiteral("销售商品退回入库"));

    Sal_NO = box(this, QStringLiteral("Sal_NO"));
    Sal_Date = box(this, QStringLiteral("Sal_Date"));
    // Locked because its text comes only from the loaded order.
    Sal_KH = box(this, QStringLiteral("Sal_KH"), false, true);
    KH_id = box(this, QStringLiteral("KH_id"));
    // KH_id and SelIndex stay hidden and are filled by Sal_NO_Enter.
    KH_id->hide();
    Sal_BZ = box(this, QStringLiteral("Sal_BZ"));
    SelIndex = box(this, QStringLiteral("SelIndex"));
    SelIndex->hide();
    totalMx = box(this, QStringLiteral("totalMx"));
    command1 = new QPushButton(QStringLiteral("保 存"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command2 = new QPushButton(QStringLiteral("关 闭"), this);
    command2->setObjectName(QStringLiteral("command2"));
    // Enter in the number box is the only way an order gets loaded.
    connect(Sal_NO, &QLineEdit::returnPressed, this, &backstore::Sal_NO_Enter);
    connect(command1, &QPushButton::clicked, this, &backstore::command1_Click);
    connect(command2, &QPushButton::clicked, this, &backstore::command2_Click);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("单号"), this), 0, 0);
    head->addWidget(Sal_NO, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("输入入单号后按回车"), this), 0, 2);
    head->addWidget(new QLabel(QStringLiteral("时间"), this), 0, 3);
    head->addWidget(Sal_Date, 0, 4);
    head->addWidget(new QLabel(QStringLiteral("相关客户"), this), 1, 0);
    head->addWidget(Sal_KH, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("备 注"), this), 1, 3);
    head->addWidget(Sal_BZ, 1, 4);

    auto* frame = new QGroupBox(QStringLiteral("退货商品"), this);
    // Grid row 0 holds the headings, so data row i sits at grid row i + 1, as addRow assumes.
    m_rows = new QGridLayout;
    m_rows->setVerticalSpacing(0);
    const QStringList headings = {QStringLiteral("商品名称"), QStringLiteral("规格型号"), QStringLiteral("单 价"),
                                  QStringLiteral("数 量"), QStringLiteral("小 计")};
    for (int c = 0; c < headings.size(); ++c)
        m_rows->addWidget(new QLabel(headings.at(c), frame), 0, c);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(m_rows);
    // The stretch keeps the rows packed at the top of the frame, above the note.
    frameLayout->addStretch(1);
    frameLayout->addWidget(new QLabel(QStringLiteral("注：请在数量栏填入退回的数量，不退的项目填0"), frame));

    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("退货金额"), this));
    total->addWidget(totalMx);
    total->addWidget(new QLabel(QStringLiteral("元"), this));
    total->addStretch(1);
    total->addWidget(command1);
    total->addWidget(command2);

    auto* main = new QVBoxLayout(this);
    main->addLayout(head);
    main->addWidget(frame, 1);
    main->addLayout(total);
    app::useFrameBanner(this, main);

    // This first row is never removed, because Sal_NO_Enter trims with removeRowsFrom(1).
    addRow();
    resize(platform::twipsToPixels(9600), platform::twipsToPixels(6600));

    Form_Load();
}

// The new row's index is the current row count, so it lands at grid row i + 1. Product and
// description are read-only; price, quantity and amount are centred and editable.
void backstore::addRow()
{
    const int i = int(product.size());
    QWidget* frame = m_rows->parentWidget();
    product.append(box(frame, QStringLiteral("product_%1").arg(i), false, true));
    description.append(box(frame, QStringLiteral("description_%1").arg(i), false, true));
    Price.append(box(frame, QStringLiteral("Price_%1").arg(i), true));
    num.append(box(frame, QStringLiteral("num_%1").arg(i), true));
    TotalSM.append(box(frame, QStringLiteral("TotalSM_%1").arg(i), true));
    // Column order matches the headings built in the constructor.
    const QList<QLineEdit*> row = {product[i], description[i], Price[i], num[i], TotalSM[i]};
    for (int c = 0; c < row.size(); ++c)
        m_rows->addWidget(row[c], i + 1, c);
    // Only quantity edits recompute the amounts. They are skipped while m_filling is set, so the
    // stored amounts shown on load are not replaced.
    connect(num[i], &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            ChanceTotalMx();
    });
}

// Deletes rows from the end until first rows remain, and deletes all five boxes of each row, so
// the lists stay the same length. With first = 1 the first row always survives.
void backstore::removeRowsFrom(int first)
{
    while (product.size() > first) {
        delete product.takeLast();
        delete description.takeLast();
        delete Price.takeLast();
        delete num.takeLast();
        delete TotalSM.takeLast();
    }
}

void backstore::Form_Load()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Proposes a number made of the prefix, today's date as yyMMdd and the suffix -0000.
    Sal_NO->setText(QStringLiteral("SH") + now.date().toString(QStringLiteral("yyMMdd")) + QStringLiteral("-0000"));
    Sal_Date->setText(db::dateTimeText(now));
    product[0]->setText(kPlaceholder);
}

void backstore::Sal_NO_Enter()
{
    using namespace platform;
    // The connection is open only for the lookup and is closed before any message is shown.
    if (!app::OpenConnChecked())
        return;
    // The number as typed, blanks and all.
    db::Result<delivery::ReturnLookup> found = delivery::lookupReturnOrder(*app::shared().Conn, Sal_NO->text());
    app::CloseConn();
    // On a failed read, or when the order is not found or already closed, the rows already shown
    // stay as they were.
    if (!found) {
        goods::tellFailure(QStringLiteral("订单读取失败。"), found.error());
        return;
    }
    if (found->outcome == delivery::LookupOutcome::NotFound) {
        MsgBox(delivery::returnNotFoundText());
        return;
    }
    if (found->outcome == delivery::LookupOutcome::Closed) {
        MsgBox(delivery::returnClosedText(), vbInformation);
        return;
    }
    const delivery::ReturnOrder& order = found->order;
    // The whole order is kept for the save, which takes the order's id, number, customer and
    // as-loaded snapshot from it.
    m_order = order;
    Sal_KH->setText(order.customerName);
    // Left empty when the order has no customer key.
    KH_id->setText(order.customerId ? QString::number(*order.customerId) : QString());
    SelIndex->setText(QString::number(order.lines.size()));

    // Set before the rows are cleared and filled, so that setting each quantity does not trigger
    // ChanceTotalMx.
    m_filling = true;
    // The lines are rebuilt from one cleared row. An order with no lines leaves that single empty
    // row, with m_lines empty.
    removeRowsFrom(1);
    for (QLineEdit* b : {product[0], description[0], Price[0], num[0], TotalSM[0]})
        b->clear();
    m_lines.clear();
    for (int i = 0; i < order.lines.size(); ++i) {
        if (i > 0)
            addRow();
        const delivery::ReturnLine& line = order.lines.at(i);
        product[i]->setText(line.product);
        description[i]->setText(line.description);
        Price[i]->setText(line.price);
        num[i]->setText(line.num);
        TotalSM[i]->setText(line.amount);
        // m_lines runs parallel to the rows, and the save sends only rows that have an entry here.
        m_lines.append(line.line);
    }
    m_filling = false;
    // The order's stored total, not a sum of the rows.
    totalMx->setText(order.total);
}

// Collects price and quantity text from every row, and delivery::returnAmounts returns each row
// amount and the total. Amounts are written back only for as many rows as it returns. Setting
// TotalSM does not recurse, because only the quantity boxes are connected.
void backstore::ChanceTotalMx()
{
    QList<QPair<QString, QString>> rows;
    for (int i = 0; i < num.size(); ++i)
        rows.append({Price[i]->text(), num[i]->text()});
    const delivery::ReturnAmounts amounts = delivery::returnAmounts(rows);
    for (int i = 0; i < amounts.amounts.size(); ++i)
        TotalSM[i]->setText(amounts.amounts.at(i));
    totalMx->setText(amounts.total);
}

void backstore::command1_Click()
{
    using namespace platform;
    delivery::SalesReturn r;
    // With no order loaded, the order fields keep their SalesReturn defaults, and checkReturn or
    // saveReturn decide what that means.
    if (m_order) {
        r.orderId = m_order->id;
        r.orderNumber = m_order->number;
        r.customerId = m_order->customerId;
        r.asLoaded = m_order->asLoaded;
    }
    r.time = Sal_Date->text();
    r.total = totalMx->text();
    r.remark = Sal_BZ->text();
    r.pointsRate = app::shared().PointsRate;
    // Limited to the shorter of m_lines and the row boxes, so the empty row shown before any load
    // is never sent.
    for (int i = 0; i < m_lines.size() && i < num.size(); ++i)
        r.rows.append({m_lines.at(i), product[i]->text(), description[i]->text(), Price[i]->text(), num[i]->text(),
                       TotalSM[i]->text()});
    // The boxes are checked before the data set is opened.
    delivery::ReturnResult result;
    // A value here is a refusal, and in that case the connection is never opened.
    if (std::optional<delivery::ReturnResult> refused = delivery::checkReturn(r)) {
        result = *refused;
    } else {
        if (!app::OpenConnChecked())
            return;
        result = delivery::saveReturn(*app::shared().Conn, r);
        app::CloseConn();
    }
    // Every outcome except Saved shows its message and keeps the window open with the operator's
    // entries.
    switch (result.outcome) {
    case delivery::ReturnOutcome::BadQuantity:
        MsgBox(delivery::returnBadQuantityText(result.row));
        return;
    case delivery::ReturnOutcome::BadTotal:
        MsgBox(delivery::returnBadTotalText());
        return;
    case delivery::ReturnOutcome::NoCustomer:
        MsgBox(delivery::returnNoCustomerText());
        return;
    case delivery::ReturnOutcome::NotFound:
        MsgBox(delivery::returnNotFoundText());
        return;
    case delivery::ReturnOutcome::Closed:
        MsgBox(delivery::returnClosedText(), vbInformation);
        return;
    case delivery::ReturnOutcome::Changed:
        MsgBox(delivery::returnChangedText(), vbExclamation);
        return;
    case delivery::ReturnOutcome::TooMany:
        MsgBox(delivery::returnTooManyText(result.row, result.product));
        return;
    case delivery::ReturnOutcome::Failed:
        goods::tellFailure(QStringLiteral("退货未能保存，没有写入任何内容。"), result.error);
        return;
    case delivery::ReturnOutcome::Saved:
        break;
    }
    // After a save, the main order grid is reloaded with the standard select and date range and
    // the call grid is reloaded, then the window closes.
    MsgBox(delivery::returnSavedText());
    app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    app::LoadCallGrid();
    close();
}

void backstore::command2_Click()
{
    close();
}
