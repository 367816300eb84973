/*
 * Holds the SQL for the KH_act appointment table. The two list queries share one join and hand
 * their rows to rowsOf, which turns the six selected columns into display text. The due queries
 * add the kDue condition with the current time as its parameter. appointmentRefusal and
 * addAppointment both parse the customer key and the reminder time.
 */
#include "reports/appointments.h"

#include "db/dates.h"

namespace reports {

namespace {

// The appointments joined with their customer; the rows of an appointment
// whose card was deleted fall away.
const QString kJoinedSelect =
    QStringLiteral("SELECT a.alerttime, c.KH_KH, a.ActionType, a.Action_Discription, a.BeginTime, a.id "
                   "FROM KH_act a JOIN company c ON c.KH_ID = a.companyid ");

// Active, and reminding at `now` or earlier.
const QString kDue = QStringLiteral("a.alert = '1' AND a.alerttime <= ? ");

db::Result<QList<QStringList>> rowsOf(db::Database& db, const QString& sql, const QVariantList& params)
{
    auto rows = db.query(sql, params);
    if (!rows)
        return rows.error();
    QList<QStringList> out;
    out.reserve(rows->size());
    // Cells follow the SELECT order: reminder time, customer name, type, remark, creation time,
    // id. The two times go through dateTimeCell and the rest through cellText.
    for (const db::Row& row : *rows)
        out.append({dateTimeCell(row.value(0)), cellText(row.value(1)), cellText(row.value(2)),
                    cellText(row.value(3)), dateTimeCell(row.value(4)), cellText(row.value(5))});
    return out;
}

std::optional<qint32> customerIdOf(const QString& text)
{
    bool ok = false;
    // Example: " 12 " gives 12, while "12a" and "" give none.
    const qint32 id = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

} // namespace

QList<ListColumn> appointmentColumns()
{
    return {{QStringLiteral("序号"), 500},     {QStringLiteral("提醒时间"), 1500}, {QStringLiteral("客户"), 1500},
            {QStringLiteral("预约类型"), 1200}, {QStringLiteral("备注"), 3000},     {QStringLiteral("创建时间"), 1700},
            {QStringLiteral("id"), 10}};
}

db::Result<QList<QStringList>> appointmentRows(db::Database& db)
{
    return rowsOf(db, kJoinedSelect + QStringLiteral("ORDER BY a.id"), {});
}

db::Result<QList<QStringList>> dueAppointmentRows(db::Database& db, const QDateTime& now)
{
    return rowsOf(db, kJoinedSelect + QStringLiteral("WHERE ") + kDue + QStringLiteral("ORDER BY a.id DESC"),
                  {db::dateTimeText(now)});
}

db::Result<qint64> dueAppointmentCount(db::Database& db, const QDateTime& now)
{
    // There is no join here, so the count can exceed the number of rows dueAppointmentRows
    // returns.
    auto count = db.scalar(QStringLiteral("SELECT count(*) FROM KH_act a WHERE ") + kDue, {db::dateTimeText(now)});
    if (!count)
        return count.error();
    return count->toLongLong();
}

std::optional<QString> appointmentRefusal(const NewAppointment& a)
{
    // The customer comes from the picker, which writes a card's key.
    if (!customerIdOf(a.customerId))
        return QStringLiteral("客户还没选定");
    // Only the reminder time is checked; a creation time that does not parse is not a refusal.
    if (!db::parseDateTime(a.alertTime))
        return QStringLiteral("提醒时间非法");
    return std::nullopt;
}

db::Status addAppointment(db::Database& db, const NewAppointment& a)
{
    const std::optional<qint32> customer = customerIdOf(a.customerId);
    const std::optional<QDateTime> alert = db::parseDateTime(a.alertTime);
    // Checked again here, so a caller that skips appointmentRefusal still cannot store a row
    // without a customer or a reminder time.
    if (!customer || !alert)
        return db::Error{db::Error::Refused, 0, QStringLiteral("the appointment has no customer or no reminder time")};
    const std::optional<QDateTime> begin = db::parseDateTime(a.beginTime);
    // Both times are stored in dateTimeText form whatever was typed, and an unparsable creation
    // time goes in as NULL. alert is set to '1', which kDue requires for an appointment to count
    // as due.
    auto inserted = db.exec(QStringLiteral("INSERT INTO KH_act (companyid, ActionType, BeginTime, alerttime, alert, "
                                           "Action_Discription, Action_CZZ) VALUES (?, ?, ?, ?, '1', ?, ?)"),
                            {*customer, a.type, begin ? QVariant(db::dateTimeText(*begin)) : QVariant(),
                             db::dateTimeText(*alert), a.remark, a.operatorName});
    if (!inserted)
        return inserted.error();
    return {};
}

db::Result<bool> deleteAppointment(db::Database& db, qint32 id)
{
    auto deleted = db.exec(QStringLiteral("DELETE FROM KH_act WHERE id = ?"), {id});
    if (!deleted)
        return deleted.error();
    // The affected-row count decides the answer, so a second delete of the same id gives false,
    // not an error.
    return *deleted > 0;
}

} // namespace reports
