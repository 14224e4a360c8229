#include "vstMain.h"

void TfrmMain::SetupPrefsArea() {}
