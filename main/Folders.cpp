#include "Folders.h"

QStringList InternetFolders;
QStringList CookieFolders;
void BuildInternetFolders() {}
void BuildCookieFolders() {}
