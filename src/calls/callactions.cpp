/*
 * Reads and writes the call tables: company for customers, LDKH for call records, Tv_Cidlist for
 * enquiry notes, and JSQ for the web-order flag. Each function runs its statements on the given
 * db::Database and passes any database error straight up in its db::Result or db::Status. A row
 * that is absent is no error; it comes back as an empty optional, false, existed false or an empty
 * text. attachNumber and deleteCall work inside a db::Transaction and commit only after every step
 * succeeded.
 */
#include "calls/callactions.h"

#include "customers/callrecord.h"
#include "db/dates.h"
#include "db/phoneindex.h"
#include "db/writer.h"

#include <QDir>

namespace calls {

db::Result<QList<Candidate>> customersWithNumber(db::Database& db, const QString& number)
{
    // The chooser lists the customers the call handler found, so both read
    // the phone index; a number the index cannot answer is scanned.
    QVariantList params;
    // For a digit key the phone index builds the condition and its parameters. Otherwise the comma
    // expression appends the number to params before yielding the instr condition, so each
    // placeholder has its value. Rows come in KH_ID order.
    const QString condition = db::isDigitKey(number) ? db::phoneContainsCondition(QStringLiteral("KH_ID"), number, params)
                                                     : (params.append(number), QStringLiteral("instr(KH_DH, ?) > 0"));
    const auto rows =
        db.query(QStringLiteral("select KH_ID, KH_DZ from company where ") + condition + QStringLiteral(" order by KH_ID"),
                 params);
    if (!rows)
        return rows.error();
    QList<Candidate> found;
    for (const db::Row& row : *rows)
        found.append({row.toInt(u"KH_ID"), row.text(u"KH_DZ")});
    return found;
}

db::Result<std::optional<qint64>> recordCallFor(db::Database& db, qint64 customerId, const QString& number,
                                                const QString& taker, const QDateTime& when)
{
    const auto customer = db.queryOne(QStringLiteral("select KH_PP1 from company where KH_ID = ?"), {customerId});
    if (!customer)
        return customer.error();
    // A customer that is absent gives an empty optional, and no call is written.
    if (!*customer)
        return std::optional<qint64>();
    customers::NewCall call;
    call.when = when;
    call.customerId = customerId;
    call.number = number;
    call.brand = (*customer)->text(u"KH_PP1");
    call.quantity = 1;
    call.taker = taker;
    const auto written = customers::appendCall(db, call);
    if (!written)
        return written.error();
    return std::optional<qint64>(*written);
}

Attached attachNumber(db::Database& db, const QString& customerNo, const QString& number, CallsToMove calls)
{
    Attached result;
    // Every failing step returns before commit with outcome still Failed; only the path through
    // commit sets Done.
    db::Transaction tx(db);
    if (!tx.ok()) {
        result.error = tx.status().error();
        return result;
    }
    // Several rows may share a KH_NO; the one with the lowest rowid is used.
    const auto customer = db.queryOne(
        QStringLiteral("select KH_ID from company where KH_NO = ? order by rowid limit 1"), {customerNo});
    if (!customer) {
        result.error = customer.error();
        return result;
    }
    if (!*customer) {
        result.outcome = Attached::NoSuchCustomer;
        return result;
    }
    result.customerId = (*customer)->toInt(u"KH_ID");
    // A null phone text counts as empty. A customer with "555" and number 13812345678 ends with
    // "555  13812345678"; a null one ends with two spaces and then the number.
    const auto phone = db.exec(QStringLiteral("update company set KH_DH = coalesce(KH_DH, '') || '  ' || ? "
                                              "where KH_ID = ?"),
                               {number, result.customerId});
    if (!phone) {
        result.error = phone.error();
        return result;
    }
    // A number with no calls moves 0 rows, which still counts as done.
    db::Result<int> moved = 0;
    if (calls == CallsToMove::Every) {
        moved = db.exec(QStringLiteral("update LDKH set KH_ID = ? where DH = ?"), {result.customerId, number});
    } else {
        // max(LD_ID) picks the number's highest call id. With no calls the subquery is null and no
        // row changes.
        moved = db.exec(QStringLiteral("update LDKH set KH_ID = ? where LD_ID = "
                                       "(select max(LD_ID) from LDKH where DH = ?)"),
                        {result.customerId, number});
    }
    if (!moved) {
        result.error = moved.error();
        return result;
    }
    if (const db::Status s = tx.commit(); !s) {
        result.error = s.error();
        return result;
    }
    result.outcome = Attached::Done;
    return result;
}

db::Result<std::optional<CallView>> readCall(db::Database& db, qint64 callId)
{
    // A call whose customer has gone is still shown, without the customer.
    const auto row = db.queryOne(
        QStringLiteral("select l.LD_ID, l.CL, l.RQ, l.DH, l.DESCRIPT, l.WavFile, l.sl, l.KH_ID, "
                       "c.KH_NO, c.KH_KH, c.KH_DZ, c.KH_PP1 "
                       "from LDKH l left join company c on c.KH_ID = l.KH_ID where l.LD_ID = ?"),
        {callId});
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<CallView>();
    // Because of the left join, the customer columns read null when the customer is gone.
    const db::Row& r = **row;
    CallView view;
    view.id = r.toInt(u"LD_ID");
    view.handled = r.toBool(u"CL");
    view.when = r.text(u"RQ");
    view.number = r.text(u"DH");
    view.reason = r.text(u"DESCRIPT");
    view.wavFile = r.text(u"WavFile");
    view.quantity = r.text(u"sl");
    view.customerId = r.toInt(u"KH_ID");
    view.customerNo = r.text(u"KH_NO");
    view.customerName = r.text(u"KH_KH");
    view.address = r.text(u"KH_DZ");
    view.brand = r.text(u"KH_PP1");
    return std::optional<CallView>(view);
}

namespace {

db::Result<bool> updateCall(db::Database& db, qint64 callId, const db::FieldValues& fields)
{
    // Counting first lets an absent record give false. Once the row is there, the result is true
    // whatever updateRows changed.
    const auto there = db.scalar(QStringLiteral("select count(*) from LDKH where LD_ID = ?"), {callId});
    if (!there)
        return there.error();
    if (there->toLongLong() == 0)
        return false;
    const auto written = db::updateRows(db, QStringLiteral("LDKH"), fields, QStringLiteral("LD_ID = ?"), {callId});
    if (!written)
        return written.error();
    return true;
}

} // namespace

db::Result<bool> saveCallNotes(db::Database& db, qint64 callId, const CallNotes& notes)
{
    return updateCall(db, callId,
                      {{QStringLiteral("CL"), notes.handled},
                       {QStringLiteral("DESCRIPT"), notes.reason},
                       {QStringLiteral("pp"), notes.brand},
                       {QStringLiteral("sl"), notes.quantity}});
}

db::Result<bool> markCallForOrder(db::Database& db, qint64 callId, const QString& brand, const QString& quantity)
{
    // DESCRIPT is left as it was; only handled, brand and quantity change.
    return updateCall(db, callId,
                      {{QStringLiteral("CL"), true}, {QStringLiteral("pp"), brand}, {QStringLiteral("sl"), quantity}});
}

db::Result<DeletedCall> deleteCall(db::Database& db, qint64 callId)
{
    db::Transaction tx(db);
    if (!tx.ok())
        return tx.status().error();
    const auto row = db.queryOne(QStringLiteral("select WavFile from LDKH where LD_ID = ?"), {callId});
    if (!row)
        return row.error();
    DeletedCall deleted;
    // With no such row the function returns existed false, deletes nothing and does not commit.
    if (!*row)
        return deleted;
    deleted.existed = true;
    deleted.wavFile = (*row)->text(u"WavFile");
    if (const auto gone = db.exec(QStringLiteral("delete from LDKH where LD_ID = ?"), {callId}); !gone)
        return gone.error();
    if (const db::Status s = tx.commit(); !s)
        return s.error();
    return deleted;
}

QString recordingPath(const QString& folder, const QString& wavFile)
{
    const QString name = wavFile.trimmed();
    // For example, ("rec", "a.wav") gives rec/a.wav, and " a.wav " is trimmed first. "../a.wav",
    // "sub/a.wav", "..", or a blank folder give an empty text.
    if (folder.trimmed().isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return QString();
    return QDir(folder).filePath(name);
}

db::Result<bool> customerExists(db::Database& db, qint64 customerId)
{
    const auto n = db.scalar(QStringLiteral("select count(*) from company where KH_ID = ?"), {customerId});
    if (!n)
        return n.error();
    return n->toLongLong() > 0;
}

db::Status appendEnquiry(db::Database& db, const QDateTime& when, const QString& number, const QString& note)
{
    const auto written = db::insertRow(db, QStringLiteral("Tv_Cidlist"),
                                       {{QStringLiteral("DateTime"), when},
                                        {QStringLiteral("CallerID"), number},
                                        {QStringLiteral("Contant"), note}});
    // Only the status is passed on; the key of the inserted row is dropped.
    return written.status();
}

db::Result<QList<Enquiry>> enquiriesOfDay(db::Database& db, const QDate& day)
{
    // The range is half open: from the day's date text up to, but not including, the next day's. A
    // note at the very start of the next day is therefore left out.
    const auto rows = db.query(QStringLiteral("select DateTime, CallerID, Contant from Tv_Cidlist "
                                              "where DateTime >= ? and DateTime < ? order by DateTime desc"),
                               {db::dateText(day), db::dateText(day.addDays(1))});
    if (!rows)
        return rows.error();
    QList<Enquiry> list;
    for (const db::Row& row : *rows)
        list.append({row.text(u"DateTime"), row.text(u"CallerID"), row.text(u"Contant")});
    return list;
}

db::Result<QString> orderAlertFlag(db::Database& db)
{
    // Only the first JSQ row by rowid is read; an empty table gives an empty text.
    const auto row = db.queryOne(QStringLiteral("select OrderAlertflag from JSQ order by rowid limit 1"));
    if (!row)
        return row.error();
    if (!*row)
        return QString();
    return (*row)->text(u"OrderAlertflag");
}

db::Result<bool> clearOrderAlertFlag(db::Database& db, const QString& seen)
{
    // The update is compare-and-set. If seen is "1" but the component has since written "2", no
    // row matches, the flag stays "2" and the result is false, so the new flag is read on the next
    // check.
    const auto changed = db.exec(QStringLiteral("update JSQ set OrderAlertflag = '0' where OrderAlertflag = ?"), {seen});
    if (!changed)
        return changed.error();
    return *changed > 0;
}

} // namespace calls
