#pragma once
// Appointments: a gas delivery or a safety check promised to a customer,
// with the time the office is to be reminded of it. They are added and
// deleted, never changed; from its reminder time on an appointment is due,
// and stays due until it is deleted. Lists show an appointment only while
// its customer's card exists.
#include "db/database.h"
#include "reports/reportrules.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace reports {

// The columns of the appointment list and of the due appointments: "序号",
// the reminder time, customer, type, remark, creation time and the hidden
// appointment id.
QList<ListColumn> appointmentColumns();

// Every appointment whose customer exists, in the order they were made.
db::Result<QList<QStringList>> appointmentRows(db::Database& db);
// The due appointments whose customer exists, the newest appointment first.
db::Result<QList<QStringList>> dueAppointmentRows(db::Database& db, const QDateTime& now);
// How many appointments are due at `now` (to the second), whether or not
// their customer exists.
db::Result<qint64> dueAppointmentCount(db::Database& db, const QDateTime& now);

// The boxes of the new-appointment window as typed.
struct NewAppointment {
    QString customerId;  // the chosen customer's KH_ID
    QString type;        // "送气", "检测" or nothing
    QString beginTime;   // when it was made
    QString alertTime;   // when to remind
    QString remark;
    QString operatorName;
};

// Why the appointment cannot be stored, in the order the boxes are checked:
// "客户还没选定" without a customer, "提醒时间非法" when the reminder time
// is neither a date nor a time. None when it can be stored.
std::optional<QString> appointmentRefusal(const NewAppointment& a);

// Stores an appointment that appointmentRefusal lets through, active. A
// reminder time that is a date alone means midnight of that day, a time
// alone that time on the zero date (due at once). A creation time that is
// no date and time is stored as none.
db::Status addAppointment(db::Database& db, const NewAppointment& a);

// Deletes the appointment; false when there was none with that id.
db::Result<bool> deleteAppointment(db::Database& db, qint32 id);

} // namespace reports
