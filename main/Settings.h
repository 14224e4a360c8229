// Program-wide settings of the main program, loaded once at start-up and written back
// to the registry at once by the preferences that change them.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

// Registry key paths under HKEY_CURRENT_USER.
inline const QString MakerKey = QStringLiteral("Software\\Tallowmere Software");
inline const QString ProductKey = QStringLiteral("Software\\Tallowmere Software\\Vistrel");
inline const QString PreferencesKey =
    QStringLiteral("Software\\Tallowmere Software\\Vistrel\\Preferences");
inline const QString TimePeriodsKey =
    QStringLiteral("Software\\Tallowmere Software\\Vistrel\\Preferences\\Time Periods");

extern QString InstallDir;           // the install folder, no trailing "/"
extern quint32 MinFileSize;          // "MinFileSize"
extern quint8 SortOrder;             // "SortOrder", low 8 bits
extern bool UseTimePeriods;          // "Use Time Periods"
extern std::array<bool, 24> HourFlags;
extern bool CollectionWarning;
extern bool DeletionWarning;
extern QStringList CheckedKeywords;  // from KeywordCheckedList.txt
extern bool KeywordsLoaded;

// Reads every preference into the values above; creates the product keys and the
// running totals when missing. Reports nothing.
void LoadSettings();

// The folder the program works in: InstallDir, or the default install folder when the
// registry names none (created on first write by the callers that write there).
QString WorkingFolder();
