// Collection and deletion logs, collecting into a folder and deleting into the Trash, on
// real files in a temporary install folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "Collect.h"
#include "Logs.h"
#include "Settings.h"
#include "TestSupport.h"

namespace {

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A fresh install folder that other users may enter and write to, so that a check can run
// unprivileged (root reads every file, so unreadability is tested as another user).
class LogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
        InstallDir = dir.path();
    }
    void TearDown() override { InstallDir.clear(); }

    // Runs check as the user "nobody" when we are root, else as ourselves; its result.
    // Only the effective ids change, so root is taken back afterwards.
    static bool RunUnprivileged(const std::function<bool()>& check) {
        if (geteuid() != 0)
            return check();
        if (setegid(65534) != 0 || seteuid(65534) != 0) {
            ADD_FAILURE() << "cannot act as nobody";
            return false;
        }
        const bool ok = check();
        EXPECT_EQ(seteuid(0), 0);
        EXPECT_EQ(setegid(0), 0);
        return ok;
    }

    // A log with lines that the unprivileged user can neither read nor replace in place,
    // in a folder that user may write to (so a careless rewrite would succeed).
    QString UnreadableLog(const QByteArray& content) {
        const QString path = DeletionLogFile(2);
        EXPECT_TRUE(testsupport::WriteFile(path, content));
        for (QString folder = QFileInfo(path).path(); folder != dir.path();
             folder = QFileInfo(folder).path())
            chmod(QFile::encodeName(folder).constData(), 0777);
        chmod(QFile::encodeName(path).constData(), 0);
        return path;
    }
};

} // namespace

TEST_F(LogTest, FoldersAndLogFilesByNumber) {
    const QString c = dir.path() + "/Collections/";
    EXPECT_EQ(CollectionFolder(1), c + "Web Pages");
    EXPECT_EQ(CollectionFolder(3), c + "Images");
    EXPECT_EQ(CollectionFolder(8), c + "Images");
    EXPECT_EQ(CollectionFolder(4), c + "Music");
    EXPECT_EQ(CollectionFolder(5), c + "Shockwave");
    EXPECT_EQ(CollectionFolder(6), c + "Videos");
    EXPECT_EQ(CollectionFolder(7), c + "Zipped Files");
    EXPECT_EQ(CollectionFolder(2), "");
    EXPECT_EQ(CollectionFolder(9), "");
    EXPECT_EQ(CollectionLogFile(1), c + "Web Pages/WebPagesCollectionLog.txt");
    EXPECT_EQ(CollectionLogFile(6), c + "Zipped Files/ZipCollectionLog.txt");
    EXPECT_EQ(DeletionLogFile(2), dir.path() + "/Deletions/Images/ImageDeleteLog.txt");
    EXPECT_EQ(DeletionLogFile(5), dir.path() + "/Deletions/Videos/VideosDeleteLog.txt");
    EXPECT_EQ(CollectionLogFile(0), "");
    EXPECT_EQ(DeletionLogFile(7), "");
    const int logOfCategory[10] = {0, 1, 0, 2, 3, 4, 5, 6, 2, 0};
    for (int code = 0; code <= 9; ++code)
        EXPECT_EQ(LogNumberOfCategory(code), logOfCategory[code]) << code;
}

TEST_F(LogTest, LineFormatAndParsing) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString date = LogDate(QDate(2024, 5, 7), us);
    EXPECT_EQ(date, "2024 May 07");
    const QString entry = LogLine("cat.jpg", 1500, "/pics/", date);
    EXPECT_EQ(entry, "2024 May 07,    cat.jpg,    1500,    /pics/");
    const QString removal = RemovalLogLine("cat.jpg", 5000000000LL, "/c/Images/", date);
    EXPECT_EQ(removal,
              "2024 May 07 Removed from Collection: ,    cat.jpg,    5000000000,    /c/Images/");

    struct Case {
        QString line;
        const char* fullPath; // nullptr: does not parse
    };
    const Case cases[] = {
        {entry, "/pics/cat.jpg"},
        {removal, "/c/Images/cat.jpg"},
        {LogLine("a, b.txt", 1, "/x y/", date), "/x y/a, b.txt"},
        {LogLine("top.txt", 1, "/", date), "/top.txt"},
        {NoLogSelected, nullptr},
        {"2024 May 07,    name-only,    12", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogLineFullPath(c.line), c.fullPath ? QString(c.fullPath) : QString())
            << c.line.toStdString();
    QString name = "kept", folder = "kept";
    EXPECT_FALSE(ParseLogLine(NoLogSelected, name, folder));
    EXPECT_EQ(name + folder, "keptkept");
}

TEST_F(LogTest, AppendCreatesRewritesAndKeepsOldLines) {
    const QString log = CollectionLogFile(3);
    QStringList lines;
    EXPECT_EQ(LoadLog(log, lines), LogState::Created);
    EXPECT_TRUE(QFileInfo(log).isFile());
    EXPECT_EQ(QFileInfo(log).size(), 0);

    ASSERT_TRUE(AppendLog(log, {"one", "two"}));
    EXPECT_EQ(Contents(log), "one\r\ntwo\r\n");
    // A log edited elsewhere with bare LF ends reads the same and is written back in CR LF.
    ASSERT_TRUE(testsupport::WriteFile(log, "one\ntwo\nthree"));
    ASSERT_TRUE(AppendLog(log, {"four"}));
    EXPECT_EQ(Contents(log), "one\r\ntwo\r\nthree\r\nfour\r\n");
    EXPECT_EQ(LoadLog(log, lines), LogState::Read);
    EXPECT_EQ(lines, QStringList({"one", "two", "three", "four"}));

    // The new log replaces the old file by a rename: a second name of the old file still
    // shows the old lines, never a half-written mix.
    const QString oldName = dir.path() + "/old-log";
    ASSERT_EQ(link(QFile::encodeName(log).constData(), QFile::encodeName(oldName).constData()), 0);
    ASSERT_TRUE(AppendLog(log, {"five"}));
    EXPECT_EQ(Contents(oldName), "one\r\ntwo\r\nthree\r\nfour\r\n");
    EXPECT_EQ(Contents(log), "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n");
    EXPECT_EQ(QDir(QFileInfo(log).path()).entryList(QDir::Files).size(), 1);

    ASSERT_TRUE(ClearLog(log));
    EXPECT_TRUE(QFileInfo(log).isFile());
    EXPECT_EQ(QFileInfo(log).size(), 0);
}

TEST_F(LogTest, UnreadableLogIsNeverOverwritten) {
    const QByteArray old = "2024 May 07,    a.jpg,    1,    /p/\r\n";
    const QString log = UnreadableLog(old);
    const QString folder = QFileInfo(log).path();
    EXPECT_TRUE(RunUnprivileged([&] {
        QStringList lines{"stale"};
        QString loadError, appendError;
        return LoadLog(log, lines, &loadError) == LogState::Failed && lines.isEmpty() &&
               !loadError.isEmpty() && !AppendLog(log, {"new line"}, &appendError) &&
               !appendError.isEmpty();
    }));
    chmod(QFile::encodeName(log).constData(), 0644);
    EXPECT_EQ(Contents(log), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"ImageDeleteLog.txt"}));

    // A folder standing where the log should be is left alone too.
    const QString blocked = CollectionLogFile(1);
    ASSERT_TRUE(QDir().mkpath(blocked));
    QStringList lines;
    EXPECT_EQ(LoadLog(blocked, lines), LogState::Failed);
    EXPECT_FALSE(AppendLog(blocked, {"x"}));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST_F(LogTest, FailedWriteLeavesTheOldLog) {
    const QString log = DeletionLogFile(4);
    ASSERT_TRUE(AppendLog(log, {"old"}));
    const QString folder = QFileInfo(log).path();
    chmod(QFile::encodeName(folder).constData(), 0555); // nobody may add files here
    chmod(QFile::encodeName(log).constData(), 0666);    // but could rewrite the file in place
    EXPECT_TRUE(RunUnprivileged([&] {
        QString error;
        return !AppendLog(log, {"new"}, &error) && !error.isEmpty();
    }));
    chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(Contents(log), "old\r\n");
}

TEST_F(LogTest, RecycledFileGoesToTheTrashWithItsInfo) {
    const QString folder = dir.path() + "/found";
    const QString file = folder + "/readonly.jpg";
    ASSERT_TRUE(testsupport::WriteFile(file, "picture"));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther));

    ASSERT_TRUE(RecycleFile(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Trash";
    EXPECT_EQ(Contents(trash + "/files/readonly.jpg"), "picture");
    const QByteArray info = Contents(trash + "/info/readonly.jpg.trashinfo");
    EXPECT_TRUE(info.contains("Path=" + QFile::encodeName(file))) << info.toStdString();

    EXPECT_FALSE(RecycleFile(folder + "/missing.jpg"));
}

TEST_F(LogTest, FileThatCannotGoToTheTrashStays) {
    const QString folder = dir.path() + "/locked";
    const QString file = folder + "/keep.jpg";
    ASSERT_TRUE(testsupport::WriteFile(file, "keep"));
    chmod(QFile::encodeName(folder).constData(), 0555);
    chmod(QFile::encodeName(file).constData(), 0666);
    // The unprivileged user may not take the file out of its folder, nor reach our Trash.
    EXPECT_TRUE(RunUnprivileged([&] { return !RecycleFile(file); }));
    EXPECT_EQ(Contents(file), "keep");

    // No Trash can be made at all (the data folder lies below a plain file): the file stays,
    // and nothing appears in the current folder either.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    ASSERT_TRUE(testsupport::WriteFile(dir.path() + "/blocker", "file"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/blocker/share"));
    const QString cwd = QDir::currentPath();
    const QString workFolder = dir.path() + "/cwd";
    QDir().mkpath(workFolder);
    QDir::setCurrent(workFolder);
    chmod(QFile::encodeName(folder).constData(), 0777);
    const bool recycled = RecycleFile(file);
    QDir::setCurrent(cwd);
    qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_FALSE(recycled);
    EXPECT_EQ(Contents(file), "keep");
    EXPECT_EQ(QDir(workFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(LogTest, CollectCopiesAndReplacesByName) {
    const QString target = CollectionFolder(3);
    const QString one = dir.path() + "/one/cat.jpg", two = dir.path() + "/two/cat.jpg";
    ASSERT_TRUE(testsupport::WriteFile(one, "first cat"));
    ASSERT_TRUE(testsupport::WriteFile(two, "second cat"));
    ASSERT_TRUE(testsupport::SetMTime(one, 1000000000));

    ASSERT_TRUE(CollectFile(two, target, "cat.jpg"));
    EXPECT_EQ(Contents(target + "/cat.jpg"), "second cat");
    QString error;
    ASSERT_TRUE(CollectFile(one, target, "cat.jpg", &error)) << error.toStdString();
    EXPECT_EQ(Contents(target + "/cat.jpg"), "first cat");
    EXPECT_EQ(QFileInfo(target + "/cat.jpg").lastModified().toSecsSinceEpoch(), 1000000000);
    EXPECT_EQ(Contents(one), "first cat"); // a copy: the source stays
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList({"cat.jpg"}));

    // A failed copy leaves the collected file as it was.
    EXPECT_FALSE(CollectFile(dir.path() + "/none.jpg", target, "cat.jpg", &error));
    EXPECT_FALSE(error.isEmpty());
    for (const char* bad : {"", ".", "..", "../escape.jpg"})
        EXPECT_FALSE(CollectFile(one, target, bad)) << bad;
    EXPECT_EQ(Contents(target + "/cat.jpg"), "first cat");
    EXPECT_FALSE(QFileInfo::exists(CollectionFolder(3) + "/../escape.jpg"));
}

TEST_F(LogTest, DeletionTotalsGrowPast32Bits) {
    testsupport::ResetRegistry();
    EXPECT_EQ(ReadDeletionTotals().Files, 0);
    ASSERT_TRUE(AddDeletionTotals(2, 3000000000u));
    ASSERT_TRUE(AddDeletionTotals(1, 3000000000u));
    ASSERT_TRUE(AddDeletionTotals(0, 0));
    const DeletionTotals totals = ReadDeletionTotals();
    EXPECT_EQ(totals.Files, 3);
    EXPECT_EQ(totals.Bytes, 6000000000LL);
}
