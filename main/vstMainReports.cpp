#include "vstMain.h"

void TfrmMain::SetupReportsArea() {}
