// The uninstaller's questions and removal, over an installation made by the real installer
// in the test's own home; plus the guards of EmptyFolder.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

#include "Settings.h"
#include "TestSupport.h"
#include "stdProductKeys.h"
#include "stdRegistryCalls.h"
#include "stdRegistrySystemKeys.h"
#include "stdSkinMessage.h"
#include "unVstMain.h"
#include "vstInstall.h"

using testsupport::Home;
using testsupport::WriteFile;
using unVstMain::EmptyFolder;
using unVstMain::TForm1;

namespace {

// Expected text of the first message whenever the uninstaller removes the product.
const QString Removed = "The product has been removed from your computer as requested\n"
                        "Thank you for trying one of our programs !";

// Fixture for the uninstaller. Each test starts from a reset installation with an empty message
// script; installDir is the default install folder, and menu is the desktop-entry folder under the
// test's home.
class UninstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetInstallation();
        TspSkinMessage::ClearScript();
        installDir = unVstMain::DefaultInstallFolder();
        menu = Home() + "/.local/share/applications/Vistrel";
    }

    // Installs with the real installer from a setup folder of placeholder files.
    void Install() {
        const QString setup = Home() + "/work/setup";
        // Placeholder setup files, each holding its own name as content.
        for (const char* file :
             {"Vistrel", "Vistrel Help.htm", "Vistrel License.txt", "UnInstallVistrel",
              "Products.htm", "Spies.htm", "boxWrenfold.gif", "btnBuyIt.gif"})
            WriteFile(setup + "/" + file, file);
        WriteFile(setup + "/ruffle/ruffle.js", "player");
        // The installer is built over the setup folder. The licence box is ticked, Next is pressed
        // three times, and the InstallDir value read back confirms that the install finished.
        vstInstall::TForm1 installer(setup);
        installer.findChild<QCheckBox*>("cboxAgree")->click();
        for (int i = 0; i < 3; ++i)
            installer.findChild<QPushButton*>("btnNext")->click();
        ASSERT_EQ(RegReadString(RegRoot::CurrentUser, ProductKey, "InstallDir"), installDir);
        // Files the installed program would create later: a keyword list at the top, a kept
        // picture under Collections and a log under Deletions. The tests check which of these
        // survive.
        WriteFile(installDir + "/KeywordList.txt", "sex\r\n");
        WriteFile(installDir + "/Collections/Images/kept.jpg", "picture");
        WriteFile(installDir + "/Deletions/Images/ImageDeleteLog.txt", "a line\r\n");
        // Drops the installer's own messages so the tests see only the uninstaller's.
        TspSkinMessage::ClearScript();
    }

    // Clicks the named buttons of a shown uninstaller in turn.
    static void Answer(TForm1& form, const QStringList& buttons) {
        // Each named button must exist and be visible when its turn comes, so the sequence also
        // checks which question is on screen at each step.
        for (const QString& name : buttons) {
            auto* b = form.findChild<QPushButton*>(name);
            ASSERT_TRUE(b && b->isVisible()) << name.toStdString();
            b->click();
        }
    }

    QString installDir;
    QString menu;
};

TEST_F(UninstallerTest, NoAtEitherQuestionChangesNothing) {
    Install();
    {
        TForm1 form;
        form.show();
        EXPECT_EQ(form.windowTitle(), "Uninstall Vistrel !");
        // No has the initial focus, and the final question is not shown yet.
        EXPECT_EQ(form.focusWidget(), form.findChild<QPushButton*>("btnNo"));
        EXPECT_FALSE(form.findChild<QPushButton*>("btnFinalYes")->isVisible());
        Answer(form, {"btnNo"});
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty());
    }
    TForm1 form;
    form.show();
    // Yes at the first question and at the collections question, then No at the final one. One
    // message is raised, and files, menu entry and registry keys all stay.
    Answer(form, {"btnYes", "btnCollectionYes", "btnFinalNo"});
    EXPECT_EQ(TspSkinMessage::Recorded(), QStringList{"The product has NOT been uninstalled."});
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(QFileInfo::exists(installDir + "/Vistrel"));
    EXPECT_TRUE(QFileInfo::exists(menu + "/Vistrel.desktop"));
    EXPECT_TRUE(RegistryKeyExists(RegRoot::CurrentUser, ProductKey));
    EXPECT_TRUE(RegistryKeyExists(RegRoot::CurrentUser, UninstallKey));
}

TEST_F(UninstallerTest, KeepingTheCollectionsLeavesThemAndNamesTheFolder) {
    Install();
    // A folder the installer never made; it must survive and be listed.
    WriteFile(installDir + "/Other/notes.txt", "not ours to remove");
    TForm1 form;
    form.show();
    // The last answer to the second question counts.
    Answer(form, {"btnYes", "btnCollectionYes", "btnCollectionNo", "btnFinalYes"});

    EXPECT_EQ(TspSkinMessage::Recorded(),
              (QStringList{Removed, "The product has been uninstalled, except for the "
                                    "collections.\nThey are located in this directory: " +
                                        installDir}));
    // Only these three folders remain; every top-level file of the install is gone.
    EXPECT_EQ(QDir(installDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Collections", "Deletions", "Other"}));
    EXPECT_TRUE(QFileInfo::exists(installDir + "/Collections/Images/kept.jpg"));
    // The test never wrote this log, so it comes from the install itself and is kept with the
    // collections.
    EXPECT_TRUE(QFileInfo::exists(installDir + "/Collections/Images/ImageCollectionLog.txt"));
    EXPECT_TRUE(QFileInfo::exists(installDir + "/Deletions/Images/ImageDeleteLog.txt"));
    EXPECT_TRUE(QFileInfo::exists(installDir + "/Other/notes.txt"));
    // The whole menu folder is gone, not just the .desktop file.
    EXPECT_FALSE(QFileInfo::exists(menu));
    EXPECT_FALSE(RegistryKeyExists(RegRoot::CurrentUser, MakerKey));
    EXPECT_FALSE(RegistryKeyExists(RegRoot::CurrentUser, UninstallKey));
}

TEST_F(UninstallerTest, DeletingTheCollectionsRemovesTheFolderAndTheEmptyMakerFolder) {
    Install();
    TForm1 form;
    form.show();
    Answer(form, {"btnYes", "btnCollectionYes", "btnFinalYes"});

    EXPECT_EQ(
        TspSkinMessage::Recorded(),
        (QStringList{Removed, "The product has been uninstalled, including the collections."}));
    EXPECT_FALSE(QFileInfo::exists(installDir));
    // The parent of installDir, which is the maker's folder, is removed too once it is left empty.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(installDir).path()));
    EXPECT_FALSE(QFileInfo::exists(menu));
    // The uninstaller program in ~/.local/bin is removed as well.
    EXPECT_FALSE(QFileInfo::exists(Home() + "/.local/bin/UnInstallVistrel"));
    EXPECT_FALSE(RegistryKeyExists(RegRoot::CurrentUser, MakerKey));
    EXPECT_FALSE(RegistryKeyExists(RegRoot::CurrentUser, UninstallKey));
}

TEST_F(UninstallerTest, AnotherProductOfTheMakerKeepsItsKeyAndFolder) {
    Install();
    // A sibling key under the maker's key, holding a value of its own.
    const QString otherKey = MakerKey + "\\Other Product";
    SetRegistryValue(RegRoot::CurrentUser, otherKey, true, 1, "Runs", RegKind::Integer);
    const QString makerFolder = QFileInfo(installDir).path();
    WriteFile(makerFolder + "/Other Product/other", "theirs");
    TForm1 form;
    form.show();
    Answer(form, {"btnYes", "btnCollectionYes", "btnFinalYes"});

    EXPECT_FALSE(RegistryKeyExists(RegRoot::CurrentUser, ProductKey));
    EXPECT_EQ(RegReadInteger(RegRoot::CurrentUser, otherKey, "Runs"), 1);
    EXPECT_FALSE(QFileInfo::exists(installDir));
    // The other product's file survives, so the maker folder stays even though installDir is gone.
    EXPECT_TRUE(QFileInfo::exists(makerFolder + "/Other Product/other"));

    // A value left on the maker's key keeps it too.
    testsupport::ResetRegistry();
    // RemoveProduct is called directly, without any dialog, over a registry that holds only the
    // system keys and the maker's shared value.
    SeedSystemKeys();
    SetRegistryValue(RegRoot::CurrentUser, MakerKey, true, "x", "Shared", RegKind::String);
    TForm1 again;
    again.RemoveProduct();
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, MakerKey, "Shared"), "x");
}

TEST_F(UninstallerTest, MissingInstallDirFallsBackToTheDefaultFolder) {
    // No install is run, so no InstallDir value exists; only a few files are placed in the default
    // folder.
    for (const char* file : {"Vistrel", "Vistrel Help.htm", "Products.htm"})
        WriteFile(installDir + "/" + file, "x");
    TForm1 form;
    form.show();
    Answer(form, {"btnYes", "btnCollectionNo", "btnFinalYes"});
    // With no InstallDir value, the uninstaller resolves the default folder under ~/.local/opt.
    EXPECT_EQ(form.InstallFolder(), Home() + "/.local/opt/Tallowmere Software/Vistrel");
    EXPECT_FALSE(QFileInfo::exists(installDir));
    // The collections were kept, so the last message ends with the folder's path.
    EXPECT_TRUE(TspSkinMessage::Recorded().last().endsWith(installDir));
}

TEST_F(UninstallerTest, EmptyFolderRefusesRootHomeAndTheProgramFolder) {
    const QString home = Home();
    const QString bin = home + "/.local/bin";
    WriteFile(home + "/precious.txt", "mine");
    WriteFile(bin + "/tool", "mine");
    // alias is a symlink to home, so it names home by another path.
    QFile::link(home, home + "/alias");
    // Every entry names root, home or ~/.local/bin by another spelling: a doubled slash, a
    // trailing slash, upper case, the alias, or a dot-dot step.
    const QStringList refused = {"/",
                                 "//",
                                 home,
                                 home + "/",
                                 home.toUpper(),
                                 home + "/alias",
                                 bin,
                                 bin + "/",
                                 home + "/.LOCAL/BIN/",
                                 home + "/.local/../.local/bin"};
    for (const QString& folder : refused) {
        EmptyFolder(folder, true);
        EXPECT_TRUE(QFileInfo::exists(home + "/precious.txt")) << folder.toStdString();
        EXPECT_TRUE(QFileInfo::exists(bin + "/tool")) << folder.toStdString();
    }
    // The alias itself also survives every call.
    EXPECT_TRUE(QFileInfo(home + "/alias").isSymLink());
    QFile::remove(home + "/alias");
}

TEST_F(UninstallerTest, EmptyFolderRemovesLinksNotTheirTargets) {
    const QString outside = Home() + "/work/outside";
    WriteFile(outside + "/target.txt", "keep");
    const QString folder = Home() + "/work/folder";
    WriteFile(folder + "/plain.txt", "go");
    WriteFile(folder + "/.hidden", "go");
    WriteFile(folder + "/sub/inner.txt", "stays");
    // Two links to places outside the folder: one to a file, one to a folder.
    QFile::link(outside + "/target.txt", folder + "/file-link");
    QFile::link(outside, folder + "/folder-link");

    // Called with true as shown, it removes the plain file, the hidden file and both links, but
    // leaves the subfolder and its file.
    EmptyFolder(folder, true);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                     QDir::System),
              QStringList{"sub"});
    EXPECT_TRUE(QFileInfo::exists(folder + "/sub/inner.txt"));
    // The target of the file link still exists after its link was removed.
    EXPECT_TRUE(QFileInfo::exists(outside + "/target.txt"));

    // A link in a folder's place goes, its target's files stay.
    QFile::link(outside, Home() + "/work/linked");
    EmptyFolder(Home() + "/work/linked", true);
    // The link is gone, and the target folder's file is still there.
    EXPECT_FALSE(QFileInfo(Home() + "/work/linked").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + "/target.txt"));

    // Once the subfolder is removed, the same call removes the now-empty folder itself.
    QDir(folder + "/sub").removeRecursively();
    EmptyFolder(folder, true);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
