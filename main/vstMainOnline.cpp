// The Home page's embedded browser, the product pages, Help, About and the software update.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "Settings.h"
#include "WebDownload.h"
#include "stdPumpMessages.h"
#include "stdSkinMessage.h"
#include "stdSystemMessage.h"
#include "vstMain.h"
#include "stdNamed.h"
#include "vstShape.h"

namespace {

// Asked by btnUpdateSoftwareClick after any open web page is hidden; a No answer ends the update
// before the progress panel appears.
const QString UpdateQuestion =
    QStringLiteral("Click \"YES\" to allow the program to go to the website for a new version.");
// Shown by btnHelpClick when the help page is not a regular file in the working folder.
const QString HelpMissingMessage =
    QStringLiteral("The Help document is not available at this time.");
// Ends the About text, on its own line after a carriage return.
const QString MakersNotice =
    QStringLiteral("Copyright (c) Tallowmere Software. All rights reserved.");
// Colour of a step lamp once its step is finished, and of lamp 1 as soon as the file list arrives.
const QColor LampLit(0, 255, 0);
// How long the finished progress panel stays up; the wait is a thread sleep, so the window does
// not repaint or react in that time.
constexpr int UpdateEndWaitMs = 2000;
// Where the browser sits whenever it is not filling pnlHome: at creation and after HideWebPage.
const QRect ParkedBrowser(3, 469, 10, 10);

// Keeps every child marked "clientAligned" filling its parent as the parent resizes.
class ClientAligner : public QObject {
public:
    using QObject::QObject;

protected:
    // Only direct children are resized, and only those whose property is true, so the progress
    // panel keeps its own place while the browser follows the parent.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* parent = static_cast<QWidget*>(watched);
            for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->property("clientAligned").toBool())
                    child->setGeometry(parent->rect());
        }
        // Returning false lets the parent handle its own resize as well.
        return false;
    }
};

// A picture that reacts to a left click, as the navigation arrows do.
class ClickWatcher : public QObject {
public:
    // Parented to the form rather than to the label, so the watcher's lifetime follows the form.
    ClickWatcher(QObject* parent, std::function<void()> onClick)
        : QObject(parent), click(std::move(onClick)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonRelease)
            return false;
        // Right and middle buttons go on to the label unhandled.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // Taking the press keeps the release here (a label passes presses on); the click
        // comes with the release.
        if (event->type() == QEvent::MouseButtonRelease)
            click();
        return true;
    }

private:
    std::function<void()> click;
};

// Builds a 21 by 17 picture on a transparent background, matching the geometry the arrow labels
// are given.
QPixmap ArrowPicture(bool pointsLeft) {
    QPixmap picture(21, 17);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn pointing left; the right arrow is its mirror image (x becomes 21 - x).
    const QPointF outline[] = {{1, 8.5}, {10, 1}, {10, 5}, {20, 5}, {20, 12}, {10, 12}, {10, 16}};
    QPainterPath arrow;
    for (const QPointF& corner : outline) {
        // For the right arrow, the tip (1, 8.5) becomes (20, 8.5) and the corner (10, 1) becomes
        // (11, 1).
        const QPointF point(pointsLeft ? corner.x() : 21 - corner.x(), corner.y());
        if (arrow.elementCount() == 0)
            arrow.moveTo(point);
        else
            arrow.lineTo(point);
    }
    // Joins the last corner, (10, 16), back to the tip so the outline can be filled.
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(0x10, 0x24, 0x3e), 1));
    painter.setBrush(QColor(0x45, 0x7b, 0x9d));
    painter.drawPath(arrow);
    return picture;
}

QUrl AddressUrl(const QString& address) {
    if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QUrl(address);
    return QUrl::fromLocalFile(address);
}

bool FileInInstallFolder(const QString& name, QString& path) {
    // path is filled in even when the result is false.
    path = WorkingFolder() + u'/' + name;
    // Only a regular file counts, so a folder with the same name gives false.
    return QFileInfo(path).isFile();
}

// The panel has a fixed size: each text, bold, must fit its line whatever font stands in
// for the one asked for.
QFont FittingFont(QFont font, const QString& text, int width, int largestPixels) {
    font.setBold(true);
    // Sizes are tried from the largest downward, keeping the first that fits; for example, if 22
    // is too wide and 21 fits, 21 is kept. When nothing fits, the font stays at 10 pixels, because
    // 9 is never tried.
    for (int pixels = largestPixels; pixels > 9; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}

// Changes only the weight; the label's other font settings are kept.
void SetBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

} // namespace

// The property is what ClientAligner reads on each parent resize; the immediate geometry covers
// the time until the next resize. Turning it off does not move the widget, which is why
// HideWebPage parks it afterwards.
void TfrmMain::SetClientAligned(QWidget* widget, bool aligned) {
    widget->setProperty("clientAligned", aligned);
    if (aligned && widget->parentWidget())
        widget->setGeometry(widget->parentWidget()->rect());
}

// Lays out the Home tab as a 20-pixel navigation strip above pnlHome, which takes all the
// remaining height (stretch 1). The browser and the progress panel both live inside pnlHome.
void TfrmMain::SetupOnlineArea() {
    auto* home = new QVBoxLayout(tabHome);
    home->setContentsMargins(0, 0, 0, 0);
    home->setSpacing(0);

    pnlNavigation = named(new QFrame, "pnlNavigation");
    pnlNavigation->setFixedHeight(20);
    imgLeftArrow = named(new QLabel(pnlNavigation), "imgLeftArrow");
    imgRightArrow = named(new QLabel(pnlNavigation), "imgRightArrow");
    imgLeftArrow->setPixmap(ArrowPicture(true));
    imgRightArrow->setPixmap(ArrowPicture(false));
    imgLeftArrow->setGeometry(24, 2, 21, 17);
    imgRightArrow->setGeometry(56, 2, 21, 17);
    imgLeftArrow->setCursor(Qt::PointingHandCursor);
    imgRightArrow->setCursor(Qt::PointingHandCursor);
    // Each arrow gets its own watcher, which calls the form's click handler on a left-button
    // release.
    imgLeftArrow->installEventFilter(new ClickWatcher(this, [this] { imgLeftArrowClick(); }));
    imgRightArrow->installEventFilter(new ClickWatcher(this, [this] { imgRightArrowClick(); }));
    btnBrowserClose = named(new QPushButton("CLOSE", pnlNavigation), "btnBrowserClose");
    btnBrowserClose->setGeometry(105, 1, 60, 18);
    // The arrows and the Close button appear only while ShowWebPage has a page open.
    imgLeftArrow->hide();
    imgRightArrow->hide();
    btnBrowserClose->hide();
    home->addWidget(pnlNavigation);

    pnlHome = named(new QFrame, "pnlHome");
    // Needed so the browser, once client-aligned, follows pnlHome as it resizes.
    pnlHome->installEventFilter(new ClientAligner(this));
    home->addWidget(pnlHome, 1);

    WebBrowser1 = named(new QWebEngineView(pnlHome), "WebBrowser1");
    WebBrowser1->setGeometry(ParkedBrowser);
    WebBrowser1->hide();

    pnlDownloadProgress = named(new QFrame(pnlHome), "pnlDownloadProgress");
    pnlDownloadProgress->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlDownloadProgress->setLineWidth(2);
    // A fixed 361 by 113 panel; the label widths (345 and 326) plus their left offsets stay inside
    // it.
    pnlDownloadProgress->setGeometry(8, 184, 361, 113);
    pnlDownloadProgress->setAutoFillBackground(true);
    QFont heading(QStringLiteral("Arial"));
    heading.setUnderline(true);
    Label22 = named(new QLabel("Update Progress Indicator", pnlDownloadProgress), "Label22");
    Label22->setFont(FittingFont(heading, Label22->text(), 345, 22));
    Label22->setGeometry(10, 4, 345, 26);
    // All three steps share a size taken from the longest step text.
    QFont step = FittingFont(QFont(QStringLiteral("Arial")),
                             "2.  Present current version information.", 326, 20);
    step.setBold(false); // a step turns bold when the update reaches it
    // Each row holds the addresses of the members to fill, so the loop can create and name the
    // lamp and label for each step.
    const struct {
        QLabel** label;
        TShape** lamp;
        const char* labelName;
        const char* lampName;
        const char* text;
    } steps[] = {
        {&lblDownload1, &shpDownload1, "lblDownload1", "shpDownload1",
         "1.  Update supporting files."},
        {&lblDownload2, &shpDownload2, "lblDownload2", "shpDownload2",
         "2.  Present current version information."},
        {&lblDownload3, &shpDownload3, "lblDownload3", "shpDownload3", "3.  Done"},
    };
    // Rows are 25 pixels apart: their tops are 34, 59 and 84, with each lamp 3 pixels lower. The
    // last row ends at 108, inside the 113-pixel panel.
    int top = 34;
    for (const auto& s : steps) {
        *s.lamp = named(new TShape(pnlDownloadProgress), s.lampName);
        (*s.lamp)->setGeometry(10, top + 3, 13, 17);
        *s.label = named(new QLabel(s.text, pnlDownloadProgress), s.labelName);
        (*s.label)->setFont(step);
        (*s.label)->setGeometry(30, top, 326, 24);
        top += 25;
    }
    pnlDownloadProgress->hide();

    SetupStartupHelp();

    connect(btnSolutions, &QPushButton::clicked, this, &TfrmMain::btnSolutionsClick);
    connect(btnInstantWinner, &QPushButton::clicked, this, &TfrmMain::btnInstantWinnerClick);
    connect(btnUpdateSoftware, &QPushButton::clicked, this, &TfrmMain::btnUpdateSoftwareClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmMain::btnHelpClick);
    connect(btnAbout, &QPushButton::clicked, this, &TfrmMain::btnAboutClick);
    connect(btnBrowserClose, &QPushButton::clicked, this, &TfrmMain::btnBrowserCloseClick);
    // Leaving a page is the first thing a page change does, so the browser goes before
    // the next page starts loading.
    connect(this, &TfrmMain::pageLeft, this, &TfrmMain::OnlinePageChange);
}

// The browser is raised over pnlHome's other children, then the progress panel is raised above the
// browser.
void TfrmMain::FillHomeWithBrowser() {
    WebBrowser1->show();
    SetClientAligned(WebBrowser1, true);
    WebBrowser1->raise();
    pnlDownloadProgress->raise(); // an update in progress stays in view over its page
}

void TfrmMain::NavigateBrowser(const QString& address) {
    // Lets the arrows and HideWebPage's stop act only once some address has been loaded.
    BrowserNavigated = true;
    WebBrowser1->setUrl(AddressUrl(address));
}

void TfrmMain::ShowWebPage(const QString& address) {
    // Switching to Home first lets leaving the previous page hide any browser that was already
    // open, before this one is shown and marked open.
    ShowPage(tabHome);
    PumpMessages();
    imgLeftArrow->show();
    imgRightArrow->show();
    FillHomeWithBrowser();
    // Tells OnlinePageChange that the next page change must hide the browser.
    BrowserOpen = true;
    btnBrowserClose->show();
    PumpMessages();
    NavigateBrowser(address);
}

void TfrmMain::HideWebPage() {
    // Alignment is dropped before parking; otherwise the next resize of pnlHome would stretch the
    // browser back over the page.
    SetClientAligned(WebBrowser1, false);
    WebBrowser1->setGeometry(ParkedBrowser);
    WebBrowser1->hide();
    imgLeftArrow->hide();
    imgRightArrow->hide();
    if (BrowserNavigated)
        WebBrowser1->stop();
    btnBrowserClose->hide();
    PumpMessages();
}

void TfrmMain::OnlinePageChange() {
    // Runs on every page change, but does work only while ShowWebPage's browser is marked open.
    if (BrowserOpen) {
        HideWebPage();
        BrowserOpen = false;
    }
}

void TfrmMain::btnSolutionsClick() {
    ShowInstallPage(QStringLiteral("Products.htm"));
}

void TfrmMain::btnInstantWinnerClick() {
    ShowInstallPage(QStringLiteral("Spies.htm"));
}

void TfrmMain::ShowInstallPage(const QString& fileName) {
    ShowPage(tabHome);
    PumpMessages();
    QString path;
    // A missing file does nothing beyond the switch to Home; unlike Help, no message is shown.
    if (FileInInstallFolder(fileName, path))
        ShowWebPage(path);
}

void TfrmMain::btnHelpClick() {
    QString path;
    if (!FileInInstallFolder(QStringLiteral("Vistrel Help.htm"), path)) {
        spSkinMessage1->MessageDlg(HelpMissingMessage, this);
        return;
    }
    // Seen whenever the Home page is active, until HideWebPage parks it.
    FillHomeWithBrowser();
    PumpMessages();
    NavigateBrowser(path);
}

void TfrmMain::btnAboutClick() {
    spSkinMessage1->MessageDlg(
        ProgramTitle + QStringLiteral("  ") + VersionCode + u'\r' + MakersNotice, this);
}

void TfrmMain::btnBrowserCloseClick() {
    HideWebPage();
}

// Without a page to go to, back and forward do nothing.
void TfrmMain::imgLeftArrowClick() {
    if (BrowserNavigated)
        WebBrowser1->back();
}

void TfrmMain::imgRightArrowClick() {
    if (BrowserNavigated)
        WebBrowser1->forward();
}

void TfrmMain::btnUpdateSoftwareClick() {
    // Any open page is closed before the question is asked, even if the answer is No.
    HideWebPage();
    if (!spSkinMessage1->AskYesNo(UpdateQuestion, this))
        return;
    PumpMessages();

    // Resets the panel from any earlier run: lamp 1 white, lamps 2 and 3 hidden, and only step 1
    // bold.
    shpDownload1->SetBrush(Qt::white);
    shpDownload2->hide();
    shpDownload3->hide();
    SetBold(lblDownload1, true);
    SetBold(lblDownload2, false);
    SetBold(lblDownload3, false);
    pnlDownloadProgress->show();
    pnlDownloadProgress->raise();
    PumpMessages();

    // Step 1: the supporting files; the lamp blinks once per listed file.
    const QString base = UpdateServerBase();
    const QString folder = WorkingFolder();
    // Creates the working folder, along with any missing parent folders, before files are written
    // into it.
    QDir().mkpath(folder);
    SupportingFilesHooks hooks;
    hooks.showMessage = [this](const QString& text) { spSkinMessage1->MessageDlg(text, this); };
    hooks.listFetched = [this] {
        shpDownload1->SetBrush(LampLit);
        PumpMessages();
    };
    // The file index is unused; each file flips the lamp's shape, so three files give square,
    // circle, square.
    hooks.beforeFile = [this](int) {
        shpDownload1->SetShape(shpDownload1->Shape() == TShape::Kind::Circle
                                   ? TShape::Kind::Square
                                   : TShape::Kind::Circle);
        PumpMessages();
    };
    // The hooks run inside this call, so the lamp and any messages update while the files are
    // fetched.
    const SupportingFilesResult result = FetchSupportingFiles(base, folder, hooks);
    if (!result.fileError.isEmpty()) {
        // The update stops at a file it cannot write; the panel stays until the next one.
        ShowSystemMessage(result.fileError);
        return;
    }

    // Step 2: the server's page about the current version.
    shpDownload1->SetShape(TShape::Kind::Circle);
    shpDownload2->SetBrush(Qt::white);
    SetBold(lblDownload2, true);
    shpDownload2->show();
    PumpMessages();
    // The address is built from the server base and the current time. ShowWebPage switches to
    // Home, and the raised panel stays over the page.
    ShowWebPage(VersionPageAddress(base, QTime::currentTime()));

    // Step 3: done.
    shpDownload2->SetBrush(LampLit);
    shpDownload3->SetBrush(LampLit);
    SetBold(lblDownload3, true);
    shpDownload3->show();
    PumpMessages();

    // The window stays still for this moment: nothing may run in between.
    QThread::msleep(UpdateEndWaitMs);
    // Only the panel goes; the version page stays open in the browser.
    pnlDownloadProgress->hide();
}
