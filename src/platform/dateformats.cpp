/*
 * Keeps the program's three date and time formats in one function-local static. The text helpers
 * read them, and setDateFormat replaces one, counts the change and then calls the announcer that
 * the window layer installed, if there is one. Until an announcer is set, changes are counted but
 * reach no window.
 */
#include "platform/dateformats.h"

#include <utility>

namespace platform {

namespace {

// The formats the office's machines run with, whatever the locale of this
// one: every date in a text reads 2024-03-10 from the first moment on.
struct Formats {
    QString shortDate = QStringLiteral("yyyy-MM-dd");
    QString longDate = QStringLiteral("yyyy-MM-dd");
    QString time = QStringLiteral("HH:mm:ss");
    int changes = 0;
    std::function<void()> announce;
};

Formats& formats()
{
    static Formats f;
    return f;
}

} // namespace

QString dateFormat(DateFormatItem item)
{
    switch (item) {
    case DateFormatItem::ShortDate:
        return formats().shortDate;
    case DateFormatItem::LongDate:
        return formats().longDate;
    case DateFormatItem::Time:
        return formats().time;
    }
    // Reached only for a value outside the enum.
    return QString();
}

void setDateFormat(DateFormatItem item, const QString& format)
{
    Formats& f = formats();
    switch (item) {
    case DateFormatItem::ShortDate:
        f.shortDate = format;
        break;
    case DateFormatItem::LongDate:
        f.longDate = format;
        break;
    case DateFormatItem::Time:
        f.time = format;
        break;
    }
    // The count rises even when the format is unchanged or no announcer is set.
    ++f.changes;
    if (f.announce)
        f.announce();
}

void setDateFormatAnnouncer(std::function<void()> announce)
{
    formats().announce = std::move(announce);
}

QString shortDateText(const QDate& day)
{
    return day.toString(formats().shortDate);
}

QString timeFormatText(const QTime& time)
{
    return time.toString(formats().time);
}

QEvent::Type settingChangeEventType()
{
    // Registered once, on the first call, so every caller and window compares against the same
    // type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

int settingChangeCount()
{
    return formats().changes;
}

} // namespace platform
