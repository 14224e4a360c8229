#include "vstMain.h"

void TfrmMain::SetupPlayersArea() {}
