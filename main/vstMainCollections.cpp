// The Collections page: the files of one collection folder, viewed or played with the
// window's shared viewers inside the page's own panel, and pruned with the Delete key. The
// list is read from the folder at each choice of a category, never from the logs.
#include "vstMain.h"
#include "stdNamed.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include "Collect.h"
#include "CollectionList.h"
#include "Logs.h"
#include "NumberFormat.h"
#include "stdPumpMessages.h"
#include "stdSkinMessage.h"
#include "vstMainFlash.h"
#include "vstMainWave.h"

namespace {

// Log numbers of the six collected categories.
enum : int {
    logWebPages = 1,
    logImages = 2,
    logMusic = 3,
    logShockwave = 4,
    logVideos = 5,
    logZips = 6
};

struct CollectionCategoryRow {
    QRadioButton* TfrmMain::*box;
    const char* name;
    const char* caption;
    int logNumber;
    quint8 category;
    void (TfrmMain::*click)();
};

// The radio boxes in the order they stand on the page.
const CollectionCategoryRow CollectionCategoryTable[] = {
    {&TfrmMain::cboxCollectionImages, "cboxCollectionImages", "Images", logImages, catImages,
     &TfrmMain::cboxCollectionImagesClick},
    {&TfrmMain::cboxCollectionMusic, "cboxCollectionMusic", "Music", logMusic, catMusic,
     &TfrmMain::cboxCollectionMusicClick},
    {&TfrmMain::cboxCollectionShockwave, "cboxCollectionShockwave", "Shockwave", logShockwave,
     catShockwave, &TfrmMain::cboxCollectionShockwaveClick},
    {&TfrmMain::cboxCollectionVideos, "cboxCollectionVideos", "Videos", logVideos, catVideos,
     &TfrmMain::cboxCollectionVideosClick},
    {&TfrmMain::cboxCollectionHTML, "cboxCollectionHTML", "Web Pages", logWebPages, catWebPages,
     &TfrmMain::cboxCollectionHTMLClick},
    {&TfrmMain::cboxCollectionZips, "cboxCollectionZips", "Zipped Files", logZips, catZips,
     &TfrmMain::cboxCollectionZipsClick},
};

// Keys pressed in the collection list go to the window's handler; Delete goes no further.
class KeyDownFilter : public QObject {
public:
    KeyDownFilter(QObject* parent, std::function<void(int)> onKey)
        : QObject(parent), onKey(std::move(onKey)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            onKey(key);
            return key == Qt::Key_Delete;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> onKey;
};

// Keeps two small buttons at the right end of a group box's caption bar.
class CaptionBarButtons : public QObject {
public:
    CaptionBarButtons(QGroupBox* box, QPushButton* plus, QPushButton* minus)
        : QObject(box), box(box), plus(plus), minus(minus) {
        for (QPushButton* b : {plus, minus}) {
            b->setParent(box);
            b->setFixedSize(18, 16);
            b->setFocusPolicy(Qt::NoFocus);
            b->show();
        }
        box->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box && event->type() == QEvent::Resize)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place() {
        // In a box too narrow for both, "+" stays in view: it is the way back.
        plus->move(qMax(2, box->width() - minus->width() - plus->width() - 6), 0);
        minus->move(plus->x() + plus->width() + 2, 0);
        plus->raise();
        minus->raise();
    }
    QGroupBox* box;
    QPushButton* plus;
    QPushButton* minus;
};

// A private copy of a record for one view: the viewers let messages run while they work,
// and a removal handled meanwhile frees the list's record.
struct RecordCopy {
    explicit RecordCopy(const TFileMaster* record)
        : copy(TFileMaster::Create(MakeFolderRef(record->PathBytes()), record->NameBytes(),
                                   record->Size, record->Time, record->Attr, record->Category,
                                   record->Suspicious != 0)) {}
    ~RecordCopy() { TFileMaster::Free(copy); }
    RecordCopy(const RecordCopy&) = delete;
    RecordCopy& operator=(const RecordCopy&) = delete;
    const TFileMaster* get() const { return copy; }
    TFileMaster* copy;
};

// Puts a shared control back into the panel it belongs to.
void ReturnInto(QWidget* widget, QWidget* panel) {
    if (!widget || !panel || widget->parentWidget() == panel)
        return;
    if (!panel->layout()) {
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    panel->layout()->addWidget(widget);
}

// The web page viewer, made in the page's panel when the delayed creation has not run
// (a click within its 100 ms, or after the page was left and shown again).
void EnsureCollectionHtmlViewer(TfrmMain& window) {
    if (window.HtmlViewer && window.HtmlViewer->parentWidget() != window.pnlCollectionImages)
        window.SetupHtmlViewer(nullptr, false);
    if (!window.HtmlViewer) {
        window.tmrHTMLViewer->stop();
        window.SetupHtmlViewer(window.pnlCollectionImages, true);
    }
}

int SelectedRow(const QListWidget* list) {
    const QListWidgetItem* current = list->currentItem();
    return current && current->isSelected() ? list->row(current) : -1;
}

} // namespace

void TfrmMain::SetupCollectionsArea() {
    // The logs area has laid its "Logs" box on the page; it moves into the splitter below,
    // and the page gets a layout of its own.
    QGroupBox* logs = gbxCollectionLogs;
    delete tabCollections->layout();
    auto* page = new QVBoxLayout(tabCollections);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(3);

    // Upper strip: categories, counters, slide-show and player controls, the hint.
    auto* categories = new QHBoxLayout;
    auto* categoryGroup = new QButtonGroup(this);
    for (const CollectionCategoryRow& row : CollectionCategoryTable) {
        auto* box = named(new QRadioButton(row.caption), row.name);
        categoryGroup->addButton(box);
        categories->addWidget(box);
        this->*row.box = box;
        connect(box, &QRadioButton::clicked, this, row.click);
    }
    categories->addStretch(1);
    page->addLayout(categories);

    auto* counters = new QHBoxLayout;
    auto counter = [](const char* name) {
        auto* label = named(new QLabel(FormatNumber9(0)), name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(70);
        label->setFrameShape(QFrame::StyledPanel);
        return label;
    };
    lblCollectionFileCtr = counter("lblCollectionFileCtr");
    lblCollectionSpaceCtr = counter("lblCollectionSpaceCtr");
    counters->addWidget(new QLabel("Files Collected"));
    counters->addWidget(lblCollectionFileCtr);
    counters->addSpacing(12);
    counters->addWidget(new QLabel("Total Space Consumed"));
    counters->addWidget(lblCollectionSpaceCtr);
    counters->addStretch(1);
    page->addLayout(counters);

    auto* controls = new QHBoxLayout;
    pnlCollectionSlideShow = named(new QFrame, "pnlCollectionSlideShow");
    auto* slideShow = new QHBoxLayout(pnlCollectionSlideShow);
    slideShow->setContentsMargins(0, 0, 0, 0);
    spinCollectionSlideShowInterval = named(new QSpinBox, "spinCollectionSlideShowInterval");
    spinCollectionSlideShowInterval->setRange(1, 30);
    spinCollectionSlideShowInterval->setValue(1);
    btnCollectionPause = named(new QPushButton("Pause"), "btnCollectionPause");
    btnCollectionPause->hide();
    slideShow->addWidget(new QLabel("Slide show interval"));
    slideShow->addWidget(spinCollectionSlideShowInterval);
    slideShow->addWidget(new QLabel("seconds"));
    slideShow->addWidget(btnCollectionPause);
    controls->addWidget(pnlCollectionSlideShow);
    auto speedButton = [](const char* name, const char* caption) {
        auto* button = named(new QPushButton(caption), name);
        button->setCheckable(true);
        return button;
    };
    btnCollectionSlideShow = speedButton("btnCollectionSlideShow", "Slide Show");
    btnCollectionThumbnails = speedButton("btnCollectionThumbnails", "Thumbnails");
    btnCollectionPlay = speedButton("btnCollectionPlay", "Play");
    btnCollectionStop = speedButton("btnCollectionStop", "Stop");
    btnCollectionPlay->hide();
    btnCollectionStop->hide();
    const std::array<QPushButton*, 4> speedButtons = {
        btnCollectionSlideShow, btnCollectionThumbnails, btnCollectionPlay, btnCollectionStop};
    for (QPushButton* button : speedButtons) {
        controls->addWidget(button);
        // One group: the button pressed last stays down, the others come up; code may
        // release all of them.
        connect(button, &QPushButton::clicked, this, [button, speedButtons] {
            if (button->isChecked())
                for (QPushButton* other : speedButtons)
                    if (other != button)
                        other->setChecked(false);
        });
    }
    controls->addStretch(1);
    // The row keeps its height when a category hides all of it, so the lists stay put.
    auto* controlsRow = new QWidget;
    controls->setContentsMargins(0, 0, 0, 0);
    controlsRow->setLayout(controls);
    controlsRow->setFixedHeight(controlsRow->sizeHint().height());
    page->addWidget(controlsRow);
    auto* hint = new QLabel("Use the \"Delete\" key to remove an item.");
    page->addWidget(hint);

    // Lower half: the collection with its preview, a splitter, the logs.
    pnlCollectionsLowerHalf = named(new QFrame, "pnlCollectionsLowerHalf");
    auto* lowerHalf = new QHBoxLayout(pnlCollectionsLowerHalf);
    lowerHalf->setContentsMargins(0, 0, 0, 0);
    splCollections = named(new QSplitter(Qt::Horizontal), "splCollections");
    splCollections->setChildrenCollapsible(false);
    lowerHalf->addWidget(splCollections);
    page->addWidget(pnlCollectionsLowerHalf, 1);

    gbxCollections = named(new QGroupBox("Collections"), "gbxCollections");
    gbxCollections->setAlignment(Qt::AlignLeft);
    gbxCollections->setMinimumWidth(22);
    auto* collection = new QHBoxLayout(gbxCollections);
    collection->setContentsMargins(4, 4, 4, 4);
    auto* listColumn = new QVBoxLayout;
    auto* checks = new QHBoxLayout;
    btnCheckAllCollections = named(new QPushButton("Check All"), "btnCheckAllCollections");
    btnUncheckAllCollections = named(new QPushButton("Uncheck All"), "btnUncheckAllCollections");
    checks->addWidget(btnCheckAllCollections);
    checks->addWidget(btnUncheckAllCollections);
    listColumn->addLayout(checks);
    listColumn->addWidget(new QLabel("Click to View"));
    lbxCollection = named(new QListWidget, "lbxCollection");
    lbxCollection->setSelectionMode(QAbstractItemView::SingleSelection);
    lbxCollection->setUniformItemSizes(true);
    listColumn->addWidget(lbxCollection, 1);
    auto* listPanel = new QWidget;
    listPanel->setLayout(listColumn);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listPanel->setMaximumWidth(200);
    collection->addWidget(listPanel, 2);
    auto* preview = new QVBoxLayout;
    pnlCollectionImages = named(new QFrame, "pnlCollectionImages");
    pnlCollectionImages->setFrameShape(QFrame::StyledPanel);
    edtCollectionSpecs = named(new QLineEdit, "edtCollectionSpecs");
    edtCollectionSpecs->setReadOnly(true);
    ShowTextFromStart(edtCollectionSpecs);
    preview->addWidget(pnlCollectionImages, 1);
    preview->addWidget(edtCollectionSpecs);
    collection->addLayout(preview, 3);

    logs->setMinimumWidth(22);
    splCollections->addWidget(gbxCollections);
    splCollections->addWidget(logs);
    splCollections->setStretchFactor(0, 3);
    splCollections->setStretchFactor(1, 1);
    splCollections->setSizes({370, 200});

    spSkinButton10 = named(new QPushButton("+"), "spSkinButton10");
    spSkinButton12 = named(new QPushButton("-"), "spSkinButton12");
    spSkinButton11 = named(new QPushButton("+"), "spSkinButton11");
    spSkinButton13 = named(new QPushButton("-"), "spSkinButton13");
    new CaptionBarButtons(gbxCollections, spSkinButton10, spSkinButton12);
    new CaptionBarButtons(logs, spSkinButton11, spSkinButton13);

    // A mouse click acts on release (also on the row already current); keyboard moves act
    // at once.
    connect(lbxCollection, &QListWidget::itemClicked, this, &TfrmMain::lbxCollectionListBoxClick);
    connect(lbxCollection, &QListWidget::currentRowChanged, this, [this] {
        if (QApplication::mouseButtons() == Qt::NoButton)
            lbxCollectionListBoxClick();
    });
    connect(lbxCollection, &QListWidget::itemChanged, this, [this] {
        ShowListFigures(CollectionFiles, lbxCollection, "Files Selected", "Files Checked",
                        "Total Size");
    });
    lbxCollection->installEventFilter(
        new KeyDownFilter(lbxCollection, [this](int key) { lbxCollectionListBoxKeyDown(key); }));
    connect(btnCollectionSlideShow, &QPushButton::clicked, this,
            &TfrmMain::btnCollectionSlideShowClick);
    connect(btnCollectionPause, &QPushButton::clicked, this,
            [this] { PauseClick(btnCollectionPause); });
    connect(btnCollectionPlay, &QPushButton::clicked, this, &TfrmMain::btnCollectionPlayClick);
    connect(btnCollectionStop, &QPushButton::clicked, this, &TfrmMain::btnCollectionStopClick);
    connect(btnCheckAllCollections, &QPushButton::clicked, this,
            &TfrmMain::btnCheckAllCollectionsClick);
    connect(btnUncheckAllCollections, &QPushButton::clicked, this,
            &TfrmMain::btnUncheckAllCollectionsClick);
    connect(spSkinButton10, &QPushButton::clicked, this, &TfrmMain::spSkinButton10Click);
    connect(spSkinButton11, &QPushButton::clicked, this, &TfrmMain::spSkinButton11Click);
    connect(spSkinButton12, &QPushButton::clicked, this, &TfrmMain::spSkinButton12Click);
    connect(spSkinButton13, &QPushButton::clicked, this, &TfrmMain::spSkinButton13Click);
    connect(this, &TfrmMain::pageLeft, this, [this](QWidget* tab) {
        if (tab == tabCollections)
            tabCollectionsExit();
    });
}

// ---- choosing a category ----------------------------------------------------------------

void TfrmMain::ChooseCollectionCategory(int logNumber, quint8 category) {
    CurrentCollectionCategory = logNumber;
    if (logNumber != logWebPages && HtmlViewer)
        SetupHtmlViewer(nullptr, false);

    // Nothing of the category left goes on playing.
    wavPlayer->Stop();
    MediaPlayer1->stop(); // trouble stopping a clip is reported by the player, not here
    frmVideoClip->hide(); // a stopped clip's window would only cover the page
    btnStopShockwaveClick();
    PumpMessages();

    // The shared viewer controls go back where they belong.
    if (logNumber != logImages)
        delete mainimage;
    if (logNumber != logShockwave) {
        ReturnShockwaveControl();
        PumpMessages();
    }
    if (logNumber != logZips) {
        listZipContents->clear();
        ReturnInto(listZipContents, PageOf(catZips)->viewerArea);
    }

    ShowCollectionLog(logNumber);
    edtCollectionSpecs->clear(); // it described a file of the category left
    {
        // The old rows must not name the new records while messages run.
        const QSignalBlocker quiet(lbxCollection);
        lbxCollection->clear();
    }
    ListCollectionFolder(category, CollectionFiles);
    LoadFileList(CollectionFiles, lbxCollection, nullptr);
    ShowCollectionCounters();
    ArrangeCollectionButtons(logNumber);
    PumpMessages();
}

void TfrmMain::cboxCollectionImagesClick() {
    ChooseCollectionCategory(logImages, catImages);
}
void TfrmMain::cboxCollectionMusicClick() {
    ChooseCollectionCategory(logMusic, catMusic);
}
void TfrmMain::cboxCollectionShockwaveClick() {
    ChooseCollectionCategory(logShockwave, catShockwave);
}
void TfrmMain::cboxCollectionVideosClick() {
    ChooseCollectionCategory(logVideos, catVideos);
}
void TfrmMain::cboxCollectionZipsClick() {
    ChooseCollectionCategory(logZips, catZips);
}

void TfrmMain::cboxCollectionHTMLClick() {
    ChooseCollectionCategory(logWebPages, catWebPages);
    if (!HtmlViewer && ActivePage() == tabCollections) {
        HtmlViewerPanel = pnlCollectionImages;
        tmrHTMLViewer->start();
    }
}

int TfrmMain::CheckedCollectionCategory() const {
    for (const CollectionCategoryRow& row : CollectionCategoryTable)
        if ((this->*row.box)->isChecked())
            return row.logNumber;
    return 0;
}

void TfrmMain::ShowCollectionCounters() {
    lblCollectionFileCtr->setText(FormatNumber9(CollectionFiles.Count()));
    lblCollectionSpaceCtr->setText(FormatNumber9(CollectionFiles.TotalSize()));
}

void TfrmMain::ArrangeCollectionButtons(int logNumber) {
    const bool slides = logNumber == logWebPages || logNumber == logImages;
    const bool players = logNumber != logWebPages && logNumber != logImages && logNumber != logZips;
    pnlCollectionSlideShow->setVisible(slides);
    btnCollectionSlideShow->setVisible(slides);
    btnCollectionThumbnails->setVisible(logNumber == logImages);
    btnCollectionPlay->setVisible(players);
    btnCollectionStop->setVisible(players);
}

void TfrmMain::RelistCollectionCategory() {
    if (ActivePage() != tabCollections || CheckedCollectionCategory() == 0)
        return;
    {
        const QSignalBlocker quiet(lbxCollection);
        lbxCollection->clear();
    }
    LoadFileList(CollectionFiles, lbxCollection, nullptr);
}

// ---- the list ---------------------------------------------------------------------------

void TfrmMain::lbxCollectionListBoxClick() {
    CurrentRowIndex = SelectedRow(lbxCollection);
    ShowListFigures(CollectionFiles, lbxCollection, "Files Selected", "Files Checked",
                    "Total Size");
    if (CurrentRowIndex < 0 || CurrentRowIndex >= CollectionFiles.Count())
        return;
    const RecordCopy record(CollectionFiles.Item(CurrentRowIndex));
    ShowFileDetails(record.get(), edtCollectionSpecs);
    switch (CheckedCollectionCategory()) {
    case logImages:
        ViewImage(record.get(), pnlCollectionImages, edtCollectionSpecs);
        break;
    case logMusic:
        ShowMusicFile(true, record.get());
        break;
    case logWebPages:
        EnsureCollectionHtmlViewer(*this);
        ViewWebPage(record.get(), pnlCollectionImages, edtCollectionSpecs);
        break;
    case logShockwave:
        PlayShockwaveFile(record.get(), pnlCollectionImages, btnCollectionStop, btnCollectionPlay,
                          edtCollectionSpecs);
        break;
    case logVideos:
        ShowVideoFile(true, record.get());
        break;
    case logZips:
        ShowZipContents(record.get(), pnlCollectionImages, edtCollectionSpecs);
        break;
    default:
        break;
    }
}

void TfrmMain::lbxCollectionListBoxKeyDown(int key) {
    if (key != Qt::Key_Delete)
        return;
    const int row = SelectedRow(lbxCollection);
    if (row < 0 || row >= CollectionFiles.Count())
        return;
    TFileMaster* record = CollectionFiles.Item(row);
    const QString name = record->Name();
    const QString folder = record->Path();
    const qint64 size = record->Size;
    if (!RecycleFile(record->FullPath())) {
        spSkinMessage1->MessageDlg("Failed to delete that entry.", this);
        return;
    }
    CollectionFiles.Extract(row);
    TFileMaster::Free(record);
    {
        // Taking the row out is not a click on the row that moves up.
        const QSignalBlocker quiet(lbxCollection);
        delete lbxCollection->takeItem(row);
        lbxCollection->setCurrentItem(nullptr);
    }
    CurrentRowIndex = -1;

    if (CurrentCollectionCategory == 0)
        return; // the page was left since the category was chosen: no log is current
    const QString entry = RemovalLogLine(name, size, folder);
    lbxCollectionLog->addItem(entry);
    // Appended, never rewritten from the list on screen: a log that could not be read must
    // keep its lines. The file is gone to the Trash either way, so a failed write is passed
    // over.
    AppendLog(CollectionLogFile(CurrentCollectionCategory), {entry});
    AppendLog(DeletionLogFile(CurrentCollectionCategory), {entry});
}

void TfrmMain::btnCheckAllCollectionsClick() {
    SetAllChecks(lbxCollection, true);
    ShowListFigures(CollectionFiles, lbxCollection, "Files Selected", "Files Checked",
                    "Total Size");
}

void TfrmMain::btnUncheckAllCollectionsClick() {
    SetAllChecks(lbxCollection, false);
    ShowListFigures(CollectionFiles, lbxCollection, "Files Selected", "Files Checked",
                    "Total Size");
}

// ---- slide show and players ---------------------------------------------------------------

void TfrmMain::btnCollectionSlideShowClick() {
    const bool webPages = CheckedCollectionCategory() == logWebPages;
    if (webPages)
        EnsureCollectionHtmlViewer(*this);
    RunSlideShow(webPages ? SlideShowKind::WebPage : SlideShowKind::Image, CollectionFiles,
                 edtCollectionSpecs, pnlCollectionImages, spinCollectionSlideShowInterval->value(),
                 lbxCollection, btnCollectionPause, btnCollectionSlideShow,
                 btnCollectionThumbnails);
}

void TfrmMain::btnCollectionPlayClick() {
    const int row = SelectedRow(lbxCollection);
    if (row < 0 || row >= CollectionFiles.Count()) {
        btnCollectionPlay->setChecked(false);
        return;
    }
    CurrentRowIndex = row;
    const RecordCopy record(CollectionFiles.Item(row));
    switch (CheckedCollectionCategory()) {
    case logMusic:
        ShowMusicFile(true, record.get());
        break;
    case logShockwave:
        PlayShockwaveFile(record.get(), pnlCollectionImages, btnCollectionStop, btnCollectionPlay,
                          edtCollectionSpecs);
        break;
    case logVideos:
        ShowVideoFile(true, record.get());
        break;
    default:
        break;
    }
}

void TfrmMain::btnCollectionStopClick() {
    switch (CheckedCollectionCategory()) {
    case logMusic:
        wavPlayer->Stop();
        break;
    case logShockwave:
        btnStopShockwaveClick();
        break;
    case logVideos:
        MediaPlayer1->stop();
        break;
    default:
        break;
    }
    btnCollectionPlay->setChecked(false);
    btnCollectionStop->setChecked(false);
}

// ---- sizing the two halves ----------------------------------------------------------------

namespace {
void SetCollectionsWidth(TfrmMain& window, int width) {
    QSplitter* splitter = window.splCollections;
    const int logs = splitter->width() - splitter->handleWidth() - width;
    splitter->setSizes({width, qMax(0, logs)});
}
// The collection list takes nearly all of the lower half, or leaves it to the logs.
int WideCollections(TfrmMain& window) {
    return window.pnlCollectionsLowerHalf->width() - 53;
}
constexpr int NarrowCollections = 22;
} // namespace

void TfrmMain::spSkinButton10Click() {
    SetCollectionsWidth(*this, WideCollections(*this));
}
void TfrmMain::spSkinButton13Click() {
    SetCollectionsWidth(*this, WideCollections(*this));
}
void TfrmMain::spSkinButton12Click() {
    SetCollectionsWidth(*this, NarrowCollections);
}
void TfrmMain::spSkinButton11Click() {
    SetCollectionsWidth(*this, NarrowCollections);
}

void TfrmMain::tabCollectionsExit() {
    if (HtmlViewerPanel == pnlCollectionImages)
        tmrHTMLViewer->stop(); // a creation still pending would fill a page no one sees
    if (HtmlViewer)
        SetupHtmlViewer(nullptr, false);
    ListLoaded = false;
    PumpMessages();
    CurrentCollectionCategory = 0;
}
