/*
 * Runs the scan engine over real files in a temporary folder and checks which files it admits.
 * ScanTest's SetUp resets the shared settings globals that earlier tests may have left set. scan()
 * then builds the phase's item list from PhaseScanItems, hands phases 1 and 2 their roots through
 * CookieFolders or InternetFolders, clears the result list and counters, and calls PrepareWalk
 * before RunPhase. results() turns the found records into sorted "category:name" strings, so tests
 * compare sets and not walk order. Other tests cover size and hour filters, skipped folders, links
 * and special files, unreadable and very deep trees, stopping mid-walk, and reading a mount table
 * into fixed drives.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Folders.h"
#include "ScanEngine.h"
#include "Settings.h"
#include "TestSupport.h"

using testsupport::SetMTime;
using testsupport::WriteFile;

namespace {

// State shared by one test's scans: found and the counters are refilled by each scan() call.
class ScanTest : public ::testing::Test {
protected:
    // The settings are globals, so each test clears what an earlier test in this process may have
    // set.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        MinFileSize = 0;
        UseTimePeriods = false;
        HourFlags.fill(false);
        InstallDir.clear();
        CheckedKeywords.clear();
        CookieFolders.clear();
        InternetFolders.clear();
    }

    void file(const QString& relative, int size = 10) {
        ASSERT_TRUE(WriteFile(root + "/" + relative, QByteArray(size, 'x')));
    }

    // Runs one phase over the roots with the items of the given categories.
    void scan(int phase, std::initializer_list<quint8> categories, QStringList roots = {}) {
        // With no roots given, the walk starts at the temporary folder.
        if (roots.isEmpty())
            roots = {root};
        // A set lookup serves as PhaseScanItems' filter on categories.
        const std::set<quint8> wanted(categories);
        items = PhaseScanItems(phase, [&](quint8 c) { return wanted.count(c) > 0; });
        ScanPhase = phase;
        // Phases 1 and 2 also receive their roots through these globals, not only through
        // PrepareWalk.
        if (phase == 1)
            CookieFolders = roots;
        if (phase == 2)
            InternetFolders = roots;
        // Clears the previous scan's records and counters, so a second scan in one test counts
        // only itself.
        found.FreeAll();
        ResetScanCounters();
        // The first callback counts completed phases; entryDone runs per walked entry and may be
        // empty.
        ASSERT_TRUE(PrepareWalk(roots, &found, &items, [this] { ++phasesDone; }, entryDone,
                                nullptr));
        RunPhase();
    }

    // Found files as "category:name", in walk order sorted for stable comparison.
    std::vector<std::string> results() {
        std::vector<std::string> out;
        for (const TFileMaster* r : found)
            out.push_back(std::to_string(r->Category) + ":" + std::string(r->NameBytes()));
        std::sort(out.begin(), out.end());
        return out;
    }

    // Owns the folder tree, removed when the fixture ends.
    QTemporaryDir tmp;
    QString root;
    std::vector<TScanItem> items;
    TFileMasterList found;
    // Left empty unless a test hooks each walked entry, as the stop tests do.
    EntryDoneCallback entryDone;
    int phasesDone = 0;
};

TEST_F(ScanTest, PhaseItemsComeInTableOrder) {
    auto all = [](quint8) { return true; };
    std::vector<std::string> exts;
    for (const TScanItem& i : PhaseScanItems(2, all))
        exts.push_back(i.Extension + "/" + std::to_string(i.Category));
    // Phase 2 items in table order; order matters because the first matching item decides a file's
    // category.
    EXPECT_EQ(exts, (std::vector<std::string>{
                        ".jpe/8", ".jpg/8", ".jpeg/8", ".bmp/8", ".gif/8", ".urlurl/2", ".htm/1",
                        ".html/1", ".cfm/1", ".wav/4", ".mp3/4", ".zip/7", ".avi/6", ".mpg/6",
                        ".mpeg/6", ".mov/6", ".swf/5"}));
    EXPECT_EQ(PhaseScanItems(1, all).size(), 1u);
    // Phase 3 has no item for catNetImages, so the filter leaves nothing.
    EXPECT_EQ(PhaseScanItems(3, all).size(), 13u);
    EXPECT_TRUE(PhaseScanItems(3, [](quint8 c) { return c == catNetImages; }).empty());
}

TEST_F(ScanTest, FirstMatchingItemDecidesAndOnlyTheLastExtensionCounts) {
    file("www.site.jpg");
    file("www.page.htm");
    file("page.HTML");
    file("photo.jpg.txt");
    file("https%3a%2f%2fexample.txt");
    file("song.MP3");
    scan(2, {catNetImages, catWebsites, catWebPages, catMusic});
    EXPECT_EQ(results(), (std::vector<std::string>{"1:page.HTML", "2:www.page.htm",
                                                   "4:song.MP3", "8:www.site.jpg"}));
    // All six files count as scanned, though only four are selected.
    EXPECT_EQ(FilesScanned, 6u);
    EXPECT_EQ(FilesSelected, 4u);
    EXPECT_EQ(CategoryCounts[catNetImages], 1u);
    EXPECT_EQ(phasesDone, 1);
}

TEST_F(ScanTest, PhaseOneStaysInTheFolderAndPhaseThreeDescends) {
    file("cookie.txt");
    file("photo.jpg.txt");
    file("sub/deeper.txt");
    file("sub/PHOTO.JPG");
    file(".hidden/secret.jpg");
    file("empty.txt", 0);
    // Phase 1 lists every non-empty file directly in the root whatever its extension, skips the
    // empty file, and does not enter sub.
    scan(1, {catCookies});
    EXPECT_EQ(results(), (std::vector<std::string>{"9:cookie.txt", "9:photo.jpg.txt"}));
    // Phase 3 descends into sub but passes over the hidden folder, so secret.jpg is never found.
    scan(3, {catImages});
    EXPECT_EQ(results(), (std::vector<std::string>{"3:PHOTO.JPG"}));
}

TEST_F(ScanTest, SizeAndHourTests) {
    struct Case {
        quint32 minSize;
        int size;
        bool admitted;
    };
    // The exact outcome for each minimum and file size; in every case shown, a size equal to
    // MinFileSize is rejected.
    const Case cases[] = {{50, 49, true}, {50, 50, false}, {50, 0, true},   {4000, 4000, false},
                          {4000, 4001, true}, {0, 0, false}, {0, 1, true}, {500, 499, true}, {500, 500, false}};
    for (const Case& c : cases) {
        // Rebuilds the root so each case sees only its own bug.gif.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        file("bug.gif", c.size);
        MinFileSize = c.minSize;
        scan(2, {catNetImages});
        EXPECT_EQ(found.Count(), c.admitted ? 1 : 0) << c.minSize << " / " << c.size;
    }

    MinFileSize = 0;
    file("noon.jpg");
    // Local time 12:30, so only hour flag 12 can admit the file.
    ASSERT_TRUE(SetMTime(root + "/noon.jpg", testsupport::LocalSeconds(2020, 6, 1, 12, 30)));
    UseTimePeriods = true;
    scan(3, {catImages});
    EXPECT_EQ(found.Count(), 0);  // filter on, no hour ticked: nothing
    // Ticking the file's hour admits it.
    HourFlags[12] = true;
    scan(3, {catImages});
    EXPECT_EQ(found.Count(), 1);
}

TEST_F(ScanTest, InstallFolderAndCollectionsAreSkipped) {
    file("Opt/Tallowmere Software/Vistrel/inside.jpg");
    file("Opt/Tallowmere Software/Vistrel/Collections/Images/kept.jpg");
    file("other/Tallowmere Software/Vistrel/Collections/Images/copy.jpg");
    file("outside.jpg");
    InstallDir = root + "/opt/tallowmere software/vistrel";  // other case: still matches
    scan(3, {catImages});
    // The install folder is skipped whatever its case, and so is the collections copy under
    // another parent.
    EXPECT_EQ(results(), (std::vector<std::string>{"3:outside.jpg"}));
    EXPECT_EQ(FilesScanned, 2u);  // the collection copy is counted, never listed
}

TEST_F(ScanTest, LinksAndSpecialFilesAreNeitherFollowedNorAdmitted) {
    file("real/a.jpg");
    ASSERT_EQ(symlink((root + "/real").toLocal8Bit().constData(),
                      (root + "/linkdir").toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink((root + "/real/a.jpg").toLocal8Bit().constData(),
                      (root + "/link.jpg").toLocal8Bit().constData()), 0);
    ASSERT_EQ(mkfifo((root + "/pipe.jpg").toLocal8Bit().constData(), 0600), 0);
    scan(3, {catImages});
    // The linked folder is not entered, and the link and the pipe are not admitted despite their
    // .jpg names, so a.jpg appears once.
    EXPECT_EQ(results(), (std::vector<std::string>{"3:a.jpg"}));
}

TEST_F(ScanTest, MissingAndUnreadableFoldersArePassedOver) {
    file("locked/x.jpg");
    file("open/y.jpg");
    chmod((root + "/locked").toLocal8Bit().constData(), 0);
    // A missing first root does not stop the walk of the next one.
    scan(3, {catImages}, {root + "/does-not-exist", root});
    chmod((root + "/locked").toLocal8Bit().constData(), 0755);
    // Root reads everything; anyone else finds only the open folder.
    EXPECT_EQ(found.Count(), geteuid() == 0 ? 2 : 1);
}

TEST_F(ScanTest, StopEndsTheWalkAtTheNextEntry) {
    for (int i = 0; i < 50; ++i)
        file(QString("f%1.jpg").arg(i));
    int entries = 0;
    // Called after each entry; on the fifth it asks the walk to stop.
    entryDone = [&] {
        if (++entries == 5)
            RequestStop();
    };
    scan(3, {catImages});
    EXPECT_EQ(entries, 5);
    EXPECT_LE(found.Count(), 5);
    // A stopped phase still reports its end once and clears WalkInProgress.
    EXPECT_EQ(phasesDone, 1);
    EXPECT_FALSE(WalkInProgress);
    // Unhooked so the next scan runs to the end.
    entryDone = nullptr;
    scan(3, {catImages});  // the next scan runs normally
    EXPECT_EQ(found.Count(), 50);
}

TEST_F(ScanTest, PrepareWalkRefusesWhileAPhaseWalks) {
    file("a.jpg");
    bool refused = false;
    entryDone = [&] {
        std::vector<TScanItem> none;
        // Called from inside a running walk, PrepareWalk must refuse.
        refused = !PrepareWalk({}, &found, &none, nullptr, nullptr, nullptr);
    };
    scan(3, {catImages});
    EXPECT_TRUE(refused);
}

TEST_F(ScanTest, VeryDeepTreesAndOverlongPathsAreWalked) {
    // 1,200 levels of 100-character names: far past the descriptor limit and PATH_MAX.
    const std::string name(100, 'd');
    // Built with directory descriptors, each level made relative to its parent, so no path string
    // nears PATH_MAX and at most two descriptors are open at a time.
    int fd = open(root.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int level = 0; level < 1200; ++level) {
        ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
        const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        ASSERT_GE(child, 0);
        fd = child;
        // deep.jpg at levels 0, 300, 600, 900 and 1199 gives five files; with after.jpg the scan
        // should find 6.
        if (level % 300 == 0 || level == 1199) {
            const int f = openat(fd, "deep.jpg", O_WRONLY | O_CREAT, 0644);
            ASSERT_EQ(write(f, "xyz", 3), 3);
            close(f);
        }
    }
    close(fd);
    file("after.jpg");
    scan(3, {catImages});
    EXPECT_EQ(found.Count(), 6);
    size_t longest = 0;
    for (const TFileMaster* r : found)
        longest = std::max(longest, r->FullPathBytes().size());
    // 1,200 levels of 100 characters plus a separator each come to about 121,200 bytes, past this
    // bound.
    EXPECT_GT(longest, 120000u);

    // Clean up bottom-up without path-length limits.
    std::function<void(int)> removeAll = [&](int dir) {
        const int child = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY);
        if (child >= 0) {
            removeAll(child);
            close(child);
            unlinkat(dir, name.c_str(), AT_REMOVEDIR);
        }
        unlinkat(dir, "deep.jpg", 0);
    };
    fd = open(root.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    removeAll(fd);
    close(fd);
}

TEST(FixedDrives, LocalDiskFileSystemsOnceEach) {
    // One mount-table line per case: two local ext4 mounts, a bind of an already listed device,
    // and a device the predicate picks out, then network, pseudo, optical, memory and FUSE mounts,
    // and an xfs mount whose path has an escaped space.
    const QString mountinfo =
        "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
        "23 22 0:5 / /proc rw - proc proc rw\n"
        "24 22 8:2 / /home rw - ext4 /dev/sda2 rw\n"
        "25 22 8:2 /srv /srv/bind rw - ext4 /dev/sda2 rw\n"
        "26 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
        "27 22 0:40 / /mnt/share rw - nfs4 server:/x rw\n"
        "28 22 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
        "29 22 0:30 / /tmp rw - tmpfs tmpfs rw\n"
        "30 22 0:50 / /mnt/my\\040disk rw - xfs /dev/sdc1 rw\n"
        "31 22 0:60 / /mnt/remote rw - fuse.sshfs host: rw\n";
    const QStringList drives =
        FixedDrivesFrom(mountinfo, [](const QString& dev) { return dev == "8:17"; });
    // Only local disk file systems remain, each device once (the /srv/bind line repeats 8:2), the
    // predicate's device is dropped, and \040 is decoded to a space.
    EXPECT_EQ(drives, (QStringList{"/", "/home", "/mnt/my disk"}));
    // The live system must report at least one fixed drive.
    EXPECT_FALSE(FixedDrives().isEmpty());
}

} // namespace
