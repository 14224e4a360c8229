/*
 * Builds the registry seed values from this machine. XDG locations give Cache, My Pictures and
 * Programs. An installed browser's profile folder gives each of Cookies, History and Favorites,
 * and ~/.local/opt gives the Program Files folder. browserProfiles lists candidate profiles in
 * order of preference, and roleFolder picks, for each role, the first profile that holds one of
 * that role's files.
 */
#include "stdRegistrySystemKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

// A browser profile folder and, for each role, the files that show it plays that role.
struct BrowserProfile {
    QString folder;
    QStringList cookieFiles;
    QStringList historyFiles;
    QStringList favoriteFiles;
};

QString location(QStandardPaths::StandardLocation type) {
    return QDir::cleanPath(QStandardPaths::writableLocation(type));
}

// Firefox first (its current profiles before old ones), then Chromium, then Chrome; the
// snap and flatpak homes of each too.
QList<BrowserProfile> browserProfiles() {
    const QString home = QDir::homePath();
    const QString config = location(QStandardPaths::GenericConfigLocation);
    QList<BrowserProfile> profiles;

    for (const QString& root :
         {home + "/.mozilla/firefox", home + "/snap/firefox/common/.mozilla/firefox",
          home + "/.var/app/org.mozilla.firefox/.mozilla/firefox"}) {
        QStringList names = QDir(root).entryList({QStringLiteral("*.default*")},
                                                 QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Example: with "abc.default" and "xyz.default-release" in name order, the partition puts
        // "xyz.default-release" first while keeping name order within each group.
        std::stable_partition(names.begin(), names.end(), [](const QString& n) {
            return n.contains(QStringLiteral(".default-"));
        });
        for (const QString& name : names)
            profiles.append(
                {root + "/" + name, {"cookies.sqlite"}, {"places.sqlite"}, {"places.sqlite"}});
    }
    for (const QString& folder :
         {config + "/chromium/Default", config + "/google-chrome/Default",
          home + "/snap/chromium/common/chromium/Default",
          home + "/.var/app/org.chromium.Chromium/config/chromium/Default"}) {
        // Chromium-style profiles are listed only when their folder exists; a missing Firefox root
        // simply lists no names.
        if (QFileInfo(folder).isDir())
            profiles.append({folder, {"Cookies", "Network/Cookies"}, {"History"}, {"Bookmarks"}});
    }
    return profiles;
}

// The first profile that holds one of the role's files; else the first profile at all.
QString roleFolder(const QList<BrowserProfile>& profiles, QStringList BrowserProfile::*files) {
    for (const BrowserProfile& p : profiles)
        for (const QString& file : p.*files)
            if (QFileInfo::exists(p.folder + "/" + file))
                return p.folder;
    return profiles.isEmpty() ? QString() : profiles.first().folder;
}

} // namespace

QString DefaultProgramFilesDir() {
    return QDir::homePath() + QStringLiteral("/.local/opt");
}

QList<RegistrySeed> SystemKeySeeds() {
    const auto shellFolder = [](const QString& name, const QString& value) {
        return RegistrySeed{RegRoot::CurrentUser, ShellFoldersKey, name, value};
    };
    QList<RegistrySeed> seeds = {
        shellFolder("Cache", location(QStandardPaths::GenericCacheLocation)),
        shellFolder("My Pictures", location(QStandardPaths::PicturesLocation)),
        shellFolder("Programs", location(QStandardPaths::GenericDataLocation) + "/applications"),
    };
    const QList<BrowserProfile> profiles = browserProfiles();
    const std::pair<const char*, QStringList BrowserProfile::*> roles[] = {
        {"Cookies", &BrowserProfile::cookieFiles},
        {"History", &BrowserProfile::historyFiles},
        {"Favorites", &BrowserProfile::favoriteFiles},
    };
    for (const auto& [name, files] : roles) {
        const QString folder = roleFolder(profiles, files);
        if (!folder.isEmpty())
            seeds.append(shellFolder(name, folder));
    }
    // ProgramFilesDir goes under LocalMachine, unlike the shell folders, which are all under
    // CurrentUser.
    seeds.append(
        {RegRoot::LocalMachine, CurrentVersionKey, "ProgramFilesDir", DefaultProgramFilesDir()});
    return seeds;
}
