/*
 * Produces the moment-based texts from a replaceable clock: now() calls the function setClock
 * stored, or the system clock while none is stored, and indexflag appends a five-digit number to
 * stampDigits' unpadded date and time numbers.
 */
#include "goods/stamp.h"

#include <QRandomGenerator>

namespace goods {

namespace {

std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> now;
    return now;
}

} // namespace

void setClock(std::function<QDateTime()> nowFunction)
{
    clock() = std::move(nowFunction);
}

QDateTime now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

QString stampDigits(const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    return QString::number(d.year()) + QString::number(d.month()) + QString::number(d.day())
           + QString::number(t.hour()) + QString::number(t.minute()) + QString::number(t.second());
}

int drawFiveDigits()
{
    return int(QRandomGenerator::global()->bounded(10000, 100000));
}

QString indexflag(const QDateTime& moment, int fiveDigits)
{
    // With the header's moment and 12345 this gives "20243587912345".
    return stampDigits(moment) + QString::number(fiveDigits);
}

} // namespace goods
