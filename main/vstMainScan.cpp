// The scan driver of the main window: category boxes, Start/Stop, the phase hand-over,
// and the figures that follow a scan.
#include "vstMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "NumberFormat.h"
#include "Settings.h"
#include "stdPumpMessages.h"
#include "stdRegistryCalls.h"
#include "stdSkinMessage.h"

// Every click enables Start, even one that unchecks the last box; CheckedCategoryCount keeps the
// net number of checked boxes, and btnStartScanClick refuses to start when it is zero.
void TfrmMain::CategoryBoxClicked(QCheckBox* box) {
    btnStartScan->setEnabled(true);
    CheckedCategoryCount += box->isChecked() ? 1 : -1;
}

// Appends one pair to ScanItemList; btnStartScanClick replaces the whole list at the start of each
// phase.
void TfrmMain::AddScanItem(const std::string& extension, quint8 category) {
    ScanItemList.push_back({extension, category});
}

// Runs up to three phases, one after another, within this one call; each phase replaces
// ScanItemList, and a stop requested during any phase skips the phases after it.
void TfrmMain::btnStartScanClick() {
    if (CheckedCategoryCount == 0) {
        spSkinMessage1->MessageDlg("Please select categories by using the checkboxes.", this);
        return;
    }
    // The page control stays disabled for the whole scan, and ScanPhaseDone enables it again when
    // the scan ends.
    ShowPage(tabHome);
    pagesPrefs->setCurrentWidget(tabStatistics);
    PumpMessages();
    pageControl->setEnabled(false);
    ClearScanResults();
    CountScans();

    // Finds the box of a category in scanBoxes; a category with no box counts as unchecked.
    auto isChecked = [this](quint8 category) {
        for (const CategoryScanBox& b : scanBoxes)
            if (b.category == category)
                return b.check->isChecked();
        return false;
    };
    // The progress timer starts before RunPhase so the running figures keep refreshing during the
    // walk; ScanPhaseDone stops it.
    auto runPhase = [this] {
        PumpMessages();
        tmrCheckProgress->start();
        RunPhase();
    };
    // Wires the walk to three callbacks: the end of a phase goes to ScanPhaseDone, each entry to
    // ScanEntryDone, and each match to ScanFileFound. When this returns false, the phase does not
    // run.
    auto prepare = [this] {
        return PrepareWalk(
            ScanRoots, &FoundFiles, &ScanItemList, [this] { ScanPhaseDone(); },
            [this] { ScanEntryDone(); },
            [this](int item, const QString& name, const QString& path) {
                ScanFileFound(item, name, path);
            });
    };
    // Resets only the two buttons; ending the scan itself is left to the check after the phases.
    auto stopNow = [this] {
        btnStopScan->setEnabled(false);
        btnStartScan->setEnabled(true);
    };

    // Phase 1: cookie folders, every non-empty cookie whatever the size preference.
    ScanPhase = 1;
    ScanItemList = PhaseScanItems(1, isChecked);
    ScanRoots.clear();
    if (!ScanItemList.empty()) {
        SetStatus(1);
        if (prepare()) {
            // The user's minimum size is kept aside and set to zero only for the cookie phase,
            // then restored, so phases 2 and 3 still use it.
            const quint32 keptMinFileSize = MinFileSize;
            MinFileSize = 0;
            runPhase();
            MinFileSize = keptMinFileSize;
        }
    }
    if (StopRequested) {
        stopNow();
    } else {
        // Phase 2: the Internet folders.
        ScanPhase = 2;
        ScanItemList = PhaseScanItems(2, isChecked);
        ScanRoots.clear();
        if (!ScanItemList.empty()) {
            SetStatus(1);
            if (prepare())
                runPhase();
        }
        if (StopRequested) {
            stopNow();
        } else {
            // Phase 3: the fixed drives or the chosen folder; it always ends the scan.
            ScanPhase = 3;
            ScanItemList = PhaseScanItems(3, isChecked);
            // With nothing to scan in phase 3, ScanPhaseDone is called directly; because ScanPhase
            // is 3, it finishes the scan instead of returning early.
            if (ScanItemList.empty()) {
                ScanPhaseDone();
            } else {
                ScanRoots.clear();
                SetStatus(2);
                // The all-drives choice scans every fixed drive; otherwise the one selected folder
                // is the only root.
                ScanRoots = rbtnAllDrives->isChecked() ? FixedDrives() : QStringList{SelectedFolder()};
                if (prepare())
                    runPhase();
            }
        }
    }
    // A stop between phases still ends the scan properly.
    if (StopRequested && !pageControl->isEnabled() && !WalkInProgress)
        ScanPhaseDone();
    // Clearing the flag only after the end-of-scan check lets a stop still count for this run,
    // while the next Start begins with no stop pending.
    StopRequested = false;
    PumpMessages();
}

void TfrmMain::btnStopScanClick() {
    // The flag is read between phases in btnStartScanClick and in ScanPhaseDone to decide whether
    // the scan ends early.
    StopRequested = true;
    RequestStop();
}

void TfrmMain::ClearScanResults() {
    btnStartScan->setEnabled(false);
    // Category numbers 1 to 9 must each have a list, since CategoryList's result is used here
    // without a null check.
    for (quint8 c = 1; c <= 9; ++c)
        CategoryList(c)->FreeAll();
    FoundFiles.ExtractAll();
    ResetScanCounters();
    for (CategoryScanBox& b : scanBoxes) {
        b.found->setText("0");
        // A box with a countLabel must also have a bytesLabel, which is hidden here without a
        // check; ScanPhaseDone fills it and shows it again.
        if (b.countLabel) {
            b.countLabel->setText("0");
            b.bytesLabel->hide();
        }
    }
    lblStatNumber1->setText("0");
    lblStatNumber2->setText("0");
    lblStatNumber3->setText("0");
    // The running figures are scan figures from the start.
    lblStatLabel1->setText("Files Scanned");
    lblStatLabel2->setText("Files Selected");
    lblStatLabel3->setText("Total Space Used");
    // Every category page stays unavailable until ScanPhaseDone enables those that found files.
    for (const CategoryPage& p : categoryPages)
        SetPageAvailable(p.tab, false, false);
    btnStopScan->setEnabled(true);
    // The white field marks a scan in progress; ScanPhaseDone turns it grey again.
    edtFileName->setStyleSheet("background: white;");
    PumpMessages();
}

void TfrmMain::ScanFileFound(int itemIndex, const QString& name, const QString& fullPath) {
    Q_UNUSED(itemIndex);
    Q_UNUSED(name);
    // Only the path is kept, and it is shown at the next ShowFoundFigures; if several files are
    // found between two refreshes, only the last one appears.
    pendingFoundPath = fullPath;
    ScanEntryDone();
}

void TfrmMain::ScanEntryDone() {
    // PumpDue limits how often this runs, so the figures and the event pump follow its pace, not
    // every single file.
    if (!PumpDue())
        return;
    ShowFoundFigures();
    PumpMessages();
}

void TfrmMain::ShowFoundFigures() {
    // An empty path means nothing new was found since the last refresh, so the field keeps showing
    // the last path.
    if (!pendingFoundPath.isEmpty()) {
        edtFileName->setText(pendingFoundPath);
        pendingFoundPath.clear();
    }
    // The bytes labels stay hidden until the scan ends, which writes them.
    for (CategoryScanBox& b : scanBoxes) {
        // Each box's count comes from CategoryCounts for its category, and the same formatted
        // number goes to both of its labels.
        const QString count = FormatNumber9(static_cast<qint64>(CategoryCounts[b.category]));
        b.found->setText(count);
        if (b.countLabel)
            b.countLabel->setText(count);
    }
}

// Runs after every phase, and its first half always moves that phase's finds into their category
// lists; the rest, which ends the whole scan, runs only after phase 3 or after a stop.
void TfrmMain::ScanPhaseDone() {
    tmrCheckProgress->stop();
    ShowFoundFigures();
    // A record whose category has no list is not moved, and it is dropped from FoundFiles along
    // with the rest.
    for (TFileMaster* record : FoundFiles)
        if (TFileMasterList* list = CategoryList(record->Category))
            list->Add(record);
    FoundFiles.ExtractAll();
    // After phases 1 and 2, this returns so btnStartScanClick can go on to the next phase.
    if (ScanPhase < 3 && !StopRequested)
        return;

    // Only categories that found at least one file get their page enabled; each of these must have
    // a page, because PageOf's result is used without a check.
    static const quint8 enableOrder[] = {catNetImages, catWebsites, catWebPages,
                                         catCookies,   catImages,   catMusic,
                                         catVideos,    catShockwave, catZips};
    for (quint8 c : enableOrder)
        if (CategoryList(c)->Count() > 0)
            SetPageAvailable(PageOf(c)->tab, true, true);
    SetStatus(0);
    btnStartScan->setEnabled(true);
    btnStopScan->setEnabled(false);
    edtFileName->setStyleSheet("background: #c0c0c0;");

    // The numbers are written here without trimming, unlike in tmrCheckProgressTimer, which strips
    // the leading blanks.
    lblStatLabel1->setText("Files Scanned");
    lblStatLabel2->setText("Files Selected");
    lblStatLabel3->setText("Total Space Used");
    lblStatNumber1->setText(FormatNumber9(static_cast<qint64>(FilesScanned)));
    lblStatNumber2->setText(FormatNumber9(static_cast<qint64>(FilesSelected)));
    lblStatNumber3->setText(FormatNumber9(static_cast<qint64>(BytesSelected)));
    for (CategoryScanBox& b : scanBoxes)
        if (b.bytesLabel) {
            b.bytesLabel->setText(FormatNumber9(CategoryList(b.category)->TotalSize()));
            b.bytesLabel->show();
        }
    pageControl->setEnabled(true);
    PumpMessages();
}

void TfrmMain::CountScans() {
    // Registry order of the counters, which differs from the box order on screen.
    static const quint8 order[] = {catNetImages, catWebsites, catCookies, catWebPages, catImages,
                                   catShockwave, catVideos,   catMusic,   catZips};
    // The outer loop fixes the order of the registry updates, and the inner loop finds the box;
    // each checked category adds one count per Start.
    for (quint8 c : order)
        for (const CategoryScanBox& b : scanBoxes)
            if (b.category == c && b.check->isChecked())
                AddScanCount(b.scanCounterName);
}

// Reads the stored value and writes it back plus one, so a counter that stands at 4 becomes 5.
void TfrmMain::AddScanCount(const QString& valueName) {
    const qint64 count = RegReadInteger(RegRoot::CurrentUser, ProductKey, valueName);
    SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, count + 1, valueName,
                     RegKind::Integer);
}

// Runs on each tick of tmrCheckProgress while a phase is running; the leading blanks are trimmed
// off FormatNumber9's output before it is shown.
void TfrmMain::tmrCheckProgressTimer() {
    lblStatNumber1->setText(TrimLeadingBlanks(FormatNumber9(static_cast<qint64>(FilesScanned))));
    lblStatNumber2->setText(TrimLeadingBlanks(FormatNumber9(static_cast<qint64>(FilesSelected))));
    lblStatNumber3->setText(TrimLeadingBlanks(FormatNumber9(static_cast<qint64>(BytesSelected))));
    edtScanningDrive->setText(CurrentRoot.toUpper());
}
