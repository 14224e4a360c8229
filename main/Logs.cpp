/*
 * Maps category codes and log numbers to log files under the Collections and Deletions folders,
 * builds and parses log lines, and reads and rewrites whole logs through ReadTextLines and
 * WriteTextLines. A line is four fields joined by LogSeparator: date, name, size and folder.
 * ParseLogLine and LogLineFullPath recover the name and folder from such a line. LoadLog and
 * AppendLog never write over a log that exists but could not be read.
 */
#include "Logs.h"

#include "LocaleFormat.h"
#include "Settings.h"
#include "TextFile.h"
#include "stdProductKeys.h"

namespace {

// Log numbers 1 to 6 index CategoryLogPlaces from 0; anything else yields null, which the path
// functions turn into an empty path.
const CategoryLogPlace* PlaceOf(int logNumber) {
    return logNumber >= 1 && logNumber <= 6 ? &CategoryLogPlaces[logNumber - 1] : nullptr;
}

// Gives WorkingFolder/top/folder, with /file added when a file is passed.
QString Below(const char* top, const char* folder, const char* file = nullptr) {
    QString path = WorkingFolder() + QLatin1Char('/') + QLatin1String(top) + QLatin1Char('/') +
                   QLatin1String(folder);
    if (file)
        path += QLatin1Char('/') + QLatin1String(file);
    return path;
}

QString JoinEntry(const QString& first, const QString& name, qint64 size, const QString& folder) {
    return first + LogSeparator + name + LogSeparator + QString::number(size) + LogSeparator +
           folder;
}

} // namespace

int LogNumberOfCategory(int categoryCode) {
    switch (categoryCode) {
    case 1:
        return 1;
    case 3:
    // Codes 3 and 8 share log 2.
    case 8:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
        return 5;
    case 7:
        return 6;
    default:
        return 0;
    }
}

QString CollectionFolder(int categoryCode) {
    const CategoryLogPlace* place = PlaceOf(LogNumberOfCategory(categoryCode));
    return place ? Below("Collections", place->folder) : QString();
}

QString CollectionLogFile(int logNumber) {
    const CategoryLogPlace* place = PlaceOf(logNumber);
    return place ? Below("Collections", place->folder, place->collectionLog) : QString();
}

QString DeletionLogFile(int logNumber) {
    const CategoryLogPlace* place = PlaceOf(logNumber);
    return place ? Below("Deletions", place->folder, place->deletionLog) : QString();
}

QString LogDate(const QDate& date, const QLocale& locale) {
    return YearMonthDay(date, locale);
}

QString LogLine(const QString& name, qint64 size, const QString& folder, const QString& date) {
    return JoinEntry(date, name, size, folder);
}

QString RemovalLogLine(const QString& name, qint64 size, const QString& folder,
                       const QString& date) {
    // The removal marker becomes part of the date field, so ParseLogLine reads removal lines like
    // file lines.
    return JoinEntry(date + RemovedFromCollection, name, size, folder);
}

bool ParseLogLine(const QString& line, QString& name, QString& folder) {
    const qsizetype nameStart = line.indexOf(LogSeparator);
    if (nameStart < 0)
        return false;
    // Each search starts past the previous separator, so the fields are taken in order: date,
    // name, size, folder.
    const qsizetype sizeStart = line.indexOf(LogSeparator, nameStart + LogSeparator.size());
    if (sizeStart < 0)
        return false;
    const qsizetype folderStart = line.indexOf(LogSeparator, sizeStart + LogSeparator.size());
    if (folderStart < 0)
        return false;
    // The size field is skipped. Example: "2024 May 07,    a.jpg,    1234,    /home/u/" gives name
    // "a.jpg" and folder "/home/u".
    name = line.mid(nameStart + LogSeparator.size(), sizeStart - nameStart - LogSeparator.size());
    folder = line.mid(folderStart + LogSeparator.size());
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return true;
}

QString LogLineFullPath(const QString& line) {
    QString name, folder;
    if (!ParseLogLine(line, name, folder))
        return QString();
    return folder + QLatin1Char('/') + name;
}

LogState LoadLog(const QString& path, QStringList& lines, QString* error) {
    switch (ReadTextLines(path, lines)) {
    case TextFileStatus::Ok:
        return LogState::Read;
    case TextFileStatus::Missing:
        // A missing log is created empty; a failure to create it is reported through error.
        return WriteTextLines(path, {}, error) ? LogState::Created : LogState::Failed;
    case TextFileStatus::Unreadable:
        break;
    }
    if (error)
        *error = QStringLiteral("Cannot read the log %1").arg(path);
    return LogState::Failed;
}

bool AppendLog(const QString& path, const QStringList& newLines, QString* error) {
    QStringList lines;
    switch (ReadTextLines(path, lines)) {
    case TextFileStatus::Ok:
    case TextFileStatus::Missing:
        // The old lines are read first so the rewrite keeps them; only an existing log that cannot
        // be read is refused.
        return WriteTextLines(path, lines + newLines, error);
    case TextFileStatus::Unreadable:
        break;
    }
    if (error)
        *error = QStringLiteral("Cannot read the log %1").arg(path);
    return false;
}

bool ClearLog(const QString& path, QString* error) {
    return WriteTextLines(path, {}, error);
}
