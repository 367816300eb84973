/*
 * Batch dispatch dialog. Form_Load fills the staff list once, at construction. Both buttons go
 * through run, which collects the main window's ticked orders and hands them to batchDispatch with
 * the chosen or typed person. In print mode, run passes a callback that prints the sheets on the
 * shared printer and records the job result in printed, which run reads when the orders were not
 * written. The returned product tally fills the list, padded with blank rows. The message text
 * goes to the clipboard only in message mode.
 */
#include "delivery/Paidan_PL.h"

#include "app/connection.h"
#include "app/mainseam.h"
#include "app/module1.h"
#include "app/winroutines.h"
#include "delivery/closing.h"
#include "delivery/dispatch.h"
#include "goods/goodsui.h"
#include "platform/msgbox.h"
#include "platform/printing.h"
#include "platform/units.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

Paidan_PL::Paidan_PL(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Paidan_PL"));
    setWindowTitle(QStringLiteral("批量派单"));

    Sal_YWY = new QComboBox(this);
    Sal_YWY->setObjectName(QStringLiteral("Sal_YWY"));
    Sal_YWY->setEditable(true);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("商品名称"), QStringLiteral("数量")});
    ListView1->setColumnWidth(0, platform::twipsToPixels(500));
    ListView1->setColumnWidth(1, platform::twipsToPixels(1500));
    ListView1->setColumnWidth(2, platform::twipsToPixels(1000));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    command1 = new QPushButton(QStringLiteral("批量派单"), this);
    command1->setObjectName(QStringLiteral("command1"));
    command2 = new QPushButton(QStringLiteral("批量派单并打印"), this);
    command2->setObjectName(QStringLiteral("command2"));
    connect(command1, &QPushButton::clicked, this, &Paidan_PL::command1_Click);
    connect(command2, &QPushButton::clicked, this, &Paidan_PL::command2_Click);

    auto* person = new QHBoxLayout;
    person->addWidget(new QLabel(QStringLiteral("请指定配送员"), this));
    person->addWidget(Sal_YWY, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(command1);
    buttons->addWidget(command2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(person);
    main->addWidget(ListView1, 1);
    main->addWidget(Label2);
    main->addLayout(buttons);
    resize(platform::twipsToPixels(4200), platform::twipsToPixels(5400));

    Form_Load();
}

void Paidan_PL::Form_Load()
{
    QStringList staff;
    if (app::OpenConnChecked()) {
        staff = delivery::staffNames(*app::shared().Conn).valueOr({});
        app::CloseConn();
    }
    // The empty entry dispatches to nobody in particular.
    Sal_YWY->addItem(QString());
    Sal_YWY->addItems(staff);
    // The prompt stays as the edit text, and run refuses to go on while it is unchanged.
    Sal_YWY->setEditText(delivery::deliveryPersonPrompt());
}

void Paidan_PL::command1_Click()
{
    run(false);
}

void Paidan_PL::command2_Click()
{
    run(true);
}

void Paidan_PL::run(bool print)
{
    using namespace platform;
    const QString person = Sal_YWY->currentText();
    if (person == delivery::deliveryPersonPrompt()) {
        MsgBox(delivery::deliveryPersonPrompt(), vbOKOnly);
        return;
    }
    // Cleared before the database step, so a run that fails or cannot connect leaves the list and
    // total empty.
    ListView1->clear();
    Label2->clear();
    QList<delivery::TickedForDispatch> orders;
    // Only each order's key and number are passed on.
    for (const app::TickedOrder& t : app::TickedOrders())
        orders.append({t.id, t.number});
    if (!app::OpenConnChecked())
        return;
    // The sheets are printed while the orders wait to be marked printed, so
    // that a refused print job leaves them as they were.
    PrintJobResult printed;
    // Prints the whole document at font size 10 with the origin moved 2050 twips. It keeps the job
    // result for the message below and returns whether the job was accepted.
    auto printSheets = [&printed](const QString& document) {
        Printer& printer = Printer::instance();
        printer.setFontSize(10);
        printer.setScaleLeft(-2050);
        printer.print(document);
        printed = printer.endDoc();
        return printed.accepted;
    };
    // Message mode passes an empty callback, so nothing is printed.
    const delivery::BatchDispatchResult result = delivery::batchDispatch(
        *app::shared().Conn, orders, person, print ? delivery::BatchMode::Sheets : delivery::BatchMode::Message,
        QDateTime::currentDateTime(), app::displayWidth,
        print ? std::function<bool(const QString&)>(printSheets) : std::function<bool(const QString&)>());
    app::CloseConn();
    // A database error is reported first. When the orders are not written but there is no error,
    // the reason comes from the print job kept in printed.
    if (result.error) {
        goods::tellFailure(QStringLiteral("派单未能保存，订单没有改动。"), *result.error);
        return;
    }
    if (!result.written) {
        MsgBox(QStringLiteral("派单单据未能打印，订单没有改动。\n") + printed.problem, vbCritical);
        return;
    }

    const QList<delivery::ProductTally::Slot>& tally = result.tally.entries();
    // The list gets at least kListRows rows. For example, if kListRows were 8, three products
    // would give three filled rows and five blank ones. Column 0 is never filled.
    const int rows = std::max(int(tally.size()), delivery::ProductTally::kListRows);
    for (int i = 0; i < rows; ++i) {
        auto* item = new QTreeWidgetItem(ListView1);
        if (i < tally.size()) {
            item->setText(1, tally[i].product);
            item->setText(2, QString::number(tally[i].quantity));
        }
    }
    Label2->setText(result.totalText);
    // Printed dispatches go on paper, so only message mode copies the text.
    if (!print) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(result.text);
    }
}
