// Suspicious keywords: the first run's files, adding and unticking keywords, and reading
// the files back at the next start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileMaster.h"
#include "Keywords.h"
#include "Settings.h"
#include "TestSupport.h"

namespace {

// Reads a keyword file, checking that every line break is CRLF and that a non-empty file ends in
// one, and returns the non-empty lines. An unreadable file yields a line no keyword list contains,
// so the comparison fails visibly.
QStringList FileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {"<unreadable>"};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    return QString::fromUtf8(bytes).split("\r\n", Qt::SkipEmptyParts);
}

QStringList Texts(const KeywordRows& rows) {
    QStringList texts;
    for (const KeywordRow& r : rows)
        texts << r.Text;
    return texts;
}

// Keyword state lives in globals that outlast each test. SetUp points InstallDir at a fresh, not
// yet created folder and clears KeywordsLoaded and CheckedKeywords; TearDown clears InstallDir.
class KeywordTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        InstallDir = dir.path() + "/install"; // not there yet: the first write makes it
        KeywordsLoaded = false;
        CheckedKeywords.clear();
    }
    void TearDown() override { InstallDir.clear(); }

    // The state after a first run, as the next start of the program loads it.
    KeywordRows FirstRunThenRestart() {
        // The first call writes both files, the load reads the checked list back, and the second
        // call returns the rows as a restarted program sees them.
        PrepareKeywords();
        LoadCheckedKeywords();
        return PrepareKeywords();
    }
};

} // namespace

TEST_F(KeywordTest, FirstRunWritesBothFilesWithTheBuiltInKeywords) {
    ASSERT_EQ(DefaultKeywords.size(), 28);
    // With no files yet, loading leaves the state unloaded, and there are no rows to show.
    LoadCheckedKeywords();
    EXPECT_FALSE(KeywordsLoaded);
    EXPECT_EQ(RebuildKeywordRows(), std::nullopt);

    const KeywordRows rows = PrepareKeywords();
    EXPECT_EQ(Texts(rows), DefaultKeywords);
    EXPECT_TRUE(KeywordsLoaded);
    EXPECT_EQ(CheckedKeywords, DefaultKeywords);
    EXPECT_EQ(FileLines(KeywordListFile()), DefaultKeywords);
    EXPECT_EQ(FileLines(KeywordCheckedListFile()), DefaultKeywords);

    const std::optional<KeywordRows> shown = RebuildKeywordRows();
    ASSERT_TRUE(shown);
    EXPECT_EQ(Texts(*shown), DefaultKeywords);
    for (const KeywordRow& r : *shown)
        EXPECT_TRUE(r.Checked) << r.Text.toStdString();

    // The next start reads the checked list back.
    CheckedKeywords.clear();
    LoadCheckedKeywords();
    EXPECT_TRUE(KeywordsLoaded);
    EXPECT_EQ(CheckedKeywords, DefaultKeywords);
}

TEST_F(KeywordTest, FirstRunThatCannotWriteStaysUnloaded) {
    // A plain file stands where the install folder must be created, so neither keyword file can be
    // written.
    ASSERT_TRUE(testsupport::WriteFile(InstallDir, "a file where the folder should be"));
    PrepareKeywords();
    EXPECT_FALSE(KeywordsLoaded);
    EXPECT_EQ(CheckedKeywords, DefaultKeywords); // the scan still uses them
}

TEST_F(KeywordTest, AddingAKeywordTicksItAndRewritesBothFiles) {
    FirstRunThenRestart();
    KeywordRows rows = *RebuildKeywordRows();
    EXPECT_FALSE(IsSuspicious("pokernight.gif"));

    // The typed text is lowercased, "Poker" becoming "poker".
    const QString typed = KeywordEditText("Poker");
    EXPECT_EQ(typed, "poker");
    // The new row goes into sorted position, taking the index "porn" had and pushing "porn" down
    // one place, and it is added ticked.
    const int at = AddKeywordRow(rows, typed);
    ASSERT_EQ(at, DefaultKeywords.indexOf("porn"));
    EXPECT_EQ(rows[at - 1].Text, "nympho");
    EXPECT_TRUE(rows[at].Checked);
    ASSERT_TRUE(SaveKeywordRows(rows));
    EXPECT_EQ(FileLines(KeywordListFile()).size(), 29);
    EXPECT_EQ(FileLines(KeywordCheckedListFile()).size(), 29);
    // Matching now finds "poker", so the saved checked list is what IsSuspicious uses.
    EXPECT_TRUE(IsSuspicious("pokernight.gif"));
    EXPECT_FALSE(IsSuspicious("Casino.jpg")); // keywords match case-sensitively

    // Rows that exist already, in any case, the prompt and an empty edit add nothing.
    for (const QString& text : {QString("casino"), QString("CASINO"), KeywordPrompt, QString()})
        EXPECT_EQ(AddKeywordRow(rows, text), -1) << text.toStdString();
    EXPECT_EQ(rows.size(), 29);
}

TEST_F(KeywordTest, UntickedKeywordLeavesTheCheckedListAtTheNextAdd) {
    FirstRunThenRestart();
    KeywordRows rows = *RebuildKeywordRows();
    const qsizetype sex = Texts(rows).indexOf("sex");
    ASSERT_GE(sex, 0);
    // Unticking only changes the row. The add and save below carry the change into the checked
    // file, while the list file keeps every row.
    rows[sex].Checked = false;
    ASSERT_GE(AddKeywordRow(rows, "poker"), 0);
    ASSERT_TRUE(SaveKeywordRows(rows));

    EXPECT_TRUE(FileLines(KeywordListFile()).contains("sex"));
    EXPECT_FALSE(FileLines(KeywordCheckedListFile()).contains("sex"));
    EXPECT_FALSE(CheckedKeywords.contains("sex"));
    // Rebuilt rows come from the checked list only, so the unticked keyword drops out of them.
    EXPECT_FALSE(Texts(*RebuildKeywordRows()).contains("sex"));

    // The next start lists every row of the list file, unticked, until the page is shown.
    LoadCheckedKeywords();
    const KeywordRows restarted = PrepareKeywords();
    EXPECT_EQ(restarted.size(), 29);
    EXPECT_TRUE(Texts(restarted).contains("sex"));
    for (const KeywordRow& r : restarted)
        EXPECT_FALSE(r.Checked);
}

TEST_F(KeywordTest, HandEditedFilesAreSortedAndAMissingListFallsBack) {
    FirstRunThenRestart();
    ASSERT_TRUE(testsupport::WriteFile(KeywordListFile(), "zebra\nBeta\nalpha\n"));
    ASSERT_TRUE(testsupport::WriteFile(KeywordCheckedListFile(), "zebra\r\nalpha\r\n"));
    // Files with plain LF endings are read too. Rows are sorted without regard to case, so "Beta"
    // falls between "alpha" and "zebra". The shown rows keep only the checked ones, all ticked.
    LoadCheckedKeywords();
    EXPECT_EQ(Texts(PrepareKeywords()), QStringList({"alpha", "Beta", "zebra"}));
    const KeywordRows shown = *RebuildKeywordRows();
    EXPECT_EQ(shown, KeywordRows({{"alpha", true}, {"zebra", true}}));

    // With the list file gone, preparing falls back to the built-in keywords.
    QFile::remove(KeywordListFile());
    EXPECT_EQ(Texts(PrepareKeywords()), DefaultKeywords);
}
