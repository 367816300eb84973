/*
 * Looks up the cylinders one customer owes by the number typed. Enter in the number box calls
 * KH_NO_KeyPress, which reads reports::owedCylinders on the shared connection and closes it. It
 * then shows the name, the address and the per-product rows. When no customer has that number, it
 * clears all three instead.
 */
#include "reports/repkhQTMX.h"

#include "app/connection.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "reports/deliveryreports.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

repkhQTMX::repkhQTMX(QWidget* parent)
    : ReportWindow(QStringLiteral("repkhQTMX"), QStringLiteral("客户欠瓶明细查询"), 0, QSize(6600, 7000), parent)
{
    addLabel("Label1", QStringLiteral("客户卡号："), {240, 960, 1000, 330});
    KH_NO = addTextBox("KH_NO", {1240, 930, 1800, 360});
    addLabel("Label4", QStringLiteral("输入后回车"), {3150, 960, 1200, 330});
    Label2 = addLabel("Label2", QStringLiteral("客户名称："), {240, 1400, 6100, 330});
    Label3 = addLabel("Label3", QStringLiteral("客户地址："), {240, 1800, 6100, 330});
    ListView1 = addList("ListView1", {240, 2250, 6100, 4000});
    // Enter arrives as code 13, the one code the handler acts on.
    connect(KH_NO, &QLineEdit::returnPressed, this, [this] { KH_NO_KeyPress(13); });
}

void repkhQTMX::KH_NO_KeyPress(int KeyAscii)
{
    if (KeyAscii != 13)
        return;
    if (!app::OpenConnChecked())
        return;
    const auto owed = reports::owedCylinders(*app::shared().Conn, KH_NO->text());
    app::CloseConn();
    if (!owed) {
        failed(owed.error());
        return;
    }
    // The read succeeded but found no customer, so the labels and list are emptied and an earlier
    // customer's data is not left on screen.
    if (!*owed) {
        platform::MsgBox(QStringLiteral("客户编号不存在"), platform::vbOKOnly | platform::vbCritical,
                         QStringLiteral("客户查询"));
        Label2->setText(QString());
        Label3->setText(QString());
        // An empty column set removes the columns and every row.
        setColumns(ListView1, {});
        return;
    }
    Label2->setText(QStringLiteral("客户：") + (*owed)->name);
    Label3->setText(QStringLiteral("客户地址：") + (*owed)->address);
    setColumns(ListView1, reports::owedCylinderColumns());
    addRows(ListView1, (*owed)->rows);
}
