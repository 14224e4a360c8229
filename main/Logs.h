// The twelve collection and deletion logs: where they lie, their line format, and whole-
// file reads and writes that never lose the lines of a log that exists.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

inline const QString LogSeparator = QStringLiteral(",    ");
inline const QString RemovedFromCollection = QStringLiteral(" Removed from Collection: ");
inline const QString NoLogSelected = QStringLiteral("No log has been selected at this time.");

// Collection folder of a category code (1, 3, 4, 5, 6, 7, 8); empty for the others.
QString CollectionFolder(int categoryCode);
// Log number (1 to 6) of a category code; 0 for websites, cookies and unknown codes.
int LogNumberOfCategory(int categoryCode);
// Full paths of the logs of a log number; empty outside 1 to 6.
QString CollectionLogFile(int logNumber);
QString DeletionLogFile(int logNumber);
// The six log numbers in the order "Clear All Logs" clears them.
inline constexpr int ClearAllLogOrder[6] = {1, 2, 3, 5, 4, 6};

// "yyyy mmm dd" with the locale's month abbreviation.
QString LogDate(const QDate& date = QDate::currentDate(), const QLocale& locale = QLocale());

// A file entry: date, name, size in bytes, folder (ending with "/").
QString LogLine(const QString& name, qint64 size, const QString& folder,
                const QString& date = LogDate());
// A removal entry: the date followed by " Removed from Collection: ", then as a file entry.
QString RemovalLogLine(const QString& name, qint64 size, const QString& folder,
                       const QString& date = LogDate());

// Takes a file or removal entry apart. folder loses its trailing "/". False (name and
// folder untouched) when the line lacks the separators.
bool ParseLogLine(const QString& line, QString& name, QString& folder);
// The full path a logged line names ("folder/name"); empty when the line does not parse.
QString LogLineFullPath(const QString& line);

enum class LogState {
    Read,    // lines hold the log
    Created, // the log was missing and is now an empty file
    Failed,  // unreadable, or could not be created: nothing was written; see error
};

// Loads a log for showing or before extending it. A missing log is created empty; a log
// that exists but cannot be read is left exactly as it is.
LogState LoadLog(const QString& path, QStringList& lines, QString* error = nullptr);

// Adds lines at the end of a log, rewriting it whole through a temporary file. A missing
// log is created; one that exists but cannot be read is not touched (false, error).
bool AppendLog(const QString& path, const QStringList& newLines, QString* error = nullptr);

// Empties a log on the user's request, leaving a 0-byte file.
bool ClearLog(const QString& path, QString* error = nullptr);
