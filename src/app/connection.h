#pragma once
// The shared connection as a window's handler opens it.
#include "db/result.h"

namespace app {

// Opens the shared connection (app::OpenConn). When the data set cannot be
// opened the operator is told why, once for all the handlers that one
// action runs (a refresh reloads four lists), and false is returned: the
// handler then leaves its window as it was.
bool OpenConnChecked();

// Tells the operator, at most once per action, why the data set could not be
// opened.
void tellConnectionProblem(const db::Error& error);

} // namespace app
