/*
 * Builds the new-appointment window from named controls at fixed positions and fills both time
 * boxes with the current time. On save it turns the boxes into a NewAppointment, checks it, stores
 * it and then refreshes the appointment list if one is open. The customer boxes are filled from
 * outside, by the customer picker that command2 opens.
 */
#include "reports/ActionAdd.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/module1.h"
#include "customers/frmSelectKH.h"
#include "db/dates.h"
#include "platform/msgbox.h"
#include "reports/RepYYDS.h"
#include "reports/appointments.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

ActionAdd::ActionAdd(QWidget* parent)
    : ReportWindow(QStringLiteral("ActionAdd"), QString(), 0, QSize(6000, 6200), parent)
{
    addLabel("Label1", QStringLiteral("客户名称"), {300, 930, 1000, 330});
    CustName = addTextBox("CustName", {1400, 900, 3300, 360});
    CustName->setToolTip(QStringLiteral("双击客户名称调出客户资料"));
    command2 = addPictureButton("command2", QString(), {4800, 870, 420, 420}, [this] { command2_Click(); });
    command2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    command2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    KH_id = addTextBox("KH_id", {5300, 900, 400, 360});
    // Hidden but read on save. Its text is the customer key that appointmentRefusal parses, and an
    // empty one is refused.
    KH_id->hide();
    addLabel("Label2", QStringLiteral("预约类型"), {300, 1430, 1000, 330});
    ActionType = addChoiceList("ActionType", {QStringLiteral("送气"), QStringLiteral("检测")}, {1400, 1400, 1800, 360});
    addLabel("Label3", QStringLiteral("创建时间"), {300, 1930, 1000, 330});
    BeginTime = addTextBox("BeginTime", {1400, 1900, 3300, 360});
    addLabel("Label4", QStringLiteral("提醒时间"), {300, 2430, 1000, 330});
    alerttime = addTextBox("alerttime", {1400, 2400, 3300, 360});
    addLabel("Label5", QStringLiteral("备注"), {300, 2930, 1000, 330});
    Action_Discription = place(new QPlainTextEdit(this), QStringLiteral("Action_Discription"), {1400, 2900, 4300, 1800});
    command1 = addPictureButton("command1", QStringLiteral("保 存"), {1800, 5000, 1100, 420}, [this] { command1_Click(); });
    command3 = addPictureButton("command3", QStringLiteral("关 闭"), {3200, 5000, 1100, 420}, [this] { command3_Click(); });
    Form_Load();
}

void ActionAdd::Form_Load()
{
    // The current time goes through the database text form and then the list cell form, so the
    // boxes show the same form the appointment lists show.
    const QString now = reports::dateTimeCell(db::dateTimeText(QDateTime::currentDateTime()));
    BeginTime->setText(now);
    alerttime->setText(now);
}

// The picker writes the chosen customer into CustName and KH_id of the
// window this tag names.
void ActionAdd::command2_Click()
{
    // Set before the picker opens so that it knows which window to fill.
    app::shared().PickerCallerTag = QStringLiteral("ActionAdd");
    app::forms::show<frmSelectKH>();
}

void ActionAdd::command1_Click()
{
    reports::NewAppointment a;
    a.customerId = KH_id->text();
    a.type = ActionType->currentText();
    a.beginTime = BeginTime->text();
    a.alertTime = alerttime->text();
    a.remark = Action_Discription->toPlainText();
    a.operatorName = app::shared().UserName;
    // Checked before any connection is opened, so a refused form never reaches the database.
    if (const auto refusal = reports::appointmentRefusal(a)) {
        platform::MsgBox(*refusal, platform::vbOKOnly);
        return;
    }
    if (!app::OpenConnChecked())
        return;
    const db::Status saved = reports::addAppointment(*app::shared().Conn, a);
    // Closed before the result is looked at, so the connection is closed on success and on failure
    // alike.
    app::CloseConn();
    if (!saved) {
        failed(saved.error());
        return;
    }
    platform::MsgBox(QStringLiteral("预约已成功加入"), platform::vbOKOnly);
    // Only a list window that is already open is refreshed; none is opened for it.
    if (RepYYDS* list = app::forms::existing<RepYYDS>())
        list->dsquery();
    close();
}

void ActionAdd::command3_Click()
{
    close();
}
