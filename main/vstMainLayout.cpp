// The layout of the main window: its timers, the left column with the scan box and the
// Scan / Preferences / Statistics pages, the status bar, and the pages of pageControl, the
// nine category pages built from one table.
#include "vstMain.h"
#include "stdNamed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "stdPumpMessages.h"
#include "stdSkinMessage.h"

namespace {

// Returns a QFrame with no frame shape, passed through named under the given name, for the
// window's plain panels.
QFrame* panel(const char* name) {
    auto* f = named(new QFrame, name);
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

// The nine category pages, in tab order. Names follow the controls each page carries;
// empty names mean the page has no such control.
struct CategoryPageRow {
    // Matches the category value in scanBoxes and in the list returned by CategoryList.
    quint8 category;
    // Zero means the page gets no collect/delete mode box; only the Websites row has 0. Internet
    // Images and Images both use 2.
    int logNumber;
    // Object name of the tab widget created in BuildRightSide; BuildCategoryPages looks the tab up
    // by this name.
    const char* tab;
    const char* caption;
    const char* checkList;
    // Empty on rows without a progress bar; only Internet Images, Images and Music have one.
    const char* progress;
    const char* details;
    // Empty for Websites, whose page shows only the details line and the list.
    const char* viewerArea;
    const char* checkAll;
    const char* uncheckAll;
    const char* suffix;  // of the collect/delete controls (cboxCollect<suffix>, ...)
};

// Eight rows, in the same order as the first eight tabs in BuildRightSide. The ninth page,
// Cookies, is appended at the end of BuildCategoryPages. The Websites row has no progress bar,
// viewer area, check buttons or suffix.
const CategoryPageRow CategoryPageTable[] = {
    {catNetImages, 2, "tabNetImages", "Internet Images", "lbxNetImages", "progIntImages",
     "edtNetImageSpecs", "pnlNetImages", "btnCheckAllNetImages", "btnUncheckAllNetImages",
     "NetImages"},
    {catWebsites, 0, "tabNetURLs", "Internet Websites", "lbxURLs", "", "edtURLSpecs", "", "",
     "", ""},
    {catWebPages, 1, "tabHTML", "Web Pages", "lbxHTML", "", "edtHTMLSpecs", "pnlHTML",
     "btnCheckAllHTML", "btnUncheckAllHTML", "HTML"},
    {catImages, 2, "tabImages", "Images", "lbxImages", "progImages", "edtImageSpecs",
     "pnlImages", "btnCheckAllImages", "btnUncheckAllImages", "Images"},
    {catShockwave, 4, "tabShockwave", "Shockwave", "lbxShockwave", "", "edtShockwaveSpecs",
     "pnlShockwave", "btnCheckAllShockwave", "btnUncheckAllShockwave", "Shockwave"},
    {catVideos, 5, "tabVideos", "Videos", "lbxVideos", "", "edtVideoSpecs", "pnlVideos",
     "btnCheckAllVideos", "btnUnCheckAllVideos", "Videos"},
    {catMusic, 3, "tabMusic", "Music", "lbxMusic", "progMusic", "edtMusicSpecs", "pnlMusic",
     "btnCheckAllMusic", "btnUncheckAllMusic", "Music"},
    {catZips, 6, "tabZips", "Zipped Files", "lbxZips", "", "edtZipSpecs", "pnlZips",
     "btnCheckAllZips", "btnUncheckAllZips", "Zips"},
};

// A tab bar that shows the captions of some tabs in bold (those whose tab data is true).
class PageTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // Widens the default hint by the gap between bold and regular widths of the caption, so bold
    // text is not clipped. If the caption is 60 px regular and 66 px bold, the tab grows by 6 px.
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        if (tabData(index).toBool()) {
            QFont bold = font();
            bold.setBold(true);
            size.rwidth() += QFontMetrics(bold).horizontalAdvance(tabText(index)) -
                             fontMetrics().horizontalAdvance(tabText(index));
        }
        return size;
    }
    // Draws every tab itself with CE_TabBarTab so a bold font can be set per tab. save and restore
    // keep one tab's bold font from reaching the next.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            painter.save();
            if (tabData(i).toBool()) {
                QFont bold = font();
                bold.setBold(true);
                painter.setFont(bold);
            }
            painter.drawControl(QStyle::CE_TabBarTab, option);
            painter.restore();
        }
    }
};

class PageControl : public QTabWidget {
public:
    // The custom tab bar is installed in the constructor, before any tab exists.
    PageControl() { setTabBar(new PageTabBar(this)); }
};

} // namespace

// Only tmrCheckProgress is connected here. The other three timers get just their interval, and
// tmrHTMLViewer fires once per start.
void TfrmMain::BuildLayout() {
    tmrCheckProgress = named(new QTimer(this), "tmrCheckProgress");
    tmrCheckProgress->setInterval(1000);
    tmrHTMLViewer = named(new QTimer(this), "tmrHTMLViewer");
    tmrHTMLViewer->setInterval(100);
    tmrHTMLViewer->setSingleShot(true);
    tmrShockwave = named(new QTimer(this), "tmrShockwave");
    tmrShockwave->setInterval(200);
    tmrStartupHelpButton = named(new QTimer(this), "tmrStartupHelpButton");
    tmrStartupHelpButton->setInterval(330);
    connect(tmrCheckProgress, &QTimer::timeout, this, &TfrmMain::tmrCheckProgressTimer);

    auto* central = named(new QWidget, "frmMainClient");
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    spSkinSplitter1 = named(new QSplitter(Qt::Horizontal), "spSkinSplitter1");
    layout->addWidget(spSkinSplitter1);
    setCentralWidget(central);

    // The order matters. The left column is added to the splitter first (index 0) and the right
    // side second (index 1), which is the one the stretch factor widens. BuildCategoryPages fills
    // the tabs that BuildRightSide creates, so it must run after it.
    BuildLeftColumn();
    BuildRightSide();
    BuildCategoryPages();
    spSkinSplitter1->setStretchFactor(1, 1);
    // Starting widths in pixels; any extra width later goes to the right side.
    spSkinSplitter1->setSizes({215, 577});
}

void TfrmMain::BuildLeftColumn() {
    spSkinPanel1 = panel("spSkinPanel1");
    spSkinPanel1->setMinimumWidth(205);
    auto* column = new QVBoxLayout(spSkinPanel1);
    column->setContentsMargins(4, 4, 4, 4);

    gbxCategories = named(new QGroupBox("Select, then Start Scan"), "gbxCategories");
    auto* grid = new QGridLayout(gbxCategories);
    grid->setVerticalSpacing(2);
    struct BoxRow {
        quint8 category;
        QCheckBox** member;
        const char* name;
        const char* caption;
        const char* hint;
        const char* found;
        const char* counter;
    };
    // Nine boxes, Cookies included, one per grid row; Start and Stop go in the row after the last
    // box.
    const BoxRow rows[] = {
        {catNetImages, &cboxNetImages, "cboxNetImages", "Internet Images",
         "Pictures on your system from various Internet sites.", "lblNetImagesFound",
         "Net Image Scans"},
        {catWebsites, &cboxURLs, "cboxURLs", "Internet Websites", "Places you have been recently.",
         "lblURLsFound", "URL Scans"},
        {catWebPages, &cboxHTML, "cboxHTML", "Webpages", "Web pages that stuck to your computer.",
         "lblHTMLFound", "Web Page Scans"},
        {catCookies, &cboxCookies, "cboxCookies", "Internet Cookies",
         "Cookies can also tell people where you've been.", "lblCookiesFound", "Cookie Scans"},
        {catImages, &cboxImages, "cboxImages", "Images", "", "lblImagesFound", "Image Scans"},
        {catShockwave, &cboxShockwave, "cboxShockwave", "Shockwave",
         "Shockwave, or Flash, files can have surprising content.", "lblShockwaveFound",
         "Shockwave Scans"},
        {catVideos, &cboxVideos, "cboxVideos", "Video Clips",
         "You will wonder where some of these came from.", "lblVideosFound", "Video Scans"},
        {catMusic, &cboxMusic, "cboxMusic", "Music", "Do you know where all your music has gone to?",
         "lblMusicFound", "Music Scans"},
        {catZips, &cboxZips, "cboxZips", "Zipped Files",
         "A favorite for downloads, these are also used to store interesting material.",
         "lblZipsFound", "Zip Scans"},
    };
    int r = 0;
    for (const BoxRow& row : rows) {
        auto* box = named(new QCheckBox(row.caption), row.name);
        // The Images row has no hint, so that box gets no tooltip.
        if (*row.hint)
            box->setToolTip(row.hint);
        auto* found = named(new QLabel("0"), row.found);
        found->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(box, r, 0);
        grid->addWidget(found, r, 1);
        *row.member = box;
        // countLabel and bytesLabel stay unset here; BuildStatisticsPage fills them, so it must
        // run after this loop.
        CategoryScanBox scanBox;
        scanBox.category = row.category;
        scanBox.check = box;
        scanBox.found = found;
        scanBox.scanCounterName = row.counter;
        scanBoxes.push_back(scanBox);
        // Passes the clicked box itself, so one slot serves all nine categories.
        connect(box, &QCheckBox::clicked, this, [this, box] { CategoryBoxClicked(box); });
        ++r;
    }
    btnStartScan = named(new QPushButton("Start SCAN"), "btnStartScan");
    btnStopScan = named(new QPushButton("Stop Scan"), "btnStopScan");
    grid->addWidget(btnStartScan, r, 0);
    grid->addWidget(btnStopScan, r, 1);
    grid->setColumnStretch(0, 1);
    grid->setHorizontalSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);
    connect(btnStartScan, &QPushButton::clicked, this, &TfrmMain::btnStartScanClick);
    connect(btnStopScan, &QPushButton::clicked, this, &TfrmMain::btnStopScanClick);
    column->addWidget(gbxCategories);

    // The Statistics tab is shown first; the Preferences tab is left empty here.
    pagesPrefs = named(new QTabWidget, "pagesPrefs");
    tabDrives = BuildScanTargetPage();
    tabPreferences = named(new QWidget, "tabPreferences");
    tabStatistics = BuildStatisticsPage();
    pagesPrefs->addTab(tabDrives, "Scan");
    pagesPrefs->addTab(tabPreferences, "Preferences");
    pagesPrefs->addTab(tabStatistics, "Statistics");
    pagesPrefs->setCurrentWidget(tabStatistics);
    column->addWidget(pagesPrefs, 1);

    spSkinPanel4 = panel("spSkinPanel4");
    auto* foot = new QVBoxLayout(spSkinPanel4);
    foot->setContentsMargins(0, 0, 0, 0);
    foot->setSpacing(2);
    // These three footer buttons are not connected in this file.
    btnInstantWinner = named(new QPushButton("Spies on your system ?"), "btnInstantWinner");
    btnSolutions = named(new QPushButton("Special Products"), "btnSolutions");
    btnUpdateSoftware = named(new QPushButton("Update Software"), "btnUpdateSoftware");
    foot->addWidget(btnInstantWinner);
    foot->addWidget(btnSolutions);
    foot->addWidget(btnUpdateSoftware);
    column->addWidget(spSkinPanel4);

    // Added before the right side, so the left column is splitter index 0.
    spSkinSplitter1->addWidget(spSkinPanel1);
}

QWidget* TfrmMain::BuildScanTargetPage() {
    auto* page = named(new QWidget, "tabDrives");
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(3, 3, 3, 3);
    auto* radios = new QHBoxLayout;
    rbtnAllDrives = named(new QRadioButton("All Drives"), "rbtnAllDrives");
    rbtnSelectOne = named(new QRadioButton("Select One"), "rbtnSelectOne");
    rbtnAllDrives->setChecked(true);
    radios->addWidget(rbtnAllDrives);
    radios->addWidget(rbtnSelectOne);
    v->addLayout(radios);
    // Shows the folder being scanned; a long path needs the whole width.
    edtScanningDrive = named(new QLineEdit, "edtScanningDrive");
    edtScanningDrive->setReadOnly(true);
    v->addWidget(edtScanningDrive);
    // Both radio buttons go to the same slot, which reads which one is checked.
    connect(rbtnAllDrives, &QRadioButton::clicked, this, &TfrmMain::rbtnSelectOneClick);
    connect(rbtnSelectOne, &QRadioButton::clicked, this, &TfrmMain::rbtnSelectOneClick);

    driveCombo = named(new QComboBox, "driveCombo");
    // addItems sets the first drive as current before the connection below exists, so that first
    // selection does not call SetSelectedFolder.
    driveCombo->addItems(FixedDrives());
    v->addWidget(driveCombo);

    dirModel = new QFileSystemModel(this);
    // Only folders and drives are listed, without "." and "..", so the tree works as a folder
    // picker.
    dirModel->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    dirModel->setRootPath("/");
    dirListbox = named(new QTreeView, "dirListbox");
    dirListbox->setModel(dirModel);
    // Keeps only the name column; the size, type and date columns are hidden.
    for (int c = 1; c < dirModel->columnCount(); ++c)
        dirListbox->hideColumn(c);
    dirListbox->header()->hide();
    dirListbox->setIndentation(10);
    v->addWidget(dirListbox, 1);
    connect(driveCombo, &QComboBox::currentTextChanged, this, [this](const QString& drive) {
        // An empty drive text is ignored.
        if (!drive.isEmpty())
            SetSelectedFolder(drive);
    });
    return page;
}

// Uses three columns. Rows 0 to 2 hold the totals, with each number spanning columns 1 and 2. Row
// 3 is a rule, and category rows start at row 4 with a count and a byte label.
QWidget* TfrmMain::BuildStatisticsPage() {
    auto* page = named(new QWidget, "tabStatistics");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(1);
    auto number = [](const char* name) {
        auto* l = named(new QLabel("0"), name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblStatLabel1 = named(new QLabel("Files Scanned"), "lblStatLabel1");
    lblStatLabel2 = named(new QLabel("Files Selected"), "lblStatLabel2");
    lblStatLabel3 = named(new QLabel("Total Megabytes"), "lblStatLabel3");
    lblStatNumber1 = number("lblStatNumber1");
    lblStatNumber2 = number("lblStatNumber2");
    lblStatNumber3 = number("lblStatNumber3");
    QLabel* captions[] = {lblStatLabel1, lblStatLabel2, lblStatLabel3};
    QLabel* numbers[] = {lblStatNumber1, lblStatNumber2, lblStatNumber3};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(captions[i], i, 0);
        grid->addWidget(numbers[i], i, 1, 1, 2);
    }
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 3, 0, 1, 3);

    struct StatRow {
        const char* caption;
        quint8 category;
        const char* count;
        const char* bytes;
    };
    // Eight rows; Websites has no statistics row, so its scan box gets no count or byte labels.
    const StatRow rows[] = {
        {"Int. Images", catNetImages, "lblNetImagesCtr1", "lblNetImagesCtr2"},
        {"Web Pages", catWebPages, "lblHTMLCtr1", "lblHTMLCtr2"},
        {"Int. Cookies", catCookies, "lblCookiesCtr1", "lblCookiesCtr2"},
        {"Images", catImages, "lblImagesCtr1", "lblImagesCtr2"},
        {"Shockwave", catShockwave, "lblShockwaveCtr1", "lblShockwaveCtr2"},
        {"Videos", catVideos, "lblVideosCtr1", "lblVideosCtr2"},
        {"Music", catMusic, "lblMusicCtr1", "lblMusicCtr2"},
        {"Zipped", catZips, "lblZipsCtr1", "lblZipsCtr2"},
    };
    int r = 4;
    for (const StatRow& row : rows) {
        auto* count = number(row.count);
        auto* bytes = number(row.bytes);
        grid->addWidget(new QLabel(row.caption), r, 0);
        grid->addWidget(count, r, 1);
        grid->addWidget(bytes, r, 2);
        // Links each pair of labels to the scan box of the same category created in
        // BuildLeftColumn.
        for (CategoryScanBox& box : scanBoxes)
            if (box.category == row.category) {
                box.countLabel = count;
                box.bytesLabel = bytes;
            }
        ++r;
    }
    // After the loop r is 12, one past the last row; the stretch pushes all rows to the top.
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(0, 1);
    return page;
}

void TfrmMain::BuildRightSide() {
    spSkinPanel2 = panel("spSkinPanel2");
    auto* v = new QVBoxLayout(spSkinPanel2);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Scroll buttons and non-expanding tabs let thirteen tabs fit a narrow window without
    // stretching.
    pageControl = named(new PageControl, "pageControl");
    pageControl->setUsesScrollButtons(true);
    pageControl->tabBar()->setExpanding(false);
    struct PageRow {
        QWidget** member;
        const char* name;
        const char* caption;
    };
    // The first eight entries must keep the names and order of CategoryPageTable; the other five
    // pages are built elsewhere.
    const PageRow pages[] = {
        {&tabNetImages, "tabNetImages", "Internet Images"},
        {&tabNetURLs, "tabNetURLs", "Internet Websites"},
        {&tabHTML, "tabHTML", "Web Pages"},
        {&tabImages, "tabImages", "Images"},
        {&tabShockwave, "tabShockwave", "Shockwave"},
        {&tabVideos, "tabVideos", "Videos"},
        {&tabMusic, "tabMusic", "Music"},
        {&tabZips, "tabZips", "Zipped Files"},
        {&tabSpecialLimits, "tabSpecialLimits", "More Preferences"},
        {&tabCollections, "tabCollections", "Collections"},
        {&tabDeletions, "tabDeletions", "Deletions"},
        {&tabCookies, "tabCookies", "Cookies"},
        {&tabHome, "tabHome", "Home"},
    };
    for (const PageRow& p : pages) {
        *p.member = named(new QWidget, p.name);
        pageControl->addTab(*p.member, p.caption);
    }
    v->addWidget(pageControl, 1);

    spSkinPanel3 = panel("spSkinPanel3");
    // Row 0 holds the status caption, the status text, Help and About, and the status text takes
    // the spare width. Row 1 holds the file name across all four columns.
    auto* status = new QGridLayout(spSkinPanel3);
    status->setContentsMargins(6, 3, 6, 3);
    status->setVerticalSpacing(2);
    status->addWidget(new QLabel("Current Status: "), 0, 0);
    lblCurrentStatus = named(new QLabel("Idle"), "lblCurrentStatus");
    status->addWidget(lblCurrentStatus, 0, 1);
    btnHelp = named(new QPushButton("Help"), "btnHelp");
    btnAbout = named(new QPushButton("About"), "btnAbout");
    status->addWidget(btnHelp, 0, 2);
    status->addWidget(btnAbout, 0, 3);
    status->setColumnStretch(1, 1);
    edtFileName = named(new QLineEdit, "edtFileName");
    edtFileName->setReadOnly(true);
    status->addWidget(edtFileName, 1, 0, 1, 4);
    v->addWidget(spSkinPanel3);

    spSkinSplitter1->addWidget(spSkinPanel2);
}

// Runs after BuildRightSide, since it lays out the tab widgets created there. Pages go into
// categoryPages in table order, followed by Cookies.
void TfrmMain::BuildCategoryPages() {
    auto nameOf = [](const char* prefix, const char* suffix) {
        return QString::fromLatin1(prefix) + QString::fromLatin1(suffix);
    };
    for (const CategoryPageRow& row : CategoryPageTable) {
        CategoryPage page;
        page.category = row.category;
        page.logNumber = row.logNumber;
        page.files = CategoryList(row.category);
        // When the tab is not a direct child of pageControl, the fallback searches the whole
        // window recursively by object name.
        page.tab = pageControl->findChild<QWidget*>(row.tab, Qt::FindDirectChildrenOnly);
        if (!page.tab)
            page.tab = findChild<QWidget*>(row.tab);

        auto* grid = new QGridLayout(page.tab);
        grid->setContentsMargins(4, 4, 4, 4);
        auto* listColumn = new QVBoxLayout;
        // Every page but Websites gets a "Click to View" caption above its list.
        if (row.category != catWebsites)
            listColumn->addWidget(new QLabel("Click to View"));
        page.checkList = named(new QListWidget, row.checkList);
        page.checkList->setSelectionMode(QAbstractItemView::SingleSelection);
        page.checkList->setUniformItemSizes(true);
        listColumn->addWidget(page.checkList, 1);
        if (*row.progress) {
            page.progress = named(new QProgressBar, row.progress);
            page.progress->setTextVisible(false);
            page.progress->setMaximumHeight(10);
            listColumn->addWidget(page.progress);
        }
        if (*row.checkAll) {
            auto* buttons = new QHBoxLayout;
            page.checkAll = named(new QPushButton("Check All"), row.checkAll);
            page.uncheckAll = named(new QPushButton("Uncheck All"), row.uncheckAll);
            buttons->addWidget(page.checkAll);
            buttons->addWidget(page.uncheckAll);
            listColumn->addLayout(buttons);
        }
        // Skipped only for Websites. Each page otherwise gets three mode radios, with Neither
        // checked, plus Collect and Delete buttons that start hidden. Names join the row suffix:
        // "Images" gives cboxCollectImages and btnDeleteImages.
        if (row.logNumber > 0) {
            auto* modes = named(new QGroupBox, "gbxMode");
            auto* m = new QVBoxLayout(modes);
            m->setSpacing(1);
            // The Music page's collect box keeps its historical name.
            const QString collectName = row.category == catMusic
                                            ? QStringLiteral("cboxCollectMucis")
                                            : nameOf("cboxCollect", row.suffix);
            page.modeCollect = new QRadioButton("Click to Collect");
            page.modeCollect->setObjectName(collectName);
            page.modeDelete = new QRadioButton("Click to Delete");
            page.modeDelete->setObjectName(nameOf("cboxDelete", row.suffix));
            page.modeNeither = new QRadioButton("Neither Collect nor Delete");
            page.modeNeither->setObjectName(nameOf("cboxNoCollectDelete", row.suffix));
            page.modeNeither->setChecked(true);
            m->addWidget(page.modeCollect);
            m->addWidget(page.modeDelete);
            m->addWidget(page.modeNeither);
            auto* actions = new QGridLayout;
            page.collect = new QPushButton("Collect");
            page.collect->setObjectName(nameOf("btnCollect", row.suffix));
            page.remove = new QPushButton("Delete");
            page.remove->setObjectName(nameOf("btnDelete", row.suffix));
            // Both buttons sit on one spot, which stays reserved while they are hidden, so
            // the list above does not jump when the mode changes.
            for (QPushButton* button : {page.collect, page.remove}) {
                QSizePolicy policy = button->sizePolicy();
                policy.setRetainSizeWhenHidden(true);
                button->setSizePolicy(policy);
                button->hide();
                actions->addWidget(button, 0, 0);
            }
            m->addLayout(actions);
            listColumn->addWidget(modes);
        }
        auto* listPanel = new QWidget;
        listPanel->setLayout(listColumn);
        listColumn->setContentsMargins(0, 0, 0, 0);
        // The Websites list may take the full width; the other lists are capped at 230 px to leave
        // room for the viewer.
        listPanel->setMaximumWidth(row.category == catWebsites ? QWIDGETSIZE_MAX : 230);

        auto* viewColumn = new QVBoxLayout;
        viewColumn->setContentsMargins(0, 0, 0, 0);
        page.details = named(new QLineEdit, row.details);
        page.details->setReadOnly(true);
        ShowTextFromStart(page.details);
        viewColumn->addWidget(page.details);
        // Every page but Websites gets a framed viewer area that takes the spare height of its
        // column.
        if (*row.viewerArea) {
            page.viewerArea = named(new QFrame, row.viewerArea);
            page.viewerArea->setFrameShape(QFrame::StyledPanel);
            viewColumn->addWidget(page.viewerArea, 1);
        }
        // Websites stacks the details above the list, and the list takes the extra height. The
        // other pages put the list left and the viewer right, and the viewer takes the extra
        // width.
        if (row.category == catWebsites) {
            grid->addLayout(viewColumn, 0, 0);
            grid->addWidget(listPanel, 1, 0);
            grid->setRowStretch(1, 1);
        } else {
            grid->addWidget(listPanel, 0, 0);
            grid->addLayout(viewColumn, 0, 1);
            grid->setColumnStretch(1, 1);
        }
        categoryPages.push_back(page);
    }
    // The cookie page is built by its own area; it still takes part in page enabling.
    CategoryPage cookies;
    // The cookie entry has only its category, its file list and its tab. It has no check list,
    // buttons or mode radios.
    cookies.category = catCookies;
    cookies.files = &CookieFiles;
    cookies.tab = tabCookies;
    categoryPages.push_back(cookies);
}

