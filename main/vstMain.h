// The main window of Vistrel. One declaration; the definitions are split by area:
//   vstMain.cpp           creation, show/close/resize/destroy, page state, status line
//   vstMainLayout.cpp     the layout: left column, status bar, the pages and their table
//   vstMainScan.cpp       the scan driver, category boxes, scan figures
//   vstMainPages.cpp      category list pages: load, figures, details, show/leave, clicks
//   vstMainPrefs.cpp      preferences, suspicious keywords, the websites page
//   vstMainViewers.cpp    image viewer, slide show, web page viewer
//   vstMainCollect.cpp    collect and delete, logs, Deletions page
//   vstMainReports.cpp    cookie report, zip contents
//   vstMainPlayers.cpp    music, video and Shockwave players
//   vstMainCollections.cpp  the Collections page
//   vstMainOnline.cpp     update, product pages, help, about, web browser, startup help
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "FileMaster.h"
#include "ScanEngine.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeView;
class QFileSystemModel;
class TspSkinMessage;

inline const QString ProgramTitle = QStringLiteral("Vistrel !");

// Everything one category page is made of; the nine pages are built and driven from one
// table (see CategoryPageTable in vstMain.cpp). Controls a page lacks stay null.
struct CategoryPage {
    quint8 category = 0;          // category code
    int logNumber = 0;            // 0: the page cannot collect or delete
    TFileMasterList* files = nullptr;
    QWidget* tab = nullptr;
    QListWidget* checkList = nullptr;
    QProgressBar* progress = nullptr;
    QLineEdit* details = nullptr;
    QFrame* viewerArea = nullptr;
    QPushButton* checkAll = nullptr;
    QPushButton* uncheckAll = nullptr;
    QRadioButton* modeCollect = nullptr;
    QRadioButton* modeDelete = nullptr;
    QRadioButton* modeNeither = nullptr;
    QPushButton* collect = nullptr;
    QPushButton* remove = nullptr;

    // Hooks the viewer areas set: what a click on a row does after CurrentRowIndex is set
    // (row is -1 when nothing is selected), and extra work when the page is shown or left.
    std::function<void(int row)> viewRow;
    std::function<void()> afterShow;
    std::function<void()> beforeLeave;
    std::function<void()> afterLeave;
};

// The left-hand scan box of one category: check box, found label, Statistics row.
struct CategoryScanBox {
    quint8 category = 0;
    QCheckBox* check = nullptr;
    QLabel* found = nullptr;
    QLabel* countLabel = nullptr;  // null for Internet websites (no Statistics row)
    QLabel* bytesLabel = nullptr;
    QString scanCounterName;       // registry value counting scans of this category
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- shared state -------------------------------------------------------------
    TFileMasterList FoundFiles;
    TFileMasterList WebPageFiles, UrlFiles, ImageFiles, MusicFiles, ShockwaveFiles, VideoFiles,
        ZipFiles, NetImageFiles, CookieFiles;
    TFileMasterList CollectionFiles;
    QStringList LogLines;
    std::vector<TScanItem> ScanItemList;
    QStringList ScanRoots;
    int CheckedCategoryCount = 0;
    bool StopRequested = false;
    int CurrentRowIndex = -1;

    TspSkinMessage* spSkinMessage1 = nullptr;

    // The category list of a category code (1 to 9), or null.
    TFileMasterList* CategoryList(quint8 category);
    // The page of a category code, or null.
    CategoryPage* PageOf(quint8 category);
    CategoryPage* PageOfTab(QWidget* tab);
    std::vector<CategoryPage>& CategoryPages() { return categoryPages; }

    // ---- status line (vstMain.cpp) --------------------------------------------------
    void SetStatus(quint8 code);

    // ---- scan (vstMainScan.cpp) -----------------------------------------------------
    void btnStartScanClick();
    void btnStopScanClick();
    void AddScanItem(const std::string& extension, quint8 category);
    void ClearScanResults();
    void ScanFileFound(int itemIndex, const QString& name, const QString& fullPath);
    void ScanPhaseDone();
    // The last found path and the found counts reach the screen only when messages run:
    // they are written then, not for every file.
    void ScanEntryDone();
    void ShowFoundFigures();
    QString pendingFoundPath;
    void CategoryBoxClicked(QCheckBox* box);
    void CountScans();
    void AddScanCount(const QString& valueName);
    void tmrCheckProgressTimer();
    void rbtnSelectOneClick();
    // The folder "Select One" scans: the folder box's current folder.
    QString SelectedFolder() const;
    void SetSelectedFolder(const QString& folder);

    // ---- list pages (vstMainPages.cpp) ------------------------------------------------
    bool StopLoading = false;
    bool ListLoaded = false;
    qint64 ListRowCount = 0, CheckedFileCount = 0, CheckedByteCount = 0;
    bool LoadFileList(TFileMasterList& list, QListWidget* checkList, QProgressBar* progress);
    void SetAllChecks(QListWidget* checkList, bool checked);
    void CountCheckedFiles(TFileMasterList& list, QListWidget* checkList);
    void ShowListFigures(TFileMasterList& list, QListWidget* checkList, const QString& label1,
                         const QString& label2, const QString& label3);
    void ShowFileDetails(const TFileMaster* record, QLineEdit* edit);
    // The details line of a record ("name   (dd mmm yyyy  h:mm am, 12 kb)").
    static QString FileDetailsLine(const TFileMaster* record);
    void ShowCategoryPage(CategoryPage& page);
    void LeaveCategoryPage(CategoryPage& page);
    void CategoryRowClicked(CategoryPage& page);
    void ShowPageFigures(CategoryPage& page);

    // ---- preferences, keywords, websites page (vstMainPrefs.cpp) ----------------------
    QRadioButton *cboxMinFileSize1 = nullptr, *cboxWebBugs = nullptr, *cboxTinyFiles = nullptr,
                 *cboxMinFileSize2 = nullptr, *cboxMinFileSize3 = nullptr;
    QRadioButton *cboxSortName = nullptr, *cboxSortLarge = nullptr, *cboxSortSmall = nullptr,
                 *cboxSortSuspicious = nullptr, *cboxSortRecent = nullptr,
                 *cboxSortLocation = nullptr;
    QCheckBox* cboxUseTimePeriods = nullptr;
    QGroupBox* gbxTimePeriods = nullptr;
    QListWidget* lbxTimeLimits = nullptr;
    QGroupBox* spSkinGroupBox3 = nullptr;
    QLineEdit* edtKeywords = nullptr;
    QListWidget* lbxKeywords = nullptr;

    void cboxMinFileSize1Click();
    void cboxWebBugsClick();
    void cboxTinyFilesClick();
    void cboxMinFileSize2Click();
    void cboxMinFileSize3Click();
    void cboxSortNameClick();
    void cboxSortLargeClick();
    void cboxSortSmallClick();
    void cboxSortSuspiciousClick();
    void cboxSortRecentClick();
    void cboxSortLocationClick();
    void cboxUseTimePeriodsClick();
    void lbxTimeLimitsListBoxClick();
    void tabSpecialLimitsShow();
    void SetSortOrder(quint8 code);
    void SetMinFileSize(quint32 value);
    // Adds the edit's text as a ticked keyword and writes both keyword files.
    void edtKeywordsExit();
    // Enter runs edtKeywordsExit; true when the key was handled.
    bool edtKeywordsKeyDown(int key);

    // ---- viewers and slide show (vstMainViewers.cpp) ----------------------------------
    enum class SlideShowKind { Image, WebPage };
    // Steer a running slide show; handlers running between slides set them.
    bool SlideShowPaused = false;
    bool SlideShowCancelled = false;
    bool WindowClosing = false;
    // The one picture control of the window (null when none) and the size of the whole
    // picture it shows the top-left part of.
    QPointer<QLabel> mainimage;
    QSize MainImagePictureSize;
    // The one HTML viewer (null when none) and the panel its delayed creation fills.
    // (class-key forms declare the Qt classes this area alone uses at namespace scope)
    QPointer<class QTextBrowser> HtmlViewer;
    QFrame* HtmlViewerPanel = nullptr;

    void ViewImage(const TFileMaster* record, QFrame* panel, QLineEdit* details);
    bool LoadImageControl(const TFileMaster* record, QFrame* panel);
    // "name   (52 kb)  480h x 640w  (dd mmm yyyy  h:mm am)"
    static QString ImageDetailsLine(const TFileMaster* record, QSize picture);
    void SetupHtmlViewer(QFrame* panel, bool create);
    void ViewWebPage(const TFileMaster* record, QFrame* panel, QLineEdit* details);
    void tmrHTMLViewerTimer();
    // The viewer asks for every picture and background sound a page names; both get
    // nothing, so no picture file is read and nothing plays.
    QByteArray htmlViewerImageRequest(const QString& source);
    void htmlViewerSoundRequest(const QString& source);
    void RunSlideShow(SlideShowKind kind, TFileMasterList& list, QLineEdit* details, QFrame* panel,
                      int intervalSeconds, QListWidget* checkList, QPushButton* pauseButton,
                      QPushButton* slideShowButton, QPushButton* thumbnailsButton);
    // Whole minutes a show of that many files takes, truncated.
    static qint64 SlideShowMinutes(qint64 files, int intervalSeconds);
    void PauseClick(QPushButton* pauseButton);
    void btnNetSlideShowClick();
    void btnSlideShowClick();
    void btnSlideShowHTMLClick();
    void btnNetThumbnailsClick();
    QPushButton *btnNetSlideShow = nullptr, *btnNetImagesPause = nullptr,
                *btnNetThumbnails = nullptr;
    class QSpinBox* spinNetSlideShowInterval = nullptr;
    QPushButton *btnSlideShow = nullptr, *btnImagesPause = nullptr, *btnThumbnails = nullptr;
    QSpinBox* spinSlideShowInterval = nullptr;
    QPushButton *btnSlideShowHTML = nullptr, *btnPauseHTML = nullptr;
    QSpinBox* spinIntervalHTML = nullptr;

    // ---- collect, delete, logs (vstMainCollect.cpp) -----------------------------------
    // Mode boxes and buttons of the seven collecting pages, one routine for all of them.
    void CollectModeClick(CategoryPage& page);
    void DeleteModeClick(CategoryPage& page);
    void NeitherModeClick(CategoryPage& page);
    void CollectButtonClick(CategoryPage& page);
    void DeleteButtonClick(CategoryPage& page);
    void ShowCollectionWarning();
    void ShowDeletionWarning();
    void CollectCheckedFiles(quint8 category, int logNumber, TFileMasterList& list,
                             QListWidget* checkList);
    void DeleteCheckedFiles(int logNumber, QListWidget* checkList, TFileMasterList& list);
    // Deletions page and the log half of the Collections page.
    void ShowCollectionLog(int logNumber);
    void ShowDeletionLog(int logNumber);
    void ClearCollectionLog(int logNumber);
    void ClearDeletionLog(int logNumber);
    void btnClearDeleteLogClick();
    void btnClearAllDeleteLogsClick();
    void spSkinButton4Click();
    void spSkinButton5Click();
    void tabDeletionsShow();
    void lbxDeletionLogListBoxClick();
    // Builds the "Logs" group box (gbxCollectionLogs) of the Collections page inside parent;
    // the collections browser may move it into its own splitter.
    QGroupBox* BuildCollectionLogPanel(QWidget* parent);
    QListWidget* lbxDeletionLog = nullptr;
    QLabel *lblDeletionFileCtr = nullptr, *lblDeletionSpaceCtr = nullptr;
    QPushButton *btnClearDeleteLog = nullptr, *btnClearAllDeleteLogs = nullptr;
    // The deletion log boxes with their log numbers, in the order "Clear Log" tests them.
    std::vector<std::pair<QRadioButton*, int>> deletionLogBoxes;
    QGroupBox* gbxCollectionLogs = nullptr;
    QListWidget* lbxCollectionLog = nullptr;
    QPushButton *spSkinButton4 = nullptr, *spSkinButton5 = nullptr;

    // ---- cookie report, zip contents (vstMainReports.cpp) -----------------------------
    void tabCookiesShow();
    void ResetCookieGrid();
    void FillCookieGrid();
    // (Types named "class X" / "struct X" here are declared by these elaborated names, so
    // this section needs no includes of its own.)
    // Moves the one zip list into panel, writes the record's details line into details and
    // lists the archive.
    void ShowZipContents(const TFileMaster* record, QWidget* panel, QLineEdit* details);
    // Empties listZipContents and gives it back to the Zipped Files page (pnlZips).
    void ReturnZipContents();
    void ZipReadFile(const struct ZipFile& entry);
    std::shared_ptr<class TZipFile> Zip;
    class QTableWidget* gridCookies = nullptr;
    class QPlainTextEdit* memoCookies = nullptr;
    class QTreeWidget* listZipContents = nullptr;

    // ---- players (vstMainPlayers.cpp) -------------------------------------------------
    // Music page (the wave player is vstMainWave.h). The elaborated names declare the classes
    // at namespace scope, keeping this area's declarations inside its section.
    class TWavePlayer* wavPlayer = nullptr;
    QLabel* lblWindowsPlayer = nullptr;
    QLabel *lblBits = nullptr, *lblChannel = nullptr, *lblSampleRate = nullptr;
    QLineEdit *edtAltFilename = nullptr, *edtFileSizeMusic = nullptr;
    QPushButton *btnPlayMusic = nullptr, *btnStopMusic = nullptr;
    // Hands a file to the desktop's default application; tests put a recorder in its place.
    std::function<bool(const QString& path)> OpenWithDefaultApp;
    void ShowMusicFile(bool play, const TFileMaster* record);
    void lbxMusicListBoxClick(int row);
    void lbxMusicListBoxDblClick();
    void btnPlayMusicClick();
    void btnStopMusicClick();
    // Videos page: MediaPlayer1 shows the clip in its own window.
    class QMediaPlayer* MediaPlayer1 = nullptr;
    QWidget* frmVideoClip = nullptr;
    QLineEdit* edtFileSizeVideo = nullptr;
    QPushButton *btnPlayVideo = nullptr, *btnStopVideo = nullptr;
    void ShowVideoFile(bool play, const TFileMaster* record);
    void lbxVideosListBoxClick(int row);
    void btnPlayVideoClick();
    void btnStopVideoClick();
    // Shockwave page (the control is vstMainFlash.h)
    class TShockwaveFlash* ShockwaveFlash1 = nullptr;
    QLabel* lblStatusShockwave = nullptr;
    // Writes the Shockwave status and tells shockwaveStatusChanged.
    void ShowShockwaveStatus(const QString& text);
    QPushButton *btnPlayShockwave = nullptr, *btnStopShockwave = nullptr;
    // The longest wait for a movie to load before the page gives up on it.
    int ShockwaveLoadTimeoutMs = 15000;
    void PlayShockwaveFile(const TFileMaster* record, QWidget* panel,
                           class QAbstractButton* stopButton, QAbstractButton* playButton,
                           QLineEdit* details);
    void lbxShockwaveListBoxClick(int row);
    void btnPlayShockwaveClick();
    void btnStopShockwaveClick();
    void tmrShockwaveTimer();
    // Moves the Flash control into a panel (the collections browser borrows it) or back.
    void MoveShockwaveInto(QWidget* panel);
    void ReturnShockwaveControl();

private:
    void BuildMusicPlayer(CategoryPage& page);
    void BuildVideoPlayer(CategoryPage& page);
    void BuildShockwavePlayer(CategoryPage& page);
    void ResetMusicFields();
    void ShowVideoError(const QString& text);
    QAbstractButton *shockwavePlayButton = nullptr, *shockwaveStopButton = nullptr;
    quint64 shockwaveTicket = 0; // raised by each load and stop; a superseded wait ends

public:

    // ---- collections browser (vstMainCollections.cpp) ---------------------------------
    // The log number of the category chosen last on the Collections page; 0 when none is
    // current (at start and after the page was left). Removals log only to a current one.
    int CurrentCollectionCategory = 0;
    QRadioButton *cboxCollectionImages = nullptr, *cboxCollectionMusic = nullptr,
                 *cboxCollectionShockwave = nullptr, *cboxCollectionVideos = nullptr,
                 *cboxCollectionHTML = nullptr, *cboxCollectionZips = nullptr;
    QLabel *lblCollectionFileCtr = nullptr, *lblCollectionSpaceCtr = nullptr;
    QFrame* pnlCollectionSlideShow = nullptr;
    QSpinBox* spinCollectionSlideShowInterval = nullptr;
    QPushButton *btnCollectionPause = nullptr, *btnCollectionSlideShow = nullptr,
                *btnCollectionThumbnails = nullptr, *btnCollectionPlay = nullptr,
                *btnCollectionStop = nullptr;
    QFrame* pnlCollectionsLowerHalf = nullptr;
    QSplitter* splCollections = nullptr;
    QGroupBox* gbxCollections = nullptr;
    QListWidget* lbxCollection = nullptr;
    QPushButton *btnCheckAllCollections = nullptr, *btnUncheckAllCollections = nullptr;
    QFrame* pnlCollectionImages = nullptr;
    QLineEdit* edtCollectionSpecs = nullptr;
    QPushButton *spSkinButton10 = nullptr, *spSkinButton11 = nullptr, *spSkinButton12 = nullptr,
                *spSkinButton13 = nullptr;

    void ChooseCollectionCategory(int logNumber, quint8 category);
    void ShowCollectionCounters();
    void ArrangeCollectionButtons(int logNumber);
    // The log number of the category radio box that is checked; 0 when none is.
    int CheckedCollectionCategory() const;
    void cboxCollectionImagesClick();
    void cboxCollectionMusicClick();
    void cboxCollectionShockwaveClick();
    void cboxCollectionVideosClick();
    void cboxCollectionHTMLClick();
    void cboxCollectionZipsClick();
    void lbxCollectionListBoxClick();
    void lbxCollectionListBoxKeyDown(int key);
    void btnCollectionSlideShowClick();
    void btnCollectionPlayClick();
    void btnCollectionStopClick();
    void btnCheckAllCollectionsClick();
    void btnUncheckAllCollectionsClick();
    void spSkinButton10Click();
    void spSkinButton11Click();
    void spSkinButton12Click();
    void spSkinButton13Click();
    void tabCollectionsExit();
    // After a change of sort order: while the Collections page shows a chosen category, its
    // list is shown again in the new order. Does nothing otherwise.
    void RelistCollectionCategory();

    // ---- online, help, about, startup help (vstMainOnline.cpp) ------------------------
    // The Home page: pnlNavigation on top, pnlHome below it holding the embedded browser,
    // the update progress panel and the startup help (vstMainStartupHelp.cpp).
    QFrame* pnlHome = nullptr;
    QFrame* pnlNavigation = nullptr;
    class QWebEngineView* WebBrowser1 = nullptr;
    QLabel *imgLeftArrow = nullptr, *imgRightArrow = nullptr;
    QPushButton* btnBrowserClose = nullptr;
    QFrame* pnlDownloadProgress = nullptr;
    QLabel *Label22 = nullptr, *lblDownload1 = nullptr, *lblDownload2 = nullptr,
           *lblDownload3 = nullptr;
    class TShape *shpDownload1 = nullptr, *shpDownload2 = nullptr, *shpDownload3 = nullptr;
    // True while a page that ShowWebPage brought into view may still be seen.
    bool BrowserOpen = false;

    void ShowWebPage(const QString& address);
    void HideWebPage();
    void btnUpdateSoftwareClick();
    void btnSolutionsClick();
    void btnInstantWinnerClick();
    void btnHelpClick();
    void btnAboutClick();
    void btnBrowserCloseClick();
    void imgLeftArrowClick();
    void imgRightArrowClick();
    void OnlinePageChange();
    void ShowInstallPage(const QString& fileName);
    void FillHomeWithBrowser();
    void NavigateBrowser(const QString& address);
    bool BrowserNavigated = false;  // the browser has a page of its own (made on first use)
    // Makes widget fill its parent (and follow its size), or lets it go.
    static void SetClientAligned(QWidget* widget, bool aligned);

    // Startup help (vstMainStartupHelp.cpp).
    QPushButton* btnWizard = nullptr;
    int btnWizardTag = 5;  // blink steps still to go
    QFrame* pnlWizard = nullptr;
    QLabel* spSkinLabel1 = nullptr;
    class QPlainTextEdit* spSkinMemo1 = nullptr;
    QPushButton* btnCloseWizard = nullptr;
    QLabel* lblWizardHeader = nullptr;
    class QPlainTextEdit* memoWizard = nullptr;

    void btnWizardClick();
    void btnCloseWizardClick();
    void tmrStartupHelpButtonTimer();
    void cboxWizardSoleUserMouseLeave();
    // Hover on the topic label with this objectName (e.g. "spSkinLabel9").
    void WizardTopicMouseEnter(const QString& topicName);
    void SetupStartupHelp();
    void ParkWizardPanel();

    // ---- controls (objectName = member name) ------------------------------------------
    QSplitter* spSkinSplitter1 = nullptr;
    QFrame* spSkinPanel1 = nullptr;  // left column
    QFrame* spSkinPanel2 = nullptr;  // right side
    QFrame* spSkinPanel3 = nullptr;  // status bar
    QFrame* spSkinPanel4 = nullptr;  // foot of the left column
    QGroupBox* gbxCategories = nullptr;
    std::vector<CategoryScanBox> scanBoxes;
    QCheckBox *cboxNetImages = nullptr, *cboxURLs = nullptr, *cboxHTML = nullptr,
              *cboxCookies = nullptr, *cboxImages = nullptr, *cboxShockwave = nullptr,
              *cboxVideos = nullptr, *cboxMusic = nullptr, *cboxZips = nullptr;
    QPushButton* btnStartScan = nullptr;
    QPushButton* btnStopScan = nullptr;
    QTabWidget* pagesPrefs = nullptr;
    QWidget *tabDrives = nullptr, *tabPreferences = nullptr, *tabStatistics = nullptr;
    QRadioButton* rbtnAllDrives = nullptr;
    QRadioButton* rbtnSelectOne = nullptr;
    QLineEdit* edtScanningDrive = nullptr;
    QComboBox* driveCombo = nullptr;
    QTreeView* dirListbox = nullptr;
    QFileSystemModel* dirModel = nullptr;
    QLabel *lblStatLabel1 = nullptr, *lblStatLabel2 = nullptr, *lblStatLabel3 = nullptr;
    QLabel *lblStatNumber1 = nullptr, *lblStatNumber2 = nullptr, *lblStatNumber3 = nullptr;
    QPushButton* btnInstantWinner = nullptr;
    QPushButton* btnSolutions = nullptr;
    QPushButton* btnUpdateSoftware = nullptr;
    QLabel* lblCurrentStatus = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnAbout = nullptr;
    QLineEdit* edtFileName = nullptr;
    QTabWidget* pageControl = nullptr;
    QWidget *tabNetImages = nullptr, *tabNetURLs = nullptr, *tabHTML = nullptr,
            *tabImages = nullptr, *tabShockwave = nullptr, *tabVideos = nullptr,
            *tabMusic = nullptr, *tabZips = nullptr, *tabSpecialLimits = nullptr,
            *tabCollections = nullptr, *tabDeletions = nullptr, *tabCookies = nullptr,
            *tabHome = nullptr;
    QTimer* tmrCheckProgress = nullptr;
    QTimer* tmrHTMLViewer = nullptr;
    QTimer* tmrShockwave = nullptr;
    QTimer* tmrStartupHelpButton = nullptr;

    // Enables or disables a page of pageControl and shows its caption bold or plain.
    void SetPageAvailable(QWidget* tab, bool available, bool bold);
    bool PageCaptionBold(QWidget* tab) const;
    // Keeps the start of a read-only details line in view whenever its text changes.
    void ShowTextFromStart(QLineEdit* edit);
    QWidget* ActivePage() const;
    void ShowPage(QWidget* tab);

signals:
    // Emitted when pageControl switches pages: the page left and the page now shown.
    void pageLeft(QWidget* tab);
    void pageShown(QWidget* tab);
    // Emitted when the window is asked to close, so long work (a slide show) can end.
    void closing();
    // Every text the Shockwave status shows, as it is written, however briefly.
    void shockwaveStatusChanged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void FormResize();
    void pageControlChange(int index);

    void BuildLayout();
    void BuildLeftColumn();
    void BuildRightSide();
    void BuildCategoryPages();
    QWidget* BuildStatisticsPage();
    QWidget* BuildScanTargetPage();

    // Area set-up hooks, called once by FormCreate after the layout exists; each area's
    // file builds its controls inside the pages made here and wires its handlers.
    void SetupPagesArea();
    void SetupPrefsArea();
    void SetupViewersArea();
    void SetupCollectArea();
    void SetupReportsArea();
    void SetupPlayersArea();
    void SetupCollectionsArea();
    void SetupOnlineArea();

    std::vector<CategoryPage> categoryPages;
    QWidget* lastPage = nullptr;
    bool shownOnce = false;
};
