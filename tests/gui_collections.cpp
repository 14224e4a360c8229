// The Collections page, driven through the main window over real collection folders made
// in a temporary install folder: what is listed, what each category shows, and removal
// with the Delete key into the Trash with its log entries.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "Logs.h"
#include "MovieMaker.h"
#include "NumberFormat.h"
#include "Settings.h"
#include "TestSupport.h"
#include "stdSkinMessage.h"
#include "vstMain.h"
#include "vstMainFlash.h"

namespace {

using testsupport::Wait;

// Reads the whole file as UTF-8 and splits it on CRLF, dropping empty pieces, so a trailing line
// end adds no empty last entry. A file that is missing or cannot be opened gives an empty list,
// which the tests read as "nothing was logged".
QStringList ReadLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    return lines;
}

using testsupport::Le16;
using testsupport::Le32;

// A stored (uncompressed) zip archive holding one entry.
QByteArray MakeZip(const QByteArray& name, const QByteArray& data) {
    const quint32 crc = 0; // the listing does not check it
    // Fields that the local header and the central directory entry share, in the same order:
    // version 10, no flags, method 0 (stored), two fixed time and date fields, the CRC, and then
    // compressed and uncompressed sizes. Both sizes equal data.size() because nothing is
    // compressed. Last come the name length and an empty extra field.
    auto common = [&] {
        return Le16(10) + Le16(0) + Le16(0) + Le16(0x6000) + Le16(0x5a21) + Le32(crc) +
               Le32(quint32(data.size())) + Le32(quint32(data.size())) +
               Le16(quint16(name.size())) + Le16(0);
    };
    // The local entry is its signature, the shared fields and the name, with the raw data right
    // after, since a stored entry has no compressed form.
    const QByteArray local = Le32(0x04034b50) + common() + name + data;
    // The central entry adds "version made by" 20 in front of the shared fields. Comment length,
    // disk number and both attribute fields are zero, and the local header offset is 0 because the
    // only local entry opens the archive.
    const QByteArray central = Le32(0x02014b50) + Le16(20) + common() + Le16(0) + Le16(0) +
                               Le16(0) + Le32(0) + Le32(0) + name;
    // One entry on this disk and in total. The central directory starts right after the single
    // local entry, so its offset is local.size(). For "x.txt" with 10 bytes, local is 4+26+5+10 =
    // 45 bytes and central is 46+5 = 51.
    const QByteArray end = Le32(0x06054b50) + Le16(0) + Le16(0) + Le16(1) + Le16(1) +
                           Le32(quint32(central.size())) + Le32(quint32(local.size())) + Le16(0);
    return local + central + end;
}

// A short PCM wave: 8 bits, mono, 8000 Hz.
QByteArray MakeWave() {
    // 800 samples of 0x80, the midpoint of unsigned 8-bit PCM, which is 0.1 s of silence at 8000
    // Hz.
    const QByteArray samples(800, char(0x80));
    // The RIFF size is 36 plus the data: 4 bytes for "WAVE", 24 for the fmt chunk (8-byte header
    // plus 16) and 8 for the data chunk header. The fmt fields are PCM (1), one channel, 8000 Hz,
    // byte rate 8000 (8000 × 1 channel × 1 byte), block align 1 and 8 bits.
    return "RIFF" + Le32(quint32(36 + samples.size())) + "WAVEfmt " + Le32(16) + Le16(1) + Le16(1) +
           Le32(8000) + Le32(8000) + Le16(1) + Le16(8) + "data" + Le32(quint32(samples.size())) +
           samples;
}

// Fills an RGB32 image with one colour and encodes it as BMP into memory through a QBuffer. The
// listing test calls it a second time with the same size to learn the byte count the space counter
// should include.
QByteArray MakeBmp(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

class Collections : public ::testing::Test {
protected:
    // The settings this page reads are globals that outlive a test, so each is put back to a known
    // value before a new window is built. InstallDir points into this test's temporary folder,
    // where the collection folders are written.
    void SetUp() override {
        testsupport::ResetRegistry();
        TspSkinMessage::ClearScript();
        InstallDir = install.path();
        MinFileSize = 0;
        SortOrder = soName;
        UseTimePeriods = false;
        HourFlags.fill(false);
        CheckedKeywords.clear();
        window = std::make_unique<TfrmMain>();
        // Opening with the desktop's default program is replaced by a recorder that reports
        // success, so nothing is launched and tests can check which paths would have been opened.
        window->OpenWithDefaultApp = [this](const QString& path) {
            opened << path;
            return true;
        };
        window->ShockwaveLoadTimeoutMs = 1500;
        window->resize(1000, 700);
        window->show();
        // Tests start with the Collections page in view because some page actions do nothing while
        // another page is shown.
        window->ShowPage(window->tabCollections);
        Wait(20);
    }
    void TearDown() override {
        // The window is destroyed before the message script and InstallDir are cleared.
        window.reset();
        TspSkinMessage::ClearScript();
        InstallDir.clear();
    }

    // Writes a file into the collection folder of a category code; returns its path.
    QString Collect(quint8 category, const QString& name, const QByteArray& bytes) {
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value. A failed write is reported with its path and the test goes on.
        const QString path = CollectionFolder(category) + "/" + name;
        EXPECT_TRUE(testsupport::WriteFile(path, bytes)) << path.toStdString();
        return path;
    }
    void Choose(QRadioButton* box) {
        // click() emits the button's signals just as a user's click does, so the category is
        // listed through the page's own handlers.
        box->click();
        Wait(150); // the web page viewer is made 100 ms after the choice
    }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < window->lbxCollection->count(); ++i)
            rows << window->lbxCollection->item(i)->text();
        return rows;
    }
    // A row of -1 leaves the list with no current row.
    void Select(int row) {
        const QSignalBlocker quiet(window->lbxCollection); // selecting is not clicking
        window->lbxCollection->setCurrentRow(row);
    }
    void Click(int row) {
        Select(row);
        // The page's click handler is called directly after the silent selection, so only the
        // click path runs.
        window->lbxCollectionListBoxClick();
    }
    void Press(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the key press synchronously to the list, so the removal is finished
        // when Press returns.
        QApplication::sendEvent(window->lbxCollection, &event);
    }
    static QString Trashed(const QString& name) {
        // The file is expected under its own name in the Trash's files folder below the test's
        // home.
        return testsupport::Home() + "/.local/share/Trash/files/" + name;
    }
    static QString Removal(const QString& path, qint64 size) {
        const QFileInfo info(path);
        // The expected log line takes the file name, its size and its folder with a trailing
        // slash, in that order.
        return RemovalLogLine(info.fileName(), size, info.absolutePath() + "/");
    }

    // The temporary install folder, and every collection folder made in it, is removed with the
    // fixture.
    QTemporaryDir install;
    std::unique_ptr<TfrmMain> window;
    QStringList opened;
};

// ---- listing ----------------------------------------------------------------------------

TEST_F(Collections, ListsPlainFilesOnlyAndImagesOfBothKinds) {
    // One file in the Images folder and one in the web-images folder; choosing Images must list
    // both.
    Collect(catImages, "b picture.bmp", MakeBmp(4, 4));
    Collect(catNetImages, "a from the web.gif", "GIF89a-from-the-net");
    // None of these four appear in the expected rows: the category's own log, another .TXT name in
    // upper case, a file inside a subfolder and, just below, a symbolic link.
    Collect(catImages, "ImageCollectionLog.txt", "2024 Jan 01,    x,    1,    /x/\r\n");
    Collect(catImages, "Changelog.TXT", "notes");
    Collect(catImages, "subfolder/inside.jpg", "not listed");
    ASSERT_TRUE(QFile::link(CollectionFolder(catImages) + "/b picture.bmp",
                            CollectionFolder(catImages) + "/link.bmp"));

    Choose(window->cboxCollectionImages);
    // Names are sorted across both folders (SetUp chose name order), so the web image comes first.
    EXPECT_EQ(Rows(), QStringList({"a from the web.gif", "b picture.bmp"}));
    // 19 is the length of the GIF's text. The space counter adds only the two listed files, not
    // the log or the skipped entries.
    const qint64 bytes = 19 + MakeBmp(4, 4).size();
    EXPECT_EQ(window->lblCollectionFileCtr->text(), FormatNumber9(2));
    EXPECT_EQ(window->lblCollectionSpaceCtr->text(), FormatNumber9(bytes));
    // Item 0 is the file from the web-images folder, yet its category is reported as Images.
    EXPECT_EQ(window->CollectionFiles.Item(0)->Category, catImages);
    // The page keeps the chosen category as a number, 2 for Images here and 3 for Music below.
    EXPECT_EQ(window->CurrentCollectionCategory, 2);
    // The log list shows that category's log.
    EXPECT_EQ(window->lbxCollectionLog->count(), 1);

    // Another category: another folder, nothing of the first.
    Collect(catMusic, "tune.mp3", "mp3");
    Choose(window->cboxCollectionMusic);
    EXPECT_EQ(Rows(), QStringList{"tune.mp3"});
    EXPECT_EQ(window->CurrentCollectionCategory, 3);
    // A category whose folder does not exist lists nothing.
    Choose(window->cboxCollectionZips);
    // No Zips folder was ever made.
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(window->lblCollectionFileCtr->text(), FormatNumber9(0));
}

TEST_F(Collections, ScanSizeAndHourTestsApply) {
    // 20 and 80 bytes, placed on either side of the size limits tried below.
    const QString tiny = Collect(catVideos, "tiny.avi", QByteArray(20, 'v'));
    const QString large = Collect(catVideos, "large.avi", QByteArray(80, 'v'));
    // Two local hours apart, so exactly one of them passes the hour filter.
    const QDateTime morning(QDate(2020, 6, 1), QTime(9, 30));
    ASSERT_TRUE(testsupport::SetMTime(tiny, morning.toSecsSinceEpoch()));
    ASSERT_TRUE(testsupport::SetMTime(large, morning.addSecs(2 * 3600).toSecsSinceEpoch()));

    struct Case {
        quint32 minSize;
        bool hours;
        QStringList rows;
    };
    // With 30, the 20-byte file is dropped and the 80-byte one kept. The value 50 flips the test
    // instead, so only files under 50 bytes remain.
    const Case cases[] = {
        {0, false, {"large.avi", "tiny.avi"}},
        {50, false, {"tiny.avi"}}, // the web-bug setting: under 50 bytes only
        {30, false, {"large.avi"}},
        {0, true, {"large.avi"}}, // only 11 o'clock is ticked
    };
    for (const Case& c : cases) {
        MinFileSize = c.minSize;
        UseTimePeriods = c.hours;
        // The flags are reset on every pass, and choosing the category again lists it afresh with
        // the globals just set.
        HourFlags.fill(false);
        HourFlags[11] = true;
        Choose(window->cboxCollectionVideos);
        EXPECT_EQ(Rows(), c.rows) << c.minSize << " " << c.hours;
    }
}

TEST_F(Collections, SortOrderChangeListsTheCategoryAgain) {
    // b.zip holds 300 bytes against a.zip's 10, so largest-first reverses the name order.
    Collect(catZips, "a.zip", MakeZip("x.txt", QByteArray(10, 'x')));
    Collect(catZips, "b.zip", MakeZip("y.txt", QByteArray(300, 'y')));
    Choose(window->cboxCollectionZips);
    ASSERT_EQ(Rows(), QStringList({"a.zip", "b.zip"}));
    // Clicking the preference box both sets the global sort order and lists the open category
    // again at once.
    window->cboxSortLarge->click();  // the preference box itself
    EXPECT_EQ(SortOrder, soLargest);
    EXPECT_EQ(Rows(), QStringList({"b.zip", "a.zip"}));
    // The file list behind the rows is reordered too, not only the text on screen.
    EXPECT_EQ(window->CollectionFiles.Item(0)->Name(), "b.zip");
    // Another page in view: nothing happens.
    window->ShowPage(window->tabHome);
    SortOrder = soName;
    // With the Home page in view, relisting is skipped, so the rows keep the largest-first order
    // even though SortOrder is now name order.
    window->RelistCollectionCategory();
    EXPECT_EQ(Rows(), QStringList({"b.zip", "a.zip"}));
}

// ---- the controls of each category ----------------------------------------------------------

TEST_F(Collections, EachCategoryShowsItsOwnControls) {
    struct Case {
        QRadioButton* TfrmMain::*box;
        bool slideShow, thumbnails, players;
    };
    const Case cases[] = {
        {&TfrmMain::cboxCollectionImages, true, true, false},
        {&TfrmMain::cboxCollectionHTML, true, false, false},
        {&TfrmMain::cboxCollectionZips, false, false, false},
        {&TfrmMain::cboxCollectionMusic, false, false, true},
        {&TfrmMain::cboxCollectionShockwave, false, false, true},
        {&TfrmMain::cboxCollectionVideos, false, false, true},
    };
    // At start: no category, Play and Stop hidden.
    EXPECT_TRUE(window->btnCollectionPlay->isHidden());
    EXPECT_TRUE(window->btnCollectionStop->isHidden());
    for (const Case& c : cases) {
        QRadioButton* box = (*window).*c.box;
        Choose(box);
        const std::string which = box->text().toStdString();
        // isHidden reads the widget's own hidden flag, so the check holds even if a parent is
        // hidden, where isVisible would not.
        EXPECT_EQ(!window->pnlCollectionSlideShow->isHidden(), c.slideShow) << which;
        EXPECT_EQ(!window->btnCollectionSlideShow->isHidden(), c.slideShow) << which;
        EXPECT_EQ(!window->btnCollectionThumbnails->isHidden(), c.thumbnails) << which;
        EXPECT_EQ(!window->btnCollectionPlay->isHidden(), c.players) << which;
        EXPECT_EQ(!window->btnCollectionStop->isHidden(), c.players) << which;
    }
}

TEST_F(Collections, ClickedFileIsShownOrPlayedInThePagesPanel) {
    Collect(catImages, "picture.bmp", MakeBmp(40, 30));
    Collect(catWebPages, "page.html", "<html><body><p>Collected words</p></body></html>");
    Collect(catZips, "archive.zip", MakeZip("inside.txt", "hello"));
    Collect(catShockwave, "movie.swf", moviemaker::Movie());
    Collect(catMusic, "song.mp3", QByteArray(100, 'm'));
    Collect(catMusic, "sound.wav", MakeWave());
    Collect(catVideos, "clip.avi", QByteArray(100, 'v'));
    // Images, web pages, zip contents, Flash and the list of checked items all take turns in this
    // one panel.
    QWidget* panel = window->pnlCollectionImages;

    Choose(window->cboxCollectionImages);
    Click(0);
    ASSERT_TRUE(window->mainimage);
    EXPECT_EQ(window->mainimage->parentWidget(), panel);
    // The specs line starts with the name and three spaces, and gives the size height first: a
    // 40×30 picture reads "30h x 40w".
    EXPECT_TRUE(window->edtCollectionSpecs->text().startsWith("picture.bmp   ("));
    EXPECT_TRUE(window->edtCollectionSpecs->text().contains("30h x 40w"));

    Choose(window->cboxCollectionHTML);
    // Leaving Images deletes the picture widget and clears the pointer.
    EXPECT_FALSE(window->mainimage) << "the picture is freed for another category";
    ASSERT_TRUE(window->HtmlViewer);
    EXPECT_EQ(window->HtmlViewer->parentWidget(), panel);
    Click(0);
    EXPECT_TRUE(window->HtmlViewer->toPlainText().contains("Collected words"));

    Choose(window->cboxCollectionZips);
    EXPECT_FALSE(window->HtmlViewer);
    Click(0);
    // The zip's entries are listed by name in a tree moved into the shared panel.
    EXPECT_EQ(window->listZipContents->parentWidget(), panel);
    ASSERT_EQ(window->listZipContents->topLevelItemCount(), 1);
    EXPECT_EQ(window->listZipContents->topLevelItem(0)->text(0), "inside.txt");

    Choose(window->cboxCollectionShockwave);
    // Choosing another category returns the zip list to the Zips page's own viewer area and
    // empties it.
    EXPECT_EQ(window->listZipContents->parentWidget(), window->PageOf(catZips)->viewerArea);
    EXPECT_EQ(window->listZipContents->topLevelItemCount(), 0);
    Click(0);
    EXPECT_EQ(window->ShockwaveFlash1->parentWidget(), panel);
    // The Flash widget is handed the full path of the clicked movie.
    EXPECT_EQ(window->ShockwaveFlash1->Movie(), CollectionFolder(catShockwave) + "/movie.swf");

    Choose(window->cboxCollectionMusic);
    // Music, too, sends the Flash widget back to its own page.
    EXPECT_EQ(window->ShockwaveFlash1->parentWidget(), window->PageOf(catShockwave)->viewerArea);
    Click(0); // song.mp3: handed to the desktop's player at once
    EXPECT_EQ(opened, QStringList{CollectionFolder(catMusic) + "/song.mp3"});
    Click(1); // sound.wav: the built-in player
    // Still one entry: the wave file is not handed to the desktop.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(window->edtFileName->text(), CollectionFolder(catMusic) + "/sound.wav");

    Choose(window->cboxCollectionVideos);
    Click(0);
    // Clicking a video sets the player's source to the file's URL.
    EXPECT_EQ(window->MediaPlayer1->source(),
              QUrl::fromLocalFile(CollectionFolder(catVideos) + "/clip.avi"));
    window->btnCollectionStop->click();
    // Stop halts playback and unchecks both toggle buttons.
    EXPECT_EQ(window->MediaPlayer1->playbackState(), QMediaPlayer::StoppedState);
    EXPECT_FALSE(window->btnCollectionPlay->isChecked());
    EXPECT_FALSE(window->btnCollectionStop->isChecked());
    window->btnCollectionPlay->click(); // plays the selected clip again
    Choose(window->cboxCollectionImages);
    // Choosing another category hides the video frame and stops playback, even though Play was
    // pressed just before.
    EXPECT_FALSE(window->frmVideoClip->isVisible());
    EXPECT_EQ(window->MediaPlayer1->playbackState(), QMediaPlayer::StoppedState);
}

TEST_F(Collections, CheckMarksFeedFiguresAndSlideShow) {
    Collect(catImages, "one.bmp", MakeBmp(10, 10));
    Collect(catImages, "two.bmp", MakeBmp(12, 12));
    Choose(window->cboxCollectionImages);
    window->btnCheckAllCollections->click();
    // This counter follows the check marks of the collection list: 2 after checking all, 0 after
    // unchecking all.
    EXPECT_EQ(window->lblStatNumber2->text(), FormatNumber9(2));
    window->btnUncheckAllCollections->click();
    EXPECT_EQ(window->lblStatNumber2->text(), FormatNumber9(0));

    // Only the second row is checked, so the slide show must show two.bmp and nothing else.
    window->lbxCollection->item(1)->setCheckState(Qt::Checked);
    window->btnCollectionSlideShow->click(); // one slide of one second
    ASSERT_TRUE(window->mainimage);
    EXPECT_EQ(window->mainimage->parentWidget(), window->pnlCollectionImages);
    EXPECT_TRUE(window->edtCollectionSpecs->text().startsWith("two.bmp"));
    // By the time click() returns, the show is over and the button has its first caption again.
    EXPECT_EQ(window->btnCollectionSlideShow->text(), "Slide Show");
}

TEST_F(Collections, PlusAndMinusGiveOneHalfNearlyAllTheRoom) {
    // The wait lets the layout settle before widths are read.
    Wait(50);
    const int lowerHalf = window->pnlCollectionsLowerHalf->width();
    // Buttons 10 and 13 widen the group box to the lower half minus 53: with a 900-pixel half that
    // is 847. Buttons 11 and 12 shrink it to 22.
    window->spSkinButton10->click();
    EXPECT_EQ(window->gbxCollections->width(), lowerHalf - 53);
    window->spSkinButton11->click();
    EXPECT_EQ(window->gbxCollections->width(), 22);
    window->spSkinButton13->click();
    EXPECT_EQ(window->gbxCollections->width(), lowerHalf - 53);
    window->spSkinButton12->click();
    EXPECT_EQ(window->gbxCollections->width(), 22);
}

// ---- removal with the Delete key ---------------------------------------------------------

TEST_F(Collections, DeleteWithNoRowOrAnotherKeyDoesNothing) {
    const QString path = Collect(catShockwave, "keep.swf", moviemaker::Movie());
    Choose(window->cboxCollectionShockwave);
    // With no current row, Delete has nothing to remove.
    Select(-1);
    Press(Qt::Key_Delete);
    Select(0);
    // With a row selected, only Delete acts; Backspace and D leave the file alone.
    Press(Qt::Key_Backspace);
    Press(Qt::Key_D);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(Rows(), QStringList{"keep.swf"});
    // Neither log of this category gains a line.
    EXPECT_TRUE(ReadLines(CollectionLogFile(4)).isEmpty());
    EXPECT_TRUE(ReadLines(DeletionLogFile(4)).isEmpty());
}

TEST_F(Collections, RemovalGoesToTheTrashAndAppendsTheRemovedFileToBothLogs) {
    // 8, 9 and 10 bytes, the sizes the expected log lines below carry.
    const QString a = Collect(catWebPages, "a.htm", "<p>a</p>");
    const QString b = Collect(catWebPages, "b.htm", "<p>bb</p>");
    const QString c = Collect(catWebPages, "c.htm", "<p>ccc</p>");
    const QString earlier = LogLine("old.htm", 5, "/somewhere/");
    // The earlier line is in the log before the category is listed.
    ASSERT_TRUE(AppendLog(CollectionLogFile(1), {earlier}));
    Choose(window->cboxCollectionHTML);
    // Lines the log gained after it was shown are kept: a removal appends, it never writes
    // the list on screen back.
    const QString later = LogLine("later.htm", 6, "/elsewhere/");
    ASSERT_TRUE(AppendLog(CollectionLogFile(1), {later}));

    Select(1);
    Press(Qt::Key_Delete);
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(Trashed("b.htm")));
    EXPECT_EQ(Rows(), QStringList({"a.htm", "c.htm"}));
    EXPECT_EQ(window->CollectionFiles.Count(), 2);
    EXPECT_EQ(window->CollectionFiles.Item(1)->Name(), "c.htm");
    EXPECT_EQ(window->lbxCollection->currentRow(), -1) << "no row moves up into the selection";
    const QString removedB = Removal(b, 9);
    // The log ends with the removal line after both earlier lines, so the file was appended to,
    // not rewritten from the list.
    EXPECT_EQ(ReadLines(CollectionLogFile(1)), QStringList({earlier, later, removedB}));
    // The deletion log gets only the removal, not the older collection lines.
    EXPECT_EQ(ReadLines(DeletionLogFile(1)), QStringList{removedB});
    // The log list on screen gains the same line at its end.
    EXPECT_EQ(window->lbxCollectionLog->item(window->lbxCollectionLog->count() - 1)->text(),
              removedB);
    // The counters keep the numbers of the choice until the category is chosen again.
    EXPECT_EQ(window->lblCollectionFileCtr->text(), FormatNumber9(3));

    // Down to the only row, then an empty list.
    Select(0);
    // After b.htm the rows are a.htm and c.htm; row 0 is removed twice, first a.htm and then
    // c.htm.
    Press(Qt::Key_Delete);
    Select(0);
    Press(Qt::Key_Delete);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(c));
    // Removals are appended in the order they happened.
    EXPECT_EQ(ReadLines(DeletionLogFile(1)),
              QStringList({removedB, Removal(a, 8), Removal(c, 10)}));
    EXPECT_EQ(window->lblCollectionFileCtr->text(), FormatNumber9(3));
    Choose(window->cboxCollectionHTML);
    // Choosing the category again recounts the now empty folder.
    EXPECT_EQ(window->lblCollectionFileCtr->text(), FormatNumber9(0));
}

TEST_F(Collections, RemovalAfterLeavingThePageLogsNothing) {
    const QString song = Collect(catMusic, "song.mp3", "mp3");
    Choose(window->cboxCollectionMusic);
    window->ShowPage(window->tabHome);
    window->ShowPage(window->tabCollections);
    // Returning to the page resets the chosen category to 0 but leaves the rows on screen.
    EXPECT_EQ(window->CurrentCollectionCategory, 0);
    EXPECT_EQ(Rows(), QStringList{"song.mp3"}) << "the list stays as it was";
    const int logRows = window->lbxCollectionLog->count();

    Select(0);
    // With no category chosen, Delete still moves the file and drops its row but writes no log
    // line.
    Press(Qt::Key_Delete);
    EXPECT_FALSE(QFileInfo::exists(song));
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(ReadLines(CollectionLogFile(3)).isEmpty());
    EXPECT_TRUE(ReadLines(DeletionLogFile(3)).isEmpty());
    EXPECT_EQ(window->lbxCollectionLog->count(), logRows);
}

TEST_F(Collections, RemovalTheTrashRefusesKeepsTheRow) {
    const QString zip = Collect(catZips, "gone.zip", MakeZip("x", "x"));
    Choose(window->cboxCollectionZips);
    // The file is gone before Delete, so moving it to the Trash fails.
    ASSERT_TRUE(QFile::remove(zip)); // gone behind the page's back: nothing to move
    Select(0);
    Press(Qt::Key_Delete);
    // The failure shows exactly one scripted message, and the row and its entry in the file list
    // stay.
    EXPECT_EQ(TspSkinMessage::Recorded(), QStringList{"Failed to delete that entry."});
    EXPECT_EQ(Rows(), QStringList{"gone.zip"});
    EXPECT_EQ(window->CollectionFiles.Count(), 1);
    EXPECT_TRUE(ReadLines(DeletionLogFile(6)).isEmpty());
}

} // namespace
