/*
 * Decides what the Flash page's private scheme may serve and where the player's files lie.
 * ResolveFlashRequest sorts a URL into the host page, a player file name or a movie token, and
 * refuses anything else. A caller then maps a player name to a file with PlayerFilePath and labels
 * the reply with FlashMimeType. FindPlayerFolder picks the folder those files are served from.
 */
#include "FlashAssets.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {
const QString HostPagePath = QStringLiteral("/host.html");
const QString PlayerPrefix = QStringLiteral("/ruffle/");
const QString MoviePrefix = QStringLiteral("/movie/");
} // namespace

FlashRequest ResolveFlashRequest(const QUrl& url) {
    FlashRequest request;
    // port() is -1 only when the URL names no port, so any explicit port is refused.
    if (url.scheme() != QLatin1String(ShockwaveScheme) ||
        url.host() != QLatin1String(ShockwaveHost) || url.port() != -1 ||
        !url.userInfo().isEmpty() || url.hasQuery())
        return request;
    // The encoded form: an escaped slash or dot must not turn into a path step later.
    const QString path = url.path(QUrl::FullyEncoded);
    if (path.contains('%'))
        return request;
    if (path == HostPagePath) {
        request.kind = FlashRequest::Kind::HostPage;
    } else if (path.startsWith(PlayerPrefix)) {
        // The first character may not be a dot, which rules out "." and ".." and hidden names; no
        // slash is allowed, so sub-folders are refused.
        static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
        const QString name = path.mid(PlayerPrefix.size());
        if (plainName.match(name).hasMatch()) {
            request.kind = FlashRequest::Kind::PlayerFile;
            request.name = name;
        }
    } else if (path.startsWith(MoviePrefix)) {
        // The name allows at most 18 digits, so the token always fits in quint64; "42.swf" gives
        // 42.
        static const QRegularExpression movieName(QStringLiteral("^([0-9]{1,18})\\.swf$"));
        const QRegularExpressionMatch m = movieName.match(path.mid(MoviePrefix.size()));
        if (m.hasMatch()) {
            request.kind = FlashRequest::Kind::Movie;
            request.token = m.captured(1).toULongLong();
        }
    }
    return request;
}

QString PlayerFilePath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty() || name.contains('/') || name.startsWith('.'))
        return {};
    // canonicalFilePath resolves links and is empty for a path that does not exist, which the next
    // test rejects.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(QDir(folder).filePath(name));
    const QString target = file.canonicalFilePath();
    if (root.isEmpty() || target.isEmpty() || !QFileInfo(target).isFile())
        return {};
    // The resolved file must sit directly in the resolved folder, so a link that points elsewhere
    // fails here.
    if (QFileInfo(target).absolutePath() != root)
        return {};
    return target;
}

QByteArray FlashMimeType(const QString& name) {
    const QString lower = name.toLower();
    if (lower.endsWith(".js"))
        return "text/javascript";
    if (lower.endsWith(".wasm"))
        return "application/wasm";
    if (lower.endsWith(".html"))
        return "text/html";
    if (lower.endsWith(".swf"))
        return "application/x-shockwave-flash";
    if (lower.endsWith(".map") || lower.endsWith(".json"))
        return "application/json";
    return "application/octet-stream";
}

QString FindPlayerFolder(const QStringList& candidates) {
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(QDir(folder).filePath("ruffle.js")).isFile())
            return QDir(folder).absolutePath();
    return {};
}
