// The scan engine: phase runner, folder walker and file classifier. It knows nothing of
// the window; the window hands it the lists to fill and three callbacks.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "FileMaster.h"

// Category codes.
enum Category : quint8 {
    catWebPages = 1,
    catWebsites = 2,
    catImages = 3,
    catMusic = 4,
    catShockwave = 5,
    catVideos = 6,
    catZips = 7,
    catNetImages = 8,
    catCookies = 9,
};

// One sought extension: lower case with its dot (".jpg"), or the pseudo-extension
// ".urlurl", which matches names that hold a web address.
struct TScanItem {
    std::string Extension;
    quint8 Category;
};
inline const std::string UrlPseudoExtension = ".urlurl";

using PhaseDoneCallback = std::function<void()>;
using EntryDoneCallback = std::function<void()>;
using FileFoundCallback =
    std::function<void(int itemIndex, const QString& name, const QString& fullPath)>;

// Scan state, program-wide.
extern int ScanPhase;
extern bool AbortWalk;
extern bool WalkInProgress;
extern QString CurrentRoot;
extern QString InstallDirLower;
extern std::array<quint64, 13> CategoryCounts;
extern quint64 FilesScanned;
extern quint64 FilesSelected;
extern quint64 BytesSelected;

// Stores the phase-3 roots, the list to fill, the items and the callbacks; clears AbortWalk.
// Refuses (false, nothing changed) while a phase walks.
bool PrepareWalk(const QStringList& roots, TFileMasterList* foundList,
                 const std::vector<TScanItem>* scanItems, PhaseDoneCallback phaseDone,
                 EntryDoneCallback entryDone, FileFoundCallback fileFound);
// Walks the folder list of ScanPhase, then calls phaseDone.
void RunPhase();
// Walks one folder, depth first (phase 1 does not enter subfolders).
void WalkFolder(const QString& folder);
// The size test and, when the hour filter is on, the hour test that admit a file.
bool PassesScanFilters(qint64 size, qint32 dosTime);
// Index of the first scan item that matches the name, or -1.
int MatchScanItem(std::string_view name, const std::vector<TScanItem>& items);
// The items a phase seeks for the checked categories, in the order that decides a match.
std::vector<TScanItem> PhaseScanItems(int phase, const std::function<bool(quint8)>& isChecked);
void RequestStop();
void ResetScanCounters();
// Mount points of the local disk file systems, each file system once.
QStringList FixedDrives();
// Same, from a mountinfo text and a removable-device test (for tests).
QStringList FixedDrivesFrom(const QString& mountinfo,
                            const std::function<bool(const QString& majorMinor)>& isRemovable);
