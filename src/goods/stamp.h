#pragma once
// The moment-based texts of the goods windows: purchase numbers, the key
// that joins a purchase to its lines, and product picture names. Each is
// made of the date and time written as plain numbers without leading zeros.
#include <QDateTime>
#include <QString>
#include <functional>

namespace goods {

// The clock these texts are read from; an empty function puts back the
// system clock (tests fix the moment).
void setClock(std::function<QDateTime()> now);
QDateTime now();

// Year, month, day, hour, minute and second as plain numbers run together:
// 5 March 2024 08:07:09 gives "202435879".
QString stampDigits(const QDateTime& moment);

// A five-digit number from 10000 to 99999, drawn afresh each call.
using FiveDigitDraw = std::function<int()>;
int drawFiveDigits();

// The key joining a purchase header to its lines: the stamp digits followed
// by a five-digit number.
QString indexflag(const QDateTime& moment, int fiveDigits);

} // namespace goods
