// Collect and delete on the seven collecting pages, the Deletions page and the log half of
// the Collections page.
#include "vstMain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Collect.h"
#include "Logs.h"
#include "NumberFormat.h"
#include "Settings.h"
#include "stdPumpMessages.h"
#include "stdRegistryCalls.h"
#include "stdSkinMessage.h"

namespace {

// The deletion log boxes as they stand on the page, with the log each one shows.
struct LogBoxRow {
    const char* name;
    const char* caption;
    // Log number from 1 to 6. It indexes the seven-slot boxOfLog array in SetupCollectArea, so it
    // must stay below 7.
    int logNumber;
};
// Rows are in on-page order, not log-number order. Web Pages stands fifth but shows log 1. Each
// log number from 1 to 6 appears once.
const LogBoxRow DeletionLogBoxTable[] = {
    {"cboxDeleteLogImages", "Images", 2},       {"cboxDeleteLogMusic", "Music", 3},
    {"cboxDeleteLogShockwave", "Shockwave", 4}, {"cboxDeleteLogVideos", "Videos", 5},
    {"cboxDeleteLogHTML", "Web Pages", 1},      {"cboxDeleteLogZips", "Zipped Files", 6},
};

// The Collections page's category boxes (built by the collections browser), by log number.
const char* CollectionCategoryBoxName(int logNumber) {
    // Slot 0 is a blank filler, so a log number indexes the array directly. For example, log 3
    // gives cboxCollectionMusic.
    static const char* const names[] = {"",
                                        "cboxCollectionHTML",
                                        "cboxCollectionImages",
                                        "cboxCollectionMusic",
                                        "cboxCollectionShockwave",
                                        "cboxCollectionVideos",
                                        "cboxCollectionZips"};
    // Numbers outside 1 to 6 get an empty name instead of a read past the array's end.
    return logNumber >= 1 && logNumber <= 6 ? names[logNumber] : "";
}

// Puts the path and the error each on a line of their own under a fixed heading, for every log
// failure shown on these pages.
QString LogError(const QString& path, const QString& error) {
    return "The log file could not be used:\n" + path + "\n" + error;
}

} // namespace

// Pages with no collect button are passed over. The others get their three mode boxes and two
// action buttons wired to the shared handlers. The Deletions page is then built, and the
// collection log panel is added to the Collections page.
void TfrmMain::SetupCollectArea() {
    for (CategoryPage& page : categoryPages) {
        if (!page.collect)
            continue;
        // The lambdas keep this address, so each page must stay where it is for as long as the
        // connections live.
        CategoryPage* p = &page;
        // Setting a box from code acts like a click, as the page's reset to Neither relies on.
        connect(page.modeCollect, &QRadioButton::toggled, this, [this, p](bool on) {
            // toggled fires for the box turned off as well as the one turned on. Acting only on
            // "on" makes one mode change run exactly one handler.
            if (on)
                CollectModeClick(*p);
        });
        connect(page.modeDelete, &QRadioButton::toggled, this, [this, p](bool on) {
            if (on)
                DeleteModeClick(*p);
        });
        connect(page.modeNeither, &QRadioButton::toggled, this, [this, p](bool on) {
            if (on)
                NeitherModeClick(*p);
        });
        connect(page.collect, &QPushButton::clicked, this, [this, p] { CollectButtonClick(*p); });
        connect(page.remove, &QPushButton::clicked, this, [this, p] { DeleteButtonClick(*p); });
    }

    // Deletions page: the log boxes, buttons and totals on the left, the log on the right.
    auto* layout = new QHBoxLayout(tabDeletions);
    // Rows 0 to 3 of the totals grid are left for the counters built below, and the log list takes
    // the rest of the page's width.
    layout->setContentsMargins(4, 4, 4, 4);
    auto* column = new QVBoxLayout;
    auto* logs = new QGroupBox("Deletion Logs");
    logs->setObjectName("gbxDeletionLogs");
    auto* boxes = new QVBoxLayout(logs);
    boxes->setSpacing(1);
    auto* group = new QButtonGroup(logs);
    // Slots are indexed by log number. Slot 0 stays null, since the table holds only numbers 1 to
    // 6.
    QRadioButton* boxOfLog[7] = {};
    for (const LogBoxRow& row : DeletionLogBoxTable) {
        auto* box = new QRadioButton(row.caption);
        box->setObjectName(row.name);
        group->addButton(box);
        boxes->addWidget(box);
        const int n = row.logNumber;
        boxOfLog[n] = box;
        // n is captured by value, so each box shows its own log and not the last row's.
        connect(box, &QRadioButton::clicked, this, [this, n] { ShowDeletionLog(n); });
    }
    // deletionLogBoxes follows ClearAllLogOrder, not the on-page order. btnClearDeleteLogClick
    // checks the boxes in this order.
    for (int n : ClearAllLogOrder)
        deletionLogBoxes.emplace_back(boxOfLog[n], n);
    column->addWidget(logs);
    btnClearDeleteLog = new QPushButton("Clear Log");
    btnClearDeleteLog->setObjectName("btnClearDeleteLog");
    btnClearAllDeleteLogs = new QPushButton("Clear All Logs");
    btnClearAllDeleteLogs->setObjectName("btnClearAllDeleteLogs");
    column->addWidget(btnClearDeleteLog);
    column->addWidget(btnClearAllDeleteLogs);
    connect(btnClearDeleteLog, &QPushButton::clicked, this, &TfrmMain::btnClearDeleteLogClick);
    connect(btnClearAllDeleteLogs, &QPushButton::clicked, this,
            &TfrmMain::btnClearAllDeleteLogsClick);

    auto* totals = new QGridLayout;
    totals->setVerticalSpacing(2);
    // Counters start at "0". tabDeletionsShow fills in the stored totals whenever the page is
    // shown.
    auto counter = [](const char* name) {
        auto* l = new QLabel("0");
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblDeletionFileCtr = counter("lblDeletionFileCtr");
    lblDeletionSpaceCtr = counter("lblDeletionSpaceCtr");
    totals->addWidget(new QLabel("Files Deleted"), 0, 0);
    totals->addWidget(lblDeletionFileCtr, 1, 0);
    totals->addWidget(new QLabel("Total Space Released"), 2, 0);
    totals->addWidget(lblDeletionSpaceCtr, 3, 0);
    column->addSpacing(8);
    column->addLayout(totals);
    column->addStretch(1);
    layout->addLayout(column);

    lbxDeletionLog = new QListWidget;
    lbxDeletionLog->setObjectName("lbxDeletionLog");
    lbxDeletionLog->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stays as the only row until a log box is clicked and ShowDeletionLog replaces it.
    lbxDeletionLog->addItem(NoLogSelected);
    layout->addWidget(lbxDeletionLog, 1);
    // Both signals reach the same handler, so mouse clicks and keyboard moves each fill
    // edtFileName. A click on the row that is already current raises only itemClicked.
    connect(lbxDeletionLog, &QListWidget::itemClicked, this, &TfrmMain::lbxDeletionLogListBoxClick);
    connect(lbxDeletionLog, &QListWidget::currentRowChanged, this,
            &TfrmMain::lbxDeletionLogListBoxClick);

    // Totals are reread at every showing, so deletions made from other pages since the last visit
    // appear.
    connect(this, &TfrmMain::pageShown, this, [this](QWidget* tab) {
        if (tab == tabDeletions)
            tabDeletionsShow();
    });

    // The log half of the Collections page; the browser fills the room on its left.
    if (!tabCollections->layout()) {
        auto* collections = new QHBoxLayout(tabCollections);
        collections->setContentsMargins(4, 4, 4, 4);
        collections->addStretch(1);
    }
    tabCollections->layout()->addWidget(BuildCollectionLogPanel(tabCollections));
}

// The box is kept in gbxCollectionLogs and parented to parent. Its two buttons clear the checked
// category's log or every collection log. The caller places the returned box in a layout.
QGroupBox* TfrmMain::BuildCollectionLogPanel(QWidget* parent) {
    gbxCollectionLogs = new QGroupBox("Logs", parent);
    gbxCollectionLogs->setObjectName("gbxCollectionLogs");
    auto* v = new QVBoxLayout(gbxCollectionLogs);
    v->setContentsMargins(4, 4, 4, 4);
    // The caption above its two buttons, so a narrow panel still shows them whole.
    v->addWidget(new QLabel("Collection Logs"));
    auto* strip = new QHBoxLayout;
    spSkinButton4 = new QPushButton("Clear Log");
    spSkinButton4->setObjectName("spSkinButton4");
    spSkinButton5 = new QPushButton("Clear All Logs");
    spSkinButton5->setObjectName("spSkinButton5");
    strip->addWidget(spSkinButton4);
    strip->addWidget(spSkinButton5);
    strip->addStretch(1);
    v->addLayout(strip);
    lbxCollectionLog = new QListWidget;
    lbxCollectionLog->setObjectName("lbxCollectionLog");
    // Long lines scroll sideways rather than being cut.
    lbxCollectionLog->setWrapping(false);
    lbxCollectionLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbxCollectionLog->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Placeholder until ShowCollectionLog fills the list.
    lbxCollectionLog->addItem(NoLogSelected);
    v->addWidget(lbxCollectionLog, 1);
    connect(spSkinButton4, &QPushButton::clicked, this, &TfrmMain::spSkinButton4Click);
    connect(spSkinButton5, &QPushButton::clicked, this, &TfrmMain::spSkinButton5Click);
    return gbxCollectionLogs;
}

// ---- mode boxes and buttons ---------------------------------------------------------------

void TfrmMain::CollectModeClick(CategoryPage& page) {
    // The warning comes before the buttons change. Only one action button is ever visible on a
    // page: Collect here, Delete in DeleteModeClick, neither in NeitherModeClick.
    ShowCollectionWarning();
    page.collect->show();
    page.remove->hide();
}

void TfrmMain::DeleteModeClick(CategoryPage& page) {
    ShowDeletionWarning();
    page.remove->show();
    page.collect->hide();
}

void TfrmMain::NeitherModeClick(CategoryPage& page) {
    page.collect->hide();
    page.remove->hide();
}

// The page's own category, log number, file list and check list go to the shared routine, so one
// routine serves all collecting pages.
void TfrmMain::CollectButtonClick(CategoryPage& page) {
    CollectCheckedFiles(page.category, page.logNumber, *page.files, page.checkList);
}

void TfrmMain::DeleteButtonClick(CategoryPage& page) {
    DeleteCheckedFiles(page.logNumber, page.checkList, *page.files);
    // On the network images page, the details and the file name box are cleared after a delete,
    // since they may describe a file just removed.
    if (page.category == catNetImages) {
        page.details->clear();
        edtFileName->clear();
    }
}

void TfrmMain::ShowCollectionWarning() {
    // The warning shows once. The flag is then cleared and the "Collection Warning" preference is
    // written, so later mode changes skip the dialog.
    if (!CollectionWarning)
        return;
    spSkinMessage1->MessageDlg("All checked items will be tagged for COLLECTION. \n"
                               "Press the \"Collect\" button when ready to MOVE them to the "
                               "collection directory\n",
                               this);
    CollectionWarning = false;
    SetRegistryValue(RegRoot::CurrentUser, PreferencesKey, true, 0, "Collection Warning",
                     RegKind::Integer);
}

void TfrmMain::ShowDeletionWarning() {
    // Same once-only pattern as ShowCollectionWarning, under the "Deletion Warning" preference.
    if (!DeletionWarning)
        return;
    spSkinMessage1->MessageDlg("All checked items will be tagged for DELETION. \n"
                               "Press the \"Delete\" button when ready to delete the file(s).\n",
                               this);
    DeletionWarning = false;
    SetRegistryValue(RegRoot::CurrentUser, PreferencesKey, true, 0, "Deletion Warning",
                     RegKind::Integer);
}

// ---- collect and delete ---------------------------------------------------------------------

void TfrmMain::CollectCheckedFiles(quint8 category, int logNumber, TFileMasterList& list,
                                   QListWidget* checkList) {
    // With nothing checked the user is told so, and no confirmation is asked.
    if (CheckedFileCount == 0) {
        spSkinMessage1->MessageDlg("No files were checked. Nothing will be collected at this time.",
                                   this);
        return;
    }
    // Answering No ends the run before the log file is touched.
    if (!spSkinMessage1->AskYesNo("Are you SURE you want to collect those files ?", this))
        return;
    // A log that cannot be read stops the collect before any copy, so no copy goes unlogged
    // and the log keeps its lines.
    const QString logPath = CollectionLogFile(logNumber);
    QString error;
    if (LoadLog(logPath, LogLines, &error) == LogState::Failed) {
        LogLines.clear();
        spSkinMessage1->MessageDlg(LogError(logPath, error), this);
        return;
    }
    // The status is set only once the log has loaded, and it is reset to 0 after the log is
    // written.
    SetStatus(6);
    const QString folder = CollectionFolder(category);
    QStringList added;
    // A row and a record pair by index. With 5 rows and 4 records, i runs from 3 down to 0, and
    // the extra row is never read.
    for (int i = std::min(checkList->count(), list.Count()) - 1; i >= 0; --i) {
        // A message box lets events run; re-check that the row and record still exist.
        const QListWidgetItem* item = checkList->item(i);
        if (!item || i >= list.Count() || item->checkState() != Qt::Checked)
            continue;
        const TFileMaster* record = list.Item(i);
        // Only a successful copy earns a log line. A failure shows its own message, and the loop
        // goes on with the next row.
        if (CollectFile(record->FullPath(), folder, record->Name()))
            added << LogLine(record->Name(), record->Size, record->Path());
        else
            spSkinMessage1->MessageDlg("Failed to collect:\n" + record->Name(), this);
    }
    // All new lines are appended in a single write after the loop, so the log is opened once per
    // run.
    if (!AppendLog(logPath, added, &error))
        spSkinMessage1->MessageDlg(LogError(logPath, error), this);
    // LogLines only served to prove the log readable. It is emptied on every way out once loaded.
    LogLines.clear();
    SetStatus(0);
}

void TfrmMain::DeleteCheckedFiles(int logNumber, QListWidget* checkList, TFileMasterList& list) {
    if (CheckedFileCount == 0) {
        spSkinMessage1->MessageDlg("No files were checked. Nothing will be deleted at this time.",
                                   this);
        return;
    }
    // Counts for this run only. They are added to the stored totals after the loop.
    quint64 deletedFileCount = 0;
    quint64 deletedByteCount = 0;
    if (!spSkinMessage1->AskYesNo("Are you SURE you want to delete those files ?", this))
        return;
    // Removing rows is not clicking them.
    const QSignalBlocker blocker(checkList);
    // Emptied first, so nothing left from an earlier run mixes with the freshly loaded log.
    LogLines.clear();
    const QString logPath = DeletionLogFile(logNumber);
    QString error;
    if (LoadLog(logPath, LogLines, &error) == LogState::Failed) {
        // Deleting without a usable log would leave deletions unrecorded.
        LogLines.clear();
        spSkinMessage1->MessageDlg(LogError(logPath, error), this);
        return;
    }
    SetStatus(7);
    QStringList added;
    // Bottom up: removing a row leaves the rows still to visit at their indexes.
    for (int i = std::min(checkList->count(), list.Count()) - 1; i >= 0; --i) {
        // A message box lets events run; re-check that the row and record still exist.
        const QListWidgetItem* item = checkList->item(i);
        if (!item || i >= list.Count() || item->checkState() != Qt::Checked)
            continue;
        TFileMaster* record = list.Item(i);
        // No attribute clearing: the Trash takes read-only files as they are, and a restored
        // file should come back with its own permissions.
        if (!RecycleFile(record->FullPath())) {
            // On failure the record and its row both stay, and they are not counted.
            spSkinMessage1->MessageDlg("Failed to Delete:\n" + record->Name(), this);
            continue;
        }
        added << LogLine(record->Name(), record->Size, record->Path());
        ++deletedFileCount;
        // Widened before adding, so large sizes summed over many files stay in an unsigned 64-bit
        // total.
        deletedByteCount += static_cast<quint64>(record->Size);
        // Record and row leave at the same index i, which keeps the list and the rows paired. For
        // example, removing i = 2 shifts only rows 3 and up, which were already visited.
        list.Extract(i);
        TFileMaster::Free(record);
        delete checkList->takeItem(i);
    }
    if (!AppendLog(logPath, added, &error))
        spSkinMessage1->MessageDlg(LogError(logPath, error), this);
    LogLines.clear();
    // Called even when every delete failed; the counts are then zero.
    AddDeletionTotals(deletedFileCount, deletedByteCount);
    // The row last clicked may have gone or moved.
    const QListWidgetItem* current = checkList->currentItem();
    // The current row becomes -1 unless a surviving row is both current and selected.
    CurrentRowIndex = current && current->isSelected() ? checkList->row(current) : -1;
    SetStatus(0);
}

// ---- logs -------------------------------------------------------------------------------

void TfrmMain::ShowCollectionLog(int logNumber) {
    // Cleared first, so a failed load leaves the list empty rather than showing another category's
    // log.
    lbxCollectionLog->clear();
    const QString path = CollectionLogFile(logNumber);
    QStringList lines;
    QString error;
    if (LoadLog(path, lines, &error) == LogState::Failed) {
        // A collection log that could not be created passes silently; one that exists but
        // cannot be read is reported.
        const QFileInfo info(path);
        // exists() is false for a link whose target is gone. The isSymLink test makes such a
        // broken link get reported too.
        if (info.exists() || info.isSymLink())
            spSkinMessage1->MessageDlg(LogError(path, error), this);
        return;
    }
    lbxCollectionLog->addItems(lines);
}

void TfrmMain::ShowDeletionLog(int logNumber) {
    lbxDeletionLog->clear();
    const QString path = DeletionLogFile(logNumber);
    QStringList lines;
    QString error;
    // Unlike collection logs, any deletion log that fails to load is reported, whether or not the
    // file exists.
    if (LoadLog(path, lines, &error) == LogState::Failed) {
        spSkinMessage1->MessageDlg(LogError(path, error), this);
        return;
    }
    lbxDeletionLog->addItems(lines);
}

// The view is left empty, not given the placeholder, until a log is shown again.
void TfrmMain::ClearCollectionLog(int logNumber) {
    lbxCollectionLog->clear();
    ClearLog(CollectionLogFile(logNumber));
}

void TfrmMain::ClearDeletionLog(int logNumber) {
    lbxDeletionLog->clear();
    ClearLog(DeletionLogFile(logNumber));
}

// Takes the first checked box in ClearAllLogOrder. The boxes share an exclusive button group, so
// at most one is checked.
void TfrmMain::btnClearDeleteLogClick() {
    for (const auto& [box, n] : deletionLogBoxes)
        if (box->isChecked()) {
            ClearDeletionLog(n);
            return;
        }
    spSkinMessage1->MessageDlg(
        "Please check one of the logs at the left to indicate your selection.", this);
}

void TfrmMain::btnClearAllDeleteLogsClick() {
    // Each call empties the shown list as well, so the view ends up blank.
    for (int n : ClearAllLogOrder)
        ClearDeletionLog(n);
}

void TfrmMain::spSkinButton4Click() {
    for (int n : ClearAllLogOrder) {
        // Category boxes are found by object name under the Collections page. A box that is not
        // there is passed over.
        const auto* box = tabCollections->findChild<QAbstractButton*>(CollectionCategoryBoxName(n));
        if (box && box->isChecked()) {
            ClearCollectionLog(n);
            return;
        }
    }
    spSkinMessage1->MessageDlg(
        "Please check one of the category checkboxes at the left to indicate your selection.",
        this);
}

void TfrmMain::spSkinButton5Click() {
    // Clears every collection log in ClearAllLogOrder, and the view with each.
    for (int n : ClearAllLogOrder)
        ClearCollectionLog(n);
}

void TfrmMain::tabDeletionsShow() {
    // The stored totals include what DeleteCheckedFiles added through AddDeletionTotals.
    const DeletionTotals totals = ReadDeletionTotals();
    lblDeletionFileCtr->setText(FormatNumber9(totals.Files));
    lblDeletionSpaceCtr->setText(FormatNumber9(totals.Bytes));
}

void TfrmMain::lbxDeletionLogListBoxClick() {
    const QListWidgetItem* current = lbxDeletionLog->currentItem();
    // An empty list, no current row or a row no longer selected leaves edtFileName as it is.
    if (lbxDeletionLog->count() == 0 || !current || !current->isSelected())
        return;
    const QString fullPath = LogLineFullPath(current->text());
    // An empty path from LogLineFullPath leaves the file name box untouched.
    if (!fullPath.isEmpty())
        edtFileName->setText(fullPath);
}
