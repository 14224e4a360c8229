// Names the installer and the uninstaller agree on: the uninstall entry, the install
// folder's layout, the program files and the menu shortcuts.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// Written with its leading separator: a path from the root of HKEY_CURRENT_USER.
inline const QString UninstallKey =
    QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vistrel");

inline const QString MakerFolderName = QStringLiteral("Tallowmere Software");
inline const QString ProductFolderName = QStringLiteral("Vistrel");
inline const QString ProgramFileName = QStringLiteral("Vistrel");
inline const QString UninstallerFileName = QStringLiteral("UnInstallVistrel");
inline const QString HelpFileName = QStringLiteral("Vistrel Help.htm");
// The Flash player's web build, a folder beside the program.
inline const QString PlayerFolderName = QStringLiteral("ruffle");
inline const QString LicenseFileName = QStringLiteral("Vistrel License.txt");

inline const QString CollectionsFolderName = QStringLiteral("Collections");
inline const QString DeletionsFolderName = QStringLiteral("Deletions");

// One category folder below "Collections" and "Deletions", with the log each holds there.
struct CategoryLogPlace {
    const char* folder;
    const char* collectionLog;
    const char* deletionLog;
};
// Indexed by log number - 1.
inline constexpr CategoryLogPlace CategoryLogPlaces[6] = {
    {"Web Pages", "WebPagesCollectionLog.txt", "WebPagesDeleteLog.txt"},
    {"Images", "ImageCollectionLog.txt", "ImageDeleteLog.txt"},
    {"Music", "MusicCollectionLog.txt", "MusicDeleteLog.txt"},
    {"Shockwave", "ShockwaveCollectionLog.txt", "ShockwaveDeleteLog.txt"},
    {"Videos", "VideosCollectionLog.txt", "VideosDeleteLog.txt"},
    {"Zipped Files", "ZipCollectionLog.txt", "ZipDeleteLog.txt"},
};

// The menu folder under the Programs folder, and its three shortcuts.
inline const QString MenuFolderName = QStringLiteral("Vistrel");
inline const QString ProgramShortcutName = QStringLiteral("Vistrel.desktop");
inline const QString HelpShortcutName = QStringLiteral("Vistrel Help.desktop");
inline const QString UninstallShortcutName = QStringLiteral("Uninstall Vistrel.desktop");

// The user's own program folder stands in for the Windows folder: the uninstaller's
// second copy lives there, out of the install folder it removes.
inline QString WindowsFolder() {
    return QDir::homePath() + QStringLiteral("/.local/bin");
}
