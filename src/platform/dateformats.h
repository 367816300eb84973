#pragma once
// The program's own short date, long date and time formats. The old office
// system changed the machine's formats; this one keeps its own and tells its
// windows when they change, the way the machine announced a settings change.
#include <QDate>
#include <QEvent>
#include <QString>
#include <functional>

namespace platform {

enum class DateFormatItem { ShortDate, LongDate, Time };

QString dateFormat(DateFormatItem item);
// Sets one format and tells every top-level window (a SettingChange event),
// through the announcer that the window layer installs.
void setDateFormat(DateFormatItem item, const QString& format);
void setDateFormatAnnouncer(std::function<void()> announce);

// Text of a day in the short date format, of a time in the time format.
QString shortDateText(const QDate& day);
QString timeFormatText(const QTime& time);

// The event type every top-level window receives after a format change.
QEvent::Type settingChangeEventType();
// How many changes were announced since the program started.
int settingChangeCount();

} // namespace platform
