#include "vstMain.h"

void TfrmMain::SetupOnlineArea() {}
