#include "Collect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

bool RecycleFile(const QString& path) {
    // The home Trash is made inside the data folder, which a fresh account may lack.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // When it finds no Trash, moveToTrash moves the file into "files" below the current
    // folder and reports success; note what was there so that can be undone.
    const bool hadFiles = QFileInfo::exists(QStringLiteral("files"));
    const bool hadInfo = QFileInfo::exists(QStringLiteral("info"));
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed))
        return false; // it only renames: a failure leaves the file where it was
    if (QFileInfo(trashed).isAbsolute())
        return true;
    QFile::rename(trashed, path);
    QFile::remove(QStringLiteral("info/") + QFileInfo(trashed).fileName() +
                  QStringLiteral(".trashinfo"));
    if (!hadFiles)
        QDir().rmdir(QStringLiteral("files"));
    if (!hadInfo)
        QDir().rmdir(QStringLiteral("info"));
    return false;
}

namespace {
bool Fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}
} // namespace

bool CollectFile(const QString& source, const QString& folder, const QString& name,
                 QString* error) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')))
        return Fail(error, QStringLiteral("Not a file name: %1").arg(name));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(error, in.errorString());
    const QFileInfo sourceInfo(source);
    if (!QDir().mkpath(folder))
        return Fail(error, QStringLiteral("Cannot create the folder %1").arg(folder));

    const QString target = folder + QLatin1Char('/') + name;
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(error, out.errorString());
    QByteArray block;
    while (!in.atEnd()) {
        block = in.read(1 << 20);
        if (in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return Fail(error, in.errorString());
        }
        if (block.isEmpty())
            break;
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return Fail(error, out.errorString());
        }
    }
    if (!out.commit())
        return Fail(error, out.errorString());

    // The collected copy keeps the date and permissions the file had where it was found.
    {
        QFile copied(target);
        if (copied.open(QIODevice::ReadWrite))
            copied.setFileTime(sourceInfo.lastModified(), QFileDevice::FileModificationTime);
    }
    QFile::setPermissions(target, sourceInfo.permissions());
    return true;
}
