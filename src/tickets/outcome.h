#pragma once
// What a save of the ticket and cash windows comes back with: done, refused
// before anything was written (with the message and the box it names), or
// failed in the database with nothing kept.
#include "db/result.h"

#include <QString>
#include <optional>

namespace tickets {

struct Outcome {
    enum Kind { Done, Refused, Failed } kind = Failed;
    QString message;  // what the operator is told of a refusal
    QString box;      // the refused box's name; empty when the refusal names none
    QString title;    // set for a refusal shown as an error under its own title
    db::Error error;  // for Failed

    bool done() const { return kind == Done; }

    static Outcome ok() { return {Done, {}, {}, {}, {}}; }
    static Outcome refused(const QString& message, const QString& box = QString())
    {
        return {Refused, message, box, {}, {}};
    }
    static Outcome failed(const db::Error& error) { return {Failed, {}, {}, {}, error}; }
};

// A number typed into a box: blanks around it ignored; none for an empty
// or non-number text.
std::optional<double> numberIn(const QString& text);
// A number as a money value: four decimal places, a half to the even
// neighbour.
double money(double value);

} // namespace tickets
