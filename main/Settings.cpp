/*
 * Loads the program's preferences from the current-user registry into the globals that Settings.h
 * declares, and works out the folder the program writes in. LoadSettings creates the product keys
 * and zeroed running totals when they are missing, then reads every value. It clears the keyword
 * state before reloading it, so a second call does not keep the first call's keywords.
 * WorkingFolder reads InstallDir, so it returns the registry's folder only after LoadSettings has
 * run.
 */
#include "Settings.h"

#include "Keywords.h"
#include "stdRegistryCalls.h"
#include "stdRegistrySystemKeys.h"

QString InstallDir;
quint32 MinFileSize = 0;
quint8 SortOrder = 0;
bool UseTimePeriods = false;
std::array<bool, 24> HourFlags{};
bool CollectionWarning = false;
bool DeletionWarning = false;
QStringList CheckedKeywords;
bool KeywordsLoaded = false;

namespace {

const RegRoot CU = RegRoot::CurrentUser;

} // namespace

void LoadSettings() {
    // The folder discovery that follows reads the seeded shell folders.
    SeedSystemKeys();

    CheckedKeywords.clear();
    KeywordsLoaded = false;

    // The keys are listed parent first, and all are created before any value under them is read or
    // written.
    for (const QString& key : {MakerKey, ProductKey, PreferencesKey, TimePeriodsKey})
        if (!RegistryKeyExists(CU, key))
            CreateRegistryKey(CU, key);

    // Only missing totals are written as 0, so the running totals already stored survive every
    // start.
    for (const char* total : {"Total Space Saved", "Total Files Deleted"})
        if (!RegistryValueExists(CU, ProductKey, total))
            SetRegistryValue(CU, ProductKey, true, qint64(0), total, RegKind::Integer);

    UseTimePeriods = RegReadBoolean(CU, TimePeriodsKey, "Use Time Periods");
    for (int hour = 0; hour < 24; ++hour)
        HourFlags[hour] = RegReadInteger(CU, TimePeriodsKey, QString::number(hour)) == 1;

    InstallDir = RegReadString(CU, ProductKey, "InstallDir");

    LoadCheckedKeywords();

    MinFileSize = quint32(RegReadInteger(CU, PreferencesKey, "MinFileSize"));
    // Only the low 8 bits are kept: a stored 0x102 gives SortOrder 2.
    SortOrder = quint8(RegReadInteger(CU, PreferencesKey, "SortOrder") & 0xFF);
    CollectionWarning = RegReadInteger(CU, PreferencesKey, "Collection Warning") != 0;
    DeletionWarning = RegReadInteger(CU, PreferencesKey, "Deletion Warning") != 0;
}

QString WorkingFolder() {
    if (!InstallDir.isEmpty())
        return InstallDir;
    // Without an install folder, the one the installer would have chosen; never the root.
    QString programFiles =
        RegReadString(RegRoot::LocalMachine, CurrentVersionKey, "ProgramFilesDir");
    if (programFiles.isEmpty())
        programFiles = DefaultProgramFilesDir();
    return programFiles + "/Tallowmere Software/Vistrel";
}
