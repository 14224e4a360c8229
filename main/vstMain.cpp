#include "vstMain.h"
TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {}
