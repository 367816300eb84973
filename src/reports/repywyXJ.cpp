/*
 * Builds a window where typed start and end times and an optional delivery person select
 * safety-check counts. Form_Load fills the period from a month ago to today and loads the delivery
 * people into the choice list. command1_Click parses both texts, opens the connection, runs
 * reports::safetyChecks and fills the list.
 */
#include "reports/repywyXJ.h"

#include "app/connection.h"
#include "app/module1.h"
#include "db/dates.h"
#include "platform/dateformats.h"
#include "platform/msgbox.h"
#include "reports/deliveryreports.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

repywyXJ::repywyXJ(QWidget* parent)
    : ReportWindow(QStringLiteral("repywyXJ"), QStringLiteral("配送员检测统计表"), 0, QSize(9000, 7000), parent)
{
    addLabel("Label1", QStringLiteral("开始时间："), {240, 960, 1000, 330});
    startime = addTextBox("startime", {1240, 930, 1900, 360});
    addLabel("Label2", QStringLiteral("结束时间："), {3300, 960, 1000, 330});
    endtime = addTextBox("endtime", {4300, 930, 1900, 360});
    addLabel("Label3", QStringLiteral("配送员："), {240, 1410, 1000, 330});
    ywy = addChoiceList("ywy", {}, {1240, 1380, 1900, 360});
    command1 = addPictureButton("command1", QStringLiteral("查 询"), {4300, 1350, 1100, 420},
                                [this] { command1_Click(); });
    ListView1 = addList("ListView1", {240, 1900, 8500, 4500});
    Form_Load();
}

void repywyXJ::Form_Load()
{
    const QDate today = QDate::currentDate();
    endtime->setText(platform::shortDateText(today));
    // A month without today's day number gives its last day.
    startime->setText(platform::shortDateText(today.addMonths(-1)));
    // When the connection fails, the dates stay filled but the person list stays empty.
    if (!app::OpenConnChecked())
        return;
    ywy->addItems(reports::staffChoices(*app::shared().Conn, reports::StaffRole::DeliveryPerson));
    // No person is preselected, so currentText is empty until one is picked.
    ywy->setCurrentIndex(-1);
    app::CloseConn();
}

void repywyXJ::command1_Click()
{
    using namespace platform;
    // Each text is trimmed before parsing; a bad start or end shows its own message and stops
    // before any connection is opened.
    const auto from = db::parseDateTime(startime->text().trimmed());
    if (!from) {
        MsgBox(QStringLiteral("开始时间非法"), vbOKOnly | vbCritical, QStringLiteral("输入查询"));
        return;
    }
    const auto through = db::parseDateTime(endtime->text().trimmed());
    if (!through) {
        MsgBox(QStringLiteral("结束时间非法"), vbOKOnly | vbCritical, QStringLiteral("输入查询"));
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const auto rows = reports::safetyChecks(*app::shared().Conn, *from, *through, ywy->currentText());
    // The connection is closed before the result is checked, so an error still releases it.
    app::CloseConn();
    if (!rows) {
        failed(rows.error());
        return;
    }
    setColumns(ListView1, reports::safetyCheckColumns());
    addRows(ListView1, *rows);
}
