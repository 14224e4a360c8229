#include "vstMain.h"

void TfrmMain::SetupCollectionsArea() {}
