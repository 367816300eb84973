#include "main/frmMain.h"

void frmMain::mnuRepar_Click() {}
void frmMain::mnuExit_Click() {}
