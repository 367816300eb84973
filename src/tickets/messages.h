#pragma once
// How the ticket and cash windows tell the operator why a save did not
// happen.
#include "db/result.h"
#include "tickets/outcome.h"

class QWidget;

namespace tickets {

// A database step that failed: a data set busy at another station is told
// as such, anything else with the engine's words. Nothing was stored.
void tellSaveFailure(const db::Error& error);

// Tells a refusal (and puts the cursor in the box it names) or a failure;
// says nothing when the save was done. True when done.
bool tellIfNotDone(QWidget* window, const Outcome& outcome);

} // namespace tickets
