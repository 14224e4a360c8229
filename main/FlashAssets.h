// What the Flash page's private URL scheme may serve: the host page, the player's own files
// from one folder, and the one movie chosen last. Everything else is refused, so nothing the
// page asks for can reach another file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QUrl;

inline constexpr char ShockwaveScheme[] = "vflash";
inline constexpr char ShockwaveHost[] = "player";

struct FlashRequest {
    enum class Kind { Refused, HostPage, PlayerFile, Movie };
    Kind kind = Kind::Refused;
    QString name;      // PlayerFile: a bare file name
    quint64 token = 0; // Movie: the load it belongs to
};

// "vflash://player/host.html", "vflash://player/ruffle/<file>", "vflash://player/movie/<n>.swf".
// Percent escapes, dot segments, sub-folders, queries and other hosts are refused.
FlashRequest ResolveFlashRequest(const QUrl& url);

// The path of a player file, or empty when name is not a regular file lying in folder
// (after links are resolved).
QString PlayerFilePath(const QString& folder, const QString& name);

QByteArray FlashMimeType(const QString& name);

// The first candidate folder holding the player's script "ruffle.js", or empty.
QString FindPlayerFolder(const QStringList& candidates);
