#include "vstMain.h"

void TfrmMain::SetupViewersArea() {}
