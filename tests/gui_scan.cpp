// Scans driven through the main window, offscreen, over a real folder tree.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "Folders.h"
#include "NumberFormat.h"
#include "Settings.h"
#include "TestSupport.h"
#include "stdRegistryCalls.h"
#include "stdSkinMessage.h"
#include "vstMain.h"

using testsupport::WriteFile;

namespace {

const RegRoot CU = RegRoot::CurrentUser;

// Fixture for whole-window scans. Each test gets a fresh temporary tree, a reset registry with
// settings loaded from it, and a new main window; scanFolder aims that window at the tree.
class WindowScan : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        testsupport::ResetRegistry();
        LoadSettings();
        // Only the chosen folder is walked: no Internet or cookie folders.
        CookieFolders.clear();
        InternetFolders.clear();
        window = std::make_unique<TfrmMain>();
        // Cleared after the window is built, so Recorded() later holds only the messages raised by
        // the test body.
        TspSkinMessage::ClearScript();
    }

    void file(const QString& relative, int size) {
        ASSERT_TRUE(WriteFile(tmp.path() + "/" + relative, QByteArray(size, 'x')));
    }

    // Clicks only when the box is unchecked, so the box always ends up checked. A click, unlike
    // setChecked, also emits clicked, as a user's press would.
    void check(QCheckBox* box) {
        if (!box->isChecked())
            box->click();
    }

    // Picks the single-folder option, points it at tmp, confirms the folder was taken, then
    // presses Start. The checks right after this call rely on the click returning only once the
    // scan has finished.
    void scanFolder() {
        window->rbtnSelectOne->click();
        window->SetSelectedFolder(tmp.path());
        ASSERT_EQ(window->SelectedFolder(), tmp.path());
        window->btnStartScan->click();
    }

    QLabel* label(const char* name) { return window->findChild<QLabel*>(name); }

    QTemporaryDir tmp;
    std::unique_ptr<TfrmMain> window;
};

// With no category box checked, Start Scan raises only the prompt and leaves the Home tab active.
TEST_F(WindowScan, NothingCheckedAsksForCategories) {
    window->btnStartScan->click();
    EXPECT_EQ(TspSkinMessage::Recorded(),
              QStringList{"Please select categories by using the checkboxes."});
    EXPECT_EQ(window->ActivePage(), window->tabHome);
}

// Four files in nested folders. notes.txt matches none of the checked categories, and Zips is
// checked but finds nothing, so its tab must stay disabled with a plain caption.
TEST_F(WindowScan, AScanFillsTheListsAndEnablesTheirPages) {
    file("a/photo.jpg", 1500);
    file("a/b/song.mp3", 20);
    file("c/clip.avi", 30);
    file("c/notes.txt", 40);
    for (QCheckBox* box :
         {window->cboxImages, window->cboxMusic, window->cboxVideos, window->cboxZips})
        check(box);
    scanFolder();

    EXPECT_EQ(window->ImageFiles.Count(), 1);
    EXPECT_EQ(window->MusicFiles.Count(), 1);
    EXPECT_EQ(window->VideoFiles.Count(), 1);
    EXPECT_EQ(window->ZipFiles.Count(), 0);
    for (QWidget* tab : {window->tabImages, window->tabMusic, window->tabVideos}) {
        const int index = window->pageControl->indexOf(tab);
        EXPECT_TRUE(window->pageControl->isTabEnabled(index)) << index;
        EXPECT_TRUE(window->PageCaptionBold(tab)) << index;
    }
    EXPECT_FALSE(window->pageControl->isTabEnabled(window->pageControl->indexOf(window->tabZips)));
    EXPECT_FALSE(window->PageCaptionBold(window->tabZips));
    EXPECT_TRUE(window->pageControl->isEnabled());
    EXPECT_TRUE(window->btnStartScan->isEnabled());
    EXPECT_FALSE(window->btnStopScan->isEnabled());
    EXPECT_EQ(window->lblCurrentStatus->text(), "Idle");

    // Final figures: bytes per category with separators, totals right-aligned in nine.
    EXPECT_EQ(label("lblImagesCtr2")->text().trimmed(), QLocale::system().toString(1500));
    EXPECT_TRUE(label("lblImagesCtr2")->text().contains(QLocale::system().groupSeparator()));
    // Three files counted in all: the photo, the song and the clip, but not notes.txt.
    EXPECT_EQ(label("lblStatNumber2")->text(), FormatNumber9(3));
    // Nine characters with a leading space, so the number is padded on the left to a width of
    // nine.
    EXPECT_EQ(label("lblStatNumber1")->text().size(), 9);
    EXPECT_TRUE(label("lblStatNumber1")->text().startsWith(' '));
    // Total bytes 1500 + 20 + 30 = 1550; the 40 bytes of notes.txt are not included.
    EXPECT_EQ(label("lblStatNumber3")->text(), FormatNumber9(1550));
}

// Nine counters, one for each scan box. With every box checked, two scans must leave each counter
// at 2.
TEST_F(WindowScan, EveryScanCountsItsCategoriesInTheRegistry) {
    const char* counters[] = {"Net Image Scans", "URL Scans",   "Cookie Scans",
                              "Web Page Scans",  "Image Scans", "Shockwave Scans",
                              "Video Scans",     "Music Scans", "Zip Scans"};
    file("x.jpg", 10);
    for (const CategoryScanBox& b : window->scanBoxes)
        check(b.check);
    scanFolder();
    scanFolder();
    for (const char* name : counters)
        EXPECT_EQ(RegReadInteger(CU, ProductKey, name), 2) << name;

    // Clicking the already checked Music box unchecks it.
    window->cboxMusic->click(); // unchecked: its counter stays
    scanFolder();
    EXPECT_EQ(RegReadInteger(CU, ProductKey, "Music Scans"), 2);
    // Images is still checked, so the third scan raises its counter from 2 to 3.
    EXPECT_EQ(RegReadInteger(CU, ProductKey, "Image Scans"), 3);
}

TEST_F(WindowScan, StopScanEndsEarlyAndTheNextScanRunsNormally) {
    // Enough files that the walk lets messages run several times on any machine.
    const int total = 10000;
    // 10000 files spread over 50 folders, d0 to d49, with 200 files in each.
    for (int i = 0; i < total; ++i)
        file(QStringLiteral("d%1/p%2.jpg").arg(i % 50).arg(i), 10);
    check(window->cboxImages);

    // Press "Stop Scan" as soon as a found file shows.
    bool stopped = false;
    // Fires on each update of the file-name field. The flag limits it to one click, and the
    // enabled check limits it to the time while a scan is running.
    auto stopper = QObject::connect(window->edtFileName, &QLineEdit::textChanged, [&] {
        if (!stopped && window->btnStopScan->isEnabled()) {
            stopped = true;
            window->btnStopScan->click();
        }
    });
    scanFolder();
    // Disconnected before the second scan so that scan runs to the end.
    QObject::disconnect(stopper);
    ASSERT_TRUE(stopped);
    EXPECT_GE(window->ImageFiles.Count(), 1);
    // At least one file was found before the stop, but not all of them.
    EXPECT_LT(window->ImageFiles.Count(), total);
    EXPECT_TRUE(window->btnStartScan->isEnabled());
    EXPECT_FALSE(window->btnStopScan->isEnabled());
    EXPECT_TRUE(window->pageControl->isEnabled());
    EXPECT_TRUE(window->PageCaptionBold(window->tabImages));
    EXPECT_EQ(window->lblCurrentStatus->text(), "Idle");

    // After a stop, a new scan finds all 10000 files, so nothing left over from the stop shortens
    // the next walk.
    scanFolder();
    EXPECT_EQ(window->ImageFiles.Count(), total);
}

} // namespace
