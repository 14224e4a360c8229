// The Home page: embedded browser, product pages, Help, About, the software update against a
// local HTTP server, and the startup help panel.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "Settings.h"
#include "TestSupport.h"
#include "WebDownload.h"
#include "stdRegistryCalls.h"
#include "stdSkinMessage.h"
#include "vstMain.h"
#include "vstShape.h"

using testsupport::LocalHttpServer;

namespace {

// Each test gets a fresh registry, an empty message script and its own temporary install folder.
// The folder is assigned to InstallDir before the window is built, and TearDown destroys the
// window before clearing InstallDir. Products.htm, Vistrel Help.htm and the files the update
// fetches are all looked for or written in that folder.
class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetRegistry();
        TspSkinMessage::ClearScript();
        InstallDir = installDir.path();
        frm = std::make_unique<TfrmMain>();
    }
    void TearDown() override {
        frm.reset();
        InstallDir.clear();
        TspSkinMessage::ClearScript();
    }

    // A parked browser is hidden at the fixed rectangle QRect(3, 469, 10, 10); an open one instead
    // fills the Home panel's rectangle exactly, which is what FillsHome checks.
    bool Parked(QWidget* browser) const {
        return browser->isHidden() && browser->geometry() == QRect(3, 469, 10, 10);
    }
    bool FillsHome(QWidget* widget) const {
        return !widget->isHidden() && widget->geometry() == frm->pnlHome->rect();
    }
    QStringList MemoLines() const { return frm->memoWizard->toPlainText().split(u'\n'); }
    // Sends an enter or leave event straight to the label, so hover handlers run without a real
    // mouse; the enter event uses (1, 1) as its local, scene and global position.
    static void Hover(QWidget* label, bool enter) {
        if (enter) {
            QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(label, &event);
        } else {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(label, &event);
        }
    }

    QTemporaryDir installDir;
    std::unique_ptr<TfrmMain> frm;
};

// The product list the update reads is CRLF-separated key=value text with one HtmlSource line per
// file, each pointing at this server. Each file's body is "content of <name>", so the copies in
// the install folder can be compared byte for byte.
TEST_F(OnlineTest, UpdateFetchesFilesBlinksTheLampAndShowsTheVersionPage) {
    LocalHttpServer server;
    const QStringList names = {"Products.htm", "style.css", "box.png"};
    QByteArray list = "Start=Product.htm\r\nLineCount=6\r\n";
    for (const QString& name : names) {
        list += "HtmlSource=" + server.Url("/files/" + name).toUtf8() + "\r\n";
        server.Serve("/files/" + name.toUtf8(), "content of " + name.toUtf8());
    }
    list += "End=Product.htm\r\n";
    server.Serve(ProductListPath.toUtf8(), list);
    server.Serve(VersionPagePath.toUtf8(),
                 "<html><body>You have the newest version.</body></html>");
    // The update contacts whatever base URL is stored as "Update Server" under the current user's
    // product key, here the local server.
    SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, server.Base(), "Update Server",
                     RegKind::String);

    // Every pump of the update fires this zero timer: the lamp's shape is noted against the
    // number of requests the server has had by then.
    QMap<int, TShape::Kind> shapeAtRequest;
    QTimer probe;
    probe.setInterval(0);
    // The map is keyed by request count, and later ticks at the same count overwrite earlier ones,
    // so each entry holds the lamp shape seen last before the next request arrived.
    QObject::connect(&probe, &QTimer::timeout,
                     [&] { shapeAtRequest[server.RequestCount()] = frm->shpDownload1->Shape(); });
    probe.start();
    // One queued yes answers the confirmation box, so the update goes ahead unattended while the
    // box's text is still recorded.
    TspSkinMessage::QueueAnswer(true);
    frm->btnUpdateSoftware->click();
    // click() returns only after the update has run, so the probe stops after the last request has
    // been counted.
    probe.stop();

    EXPECT_EQ(TspSkinMessage::Recorded(),
              QStringList{"Click \"YES\" to allow the program to go to the website for a new "
                          "version."});
    for (const QString& name : names) {
        QFile file(installDir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(file.readAll(), "content of " + name.toUtf8());
    }
    // Request 1 is the list; file i is asked for as request i + 1, after its blink.
    EXPECT_EQ(shapeAtRequest.value(1), TShape::Kind::Square);
    EXPECT_EQ(shapeAtRequest.value(2), TShape::Kind::Circle);
    EXPECT_EQ(shapeAtRequest.value(3), TShape::Kind::Square);
    EXPECT_EQ(shapeAtRequest.value(4), TShape::Kind::Circle); // step 2 has begun
    // After the run the first and third lamps are green, the third is shown with a bold label, and
    // the progress panel is hidden again.
    EXPECT_EQ(frm->shpDownload1->Brush(), QColor(0, 255, 0));
    EXPECT_EQ(frm->shpDownload3->Brush(), QColor(0, 255, 0));
    EXPECT_FALSE(frm->shpDownload3->isHidden());
    EXPECT_TRUE(frm->lblDownload3->font().bold());
    EXPECT_TRUE(frm->pnlDownloadProgress->isHidden());

    const QString version = frm->WebBrowser1->url().toString();
    // The version page is requested with the product code vst130 and an empty guid, and its date
    // parameter must not be empty.
    EXPECT_TRUE(version.startsWith(server.Base() + VersionPagePath + "?ver=vst130&guid=&date="))
        << version.toStdString();
    EXPECT_FALSE(version.endsWith("&date="));
    EXPECT_TRUE(frm->BrowserOpen);
    EXPECT_TRUE(FillsHome(frm->WebBrowser1));
    EXPECT_EQ(frm->ActivePage(), frm->tabHome);
}

// Answering no to the confirmation leaves the server at zero requests and the browser still
// parked.
TEST_F(OnlineTest, UpdateAnsweredNoFetchesNothing) {
    LocalHttpServer server;
    SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, server.Base(), "Update Server",
                     RegKind::String);
    TspSkinMessage::QueueAnswer(false);
    frm->btnUpdateSoftware->click();
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_TRUE(frm->pnlDownloadProgress->isHidden());
    EXPECT_TRUE(Parked(frm->WebBrowser1));
}

// The Solutions button shows Products.htm from the install folder over the Home page and switches
// to Home from whatever page was active. Leaving Home parks the browser again, hides its close
// button and arrow, and clears BrowserOpen.
TEST_F(OnlineTest, SpecialProductsThenAnotherPageHidesTheBrowser) {
    frm->btnSolutions->click(); // no Products.htm yet: nothing is shown
    EXPECT_TRUE(Parked(frm->WebBrowser1));
    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty());

    ASSERT_TRUE(testsupport::WriteFile(installDir.filePath("Products.htm"), "<html>p</html>"));
    frm->ShowPage(frm->tabSpecialLimits);
    frm->btnSolutions->click();
    EXPECT_EQ(frm->ActivePage(), frm->tabHome);
    EXPECT_TRUE(FillsHome(frm->WebBrowser1));
    EXPECT_FALSE(frm->btnBrowserClose->isHidden());
    EXPECT_FALSE(frm->imgLeftArrow->isHidden());
    EXPECT_EQ(frm->WebBrowser1->url(), QUrl::fromLocalFile(installDir.filePath("Products.htm")));

    frm->ShowPage(frm->tabSpecialLimits);
    EXPECT_TRUE(Parked(frm->WebBrowser1));
    EXPECT_TRUE(frm->btnBrowserClose->isHidden());
    EXPECT_TRUE(frm->imgRightArrow->isHidden());
    EXPECT_FALSE(frm->BrowserOpen);
}

// Help without the document only reports that it is missing. With the file present, Help loads it
// into the browser but leaves the active page unchanged and BrowserOpen false.
TEST_F(OnlineTest, HelpWhileAnotherPageIsActive) {
    frm->btnHelp->click();
    EXPECT_EQ(TspSkinMessage::Recorded(),
              QStringList{"The Help document is not available at this time."});

    const QString help = installDir.filePath("Vistrel Help.htm");
    ASSERT_TRUE(testsupport::WriteFile(help, "<html>help</html>"));
    frm->ShowPage(frm->tabSpecialLimits);
    frm->btnHelp->click();
    EXPECT_EQ(frm->ActivePage(), frm->tabSpecialLimits);
    EXPECT_EQ(frm->WebBrowser1->url(), QUrl::fromLocalFile(help));
    EXPECT_FALSE(frm->BrowserOpen);
    EXPECT_TRUE(frm->btnBrowserClose->isHidden());

    // The help page is what the Home page shows the next time it is opened.
    frm->ShowPage(frm->tabHome);
    EXPECT_TRUE(FillsHome(frm->WebBrowser1));
    // Calling the close handler directly parks the browser again.
    frm->btnBrowserCloseClick();
    EXPECT_TRUE(Parked(frm->WebBrowser1));
}

// The About text is two lines separated by a carriage return: the program name with vst130 on the
// first, and some non-empty text on the second.
TEST_F(OnlineTest, AboutNamesProgramAndVersion) {
    frm->btnAbout->click();
    ASSERT_EQ(TspSkinMessage::Recorded().size(), 1);
    const QStringList lines = TspSkinMessage::Recorded().first().split(u'\r');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Vistrel !  vst130");
    EXPECT_FALSE(lines[1].isEmpty());
}

// The startup help panel sits hidden at QRect(0, 500, 1, 1) until the Wizard button stretches it
// over the Home panel, and closing returns it to that rectangle.
TEST_F(OnlineTest, StartupHelpPanelOpensExplainsAndCloses) {
    EXPECT_TRUE(frm->pnlWizard->isHidden());
    EXPECT_EQ(frm->pnlWizard->geometry(), QRect(0, 500, 1, 1));
    frm->btnWizard->click();
    EXPECT_TRUE(FillsHome(frm->pnlWizard));

    auto* scan = frm->findChild<QLabel*>("spSkinLabel9");
    ASSERT_NE(scan, nullptr);
    // The preferences must not already show the drives page, so that the switch to tabDrives can
    // only come from the hover.
    ASSERT_NE(frm->pagesPrefs->currentWidget(), frm->tabDrives);
    Hover(scan, true);
    Hover(scan, true);  // entered again without leaving: still one explanation
    EXPECT_EQ(frm->lblWizardHeader->text(), "Scan Tab (on your left)");
    EXPECT_EQ(MemoLines(),
              (QStringList{"", "This allows you to instruct Vistrel!",
                           "to scan all of your hard drives,", "or just one.", "",
                           "If you wish, you can also scan just part", "of one drive."}));
    EXPECT_EQ(frm->pagesPrefs->currentWidget(), frm->tabDrives);

    // Leaving wipes the text but keeps the heading; the next topic writes only its own.
    Hover(scan, false);
    EXPECT_TRUE(frm->memoWizard->toPlainText().isEmpty());
    EXPECT_EQ(frm->lblWizardHeader->text(), "Scan Tab (on your left)");
    Hover(frm->findChild<QLabel*>("spSkinLabel11"), true);
    // Hovering spSkinLabel11 brings the Statistics page forward, and its text also begins with a
    // blank line and has none of the scan topic's lines.
    EXPECT_EQ(frm->pagesPrefs->currentWidget(), frm->tabStatistics);
    EXPECT_EQ(MemoLines().first(), "");
    EXPECT_FALSE(MemoLines().contains("or just one."));

    frm->btnCloseWizard->click();
    EXPECT_TRUE(frm->pnlWizard->isHidden());
    EXPECT_EQ(frm->pnlWizard->geometry(), QRect(0, 500, 1, 1));
    frm->btnWizard->click();
    EXPECT_TRUE(FillsHome(frm->pnlWizard));
}

// Each of five direct calls to the handler flips the button, giving shown, hidden, shown, hidden,
// shown, and the fifth call also stops the timer.
TEST_F(OnlineTest, StartupHelpButtonBlinksAndEndsVisible) {
    EXPECT_EQ(frm->tmrStartupHelpButton->interval(), 330);
    QList<bool> visible;
    frm->tmrStartupHelpButton->start();
    for (int tick = 0; tick < 5; ++tick) {
        frm->tmrStartupHelpButtonTimer();
        visible << !frm->btnWizard->isHidden();
    }
    EXPECT_EQ(visible, (QList<bool>{true, false, true, false, true}));
    EXPECT_FALSE(frm->tmrStartupHelpButton->isActive());

    // A late tick (the window shown again) leaves the button there and the timer off.
    frm->tmrStartupHelpButton->start();
    frm->tmrStartupHelpButtonTimer();
    EXPECT_FALSE(frm->btnWizard->isHidden());
    EXPECT_FALSE(frm->tmrStartupHelpButton->isActive());
}

} // namespace
