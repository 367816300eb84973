#pragma once
// How the cylinder windows tell the outcome of a save.
#include "cylinders/register.h"

namespace cylinders {

class CylinderForm;

// Shows `done` for a stored cylinder; otherwise says why nothing was stored
// (and puts the cursor in a refused box). True when stored.
bool tellSaveResult(CylinderForm* form, const SaveResult& result, const QString& done);

} // namespace cylinders
