// Creation of the main window, its show/close/resize/destroy handlers, the pages' state and
// the status line.
#include "vstMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include "stdPumpMessages.h"
#include "stdSkin.h"
#include "stdSkinMessage.h"

// All building happens in FormCreate, so the window is complete before the constructor returns;
// the destructor's FormDestroy is the matching teardown.
TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    FormCreate();
}

TfrmMain::~TfrmMain() { FormDestroy(); }

// Maps a category code to one of the window's own list members. Any other code, including 0, gives
// null, so callers must test the result.
TFileMasterList* TfrmMain::CategoryList(quint8 category) {
    switch (category) {
    case catWebPages: return &WebPageFiles;
    case catWebsites: return &UrlFiles;
    case catImages: return &ImageFiles;
    case catMusic: return &MusicFiles;
    case catShockwave: return &ShockwaveFiles;
    case catVideos: return &VideoFiles;
    case catZips: return &ZipFiles;
    case catNetImages: return &NetImageFiles;
    case catCookies: return &CookieFiles;
    default: return nullptr;
    }
}

// Linear search of categoryPages. The pointer points into the vector, so it stays valid only while
// categoryPages is not resized.
CategoryPage* TfrmMain::PageOf(quint8 category) {
    for (CategoryPage& p : categoryPages)
        if (p.category == category)
            return &p;
    return nullptr;
}

// Same search, keyed on the page's tab widget. Tabs that are not category pages, such as tabHome,
// give null.
CategoryPage* TfrmMain::PageOfTab(QWidget* tab) {
    for (CategoryPage& p : categoryPages)
        if (p.tab == tab)
            return &p;
    return nullptr;
}

void TfrmMain::FormCreate() {
    spSkinMessage1 = new TspSkinMessage(this);
    setWindowTitle(ProgramTitle);

    // The steps below dereference driveCombo, dirListbox and pageControl, so the layout must exist
    // first.
    BuildLayout();

    resize(792, 573);
    CenterOnScreen(this);

    // The folder box starts on the disk that holds the user's home.
    const QString home = QDir::homePath();
    // For example, a home of "C:/Users/x" gives the root "C:/". If the combo lists no such text,
    // findText returns -1 and the combo keeps its current entry.
    const QString homeDrive = QStorageInfo(home).rootPath();
    const int driveIndex = driveCombo->findText(homeDrive);
    if (driveIndex >= 0)
        driveCombo->setCurrentIndex(driveIndex);
    SetSelectedFolder(home);

    CheckedCategoryCount = 0;
    SetStatus(0);

    SetupPagesArea();
    SetupPrefsArea();
    SetupViewersArea();
    SetupCollectArea();
    SetupReportsArea();
    SetupPlayersArea();
    SetupCollectionsArea();
    SetupOnlineArea();

    // Connected before ShowPage so that switching to Home already emits pageShown. ShowPage emits
    // nothing when tabHome is already current, so lastPage is also set by hand below.
    connect(pageControl, &QTabWidget::currentChanged, this, &TfrmMain::pageControlChange);
    ShowPage(tabHome);
    lastPage = tabHome;

    // The window opens ready for a scan: no results, Start enabled, Stop disabled.
    ClearScanResults();
    btnStartScan->setEnabled(true);
    btnStopScan->setEnabled(false);
}

QString TfrmMain::SelectedFolder() const {
    const QModelIndex index = dirListbox->currentIndex();
    // With no current row in the folder tree, the drive box's text stands in as the folder.
    return index.isValid() ? dirModel->filePath(index) : driveCombo->currentText();
}

void TfrmMain::SetSelectedFolder(const QString& folder) {
    const QModelIndex index = dirModel->index(folder);
    // A folder the model cannot index leaves the tree's selection unchanged.
    if (!index.isValid())
        return;
    dirListbox->setCurrentIndex(index);
    dirListbox->scrollTo(index);
}

void TfrmMain::ShowTextFromStart(QLineEdit* edit) {
    // A details line begins with the file's name: keep that in view, not the line's end.
    connect(edit, &QLineEdit::textChanged, edit, [edit] { edit->setCursorPosition(0); });
}

void TfrmMain::SetPageAvailable(QWidget* tab, bool available, bool bold) {
    const int index = pageControl->indexOf(tab);
    // Widgets that are not pages of pageControl are ignored.
    if (index < 0)
        return;
    pageControl->setTabEnabled(index, available);
    // Bold captions mark the pages that a scan filled; the tab bar paints them.
    pageControl->tabBar()->setTabData(index, bold);
    pageControl->setTabText(index, pageControl->tabText(index));  // re-measures the tab
}

bool TfrmMain::PageCaptionBold(QWidget* tab) const {
    const int index = pageControl->indexOf(tab);
    return index >= 0 && pageControl->tabBar()->tabData(index).toBool();
}

QWidget* TfrmMain::ActivePage() const { return pageControl->currentWidget(); }

void TfrmMain::ShowPage(QWidget* tab) {
    const int index = pageControl->indexOf(tab);
    if (index < 0)
        return;
    // A disabled tab cannot be made current by QTabWidget; the pages we show by code are
    // always available.
    pageControl->setTabEnabled(index, true);
    pageControl->setCurrentIndex(index);
}

void TfrmMain::pageControlChange(int index) {
    QWidget* shown = pageControl->widget(index);
    // lastPage is null before the first switch, so that switch emits no pageLeft. pageLeft always
    // comes before pageShown.
    if (lastPage && lastPage != shown)
        emit pageLeft(lastPage);
    lastPage = shown;
    // The widget is null when no tab is current, and then nothing is announced.
    if (shown)
        emit pageShown(shown);
}

void TfrmMain::SetStatus(quint8 code) {
    static const char* const texts[] = {
        "Idle",
        "Scanning Internet Directories",
        "Scanning non-Internet Directories",
        "Sorting files to your preference.",
        "Loading list of files.",
        "Slide Show In Progress",
        "Copying files to the Collection Directory",
        "Deleting files as requested.",
    };
    // Codes 0 to 7 are valid. Any other code leaves the label as it was, but PumpMessages still
    // runs.
    if (code < std::size(texts))
        lblCurrentStatus->setText(texts[code]);
    PumpMessages();
}

void TfrmMain::rbtnSelectOneClick() {
    const bool selectOne = rbtnSelectOne->isChecked();
    // Both the palette and a style sheet are set, so the boxes show white when enabled and silver
    // (0xc0 grey) when disabled.
    for (QWidget* w : {static_cast<QWidget*>(driveCombo), static_cast<QWidget*>(dirListbox)}) {
        w->setEnabled(selectOne);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, selectOne ? Qt::white : QColor(0xc0, 0xc0, 0xc0));
        w->setPalette(pal);
        w->setStyleSheet(selectOne ? "background: white;" : "background: silver;");
    }
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Later shows, for example after minimizing, do not start tmrStartupHelpButton again.
    if (!shownOnce) {
        shownOnce = true;
        FormShow();
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // closing is emitted before the base class handles the event, so listeners can end long work
    // while the window still exists.
    FormClose();
    QMainWindow::closeEvent(event);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmMain::FormShow() { tmrStartupHelpButton->start(); }

void TfrmMain::FormResize() {
    const CategoryPage* shockwave = PageOf(catShockwave);
    // This runs on every resize event, so a drag can raise the message repeatedly while the
    // Shockwave page shows a non-empty list.
    if (shockwave && ActivePage() == tabShockwave && shockwave->checkList->count() > 0)
        spSkinMessage1->MessageDlg("Click once on the Shockwave / Flash display area to resize it also.", this);
}

void TfrmMain::FormClose() { emit closing(); }

void TfrmMain::FormDestroy() {
    ScanItemList.clear();
    // Between scan phases FoundFiles only borrows records that the category lists own.
    FoundFiles.ExtractAll();
}
