/*
 * Turns a calling number into a location text. callerLocation picks a case by the number's leading
 * digits. Listed big-city codes answer from fixedPlace. Mobile numbers look up their first seven
 * digits, and other area codes their first four, through a LocationSource. MobilDbSource is that
 * source for the location file, reading at most one matching row with readAccessRows. placeOf
 * turns a look-up result into a Place, so that a missing row and an unreadable file give different
 * texts.
 */
#include "calls/callerlocation.h"

#include "calls/accessreader.h"
#include "platform/settings.h"

#include <utility>

namespace calls {

namespace {

// The area codes of the big cities, by their first three digits.
QString fixedPlace(const QString& firstThree)
{
    // A linear search over the list; a code that is not listed gives an empty text.
    static const QList<std::pair<const char*, const char*>> places = {
        {"010", "北京"},   {"020", "广州市"}, {"021", "上海市"}, {"022", "天津市"},
        {"023", "重庆市"}, {"024", "沈阳市"}, {"025", "南京市"}, {"026", "待定"},
        {"027", "武汉市"}, {"028", "成都市"}, {"029", "西安市"},
    };
    for (const auto& [code, place] : places) {
        if (firstThree == QLatin1String(code))
            return QString::fromUtf8(place);
    }
    return QString();
}

// The place of a look-up: its row, `missing` without one, nothing when the
// file could not be read.
Place placeOf(const db::Result<std::optional<Place>>& found, const QString& missing)
{
    // An unreadable file gives empty place and detail, so the location text is just "--".
    if (!found)
        return {};
    if (!*found)
        return {missing, QString()};
    return **found;
}

} // namespace

MobilDbSource::MobilDbSource(QString path) : m_path(std::move(path)) {}

db::Result<std::optional<Place>> MobilDbSource::mobileRange(const QString& firstSeven)
{
    // With limit 1 the read stops at the first row whose num equals the seven digits exactly.
    const auto rows = readAccessRows(
        m_path, QStringLiteral("list"),
        {QStringLiteral("num"), QStringLiteral("PROVINCE"), QStringLiteral("city"), QStringLiteral("t")},
        [&firstSeven](const QStringList& row) { return row[0] == firstSeven; }, 1);
    if (!rows)
        return rows.error();
    if (rows->isEmpty())
        return std::optional<Place>();
    const QStringList& row = rows->first();
    return std::optional<Place>(Place{row[1] + row[2], row[3]});
}

db::Result<std::optional<Place>> MobilDbSource::areaCode(const QString& digits)
{
    const auto rows = readAccessRows(
        m_path, QStringLiteral("ybqh"), {QStringLiteral("qh"), QStringLiteral("sm"), QStringLiteral("dq")},
        [&digits](const QStringList& row) { return row[0].contains(digits); }, 1);
    // The match is by contains, so the digits may sit anywhere in qh; the first such row in file
    // order wins.
    if (!rows)
        return rows.error();
    if (rows->isEmpty())
        return std::optional<Place>();
    const QStringList& row = rows->first();
    return std::optional<Place>(Place{row[1], row[2]});
}

QString mobilDbPath()
{
    return platform::programPath(QStringLiteral("MobilDB.mdb"));
}

CallerLocation callerLocation(const QString& number, LocationSource& source)
{
    QString n = number;
    Place found;
    // "01012345678" returns the fixed-list place. "013812345678" loses its leading 0 and looks up
    // 1381234, like "13812345678". A mobile number under seven digits skips the look-up and shows
    // "--".
    if (n.startsWith(QLatin1String("01")) || n.startsWith(u'1')) {
        if (n.startsWith(QLatin1String("010")))
            return {fixedPlace(QStringLiteral("010")), true};
        // A mobile number dialled with a leading 0 is the same range.
        if (n.startsWith(u'0'))
            n.remove(0, 1);
        if (n.size() >= 7)
            found = placeOf(source.mobileRange(n.left(7)), QStringLiteral("未知地址"));
    } else if (!n.startsWith(u'0')) {
        // A number with no leading 0 or 1, such as 87654321, is local: that place text, then "--",
        // with no detail.
        found.place = QStringLiteral("本地电话");
    } else if (n.startsWith(QLatin1String("02"))) {
        // For 02112345678 this uses fixedPlace("021"). An unlisted code, or a bare "02", shows the
        // unknown-customer text. Both are fixed-list results.
        const QString place = n.size() >= 3 ? fixedPlace(n.left(3)) : QString();
        return {place.isEmpty() ? QStringLiteral("未知客户") : place, true};
    } else {
        // Any other leading 0, such as 07551234567, looks up "0755" in ybqh; a missing row shows
        // the missing text before "--".
        found = placeOf(source.areaCode(n.left(4)), QStringLiteral("未知地区"));
    }
    return {found.place + QStringLiteral("--") + found.detail, false};
}

} // namespace calls
