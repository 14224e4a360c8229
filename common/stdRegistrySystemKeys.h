// The values Windows would own in the registry, found on this machine instead: XDG folders,
// the profile folders of installed browsers, the user's own program folder.
#pragma once

#include <QList>
#include <QString>

#include "stdRegistryCalls.h"

inline const QString ShellFoldersKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
inline const QString UserShellFoldersKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");
inline const QString CurrentVersionKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion");

struct RegistrySeed {
    RegRoot root;
    QString keyPath;
    QString name;
    QString value;
};

// ~/.local/opt: where per-user programs go, the stand-in for Program Files.
QString DefaultProgramFilesDir();

// Every seed value as this machine gives it now; browser folders only where they exist.
QList<RegistrySeed> SystemKeySeeds();
