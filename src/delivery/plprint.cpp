/*
 * Lets the user pick a district and prints the receipts of that route's unprinted orders. The
 * constructor builds the district list and the two buttons, then fills the list through Form_Load.
 * Image3_Click opens the shared connection and hands delivery::printRoute a callback that sends
 * every receipt to the printer as one document. It then closes the connection and either reports
 * the failure or reloads the order grid and closes the window.
 */
#include "delivery/plprint.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/lists.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "app/winroutines.h"
#include "delivery/routeprint.h"
#include "goods/goodsui.h"
#include "platform/msgbox.h"
#include "platform/printing.h"
#include "platform/units.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

plprint::plprint(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("plprint"));
    setWindowTitle(QStringLiteral("选择打印路线"));

    KH_PQ = new QComboBox(this);
    KH_PQ->setObjectName(QStringLiteral("KH_PQ"));
    KH_PQ->setEditable(false);  // a district from the list only
    Image3 = new QPushButton(QStringLiteral("打 印"), this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image4 = new QPushButton(QStringLiteral("关 闭"), this);
    Image4->setObjectName(QStringLiteral("Image4"));
    connect(Image3, &QPushButton::clicked, this, &plprint::Image3_Click);
    connect(Image4, &QPushButton::clicked, this, &plprint::Image4_Click);

    auto* route = new QHBoxLayout;
    route->addWidget(new QLabel(QStringLiteral("请选择打印路线"), this));
    route->addWidget(KH_PQ, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Image3);
    buttons->addWidget(Image4);
    auto* main = new QVBoxLayout(this);
    main->addLayout(route);
    main->addStretch(1);
    main->addLayout(buttons);
    app::useFrameBanner(this, main);
    resize(platform::twipsToPixels(4800), platform::twipsToPixels(2600));

    // Runs only after KH_PQ exists, since it fills that box.
    Form_Load();
}

void plprint::Form_Load()
{
    QStringList districts;
    if (app::OpenConnChecked()) {
        // A failed query shows an empty list and no message, the same as having no connection.
        districts = delivery::districtNames(*app::shared().Conn).valueOr({});
        app::CloseConn();
    }
    KH_PQ->addItems(districts);
    // Starting with no district selected makes the print button refuse until the user picks one.
    KH_PQ->setCurrentIndex(-1);
}

void plprint::Image3_Click()
{
    using namespace platform;
    if (KH_PQ->currentText().isEmpty()) {
        MsgBox(QStringLiteral("先选择打印路线"));
        return;
    }
    if (!app::OpenConnChecked())
        return;
    // The receipts print with the printer's settings as they are; the
    // orders become printed ones only when the job was taken.
    PrintJobResult job;
    // Its return value decides whether printRoute commits; job is captured by reference so its
    // problem text can still be shown after printRoute returns.
    auto printReceipts = [&job](const QStringList& receipts) {
        Printer& printer = Printer::instance();
        for (const QString& receipt : receipts)
            printer.print(receipt);
        job = printer.endDoc();
        return job.accepted;
    };
    const delivery::RoutePrintResult result = delivery::printRoute(
        *app::shared().Conn, KH_PQ->currentText(), app::dateRangeParams(), app::displayWidth, printReceipts);
    // Closed before any message or grid reload, whatever the outcome.
    app::CloseConn();
    if (result.error) {
        goods::tellFailure(QStringLiteral("按路线打印未能完成，订单没有改动。"), *result.error);
        return;
    }
    // No error and nothing written means the printer refused the job. An empty route counts as
    // written, so it reaches the reload with the callback never called.
    if (!result.written) {
        MsgBox(QStringLiteral("路线单据未能打印，订单仍为未打印。\n") + job.problem, vbCritical);
        return;
    }
    // Reloaded so the orders just marked show their new state.
    app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    close();
}

void plprint::Image4_Click()
{
    close();
}
