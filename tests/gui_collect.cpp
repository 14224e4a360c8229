// Collect and delete on the category pages, the Deletions page and the collection log panel,
// driven through the real window over real files, logs and Trash.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "Collect.h"
#include "FileMaster.h"
#include "Logs.h"
#include "NumberFormat.h"
#include "ScanEngine.h"
#include "Settings.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "stdRegistryCalls.h"
#include "stdSkinMessage.h"
#include "vstMain.h"

namespace {

using testsupport::Home;

// Texts recorded by TspSkinMessage. Each test clears the script before the clicks it checks, so a
// comparison sees only the messages those clicks produced, in the order shown.
QStringList Recorded() {
    return TspSkinMessage::Recorded();
}

// A file that cannot be opened reads as "<missing>" rather than as empty bytes. An absent copy
// therefore fails an equality check against real content with a readable value instead of passing
// against "".
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Reads a log as lines, so size checks count entries: three copies give three lines.
QStringList LogOf(const QString& path) {
    QStringList lines;
    ReadTextLines(path, lines);
    return lines;
}

// The trash lives under XDG_DATA_HOME. Trashed files land in its files folder, each with a
// matching .trashinfo entry in its info folder, as the delete tests check.
QString TrashDir() {
    return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Trash";
}

class CollectTest : public ::testing::Test {
protected:
    // Order matters here: the registry and message script are reset and the trash is wiped first.
    // The install folder is stored next, then settings are loaded, and only then is the window
    // built, so the window sees this test's folders.
    void SetUp() override {
        testsupport::ResetRegistry();
        TspSkinMessage::ClearScript();
        QDir(TrashDir()).removeRecursively();
        // A test may leave a plain file where the Trash folder belongs. removeRecursively does not
        // take it away, so it is removed separately.
        QFile::remove(TrashDir());
        install = std::make_unique<QTemporaryDir>(Home() + "/install-XXXXXX");
        files = std::make_unique<QTemporaryDir>(Home() + "/files-XXXXXX");
        // The collections and logs are placed under this folder, and the tests look for them
        // there. It must be in the registry before LoadSettings and the window read it.
        SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, install->path(), "InstallDir",
                         RegKind::String);
        LoadSettings();
        // Name order makes row positions predictable: cat.jpg, cat.jpg, dog.jpg.
        SortOrder = soName;
        window = std::make_unique<TfrmMain>();
    }
    void TearDown() override {
        // The window goes before the script is cleared, so anything it shows while closing is
        // still answered from the script.
        window.reset();
        TspSkinMessage::ClearScript();
    }

    // A real file under the files folder and its record in the category's list.
    void AddFile(quint8 category, const QString& subfolder, const QString& name,
                 const QByteArray& bytes) {
        // The trailing slash matches Folder(), so a record's Path() can be compared with
        // Folder(subfolder) directly.
        const QString folder = files->path() + "/" + subfolder + "/";
        // A failed ASSERT ends only this void helper; the calling test carries on.
        ASSERT_TRUE(testsupport::WriteFile(folder + name, bytes));
        // Only the category's list gets the record. Its row appears when Show displays the page.
        window->CategoryList(category)->Add(TFileMaster::Create(
            MakeFolderRef(QFile::encodeName(folder).toStdString()),
            QFile::encodeName(name).toStdString(), bytes.size(),
            DosDateTimeFromUnix(QDateTime::currentSecsSinceEpoch()), faArchive, category, false));
    }

    // The home tab is visited first, so the category page is shown anew even when it is already
    // current. Each showing resets the page to the neutral mode.
    CategoryPage& Show(quint8 category) {
        CategoryPage* page = window->PageOf(category);
        window->ShowPage(window->tabHome);
        window->ShowPage(page->tab);
        return *page;
    }

    // There is no range check: each row must already be on the page.
    static void Check(CategoryPage& page, std::initializer_list<int> rows) {
        for (int row : rows)
            page.checkList->item(row)->setCheckState(Qt::Checked);
    }

    // Together with RecordNames, this lets a test check that rows and records stay aligned after
    // deletions.
    static QStringList RowNames(const CategoryPage& page) {
        QStringList names;
        for (int i = 0; i < page.checkList->count(); ++i)
            names << page.checkList->item(i)->text();
        return names;
    }
    static QStringList RecordNames(const CategoryPage& page) {
        QStringList names;
        for (const TFileMaster* r : *page.files)
            names << r->Name();
        return names;
    }

    QString Folder(const QString& subfolder) const { return files->path() + "/" + subfolder + "/"; }

    std::unique_ptr<QTemporaryDir> install, files;
    std::unique_ptr<TfrmMain> window;
};

// Two files share the name cat.jpg and must end up as one collected copy. dog.jpg replaces a copy
// already in the collection.
TEST_F(CollectTest, CollectCopiesEveryCheckedFileAndLogsEachCopy) {
    // Two files of one name from different folders, and one already in the collection.
    AddFile(catImages, "one", "cat.jpg", "from one");
    AddFile(catImages, "two", "cat.jpg", "from two, longer");
    AddFile(catImages, "one", "dog.jpg", "new dog");
    const QString collection = install->path() + "/Collections/Images/";
    // "old dog" must be overwritten: the collection copy is later expected to read "new dog".
    ASSERT_TRUE(testsupport::WriteFile(collection + "dog.jpg", "old dog"));

    CategoryPage& page = Show(catImages);
    // Name order leaves the two cat.jpg rows in either order. That is why the folder of row 0 is
    // looked up below.
    ASSERT_EQ(RowNames(page), (QStringList{"cat.jpg", "cat.jpg", "dog.jpg"}));
    Check(page, {0, 1, 2});
    page.modeCollect->click();
    ASSERT_FALSE(page.collect->isHidden());
    // Answers Yes to the confirmation that the collect click raises.
    TspSkinMessage::QueueAnswer(true);
    page.collect->click();

    EXPECT_EQ(Recorded(), QStringList{"Are you SURE you want to collect those files ?"});
    // Walked bottom up, so the copy nearest the top is the one left.
    const bool firstIsOne = page.files->Item(0)->Path() == Folder("one");
    EXPECT_EQ(ReadAll(collection + "cat.jpg"), firstIsOne ? "from one" : "from two, longer");
    EXPECT_EQ(ReadAll(collection + "dog.jpg"), "new dog");
    const QString logPath = CollectionLogFile(2);
    QStringList log = LogOf(logPath);
    // One log line per copied file: three checked rows give three lines.
    ASSERT_EQ(log.size(), 3);
    const TFileMaster* last = page.files->Item(2);
    // The first line is for row 2, dog.jpg, since the walk starts at the bottom. The 7 is the byte
    // length of "new dog". Fields are the date, the name, the size and the folder, joined by a
    // comma and four spaces.
    EXPECT_EQ(log[0], LogDate() + ",    dog.jpg,    7,    " + last->Path());
    // Log lines end with CRLF.
    EXPECT_TRUE(ReadAll(logPath).endsWith("\r\n"));
    // Sources, rows and check marks stay; a second collect copies and logs again.
    EXPECT_EQ(ReadAll(Folder("one") + "dog.jpg"), "new dog");
    EXPECT_EQ(page.checkList->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(window->lblCurrentStatus->text(), "Idle");
    TspSkinMessage::QueueAnswer(true);
    page.collect->click();
    // The second collect appends to the log rather than replacing it: 3 + 3 = 6 lines.
    EXPECT_EQ(LogOf(logPath).size(), 6);
}

TEST_F(CollectTest, NothingHappensWithoutChecksOrWithoutYes) {
    AddFile(catZips, "z", "a.zip", "zip");
    CategoryPage& page = Show(catZips);
    const QString file = Folder("z") + "a.zip";

    // The pointer-to-member picks which page button a case clicks, so one loop covers both collect
    // and delete.
    struct Case {
        const char* what;
        bool check;
        QPushButton* CategoryPage::*button;
        QStringList messages;
    };
    const Case cases[] = {
        {"collect, nothing checked",
         false,
         &CategoryPage::collect,
         {"No files were checked. Nothing will be collected at this time."}},
        {"delete, nothing checked",
         false,
         &CategoryPage::remove,
         {"No files were checked. Nothing will be deleted at this time."}},
        {"collect, No",
         true,
         &CategoryPage::collect,
         {"Are you SURE you want to collect those files ?"}},
        {"delete, No",
         true,
         &CategoryPage::remove,
         {"Are you SURE you want to delete those files ?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TspSkinMessage::ClearScript();
        // The check state is set per case, since an earlier case may have left row 0 checked.
        page.checkList->item(0)->setCheckState(c.check ? Qt::Checked : Qt::Unchecked);
        (page.*c.button)->click();
        EXPECT_EQ(Recorded(), c.messages);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(page.checkList->count(), 1);
        // Neither log 6 file is created when the operation stops early.
        EXPECT_FALSE(QFile::exists(CollectionLogFile(6)));
        EXPECT_FALSE(QFile::exists(DeletionLogFile(6)));
        EXPECT_FALSE(QFile::exists(install->path() + "/Collections/Zipped Files/a.zip"));
    }
    EXPECT_EQ(ReadDeletionTotals().Files, 0);
}

TEST_F(CollectTest, DeleteTrashesCheckedFilesBottomUpAndKeepsFailures) {
    // Stored totals of 5,000,000,000 bytes and 7 files. Deleting a.gif (4 bytes) and c.gif (2
    // bytes) must add to them, giving 9 files and 5,000,000,006 bytes. That sum exceeds 32 bits.
    SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, qint64(5'000'000'000),
                     TotalSpaceSavedValue, RegKind::Integer);
    SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, qint64(7), TotalFilesDeletedValue,
                     RegKind::Integer);
    AddFile(catNetImages, "n", "a.gif", "aaaa");
    AddFile(catNetImages, "n", "b.gif", "bbbbbbbb");
    AddFile(catNetImages, "n", "c.gif", "cc");
    AddFile(catNetImages, "n", "d.gif", "d");
    // The first is read-only; the middle one vanishes before the click.
    QFile::setPermissions(Folder("n") + "a.gif", QFileDevice::ReadOwner | QFileDevice::ReadUser);
    CategoryPage& page = Show(catNetImages);
    Check(page, {0, 1, 2});
    // Made-up pictures: count clicks instead of viewing them.
    int clicks = 0;
    page.viewRow = [&](int) { ++clicks; };
    // Setting the current row fires viewRow, so the count is reset afterwards. Only clicks during
    // the delete are counted, and none are expected.
    page.checkList->setCurrentRow(2);
    clicks = 0;
    // b.gif is gone from disk before the click, so trashing it fails and it is reported.
    ASSERT_TRUE(QFile::remove(Folder("n") + "b.gif"));
    page.modeDelete->click();
    ASSERT_FALSE(page.remove->isHidden());
    ASSERT_TRUE(page.collect->isHidden());
    // These boxes are filled so the test can see that the delete empties them.
    window->edtFileName->setText("something");
    page.details->setText("details");
    TspSkinMessage::QueueAnswer(true);
    page.remove->click();

    EXPECT_EQ(Recorded(), (QStringList{"Are you SURE you want to delete those files ?",
                                       "Failed to Delete:\nb.gif"}));
    // Rows and records stay aligned; the failed row keeps its check mark.
    EXPECT_EQ(RowNames(page), (QStringList{"b.gif", "d.gif"}));
    EXPECT_EQ(RecordNames(page), RowNames(page));
    EXPECT_EQ(page.checkList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(clicks, 0);
    // The window's current row index must not point past the shortened list.
    EXPECT_LT(window->CurrentRowIndex, page.checkList->count());
    for (const char* name : {"a.gif", "c.gif"}) {
        EXPECT_FALSE(QFileInfo::exists(Folder("n") + name)) << name;
        EXPECT_TRUE(QFileInfo::exists(TrashDir() + "/files/" + name)) << name;
        EXPECT_TRUE(QFileInfo::exists(TrashDir() + "/info/" + name + ".trashinfo")) << name;
    }
    // Lines come in bottom-up order, c.gif before a.gif, each with its byte size.
    EXPECT_EQ(LogOf(DeletionLogFile(2)),
              (QStringList{LogLine("c.gif", 2, Folder("n")), LogLine("a.gif", 4, Folder("n"))}));
    const DeletionTotals totals = ReadDeletionTotals();
    EXPECT_EQ(totals.Files, 9);
    EXPECT_EQ(totals.Bytes, 5'000'000'006);
    // The Internet Images page empties its particulars and the file-name box.
    EXPECT_TRUE(page.details->text().isEmpty());
    EXPECT_TRUE(window->edtFileName->text().isEmpty());
    EXPECT_EQ(window->lblCurrentStatus->text(), "Idle");
}

TEST_F(CollectTest, FileThatCannotGoToATrashIsNotDeleted) {
    // A plain file where the Trash folder should be: nowhere to put the file.
    ASSERT_TRUE(testsupport::WriteFile(TrashDir(), "not a folder"));
    AddFile(catImages, "i", "keep.jpg", "keep");
    CategoryPage& page = Show(catImages);
    Check(page, {0});
    window->edtFileName->setText("unchanged");
    TspSkinMessage::QueueAnswer(true);
    page.remove->click();

    // value(1) yields an empty string instead of crashing when fewer than two messages were shown.
    EXPECT_EQ(Recorded().value(1), "Failed to Delete:\nkeep.jpg");
    EXPECT_EQ(ReadAll(Folder("i") + "keep.jpg"), "keep");
    EXPECT_EQ(RowNames(page), QStringList{"keep.jpg"});
    EXPECT_EQ(page.files->Count(), 1);
    EXPECT_EQ(ReadDeletionTotals().Files, 0);
    // Only the Internet Images page clears these.
    EXPECT_EQ(window->edtFileName->text(), "unchanged");
}

TEST_F(CollectTest, UnreadableLogIsNeverOverwrittenAndStopsTheOperation) {
    // A dangling link names something the user may care about; it cannot be read.
    const QString collectionLog = CollectionLogFile(3);
    const QString deletionLog = DeletionLogFile(3);
    for (const QString& log : {collectionLog, deletionLog}) {
        QDir().mkpath(QFileInfo(log).absolutePath());
        // Each log is a dangling link to a file that does not exist. Reading it fails, and writing
        // through it would create the target.
        ASSERT_TRUE(QFile::link(install->path() + "/elsewhere.txt", log));
    }
    AddFile(catMusic, "m", "song.mp3", "la la");
    CategoryPage& page = Show(catMusic);
    Check(page, {0});
    for (QPushButton* button : {page.collect, page.remove}) {
        TspSkinMessage::ClearScript();
        TspSkinMessage::QueueAnswer(true);
        button->click();
        // The confirmation, then one error naming the log; the operation stops there.
        ASSERT_EQ(Recorded().size(), 2);
        EXPECT_TRUE(Recorded()[1].contains("log")) << Recorded()[1].toStdString();
    }
    EXPECT_EQ(RowNames(page), QStringList{"song.mp3"});
    window->ShowPage(window->tabDeletions);
    TspSkinMessage::ClearScript();
    // Choosing the Music deletion log on the Deletions page reports the unreadable log once.
    window->findChild<QRadioButton*>("cboxDeleteLogMusic")->click();
    EXPECT_EQ(Recorded().size(), 1);
    window->ShowCollectionLog(3);

    for (const QString& log : {collectionLog, deletionLog})
        EXPECT_TRUE(QFileInfo(log).isSymLink()) << log.toStdString();
    // The link target was never created, so nothing was written through either link.
    EXPECT_FALSE(QFileInfo::exists(install->path() + "/elsewhere.txt"));
    EXPECT_TRUE(QFile::exists(Folder("m") + "song.mp3"));
    EXPECT_FALSE(QFile::exists(install->path() + "/Collections/Music/song.mp3"));
    EXPECT_EQ(window->lbxDeletionLog->count(), 0);
}

TEST_F(CollectTest, WarningsShowOnceWhenTheRegistryAsksForThem) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        bool shown;
    };
    // An absent value and 0 both suppress the warnings; only 1 shows them.
    const Case cases[] = {{"absent", std::nullopt, false}, {"1", 1, true}, {"0", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both warnings are set or removed before LoadSettings reads them again.
        for (const char* value : {"Collection Warning", "Deletion Warning"}) {
            if (c.stored)
                SetRegistryValue(RegRoot::CurrentUser, PreferencesKey, true, *c.stored, value,
                                 RegKind::Integer);
            else
                DeleteRegistryValue(RegRoot::CurrentUser, PreferencesKey, value);
        }
        LoadSettings();
        TspSkinMessage::ClearScript();
        CategoryPage& page = Show(catVideos);
        // Two rounds of mode switches show each warning at most once. Choosing the neutral mode
        // hides both buttons.
        for (int round = 0; round < 2; ++round) {
            page.modeCollect->click();
            page.modeNeither->click();
            EXPECT_TRUE(page.collect->isHidden() && page.remove->isHidden());
            page.modeDelete->click();
        }
        QStringList expected;
        if (c.shown)
            expected = {"All checked items will be tagged for COLLECTION. \nPress the \"Collect\" "
                        "button when ready to MOVE them to the collection directory\n",
                        "All checked items will be tagged for DELETION. \nPress the \"Delete\" "
                        "button when ready to delete the file(s).\n"};
        EXPECT_EQ(Recorded(), expected);
        // After being shown, a warning's stored value becomes 0, so it stays off. Otherwise the
        // stored value is left as it was.
        if (c.stored) {
            EXPECT_EQ(RegReadInteger(RegRoot::CurrentUser, PreferencesKey, "Collection Warning"),
                      c.shown ? 0 : *c.stored);
            EXPECT_EQ(RegReadInteger(RegRoot::CurrentUser, PreferencesKey, "Deletion Warning"),
                      c.shown ? 0 : *c.stored);
        }
        // Every showing starts in the neutral mode.
        Show(catVideos);
        // Showing the page again selects the neutral mode, whatever mode was left chosen.
        EXPECT_TRUE(page.modeNeither->isChecked());
        EXPECT_TRUE(page.collect->isHidden() && page.remove->isHidden());
    }
}

TEST_F(CollectTest, DeletionsPageShowsLogsAndTotalsAndClears) {
    // Before any log is chosen, the list holds a single placeholder row.
    ASSERT_EQ(window->lbxDeletionLog->count(), 1);
    EXPECT_EQ(window->lbxDeletionLog->item(0)->text(), NoLogSelected);
    ASSERT_TRUE(WriteTextLines(DeletionLogFile(2), {LogLine("cat.jpg", 12, "/pics/"),
                                                    RemovalLogLine("old.jpg", 3, "/c/Images/")}));
    SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, qint64(1234567), TotalSpaceSavedValue,
                     RegKind::Integer);
    SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, qint64(3), TotalFilesDeletedValue,
                     RegKind::Integer);
    // The counters are read from the registry when the page is shown.
    window->ShowPage(window->tabDeletions);
    EXPECT_EQ(window->lblDeletionFileCtr->text(), FormatNumber9(3));
    EXPECT_EQ(window->lblDeletionSpaceCtr->text(), FormatNumber9(1234567));

    // Clear Log with no log chosen only tells the user.
    TspSkinMessage::ClearScript();
    window->btnClearDeleteLog->click();
    EXPECT_EQ(Recorded(),
              QStringList{"Please check one of the logs at the left to indicate your selection."});
    // The Images choice loads log 2, one row per line, whether the line came from LogLine or
    // RemovalLogLine.
    window->findChild<QRadioButton*>("cboxDeleteLogImages")->click();
    ASSERT_EQ(window->lbxDeletionLog->count(), 2);
    window->lbxDeletionLog->setCurrentRow(0);
    // Selecting a row puts its folder and name together in the file-name box.
    EXPECT_EQ(window->edtFileName->text(), "/pics/cat.jpg");
    window->lbxDeletionLog->setCurrentRow(1);
    EXPECT_EQ(window->edtFileName->text(), "/c/Images/old.jpg");
    // A fresh log is created empty when first shown.
    window->findChild<QRadioButton*>("cboxDeleteLogZips")->click();
    // The Zips log did not exist. Choosing it creates log 6 as an empty file and shows no rows.
    EXPECT_EQ(window->lbxDeletionLog->count(), 0);
    EXPECT_TRUE(QFileInfo(DeletionLogFile(6)).isFile());

    // Each of the six deletion logs is emptied to zero bytes but kept as a file.
    window->btnClearAllDeleteLogs->click();
    for (int n = 1; n <= 6; ++n) {
        EXPECT_TRUE(QFileInfo(DeletionLogFile(n)).isFile()) << n;
        EXPECT_EQ(QFileInfo(DeletionLogFile(n)).size(), 0) << n;
    }
    // The totals stay and are read anew on the next showing.
    SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, qint64(4), TotalFilesDeletedValue,
                     RegKind::Integer);
    // Leaving and returning rereads the counters: the changed file count shows 4, and the byte
    // total is unchanged.
    window->ShowPage(window->tabHome);
    window->ShowPage(window->tabDeletions);
    EXPECT_EQ(window->lblDeletionFileCtr->text(), FormatNumber9(4));
    EXPECT_EQ(window->lblDeletionSpaceCtr->text(), FormatNumber9(1234567));
}

TEST_F(CollectTest, CollectionLogPanelShowsAndClearsLogs) {
    ASSERT_TRUE(window->gbxCollectionLogs);
    EXPECT_TRUE(window->tabCollections->isAncestorOf(window->gbxCollectionLogs));
    EXPECT_EQ(window->lbxCollectionLog->item(0)->text(), NoLogSelected);
    // A 300-character name checks that a long log line is shown whole.
    const QString longLine = LogLine(QString(300, 'x') + ".htm", 1, "/web/");
    ASSERT_TRUE(WriteTextLines(CollectionLogFile(1), {longLine}));
    window->ShowCollectionLog(1);
    ASSERT_EQ(window->lbxCollectionLog->count(), 1);
    EXPECT_EQ(window->lbxCollectionLog->item(0)->text(), longLine);

    TspSkinMessage::ClearScript();
    // Without a category chosen, the button only asks for one and leaves log 1 untouched.
    window->spSkinButton4->click();
    EXPECT_EQ(Recorded(), QStringList{"Please check one of the category checkboxes at the left to "
                                      "indicate your selection."});
    EXPECT_EQ(LogOf(CollectionLogFile(1)), QStringList{longLine});
    // This button empties the list and truncates all six collection logs to zero bytes.
    window->spSkinButton5->click();
    EXPECT_EQ(window->lbxCollectionLog->count(), 0);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(QFileInfo(CollectionLogFile(n)).size(), 0) << n;
}

} // namespace
