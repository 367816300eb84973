/*
 * Checks one typed other charge and appends it to CharMX inside a transaction. The date, the name
 * length and the amount are checked in that order, and each refusal names the box to focus. All
 * three checks run before the transaction opens, so a refusal writes nothing. The amount is
 * rounded to whole yuan and must fit a signed 32-bit value.
 */
#include "tickets/othercharges.h"

#include "db/dates.h"
#include "db/writer.h"
#include "platform/numtext.h"

#include <limits>

namespace tickets {

namespace {

constexpr int kNameLength = 50;  // CHName

} // namespace

QStringList chargeKinds()
{
    return {QStringLiteral("支出"), QStringLiteral("收入")};
}

Outcome saveOtherCharge(db::Database& db, const OtherCharge& charge)
{
    const std::optional<QDateTime> date = db::parseDateTime(charge.date);
    if (!date)
        return Outcome::refused(QStringLiteral("发生时间不是有效的日期"), QStringLiteral("FSDate"));
    // The length is counted in code points through toUcs4, so a character outside the basic plane
    // counts once; 50 characters pass and 51 are refused.
    if (charge.name.toUcs4().size() > kNameLength)
        return Outcome::refused(QStringLiteral("费用名称不能超过%1个字").arg(kNameLength), QStringLiteral("charname"));
    const std::optional<double> amount = numberIn(charge.amount);
    if (!amount)
        return Outcome::refused(QStringLiteral("费用金额必须是数字"), QStringLiteral("KH_YJ"));
    // The column holds whole yuan: a fraction goes, a half to the even one.
    const double yuan = platform::roundHalfEven(*amount);
    // The range is checked after rounding. 2147483647.4 rounds to 2147483647 and passes;
    // 2147483647.5 rounds half to even, to 2147483648, and is refused.
    if (yuan > std::numeric_limits<qint32>::max() || yuan < std::numeric_limits<qint32>::min())
        return Outcome::refused(QStringLiteral("费用金额超出范围"), QStringLiteral("KH_YJ"));

    db::Transaction tx(db);
    if (!tx.ok())
        return Outcome::failed(tx.status().error());
    // The kind and the remark are written as typed; only the date and the amount are converted.
    const auto added = db::insertRow(db, QStringLiteral("CharMX"),
                                     {{QStringLiteral("chDate"), db::dateTimeText(*date)},
                                      {QStringLiteral("SZflag"), charge.kind},
                                      {QStringLiteral("CHName"), charge.name},
                                      {QStringLiteral("XJJE"), qint64(yuan)},
                                      {QStringLiteral("XJBZ"), charge.remark},
                                      {QStringLiteral("XJCZZ"), charge.operatorName}});
    // A failed insert returns before the commit, so the transaction is never committed.
    if (!added)
        return Outcome::failed(added.error());
    // A row without one of its values is not kept.
    if (!added->refused.isEmpty())
        return Outcome::failed(db::Error{db::Error::Refused, 0, added->refused.join(QLatin1Char(','))});
    if (const db::Status committed = tx.commit(); !committed)
        return Outcome::failed(committed.error());
    return Outcome::ok();
}

} // namespace tickets
