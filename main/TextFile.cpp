/*
 * Reads and writes the line files as whole byte blocks in the local 8-bit encoding. ReadTextLines
 * splits the bytes itself at LF and drops one CR before each LF. WriteTextLines joins the lines
 * with CR LF and hands the block to a QSaveFile, so the target changes only on commit.
 */
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TextFileStatus ReadTextLines(const QString& path, QStringList& lines) {
    lines.clear();
    const QFileInfo info(path);
    // A dangling link still names something the user may care about: not "missing".
    if (!info.exists() && !info.isSymLink())
        return TextFileStatus::Missing;
    QFile file(path);
    // A folder at the path is reported as Unreadable rather than read as an empty file.
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return TextFileStatus::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return TextFileStatus::Unreadable;

    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // next steps past the LF; with no LF left, the last piece runs to the end and the loop
        // ends after it.
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        // Only one CR right before the line end is removed: "a\r\nb" gives "a" and "b", while
        // "a\r\r\n" gives "a\r".
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines << QString::fromLocal8Bit(bytes.constData() + start, stop - start);
        start = next;
    }
    return TextFileStatus::Ok;
}

bool WriteTextLines(const QString& path, const QStringList& lines, QString* error) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(folder);
        return false;
    }
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLocal8Bit() + "\r\n";

    QSaveFile file(path);
    // Without the fallback, a folder where no temporary file can be made fails instead of writing
    // straight into path.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
