#include "reports/sysalert.h"

#include "app/forms.h"
#include "app/module1.h"
#include "reports/appointments.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

sysalert::sysalert(QWidget* parent)
    : ReportWindow(QStringLiteral("sysalert"), QStringLiteral("系统提醒"), 0, QSize(9600, 6000), parent)
{
    Label1 = addLabel("Label1", QStringLiteral("系统提醒您"), {240, 900, 3000, 330});
    ListView1 = addList("ListView1", {240, 1300, 9100, 3400});
    command2 = place(new QPushButton(QStringLiteral("我知道了,不再提醒"), this), QStringLiteral("command2"),
                     {4600, 4900, 2600, 420});
    connect(command2, &QPushButton::clicked, this, [this] { command2_Click(); });
    command1 = addPictureButton("command1", QStringLiteral("关 闭"), {7400, 4900, 1100, 420},
                                [this] { command1_Click(); });
    Form_Load();
}

void sysalert::Form_Load()
{
    setColumns(ListView1, reports::appointmentColumns());
    // A connection of the window's own: the poll that opens it may come
    // while a handler holds the shared one open behind a message box. A
    // list that cannot be read stays empty, and the poll unloads the
    // window; the next poll tries again.
    const db::DatabasePtr conn = app::openConnection(app::shared().ConnStr);
    if (!conn)
        return;
    const auto rows = reports::dueAppointmentRows(*conn, QDateTime::currentDateTime());
    if (rows)
        addRows(ListView1, *rows);
}

sysalert* sysalert::showDue()
{
    if (!app::forms::isLoaded<sysalert>()) {
        sysalert* window = app::forms::load<sysalert>();
        if (window->ListView1->topLevelItemCount() == 0) {
            app::forms::unload(window);
            return nullptr;
        }
    }
    return app::forms::show<sysalert>();
}

void sysalert::command2_Click()
{
    emit remindersSnoozed();
    close();
}

void sysalert::command1_Click()
{
    close();
}
