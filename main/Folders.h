// The user's Internet and cookie folders, found once at start-up (scan phases 2 and 1).
#pragma once

#include <QStringList>

extern QStringList InternetFolders;  // phase 2
extern QStringList CookieFolders;    // phase 1

void BuildInternetFolders();
void BuildCookieFolders();
// Merges one candidate folder into a list: a parent replaces its children, a folder inside
// a listed one is left out, a missing folder is never added.
void AddFolder(QStringList& list, const QString& folderText);
