// The main window as a user first meets it: start state, the scan-target choice, the
// status line and the Shockwave resize hint.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

#include "TestSupport.h"
#include "stdSkinMessage.h"
#include "vstMain.h"

namespace {

// Each test starts from a reset registry and an empty message script, so settings and recorded
// message boxes from one test do not carry into the next.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetRegistry();
        TspSkinMessage::ClearScript();
    }
};

// A freshly built window with no scan results has the Home page active, an idle status, only Start
// enabled, all drives chosen and the Statistics page in front of the preferences.
TEST_F(MainWindow, FirstStartState) {
    TfrmMain w;
    EXPECT_EQ(w.windowTitle(), "Vistrel !");
    EXPECT_EQ(w.ActivePage(), w.tabHome);
    EXPECT_EQ(w.lblCurrentStatus->text(), "Idle");
    EXPECT_TRUE(w.btnStartScan->isEnabled());
    EXPECT_FALSE(w.btnStopScan->isEnabled());
    EXPECT_TRUE(w.rbtnAllDrives->isChecked());
    EXPECT_EQ(w.pagesPrefs->currentWidget(), w.tabStatistics);
    EXPECT_EQ(w.pageControl->count(), 13);
    // The nine category tabs exist under these object names and start disabled with a plain
    // caption; the loop below checks that their nine category check boxes all start unchecked.
    for (const char* name : {"tabNetImages", "tabNetURLs", "tabHTML", "tabImages", "tabShockwave",
                             "tabVideos", "tabMusic", "tabZips", "tabCookies"}) {
        QWidget* tab = w.findChild<QWidget*>(name);
        ASSERT_TRUE(tab) << name;
        EXPECT_FALSE(w.pageControl->isTabEnabled(w.pageControl->indexOf(tab))) << name;
        EXPECT_FALSE(w.PageCaptionBold(tab)) << name;
    }
    for (const char* name : {"cboxNetImages", "cboxURLs", "cboxHTML", "cboxCookies", "cboxImages",
                             "cboxShockwave", "cboxVideos", "cboxMusic", "cboxZips"})
        EXPECT_FALSE(w.findChild<QCheckBox*>(name)->isChecked()) << name;
    EXPECT_EQ(w.findChild<QLabel*>("lblZipsFound")->text(), "0");
    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty());  // nothing at start-up shows a box
}

// All drives disables the drive and folder pickers and Select one enables them; a folder set
// through SetSelectedFolder reads back unchanged.
TEST_F(MainWindow, ScanTargetChoiceGreysTheFolderBoxes) {
    TfrmMain w;
    w.rbtnAllDrives->click();
    EXPECT_FALSE(w.driveCombo->isEnabled());
    EXPECT_FALSE(w.dirListbox->isEnabled());
    w.rbtnSelectOne->click();
    EXPECT_TRUE(w.driveCombo->isEnabled());
    EXPECT_TRUE(w.dirListbox->isEnabled());
    w.SetSelectedFolder(testsupport::Home());
    EXPECT_EQ(w.SelectedFolder(), testsupport::Home());
}

TEST_F(MainWindow, StatusTexts) {
    TfrmMain w;
    // Status codes map to fixed texts: 7 reads as deleting files and 0 reads as Idle.
    w.SetStatus(7);
    EXPECT_EQ(w.lblCurrentStatus->text(), "Deleting files as requested.");
    w.SetStatus(42);  // unknown codes leave the text
    EXPECT_EQ(w.lblCurrentStatus->text(), "Deleting files as requested.");
    w.SetStatus(0);
    EXPECT_EQ(w.lblCurrentStatus->text(), "Idle");
}

// The hint depends on the Shockwave list having a row: the first resize, on an empty list, records
// nothing, and each of the two later resizes records one hint, which gives a count of 2.
TEST_F(MainWindow, ShockwaveResizeHintOnlyWithRows) {
    TfrmMain w;
    w.show();
    w.ShowPage(w.tabShockwave);
    w.resize(900, 600);
    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty());
    w.PageOf(catShockwave)->checkList->addItem("movie.swf");
    w.resize(950, 650);
    w.resize(960, 660);
    EXPECT_EQ(TspSkinMessage::Recorded().count(
                  "Click once on the Shockwave / Flash display area to resize it also."),
              2);
}

// Starting with no category box checked only asks for categories, and the page control stays
// enabled.
TEST_F(MainWindow, StartWithoutCategoriesAsksForThem) {
    TfrmMain w;
    w.btnStartScan->click();
    EXPECT_EQ(TspSkinMessage::Recorded(),
              QStringList{"Please select categories by using the checkboxes."});
    EXPECT_TRUE(w.pageControl->isEnabled());
}

} // namespace
