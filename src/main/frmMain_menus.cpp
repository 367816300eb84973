#include "main/frmMain.h"

void frmMain::buildMenuBar() {}
void frmMain::buildToolbar() {}
