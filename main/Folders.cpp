#include "Folders.h"

#include <QDir>
#include <QFileInfo>

#include "stdRegistryCalls.h"
#include "stdRegistrySystemKeys.h"

QStringList InternetFolders;
QStringList CookieFolders;

namespace {

const QString CacheCookiesKey = QStringLiteral(
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache\\Cookies");
const QString SpecialCookiesKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet "
                   "Settings\\Cache\\Special Paths\\Cookies");
const QString SpecialHistoryKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet "
                   "Settings\\Cache\\Special Paths\\History");
const QString CachePathsKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache\\Paths");
const QString BrowserMainKey = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\Main");

void AddValue(QStringList& list, RegRoot root, const QString& key, const QString& name) {
    AddFolder(list, RegReadString(root, key, name));
}

// Only an absolute path names a folder: a relative one (such as a "%USERPROFILE%\Cookies"
// left unexpanded) would otherwise be looked up in the folder the program runs in.
bool FolderExists(const QString& path) {
    return QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

} // namespace

void BuildInternetFolders() {
    const RegRoot CU = RegRoot::CurrentUser;
    const RegRoot LM = RegRoot::LocalMachine;
    const QStringList shellNames = {"Cache", "Favorites", "History", "My Pictures"};
    InternetFolders.clear();

    for (const QString& name : shellNames)
        AddValue(InternetFolders, CU, ShellFoldersKey, name);
    AddValue(InternetFolders, LM, BrowserMainKey, "History Directory");
    AddValue(InternetFolders, LM, CachePathsKey, "Directory");
    for (int n = 1; n <= 10; ++n) {
        const QString pathKey = CachePathsKey + "\\Path" + QString::number(n);
        if (!RegistryKeyExists(LM, pathKey))
            break;
        AddValue(InternetFolders, LM, pathKey, "CachePath");
    }
    AddValue(InternetFolders, LM, SpecialHistoryKey, "Directory");
    for (const QString& name : shellNames)
        AddValue(InternetFolders, CU, UserShellFoldersKey, name);
    AddValue(InternetFolders, LM, BrowserMainKey, "Cache Directory");
}

void BuildCookieFolders() {
    const RegRoot CU = RegRoot::CurrentUser;
    CookieFolders.clear();
    AddValue(CookieFolders, CU, ShellFoldersKey, "Cookies");
    AddValue(CookieFolders, CU, UserShellFoldersKey, "Cookies");
    AddValue(CookieFolders, CU, CacheCookiesKey, "Directory");
    AddValue(CookieFolders, CU, SpecialCookiesKey, "Directory");
    AddValue(CookieFolders, RegRoot::LocalMachine, SpecialCookiesKey, "Directory");
}

// Paths keep their case (another case names another file here); only the containment
// tests compare lower-cased copies. A candidate that is not an existing folder changes
// nothing: on a case-sensitive disk a differently spelt "parent" could otherwise take the
// place of a listed folder that does exist.
void AddFolder(QStringList& list, const QString& folderText) {
    if (folderText.isEmpty() || !FolderExists(folderText))
        return;
    const QString lower = folderText.toLower();

    // A candidate above listed folders takes the place of the first and drops the others,
    // so no folder is walked twice.
    bool listed = false;
    for (qsizetype i = 0; i < list.size();) {
        const QString f = list[i].toLower();
        if (f.contains(lower)) {
            if (listed) {
                list.removeAt(i);
                continue;
            }
            list[i] = folderText;
            listed = true;
        } else if (lower.contains(f)) {
            return;
        }
        ++i;
    }
    if (!listed)
        list.append(folderText);
}
