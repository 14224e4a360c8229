// Folder discovery on real folders: merging candidates, and the lists built from the
// registry values that name them.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Folders.h"
#include "TestSupport.h"
#include "stdRegistryCalls.h"
#include "stdRegistrySystemKeys.h"

namespace {

class Folders : public ::testing::Test {
protected:
    // The folders made here are the ones the merge cases treat as existing; any other path those
    // cases name is absent on disk.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        for (const char* sub : {"Cache/Content.IE5", "Windows/History", "Windows/Temp", "Pics",
                                "MixedCase", "Cookies"})
            ASSERT_TRUE(QDir().mkpath(root + "/" + sub));
    }
    // "@" stands for the temporary root in the texts of the cases.
    QString P(const QString& text) const { return QString(text).replace("@", root); }
    // Applies P to each entry, so inputs and expectations are both written with "@".
    QStringList P(const QStringList& texts) const {
        QStringList out;
        for (const QString& t : texts)
            out << P(t);
        return out;
    }
    QTemporaryDir dir;
    QString root;
};

struct AddCase {
    const char* what;
    QStringList listed;
    QString candidate;
    QStringList expected;
};

TEST_F(Folders, AddFolderMergesCandidates) {
    // The parent "@/Windows" takes the place of the first child it covers, and the later
    // "@/Windows/Temp" is dropped, giving "@/Windows", "@/Pics". A candidate that is missing,
    // empty, or a spelling not present on disk adds nothing.
    const AddCase cases[] = {
        {"new folder, case kept", {"@/Pics"}, "@/MixedCase", {"@/Pics", "@/MixedCase"}},
        {"inside a listed folder", {"@/Cache"}, "@/Cache/Content.IE5", {"@/Cache"}},
        {"parent replaces child", {"@/Windows/History"}, "@/Windows", {"@/Windows"}},
        {"parent replaces two children once",
         {"@/Windows/History", "@/Pics", "@/Windows/Temp"},
         "@/Windows",
         {"@/Windows", "@/Pics"}},
        {"same folder twice", {"@/Cache"}, "@/Cache", {"@/Cache"}},
        {"other spelling of a listed folder that does not exist",
         {"@/Cache"},
         "@/CACHE",
         {"@/Cache"}},
        {"missing folder", {}, "@/Nowhere", {}},
        {"empty text", {"@/Pics"}, "", {"@/Pics"}},
        {"placeholder, folder listed", {"@/Cookies"}, "%USERPROFILE%\\Cookies", {"@/Cookies"}},
        {"placeholder, nothing listed", {}, "%userprofile%/Cookies", {}},
    };
    // An unexpanded placeholder must not find a folder of that name in the working folder.
    QDir().mkpath(root + "/%userprofile%/Cookies");
    const QString oldCwd = QDir::currentPath();
    // With the working folder at the root, a placeholder read as a relative path would find the
    // folder made above; the unchanged list shows it does not. The loop uses only EXPECT, so the
    // old working folder is restored even when a case fails.
    QDir::setCurrent(root);
    for (const AddCase& c : cases) {
        QStringList list = P(c.listed);
        AddFolder(list, P(c.candidate));
        EXPECT_EQ(list, P(c.expected)) << c.what;
    }
    QDir::setCurrent(oldCwd);
}

TEST_F(Folders, ListsFollowTheRegistryInOrder) {
    testsupport::ResetRegistry();
    const RegRoot CU = RegRoot::CurrentUser;
    const RegRoot LM = RegRoot::LocalMachine;
    const QString ie = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache";
    // Folders the registry values below name that the fixture did not already make.
    for (const char* sub : {"Fav", "Hist", "P1", "P2", "P4", "IE", "LmCookies"})
        ASSERT_TRUE(QDir().mkpath(root + "/" + sub));
    const struct {
        RegRoot root;
        QString key, name, value;
    } values[] = {
        {CU, ShellFoldersKey, "Cache", "@/Cache"},
        {CU, ShellFoldersKey, "Favorites", "@/Fav"},
        {CU, ShellFoldersKey, "History", "@/Hist"},
        {CU, ShellFoldersKey, "My Pictures", "@/Pics"},
        {CU, ShellFoldersKey, "Cookies", "@/Cookies"},
        {LM, ie + "\\Paths", "Directory", "@/Cache/Content.IE5"},
        {LM, ie + "\\Paths\\Path1", "CachePath", "@/P1"},
        {LM, ie + "\\Paths\\Path2", "CachePath", "@/P2"},
        {LM, ie + "\\Paths\\Path4", "CachePath", "@/P4"}, // after the gap at Path3: not read
        {CU, UserShellFoldersKey, "Favorites", "%USERPROFILE%\\Favorites"},
        {CU, UserShellFoldersKey, "Cookies", "%USERPROFILE%\\Cookies"},
        {LM, "SOFTWARE\\Microsoft\\Internet Explorer\\Main", "Cache Directory", "@/IE"},
        {LM, ie + "\\Special Paths\\Cookies", "Directory", "@/LmCookies"},
    };
    for (const auto& v : values)
        ASSERT_TRUE(SetRegistryValue(v.root, v.key, true, P(v.value), v.name, RegKind::String));

    // "@/Cache/Content.IE5" lies inside "@/Cache" and merges away. Path4 is not read after the gap
    // at Path3. The placeholder values under the user shell folders key add nothing. Seven folders
    // remain, in the order their values are read.
    BuildInternetFolders();
    BuildCookieFolders();
    EXPECT_EQ(InternetFolders, P({"@/Cache", "@/Fav", "@/Hist", "@/Pics", "@/P1", "@/P2", "@/IE"}));
    // The cookie list takes the shell folder value first and the machine value after it.
    EXPECT_EQ(CookieFolders, P({"@/Cookies", "@/LmCookies"}));
}

} // namespace
