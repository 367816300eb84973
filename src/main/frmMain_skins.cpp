#include "main/frmMain.h"

void frmMain::jdyh_Click() {}
void frmMain::wxhf_Click() {}
void frmMain::bluegw_Click() {}
void frmMain::lsbh_Click() {}
void frmMain::bkdefault_Click() {}
