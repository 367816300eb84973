/*
 * Dispatch dialog for a single order. Form_Load, called from the constructor, reads the main
 * window's ticked orders, fills the staff list and keeps the first order's key in the hidden
 * Text1. Image3_Click reads that key back and dispatches the order with the chosen person and
 * remark. On success it puts the dispatch message onto the clipboard. After a success, or when the
 * order no longer exists, it reloads the main order grid and closes. Each database step opens the
 * shared connection and closes it again before anything is shown.
 */
#include "delivery/Paidan.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "delivery/closing.h"
#include "delivery/dispatch.h"
#include "goods/goodsui.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Paidan::Paidan(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Paidan"));
    setWindowTitle(QStringLiteral("派单"));

    // Carries the order key from Form_Load to Image3_Click; an empty text means no order.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    Sal_YWY = new QComboBox(this);
    Sal_YWY->setObjectName(QStringLiteral("Sal_YWY"));
    Sal_YWY->setEditable(true);
    Sal_BZ = new QLineEdit(this);
    Sal_BZ->setObjectName(QStringLiteral("Sal_BZ"));
    Image3 = new QPushButton(QStringLiteral("派 单"), this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image4 = new QPushButton(QStringLiteral("关 闭"), this);
    Image4->setObjectName(QStringLiteral("Image4"));
    connect(Image3, &QPushButton::clicked, this, &Paidan::Image3_Click);
    connect(Image4, &QPushButton::clicked, this, &Paidan::Image4_Click);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("请指定配送员"), this), 0, 0);
    fields->addWidget(Sal_YWY, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("添加备注："), this), 1, 0);
    fields->addWidget(Sal_BZ, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Image3);
    buttons->addWidget(Image4);
    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addStretch(1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);
    resize(platform::twipsToPixels(5400), platform::twipsToPixels(3000));

    Form_Load();
}

void Paidan::Form_Load()
{
    // Left empty when nothing is ticked, which Image3_Click then reads as key 0.
    Text1->clear();
    const QList<app::TickedOrder> ticked = app::TickedOrders();
    QString customerName;
    QStringList staff;
    // If the connection fails, the dialog still opens, with no staff and no customer name. Failed
    // lookups also fall back to empty values.
    if (app::OpenConnChecked()) {
        if (!ticked.isEmpty())
            customerName = delivery::customerName(*app::shared().Conn, ticked.first().customerNo).valueOr({});
        staff = delivery::staffNames(*app::shared().Conn).valueOr({});
        app::CloseConn();
    }
    Sal_YWY->addItems(staff);
    // No staff entry is selected; the edit text is then set to the order's current delivery
    // person.
    Sal_YWY->setCurrentIndex(-1);
    if (ticked.isEmpty())
        return;
    const app::TickedOrder& order = ticked.first();
    Text1->setText(QString::number(order.id));
    // The title becomes "派单", followed by the order number and the customer name in parentheses.
    setWindowTitle(QStringLiteral("派单") + order.number + QLatin1Char('(') + customerName + QLatin1Char(')'));
    Sal_YWY->setEditText(order.deliveryPerson);
}

void Paidan::Image3_Click()
{
    using namespace platform;
    // toLongLong gives 0 for empty or non-numeric text, so that case goes to the message below.
    const qint64 id = Text1->text().trimmed().toLongLong();
    if (id == 0) {
        // Opened from the pop-up menu with nothing ticked: nothing to send.
        MsgBox(QStringLiteral("未选中订单，请重新勾选订单后，再按派单按钮"), vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const delivery::DispatchResult result =
        delivery::dispatchOrder(*app::shared().Conn, id, Sal_YWY->currentText(), Sal_BZ->text());
    app::CloseConn();
    switch (result.outcome) {
    case delivery::DispatchOutcome::Failed:
        // Returns without reloading or closing, so the operator can try again.
        goods::tellFailure(QStringLiteral("派单未能保存，订单没有改动。"), result.error);
        return;
    case delivery::DispatchOutcome::NoOrder:
        MsgBox(QStringLiteral("此订单已不存在，可能已经被删除，请刷新订单列表"), vbInformation);
        break;
    case delivery::DispatchOutcome::Dispatched: {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(result.message);
        break;
    }
    }
    // Reloads the main grid so it shows the dispatch, or drops the order that has vanished.
    app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    close();
}

void Paidan::Image4_Click()
{
    close();
}
