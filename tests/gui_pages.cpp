// The category list pages of the main window, offscreen: loading, figures, the details
// line, check marks, leaving a page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "NumberFormat.h"
#include "Settings.h"
#include "TestSupport.h"
#include "stdSkinMessage.h"
#include "vstMain.h"

namespace {

// The message box text expected when a list of more than five thousand records is opened.
const QString LoadNotice = QStringLiteral("One minute... This will take time to load...");

// Each test builds the window after resetting the registry and loading settings, then clears the
// message script so only boxes the test itself causes are recorded. folder points at the test's
// temporary directory, with a trailing slash.
class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        testsupport::ResetRegistry();
        LoadSettings();
        window = std::make_unique<TfrmMain>();
        TspSkinMessage::ClearScript();
        folder = MakeFolderRef(tmp.path().toStdString() + "/");
    }

    // Adds records named f<i>.jpg to a category list; sizes and times vary with i.
    void fill(quint8 category, int count, qint64 size = -1) {
        // Record i gets size 1000 + i unless a size is given, and time 1600000000 + i, so f0.jpg
        // is both the smallest and the oldest; for example, fill(x, 3) adds f0 to f2 at 1000 to
        // 1002 bytes.
        TFileMasterList* list = window->CategoryList(category);
        for (int i = 0; i < count; ++i) {
            const std::string name = QStringLiteral("f%1.jpg").arg(i).toStdString();
            list->Add(TFileMaster::Create(folder, name, size >= 0 ? size : 1000 + i,
                                          DosDateTimeFromUnix(1600000000 + i), faArchive, category,
                                          false));
        }
    }

    CategoryPage& show(quint8 category) {
        CategoryPage* page = window->PageOf(category);
        window->ShowPage(page->tab);
        return *page;
    }

    QString number(int i) {
        return window->findChild<QLabel*>("lblStatNumber" + QString::number(i))->text();
    }
    // The three statistics figures with the padding removed: files selected, files checked and
    // total size, matching the label texts checked in AnEmptyListGivesZeroFigures.
    QStringList figures() {
        return {TrimLeadingBlanks(number(1)), TrimLeadingBlanks(number(2)),
                TrimLeadingBlanks(number(3))};
    }
    // Formats a value the way the figure labels do, then trims it, so it compares directly with
    // figures().
    static QString n(qint64 value) { return TrimLeadingBlanks(FormatNumber9(value)); }

    QTemporaryDir tmp;
    FolderRef folder;
    std::unique_ptr<TfrmMain> window;
};

// Exactly 5000 records open with no notice; after one more record is added, reopening the
// 5001-record list brings the notice once.
TEST_F(Pages, TheLoadNoticeComesAboveFiveThousandRecords) {
    fill(catImages, 5000);
    CategoryPage& page = show(catImages);
    EXPECT_EQ(TspSkinMessage::Recorded(), QStringList());
    EXPECT_EQ(page.checkList->count(), 5000);
    EXPECT_EQ(window->edtFileName->text(), "5000 of 5000 files are loaded for your review.");
    EXPECT_EQ(window->lblCurrentStatus->text(), "Idle");
    EXPECT_EQ(page.progress->maximum(), 5000);
    EXPECT_TRUE(page.checkList->isEnabled());
    EXPECT_TRUE(window->ListLoaded);

    // Leaving and showing the page again rebuilds the list, now with 5001 rows.
    window->ShowPage(window->tabHome);
    fill(catImages, 1);
    show(catImages);
    EXPECT_EQ(TspSkinMessage::Recorded(), QStringList{LoadNotice});
    EXPECT_EQ(page.checkList->count(), 5001);
}

TEST_F(Pages, AnEmptyListGivesZeroFigures) {
    CategoryPage& page = show(catMusic);
    EXPECT_EQ(page.checkList->count(), 0);
    EXPECT_EQ(figures(), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(window->lblStatLabel1->text(), "Files Selected");
    EXPECT_EQ(window->lblStatLabel2->text(), "Files Checked");
    EXPECT_EQ(window->lblStatLabel3->text(), "Total Size");
}

// The load is left from inside the file name edit's textChanged handler, which fires while rows
// are being added, and the bounds on leftAt prove it stopped part way. Returning then reloads all
// 40000 rows in the new sort order, and the earlier check on row 0 is not kept.
TEST_F(Pages, LeavingMidLoadStopsItAndReturningReloadsEverything) {
    // Long enough that the load lets messages run several times on any machine.
    fill(catNetImages, 40000);
    // Under soLargest row 0 is f39999.jpg, the record checked next.
    SortOrder = soLargest;
    CategoryPage& page = show(catNetImages);
    page.checkList->item(0)->setCheckState(Qt::Checked);
    window->ShowPage(window->tabHome);

    // Leave from inside the load, as a nested handler would, once rows are showing.
    SortOrder = soName;
    // leftAt records the row count at the moment of leaving; once set it stops the handler from
    // leaving a second time.
    int leftAt = -1;
    auto leave = QObject::connect(window->edtFileName, &QLineEdit::textChanged, [&] {
        if (leftAt < 0 && page.checkList->count() > 0) {
            leftAt = page.checkList->count();
            window->ShowPage(window->tabHome);
        }
    });
    window->ShowPage(page.tab);
    QObject::disconnect(leave);
    ASSERT_GT(leftAt, 0);
    ASSERT_LT(leftAt, 40000);
    EXPECT_EQ(page.checkList->count(), 0);
    EXPECT_FALSE(window->ListLoaded);
    EXPECT_TRUE(window->edtFileName->text().isEmpty());
    EXPECT_EQ(window->lblCurrentStatus->text(), "Idle");

    // Sizes rise with the index, so soSmallest puts f0.jpg at 1000 bytes first and f39999.jpg at
    // 40999 bytes last.
    SortOrder = soSmallest;
    show(catNetImages);
    ASSERT_EQ(page.checkList->count(), 40000);
    EXPECT_EQ(page.checkList->item(0)->text(), "f0.jpg"); // smallest first
    EXPECT_EQ(page.checkList->item(39999)->text(), "f39999.jpg");
    for (int i = 0; i < page.checkList->count(); ++i)
        ASSERT_EQ(page.checkList->item(i)->checkState(), Qt::Unchecked) << i;
    EXPECT_TRUE(window->ListLoaded);
}

// After Check All, selecting row 3 sets CurrentRowIndex to 3 and the figures read 1234, 1234 and
// the list's total size. Uncheck All drops the last two to zero, and checking row 5 alone gives
// one file of its own size, 1005 bytes.
TEST_F(Pages, CheckAllThenAClickCountsEveryFile) {
    fill(catImages, 1234);
    CategoryPage& page = show(catImages);
    const qint64 total = window->ImageFiles.TotalSize();
    page.checkAll->click();
    page.checkList->setCurrentRow(3);
    EXPECT_EQ(window->CurrentRowIndex, 3);
    EXPECT_EQ(figures(), (QStringList{n(1234), n(1234), n(total)}));
    EXPECT_EQ(number(1).size(), 9); // right-aligned in nine

    page.uncheckAll->click();
    EXPECT_EQ(figures(), (QStringList{n(1234), "0", "0"}));
    page.checkList->item(5)->setCheckState(Qt::Checked);
    EXPECT_EQ(figures(), (QStringList{n(1234), "1", n(window->ImageFiles.Item(5)->Size)}));
}

// Both lists hold 10-byte files, so the figures 7, 7 and 70 prove that the Videos buttons act on
// the seven videos and not on the three images.
TEST_F(Pages, TheVideosButtonsWorkOnTheVideosList) {
    fill(catVideos, 7, 10);
    fill(catImages, 3, 10);
    CategoryPage& page = show(catVideos);
    QPushButton* checkAll = window->findChild<QPushButton*>("btnCheckAllVideos");
    ASSERT_EQ(checkAll, page.checkAll);
    checkAll->click();
    for (int i = 0; i < page.checkList->count(); ++i)
        EXPECT_EQ(page.checkList->item(i)->checkState(), Qt::Checked);
    EXPECT_EQ(figures(), (QStringList{"7", "7", "70"}));
    window->findChild<QPushButton*>("btnUnCheckAllVideos")->click();
    EXPECT_EQ(figures(), (QStringList{"7", "0", "0"}));
}

TEST_F(Pages, TheDetailsLineGivesBytesForWebBugsAndKilobytesOtherwise) {
    struct Case {
        quint32 minFileSize;
        qint64 size;
        const char* ending;
    };
    // Each case sets MinFileSize and a size. 37 bytes with a minimum of 50 shows in bytes; 1499
    // rounds to 1 kb and 1500 to 2 kb; with a minimum of 4000, 1500 bytes still shows as 2 kb;
    // 2500000 bytes show as 2,500 kb.
    const Case cases[] = {{50, 37, ", 37bytes)"},
                          {0, 1499, ", 1 kb)"},
                          {0, 1500, ", 2 kb)"},
                          {4000, 1500, ", 2 kb)"},
                          {500, 2500000,
                           ", "
                           "2,500 kb)"}};
    const qint32 time = DosDateTimeFromUnix(1600000000);
    const QDateTime when = DosDateTimeToDateTime(time);
    for (const Case& c : cases) {
        MinFileSize = c.minFileSize;
        TFileMaster* r =
            TFileMaster::Create(folder, "bug.gif", c.size, time, faArchive, catNetImages, false);
        const QString line = TfrmMain::FileDetailsLine(r);
        TFileMaster::Free(r);
        QString ending = c.ending;
        // The comma in the expected text is swapped for the system locale's group separator, so
        // the 2,500 case matches under any locale.
        ending.replace(",5", QLocale::system().groupSeparator() + "5");
        EXPECT_TRUE(line.endsWith(ending)) << line.toStdString();
        // The line starts with the name, three blanks, an opening bracket and the date in the
        // system locale's dd MMM yyyy  h:mm AP form.
        const QString date = QLocale::system().toString(when, "dd MMM yyyy  h:mm AP");
        EXPECT_TRUE(line.startsWith("bug.gif   (" + date + ", ")) << line.toStdString();
    }
}

// Leaving a page clears the details text set on it, the shared file name edit and its list.
TEST_F(Pages, LeavingAPageEmptiesItsEdits) {
    fill(catNetImages, 3);
    CategoryPage& page = show(catNetImages);
    page.details->setText("details");
    window->ShowPage(window->tabHome);
    EXPECT_TRUE(window->findChild<QLineEdit*>("edtNetImageSpecs")->text().isEmpty());
    EXPECT_TRUE(window->edtFileName->text().isEmpty());
    EXPECT_EQ(page.checkList->count(), 0);
}

// The Websites page lists, checks and totals rows like the other pages, so one checked 25-byte row
// gives 4, 1 and 25. It has no Check All or Collect button, and its labels say the URLs are only
// for review.
TEST_F(Pages, TheWebsitesPageIsForReviewOnly) {
    fill(catWebsites, 4, 25);
    CategoryPage& page = show(catWebsites);
    EXPECT_EQ(page.checkList->count(), 4);
    EXPECT_EQ(window->edtFileName->text(), "4 of 4 files are loaded for your review.");
    page.checkList->item(1)->setCheckState(Qt::Checked);
    page.checkList->setCurrentRow(2);
    EXPECT_EQ(window->CurrentRowIndex, 2);
    EXPECT_EQ(figures(), (QStringList{"4", "1", "25"}));
    EXPECT_TRUE(window->findChild<QLineEdit*>("edtURLSpecs")->text().isEmpty());
    EXPECT_EQ(page.checkAll, nullptr);
    EXPECT_EQ(page.collect, nullptr);
    QStringList labels;
    for (const QLabel* l : page.tab->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("URLs are listed for your review. "));
    EXPECT_TRUE(
        labels.contains("The actual website is not shown, nor can you collect or delete them."));
}

} // namespace
