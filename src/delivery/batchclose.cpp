#include "main/frmMain.h"

// Closing every ticked order at once moves stock and customer balances as
// the close-order window does; it is built with that window.
void frmMain::munplhd_Click() {}
