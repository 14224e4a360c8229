/*
 * Checks the file-record list. Each test builds records through fill, which passes every Row to
 * TFileMaster::Create and adds the result to a TFileMasterList. The test then reorders or shrinks
 * the list and reads it back through names or Item. All sort codes run against one fixed set of
 * four records, so a single expected order for each code pins the comparison down. Other tests
 * cover extracting and freeing records, the shared folder string, keyword matching in names and
 * packed DOS timestamps.
 */
#include <gtest/gtest.h>

#include "FileMaster.h"
#include "Settings.h"

namespace {

// One record to create: folder text, name, size, time and the suspicious flag; the attribute and
// the 3 are the same for every row.
struct Row {
    const char* folder;
    const char* name;
    qint64 size;
    qint32 time;
    bool suspicious;
};

void fill(TFileMasterList& list, std::initializer_list<Row> rows) {
    for (const Row& s : rows)
        list.Add(TFileMaster::Create(MakeFolderRef(s.folder), s.name, s.size, s.time, faArchive,
                                     3, s.suspicious));
}

std::vector<std::string> names(const TFileMasterList& list) {
    std::vector<std::string> out;
    for (const TFileMaster* r : list)
        out.emplace_back(r->NameBytes());
    return out;
}

TEST(FileMasterList, SortCodes) {
    struct Case {
        int code;
        std::vector<std::string> expected;
    };
    // Code 1 compares by character value: 'Z' comes before 'a', and "a10" before "a9" because '1'
    // is below '9'. Code 3 orders by time 900, 300, 100, 50. Code 4 orders by size ascending and
    // code 5 by size descending, where a9's 5000000000 bytes exceed 32 bits and still sort as
    // largest. Code 129 sorts like 1 because 129 & 127 is 1.
    const std::vector<Case> cases = {
        {1, {"Zebra.jpg", "a10.jpg", "a9.jpg", "apple.jpg"}},    // ordinal: capitals first
        {129, {"Zebra.jpg", "a10.jpg", "a9.jpg", "apple.jpg"}},  // only the low seven bits
        {3, {"a9.jpg", "apple.jpg", "Zebra.jpg", "a10.jpg"}},    // newest first
        {4, {"a10.jpg", "apple.jpg", "Zebra.jpg", "a9.jpg"}},
        {5, {"a9.jpg", "Zebra.jpg", "apple.jpg", "a10.jpg"}},
        {2, {"apple.jpg", "Zebra.jpg", "a10.jpg", "a9.jpg"}},    // no sort: order kept
        {100, {"apple.jpg", "Zebra.jpg", "a10.jpg", "a9.jpg"}},
        {0, {"apple.jpg", "Zebra.jpg", "a10.jpg", "a9.jpg"}},
    };
    for (const Case& c : cases) {
        TFileMasterList list;
        fill(list, {{"/a/", "apple.jpg", 20, 300, false},
                    {"/a/", "Zebra.jpg", 30, 100, false},
                    {"/b/", "a10.jpg", 10, 50, false},
                    {"/b/", "a9.jpg", 5000000000LL, 900, false}});
        list.SortByOrder(c.code);
        EXPECT_EQ(names(list), c.expected) << "code " << c.code;
    }
}

TEST(FileMasterList, SortByLocationComparesFolderAndNameAsOneString) {
    TFileMasterList list;
    fill(list, {{"/a/", "cat.jpg", 1, 0, false},
                {"/a/b/", "x.jpg", 1, 0, false},
                {"/a/", "apple.jpg", 1, 0, false}});
    // Compared as one string, "/a/b/x.jpg" falls between "/a/apple.jpg" and "/a/cat.jpg" because
    // 'b' lies between 'a' and 'c'. A folder-then-name order would put both "/a/" files first.
    list.SortByOrder(135);  // sorts like 7
    EXPECT_EQ(list.Item(0)->FullPathBytes(), "/a/apple.jpg");
    EXPECT_EQ(list.Item(1)->FullPathBytes(), "/a/b/x.jpg");
    EXPECT_EQ(list.Item(2)->FullPathBytes(), "/a/cat.jpg");
}

TEST(FileMasterList, SuspiciousFirst) {
    TFileMasterList list;
    fill(list, {{"/", "a", 1, 0, false}, {"/", "b", 1, 0, true}, {"/", "c", 1, 0, false}});
    list.SortByOrder(6);
    EXPECT_EQ(list.Item(0)->Suspicious, 1);
    EXPECT_EQ(list.Item(1)->Suspicious, 0);
}

TEST(FileMasterList, ExtractFreeAndTotals) {
    TFileMasterList list;
    EXPECT_EQ(list.TotalSize(), 0);
    fill(list, {{"/", "a", 3000000000LL, 0, false}, {"/", "b", 3000000000LL, 0, false}});
    EXPECT_EQ(list.TotalSize(), 6000000000LL);  // no 32-bit wrap
    TFileMaster* last = list.Item(1);
    // Extract returns false here and also on the real removal below, so the count, not the result,
    // shows whether a record left.
    EXPECT_FALSE(list.Extract(2));  // past the end: nothing happens
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.Extract(1));
    EXPECT_EQ(list.Count(), 1);
    // The extracted record is still live, so the test frees it itself; FreeAll then releases the
    // one still listed.
    TFileMaster::Free(last);
    EXPECT_THROW(list.Item(1), std::out_of_range);
    EXPECT_THROW(list.Item(-1), std::out_of_range);
    list.FreeAll();
    EXPECT_EQ(list.Count(), 0);
}

TEST(FileMaster, RecordsOfOneFolderShareThePathString) {
    const FolderRef folder = MakeFolderRef("/home/u/pictures");
    TFileMaster* a = TFileMaster::Create(folder, "a.jpg", 1, 0, 0, 3, false);
    TFileMaster* b = TFileMaster::Create(folder, "b.jpg", 1, 0, 0, 3, false);
    // Equal addresses show that both records point at one stored folder string; FullPath adds the
    // separator the folder text lacks.
    EXPECT_EQ(&a->PathBytes(), &b->PathBytes());
    EXPECT_EQ(a->FullPath(), QString("/home/u/pictures/a.jpg"));
    TFileMaster::Free(a);
    TFileMaster::Free(b);
}

TEST(IsSuspicious, CaseSensitiveSubstringOfTheNameOnly) {
    // The empty keyword sits before "sex", so a match on "sex" shows the search goes past an empty
    // entry.
    const QStringList keywords = {"", "sex"};
    EXPECT_TRUE(IsSuspicious("sexy.jpg", keywords));
    EXPECT_TRUE(IsSuspicious("essex.jpg", keywords));
    EXPECT_FALSE(IsSuspicious("Sexy.jpg", keywords));
    EXPECT_FALSE(IsSuspicious("anything.jpg", QStringList{}));
    EXPECT_FALSE(IsSuspicious("x.jpg", QStringList{""}));  // an empty keyword never matches
}

TEST(DosTime, PackedLocalTimeAndClamps) {
    // Bits 21 and up hold month 1, bits 16 and up hold day 1, and the year offset above bit 25 is
    // 0.
    EXPECT_EQ(DosDateTimeFromUnix(0), (1 << 21) | (1 << 16));  // before 1980: 1980-01-01
    const qint32 t = DosDateTimeFromUnix(1700000000);
    std::time_t raw = 1700000000;
    std::tm tm{};
    // The expected hour and year come from the host's own local time, so the test holds in any
    // time zone.
    localtime_r(&raw, &tm);
    EXPECT_EQ(DosHour(t), tm.tm_hour);
    EXPECT_EQ((t >> 25) + 1980, tm.tm_year + 1900);
}

} // namespace
