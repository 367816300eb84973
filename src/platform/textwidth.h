#pragma once
// The width of a text in a fixed-width printout, where a character that the
// Chinese ANSI code page (GBK) holds in two bytes takes two columns. Receipts
// pad their columns with it, windows and the rules that compose the
// receipts alike.
#include <QString>
#include <QStringView>

namespace platform {

// 2 for a character that GBK holds in two bytes, 1 for any other (a
// character outside that code page prints as "?" and counts 1).
int displayWidth(QStringView text);

// The text without the spaces before and after it, the blanks these widths
// are measured without.
QString trimBlanks(const QString& text);

} // namespace platform
