/*
 * A small window that asks for the period of the delivery list. It opens with the end set to now
 * and the start 30 minutes earlier. The show button checks both times, reads the list rows over
 * the shared connection, and gives them to a freshly loaded DataReport2 window.
 */
#include "delivery/frmPrtRep.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "db/dates.h"
#include "delivery/DataReport2.h"
#include "delivery/routeprint.h"
#include "goods/goodsui.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmPrtRep::frmPrtRep(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrtRep"));
    // Makes the start and end boxes, the district option and the two buttons, and lays them out.
    // The size is given in twips and converted to pixels.
    setWindowTitle(QStringLiteral("请输入打印时间"));

    startime = new QLineEdit(this);
    startime->setObjectName(QStringLiteral("startime"));
    endtime = new QLineEdit(this);
    endtime->setObjectName(QStringLiteral("endtime"));
    pq = new QRadioButton(QStringLiteral("按片区排序"), this);
    pq->setObjectName(QStringLiteral("pq"));
    command1 = new QPushButton(QStringLiteral("显 示"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command2 = new QPushButton(QStringLiteral("关 闭"), this);
    command2->setObjectName(QStringLiteral("command2"));
    connect(command1, &QPushButton::clicked, this, &frmPrtRep::command1_Click);
    connect(command2, &QPushButton::clicked, this, &frmPrtRep::command2_Click);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("开始时间"), this), 0, 0);
    fields->addWidget(startime, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("结束结间"), this), 1, 0);
    fields->addWidget(endtime, 1, 1);
    fields->addWidget(pq, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1);
    buttons->addWidget(command2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addStretch(1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);
    resize(platform::twipsToPixels(4800), platform::twipsToPixels(3200));

    // Runs last, once the boxes exist for it to fill.
    Form_Load();
}

void frmPrtRep::Form_Load()
{
    // Both boxes use db::dateTimeText, the form db::parseDateTime reads back when the list is
    // shown; the start is 30 × 60 seconds before the end.
    const QDateTime now = QDateTime::currentDateTime();
    endtime->setText(db::dateTimeText(now));
    startime->setText(db::dateTimeText(now.addSecs(-30 * 60)));
    pq->setChecked(true);
}

void frmPrtRep::command1_Click()
{
    using namespace platform;
    // The end is checked first, so that with both wrong only its message shows.
    const std::optional<QDateTime> end = db::parseDateTime(endtime->text().trimmed());
    if (!end) {
        MsgBox(QStringLiteral("结束时间非法"));
        return;
    }
    // Each time is trimmed before parsing, so surrounding blanks are accepted.
    const std::optional<QDateTime> start = db::parseDateTime(startime->text().trimmed());
    if (!start) {
        MsgBox(QStringLiteral("开始时间非法"));
        return;
    }
    // When no connection can be opened, the click ends with no further message here.
    if (!app::OpenConnChecked())
        return;
    db::Result<QList<delivery::DeliveryListRow>> rows = delivery::deliveryList(*app::shared().Conn, *start, *end);
    // The connection is closed before the result is checked, so it is released on failure as well
    // as on success.
    app::CloseConn();
    if (!rows) {
        goods::tellFailure(QStringLiteral("配送明细未能读出。"), rows.error());
        return;
    }
    // A list asked for again shows the new period, not the one it was
    // first opened with.
    if (DataReport2* shown = app::forms::existing<DataReport2>())
        app::forms::unload(shown);
    // The new window gets the rows before it is shown, and is raised so it comes in front of this
    // one.
    DataReport2* report = app::forms::load<DataReport2>();
    report->setRows(*rows);
    report->show();
    report->raise();
}

void frmPrtRep::command2_Click()
{
    // Closes the period window; nothing is read or written.
    close();
}
