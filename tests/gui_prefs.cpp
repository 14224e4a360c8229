// Preferences and suspicious keywords on the main window, offscreen, with a real registry
// database and real keyword files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <ostream>

#include "Settings.h"
#include "TestSupport.h"
#include "stdRegistryCalls.h"
#include "stdSkinMessage.h"
#include "vstMain.h"

using testsupport::ResetRegistry;
using testsupport::SetMTime;
using testsupport::WriteFile;

namespace {

const RegRoot CU = RegRoot::CurrentUser;

class Prefs : public ::testing::Test {
protected:
    // Each test starts from a wiped registry and an empty message script, and the temporary
    // install folder is recorded as InstallDir. keywordFile reads the keyword files from that same
    // folder, so a test sees only files written during that test.
    void SetUp() override {
        ASSERT_TRUE(install.isValid());
        ASSERT_TRUE(files.isValid());
        ResetRegistry();
        TspSkinMessage::ClearScript();
        SetRegistryValue(CU, ProductKey, true, install.path(), "InstallDir", RegKind::String);
    }
    // Destroying the window here runs before the QTemporaryDir members are removed.
    void TearDown() override { window.reset(); }

    // A program start: settings load, then the window.
    void start() {
        // The old window is destroyed before LoadSettings runs, so the settings load never happens
        // while a window from an earlier start still exists.
        window.reset();
        LoadSettings();
        window = std::make_unique<TfrmMain>();
    }

    // The lookup is by object name. A missing widget is reported through a non-fatal EXPECT that
    // carries the name, and the test keeps running.
    template <typename T> T* child(const char* name) {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Every line, including the last, must end in CRLF. For example, "a\r\nb\r\n" splits into "a",
    // "b" and "", and removeLast drops the trailing empty piece. A missing file yields a single
    // "<missing>" entry, so a comparison fails instead of matching an empty list.
    QStringList keywordFile(const char* name) {
        QFile f(install.path() + "/" + name);
        if (!f.open(QIODevice::ReadOnly))
            return {"<missing>"};
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n")) << name;
        QStringList lines = QString::fromUtf8(bytes).split("\r\n");
        lines.removeLast();
        return lines;
    }

    // Returns the texts in list order. When tickedOnly is set, only rows whose check state is
    // Qt::Checked are kept.
    QStringList rows(QListWidget* list, bool tickedOnly = false) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (!tickedOnly || list->item(i)->checkState() == Qt::Checked)
                out << list->item(i)->text();
        return out;
    }

    // Each character is sent as a key press with key code 0 and only the text set. The edit
    // therefore receives plain typed characters, and these are what its lower-casing acts on.
    void type(QWidget* target, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }

    // Sends a bare key code with no text, for keys like Return that act rather than insert.
    void pressKey(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

    // Clears the keyword edit and types a keyword into it.
    void enterKeyword(const QString& text) {
        window->edtKeywords->clear();
        type(window->edtKeywords, text);
    }

    // Writes a real file of the given size and adds a record straight to ImageFiles with time 0,
    // skipping any scan.
    void addImage(const QString& name, qint64 size) {
        const QString folder = files.path() + "/";
        ASSERT_TRUE(WriteFile(folder + name, QByteArray(int(size), 'x')));
        window->ImageFiles.Add(TFileMaster::Create(MakeFolderRef(folder.toStdString()),
                                                   name.toStdString(), size, 0, faArchive,
                                                   catImages, false));
    }

    // Scans the temporary folder for images through the window.
    void scanImages() {
        // click() toggles the checkbox, so it is clicked only when unchecked, to leave the Images
        // category on in either case.
        if (!window->cboxImages->isChecked())
            window->cboxImages->click();
        // The single-folder mode is chosen, and the call below then points it at the temporary
        // folder.
        window->rbtnSelectOne->click();
        window->SetSelectedFolder(files.path());
        ASSERT_EQ(window->SelectedFolder(), files.path());
        window->btnStartScan->click();
    }

    // Sorting makes the result independent of the order in which the scan met the files.
    QStringList imageNames() {
        QStringList names;
        for (const TFileMaster* r : window->ImageFiles)
            names << r->Name();
        names.sort();
        return names;
    }

    // install holds the keyword files and is the registered InstallDir, while files holds the
    // files that scans walk.
    QTemporaryDir install;
    QTemporaryDir files;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(Prefs, FirstRunStoresDefaultsAndWritesBothKeywordFiles) {
    start();
    // With an empty registry the first start writes the defaults: sort order 5, which shows as
    // cboxSortLarge, and a minimum size of 0, which shows as cboxMinFileSize1.
    EXPECT_EQ(RegReadInteger(CU, PreferencesKey, "SortOrder"), 5);
    EXPECT_TRUE(RegistryValueExists(CU, PreferencesKey, "MinFileSize"));
    EXPECT_EQ(RegReadInteger(CU, PreferencesKey, "MinFileSize"), 0);
    EXPECT_TRUE(RegistryValueExists(CU, TimePeriodsKey, "Use Time Periods"));
    EXPECT_FALSE(RegReadBoolean(CU, TimePeriodsKey, "Use Time Periods"));
    EXPECT_EQ(SortOrder, 5);
    EXPECT_TRUE(window->cboxSortLarge->isChecked());
    EXPECT_TRUE(window->cboxMinFileSize1->isChecked());
    EXPECT_FALSE(window->cboxUseTimePeriods->isChecked());
    EXPECT_EQ(window->ActivePage(), window->tabHome);

    const QStringList all = keywordFile("KeywordList.txt");
    // The built-in keyword list has 28 entries. On a first run all of them are written to both
    // files and all are ticked.
    ASSERT_EQ(all.size(), 28);
    EXPECT_EQ(all.first(), "amateur");
    EXPECT_EQ(all.last(), "tranny");
    EXPECT_EQ(keywordFile("KeywordCheckedList.txt"), all);
    EXPECT_TRUE(KeywordsLoaded);
    EXPECT_EQ(CheckedKeywords, all);

    window->ShowPage(window->tabSpecialLimits);
    EXPECT_EQ(rows(window->lbxKeywords, true), all);
    // There is one row per hour, so row 12 is the hour from noon, and the row index equals the
    // hour number.
    EXPECT_EQ(window->lbxTimeLimits->count(), 24);
    EXPECT_EQ(window->lbxTimeLimits->item(12)->text(), "noon-1 pm");
    EXPECT_EQ(rows(window->lbxTimeLimits, true), QStringList());
}

TEST_F(Prefs, ASecondStartRestoresTheBoxes) {
    struct Case {
        qint64 sortOrder;
        const char* sortBox;
        qint64 stored; // what the restore leaves in the registry
        qint64 minFileSize;
        const char* sizeBox;
    };
    // Each case pairs the stored values with the box expected after a start. Stored sort orders 2
    // and 3 both show cboxSortRecent. A size of 1000, which matches no box, shows
    // cboxMinFileSize1.
    const Case cases[] = {
        {1, "cboxSortName", 1, 500, "cboxTinyFiles"},
        {4, "cboxSortSmall", 4, 50, "cboxWebBugs"},
        {6, "cboxSortSuspicious", 6, 4000, "cboxMinFileSize2"},
        {7, "cboxSortLocation", 7, 500000, "cboxMinFileSize3"},
        {3, "cboxSortRecent", 3, 0, "cboxMinFileSize1"},
        {261, "cboxSortLarge", 5, 0, "cboxMinFileSize1"}, // low 8 bits: 5
        {2, "cboxSortRecent", 2, 1000, "cboxMinFileSize1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortBox);
        // The values are written before start() so that LoadSettings reads them. Each pass through
        // the loop overwrites the previous case.
        SetRegistryValue(CU, PreferencesKey, true, c.sortOrder, "SortOrder", RegKind::Integer);
        SetRegistryValue(CU, PreferencesKey, true, c.minFileSize, "MinFileSize", RegKind::Integer);
        SetRegistryValue(CU, TimePeriodsKey, true, true, "Use Time Periods", RegKind::Boolean);
        start();
        EXPECT_TRUE(child<QRadioButton>(c.sortBox)->isChecked());
        EXPECT_TRUE(child<QRadioButton>(c.sizeBox)->isChecked());
        EXPECT_TRUE(window->cboxUseTimePeriods->isChecked());
        EXPECT_TRUE(UseTimePeriods);
        // The restore writes the shown order back. For example, 261 is restored as cboxSortLarge
        // and 5 is stored in its place.
        EXPECT_EQ(RegReadInteger(CU, PreferencesKey, "SortOrder"), c.stored);
        // An unknown size shows "all sizes" but stays in force.
        EXPECT_EQ(MinFileSize, quint32(c.minFileSize));
        EXPECT_EQ(RegReadInteger(CU, PreferencesKey, "MinFileSize"), c.minFileSize);
    }

    // Choices made by clicking survive to the next start.
    window->cboxWebBugs->click();
    window->cboxSortSmall->click();
    window->cboxUseTimePeriods->click();
    start();
    EXPECT_TRUE(window->cboxWebBugs->isChecked());
    EXPECT_TRUE(window->cboxSortSmall->isChecked());
    EXPECT_FALSE(window->cboxUseTimePeriods->isChecked());
}

TEST_F(Prefs, SizeBoxesSetMinFileSizeAndTheRegistry) {
    start();
    const std::pair<const char*, quint32> boxes[] = {{"cboxWebBugs", 50},
                                                     {"cboxTinyFiles", 500},
                                                     {"cboxMinFileSize2", 4000},
                                                     {"cboxMinFileSize3", 500000},
                                                     {"cboxMinFileSize1", 0}};
    for (const auto& [name, value] : boxes) {
        QRadioButton* box = child<QRadioButton>(name);
        box->click();
        EXPECT_TRUE(box->isChecked()) << name;
        EXPECT_EQ(MinFileSize, value) << name;
        EXPECT_EQ(RegReadInteger(CU, PreferencesKey, "MinFileSize"), qint64(value)) << name;
    }
    EXPECT_EQ(window->cboxWebBugs->text(), "Look for web bugs (< 50 bytes)");
    EXPECT_EQ(window->cboxWebBugs->toolTip(), "Find \"Web Bugs\", icons, special graphics.");
    EXPECT_EQ(window->cboxUseTimePeriods->text(), "Use \"More Prefs.\" time periods");
}

TEST_F(Prefs, ASortChangeReloadsTheLoadedPageInTheNewOrder) {
    start();
    addImage("b.jpg", 300);
    addImage("a.jpg", 100);
    addImage("c.jpg", 200);
    window->ShowPage(window->tabImages);
    QListWidget* list = window->PageOf(catImages)->checkList;
    // The default order is largest first, so b (300), c (200), a (100). Name order gives a, b, c,
    // and smallest first gives a (100), c (200), b (300).
    EXPECT_EQ(rows(list), (QStringList{"b.jpg", "c.jpg", "a.jpg"})); // largest first

    window->cboxSortName->click();
    EXPECT_EQ(RegReadInteger(CU, PreferencesKey, "SortOrder"), 1);
    EXPECT_EQ(rows(list), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    window->cboxSortSmall->click();
    EXPECT_EQ(rows(list), (QStringList{"a.jpg", "c.jpg", "b.jpg"}));

    // The same choice again stores it but reloads nothing: a check mark stays.
    list->item(1)->setCheckState(Qt::Checked);
    // The registry is set to 0 behind the window's back. The click on the already chosen box must
    // write 4 again, and the check mark on row 1 shows the list was not rebuilt.
    SetRegistryValue(CU, PreferencesKey, true, qint64(0), "SortOrder", RegKind::Integer);
    window->cboxSortSmall->click();
    EXPECT_EQ(RegReadInteger(CU, PreferencesKey, "SortOrder"), 4);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);

    // Away from a category page a change is only stored.
    window->ShowPage(window->tabSpecialLimits);
    window->cboxSortName->click();
    EXPECT_EQ(SortOrder, 1);
    EXPECT_EQ(list->count(), 0);
}

TEST_F(Prefs, HourTicksAreStoredByHourNumber) {
    start();
    window->ShowPage(window->tabSpecialLimits);
    QListWidget* hours = window->lbxTimeLimits;
    hours->item(3)->setCheckState(Qt::Checked);
    EXPECT_TRUE(HourFlags[3]);
    // Each hour is stored under its own number as the value name, 1 when ticked.
    EXPECT_EQ(RegReadInteger(CU, TimePeriodsKey, "3"), 1);
    hours->item(23)->setCheckState(Qt::Checked);
    EXPECT_EQ(RegReadInteger(CU, TimePeriodsKey, "23"), 1);
    hours->item(3)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(HourFlags[3]);
    // Unticking writes 0 and keeps the value.
    EXPECT_TRUE(RegistryValueExists(CU, TimePeriodsKey, "3"));
    EXPECT_EQ(RegReadInteger(CU, TimePeriodsKey, "3"), 0);

    // The next start shows the stored hours when the page is shown.
    start();
    window->ShowPage(window->tabSpecialLimits);
    // Hour 3 was stored as 0 and hour 23 as 1, so only row 23 comes back ticked.
    EXPECT_EQ(rows(window->lbxTimeLimits, true), QStringList{"11-midnite"});
}

TEST_F(Prefs, PreferencesSteerARealScan) {
    start();
    // Tiny files: below 500 bytes, as the caption says.
    ASSERT_TRUE(WriteFile(files.path() + "/small.jpg", QByteArray(499, 'x')));
    ASSERT_TRUE(WriteFile(files.path() + "/edge.jpg", QByteArray(500, 'x')));
    window->cboxTinyFiles->click();
    scanImages();
    EXPECT_EQ(imageNames(), QStringList{"small.jpg"});

    // Hour filter: only "noon-1 pm" ticked admits 12:59 and not 13:00.
    window->cboxMinFileSize1->click();
    // The size filter is first reset to all sizes, so edge.jpg can only be dropped by the hour
    // filter. Its time of 13:00 falls outside hour 12.
    ASSERT_TRUE(SetMTime(files.path() + "/small.jpg", testsupport::LocalSeconds(2021, 3, 10, 12, 59)));
    ASSERT_TRUE(SetMTime(files.path() + "/edge.jpg", testsupport::LocalSeconds(2021, 3, 10, 13, 0)));
    window->ShowPage(window->tabSpecialLimits);
    window->lbxTimeLimits->item(12)->setCheckState(Qt::Checked);
    window->cboxUseTimePeriods->click();
    ASSERT_TRUE(UseTimePeriods);
    scanImages();
    EXPECT_EQ(imageNames(), QStringList{"small.jpg"});
}

TEST_F(Prefs, TypedKeywordsAreLowerCasedAndAddedTicked) {
    start();
    window->ShowPage(window->tabSpecialLimits);
    QListWidget* list = window->lbxKeywords;

    enterKeyword("Casino");
    EXPECT_EQ(window->edtKeywords->text(), "casino");
    // This focus-out uses the default reason and adds nothing: the list stays at the 28 built-in
    // keywords. Only the Return press below adds a keyword.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(window->edtKeywords, &out);
    EXPECT_EQ(list->count(), 28);

    enterKeyword("PoKer");
    EXPECT_EQ(window->edtKeywords->text(), "poker");
    pressKey(window->edtKeywords, Qt::Key_Return);
    const QStringList shown = rows(list);
    ASSERT_EQ(shown.size(), 29);
    // The new keyword is inserted in alphabetical order, between "nympho" and "porn", and both
    // files are rewritten with it ticked.
    EXPECT_EQ(shown.indexOf("poker"), shown.indexOf("nympho") + 1);
    EXPECT_EQ(shown.indexOf("porn"), shown.indexOf("poker") + 1);
    EXPECT_EQ(rows(list, true), shown);
    EXPECT_EQ(keywordFile("KeywordList.txt"), shown);
    EXPECT_EQ(keywordFile("KeywordCheckedList.txt"), shown);
    EXPECT_TRUE(CheckedKeywords.contains("poker"));
    EXPECT_EQ(window->edtKeywords->text(), "poker"); // never cleared

    // A later scan marks names holding the new keyword; the test is case-sensitive.
    ASSERT_TRUE(WriteFile(files.path() + "/pokernight.gif", QByteArray(10, 'x')));
    ASSERT_TRUE(WriteFile(files.path() + "/Casino.jpg", QByteArray(10, 'x')));
    scanImages();
    ASSERT_EQ(window->ImageFiles.Count(), 2);
    for (const TFileMaster* r : window->ImageFiles)
        EXPECT_EQ(r->Suspicious != 0, r->Name() == "pokernight.gif") << r->Name().toStdString();
}

TEST_F(Prefs, ThePromptAndAnEmptyEditAddNothing) {
    start();
    window->ShowPage(window->tabSpecialLimits);
    // A byte snapshot of the keyword file is taken, so the final check can confirm that nothing
    // was rewritten.
    const QByteArray before = [&] {
        QFile f(install.path() + "/KeywordList.txt");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The edit starts out holding this prompt text. Submitting the prompt itself, or an empty
    // edit, must leave the list at 28.
    EXPECT_EQ(window->edtKeywords->text(), "enter new words here");
    for (const QString& text : {QString("enter new words here"), QString()}) {
        window->edtKeywords->setText(text);
        window->edtKeywordsExit();
        EXPECT_EQ(window->lbxKeywords->count(), 28);
    }
    // Another window taking the focus does not leave the edit.
    enterKeyword("poker");
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(window->edtKeywords, &away);
    EXPECT_EQ(window->lbxKeywords->count(), 28);
    QFile f(install.path() + "/KeywordList.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(Prefs, AnUntickedKeywordLeavesTheCheckedFileAndThePage) {
    start();
    window->ShowPage(window->tabSpecialLimits);
    QListWidget* list = window->lbxKeywords;
    // Unticking "sex" saves nothing by itself. The files change only when the following keyword
    // entry triggers a save, and then the checked file drops it: 29 keywords minus "sex" leaves
    // 28.
    list->item(rows(list).indexOf("sex"))->setCheckState(Qt::Unchecked);
    enterKeyword("poker");
    window->edtKeywordsExit();
    EXPECT_TRUE(keywordFile("KeywordList.txt").contains("sex"));
    EXPECT_FALSE(keywordFile("KeywordCheckedList.txt").contains("sex"));
    EXPECT_EQ(keywordFile("KeywordCheckedList.txt").size(), 28);
    EXPECT_FALSE(CheckedKeywords.contains("sex"));

    // Showing the page again rebuilds the list from the checked keywords only, so every row shown
    // is ticked.
    window->ShowPage(window->tabHome);
    window->ShowPage(window->tabSpecialLimits);
    EXPECT_FALSE(rows(list).contains("sex"));
    EXPECT_EQ(rows(list, true), rows(list));

    // The next start lists every keyword of KeywordList.txt, unticked, until the page
    // is shown; a hand-edited checked file in another order still shows them ticked.
    ASSERT_TRUE(WriteFile(install.path() + "/KeywordCheckedList.txt", "tits\r\namateur\r\n"));
    start();
    EXPECT_EQ(window->lbxKeywords->count(), 29);
    EXPECT_EQ(rows(window->lbxKeywords, true), QStringList());
    window->ShowPage(window->tabSpecialLimits);
    EXPECT_EQ(rows(window->lbxKeywords, true), (QStringList{"amateur", "tits"}));
}

} // namespace
