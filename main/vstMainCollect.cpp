#include "vstMain.h"

void TfrmMain::SetupCollectArea() {}
