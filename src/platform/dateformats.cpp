#include "platform/dateformats.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

namespace platform {

namespace {

struct Formats {
    QString shortDate = QLocale::system().dateFormat(QLocale::ShortFormat);
    QString longDate = QLocale::system().dateFormat(QLocale::LongFormat);
    QString time = QLocale::system().timeFormat(QLocale::LongFormat);
    int changes = 0;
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
    ++f.changes;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* w : QApplication::topLevelWidgets())
            QCoreApplication::postEvent(w, new QEvent(settingChangeEventType()));
    }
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
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

int settingChangeCount()
{
    return formats().changes;
}

} // namespace platform
