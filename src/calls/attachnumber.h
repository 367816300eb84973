#pragma once
// Attaching a call's number to the customer whose customer number the
// operator typed, as the unlisted-caller and call-record windows offer it.
#include "calls/callactions.h"

#include <QString>

namespace calls {

// Checks the typed customer number, attaches `number` with its calls and
// tells the operator how it went. True when attached: the caller reloads
// the call list and closes; else its window stays for a corrected number.
bool attachNumberTold(const QString& typedCustomerNo, const QString& number, CallsToMove calls);

} // namespace calls
