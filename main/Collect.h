// The file side of collecting and deleting found files: copies into a collection folder,
// moves to the desktop's Trash, and the running deletion totals.
#pragma once

#include <QString>

// Moves the file to the freedesktop Trash. A file that cannot go to a Trash is left where
// it is: nothing is ever removed for good. True when the file went to the Trash.
bool RecycleFile(const QString& path);

// Copies source into folder under name, replacing a file of that name already there. The
// copy is written beside the target and renamed over it, so a failed copy leaves the old
// file; it keeps the source's modification time and permissions. name must be a plain file
// name (no "/", not "." or ".."). On failure returns false and describes it in error.
bool CollectFile(const QString& source, const QString& folder, const QString& name,
                 QString* error = nullptr);

// Registry value names of the running totals under the product key.
inline const QString TotalFilesDeletedValue = QStringLiteral("Total Files Deleted");
inline const QString TotalSpaceSavedValue = QStringLiteral("Total Space Saved");

struct DeletionTotals {
    qint64 Files = 0;
    qint64 Bytes = 0;
};
// The totals as stored (missing values read as 0).
DeletionTotals ReadDeletionTotals();
// Adds one delete operation's counts to the totals (64-bit). False when a write failed.
bool AddDeletionTotals(quint64 files, quint64 bytes);
