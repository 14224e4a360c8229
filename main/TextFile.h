// Whole-file reading and writing of the program's line-based text files (logs, keyword
// lists). Lines end with CR LF on disk; a bare LF is read as a line end too.
#pragma once

#include <QString>
#include <QStringList>

enum class TextFileStatus {
    Ok,
    Missing,    // no file (nor link) at the path
    Unreadable, // something is there but could not be read whole
};

// Reads every line. A final line end makes no empty last line; an empty file has no lines.
// On any status but Ok, lines is left empty.
TextFileStatus ReadTextLines(const QString& path, QStringList& lines);

// Replaces the file with the lines, each ended by CR LF, through a temporary file in the
// same folder and a rename: a failure leaves the old file as it was. Creates the folder
// when missing. On failure returns false and describes it in error.
bool WriteTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);
