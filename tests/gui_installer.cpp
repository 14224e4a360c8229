// The installer's wizard and installation, run on real folders in the test's own home with
// the scripted message component; FINISHED's program start goes through the test's seam.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "Settings.h"
#include "TestSupport.h"
#include "stdProductKeys.h"
#include "stdRegistryCalls.h"
#include "stdRegistrySystemKeys.h"
#include "stdSkinMessage.h"
#include "vstInstall.h"

using testsupport::Home;
using vstInstall::TForm1;
using vstInstall::TspSkinDirectoryListBox;

namespace {

const QStringList PackageFiles = {"Vistrel",
                                  "Vistrel Help.htm",
                                  "Vistrel License.txt",
                                  "UnInstallVistrel",
                                  "Products.htm",
                                  "Spies.htm",
                                  "boxWrenfold.gif",
                                  "boxQuillmoss.gif",
                                  "boxBrackenlight.gif",
                                  "boxSparrowgate.gif",
                                  "btnBuyIt.gif",
                                  "btnMoreInfo.gif",
                                  "btnTryIt.gif",
                                  "satisfactionseal.gif"};

// Each name is made once below Collections and once below Deletions.
const QStringList CategoryFolders = {"Web Pages", "Images", "Music",
                                     "Shockwave", "Videos", "Zipped Files"};
// Twelve log paths relative to the install folder, one collection log and one deletion log per
// category; a fresh install leaves each of them empty.
const QStringList Logs = {"Collections/Web Pages/WebPagesCollectionLog.txt",
                          "Collections/Images/ImageCollectionLog.txt",
                          "Collections/Music/MusicCollectionLog.txt",
                          "Collections/Shockwave/ShockwaveCollectionLog.txt",
                          "Collections/Videos/VideosCollectionLog.txt",
                          "Collections/Zipped Files/ZipCollectionLog.txt",
                          "Deletions/Web Pages/WebPagesDeleteLog.txt",
                          "Deletions/Images/ImageDeleteLog.txt",
                          "Deletions/Music/MusicDeleteLog.txt",
                          "Deletions/Shockwave/ShockwaveDeleteLog.txt",
                          "Deletions/Videos/VideosDeleteLog.txt",
                          "Deletions/Zipped Files/ZipDeleteLog.txt"};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as "<missing>", which never equals real content, so a
    // missing file cannot pass for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString Str(RegRoot root, const QString& key, const QString& name) {
    return RegReadString(root, key, name);
}

class InstallerTest : public ::testing::Test {
protected:
    // ProgramFilesDir points at work/opt, which does not exist, so the default install folder
    // needs folders created below work. The scripted messages are cleared so each test sees only
    // its own.
    void SetUp() override {
        testsupport::ResetInstallation();
        // Program Files: a folder that does not exist yet, below an existing one.
        QDir().mkpath(Home() + "/work");
        SetRegistryValue(RegRoot::LocalMachine, CurrentVersionKey, true, Home() + "/work/opt",
                         "ProgramFilesDir", RegKind::String);
        TspSkinMessage::ClearScript();
    }

    // A setup folder holding the package; each file's text names the file and the build.
    QString MakeSetupFolder(const QString& name, const QByteArray& build = "1",
                            const QStringList& leaveOut = {}) {
        const QString dir = Home() + "/work/" + name;
        // Each file's text is its own name, a space and the build, e.g. the license file holds its
        // name followed by " 1", so a test can tell which build landed where.
        for (const QString& file : PackageFiles)
            if (!leaveOut.contains(file))
                testsupport::WriteFile(dir + "/" + file, file.toUtf8() + " " + build);
        // A player subfolder with two files, which the install must move as a whole.
        for (const char* file : {"ruffle.js", "core.wasm"})
            testsupport::WriteFile(dir + "/ruffle/" + file, "player " + build);
        return dir;
    }

    template <typename T> static T* Child(TForm1& form, const char* name) {
        // Looks the widget up by object name; when it is absent, the failure names it and null is
        // returned.
        T* w = form.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Click(TForm1& form, const char* button) {
        Child<QPushButton>(form, button)->click();
    }
    static QWidget* Page(TForm1& form) {
        // The current tab of the wizard's page control stands for the wizard's current step.
        return Child<QTabWidget>(form, "spSkinPageControl1")->currentWidget();
    }

    // Agreement, cautions, install folder page; installs when install is true.
    static void Walk(TForm1& form, bool install = true) {
        // The Next buttons pass the license and the cautions; with install false the wizard waits
        // on the install-folder page, so a test can still change the folder.
        Child<QCheckBox>(form, "cboxAgree")->click();
        Click(form, "btnNext");
        Click(form, "btnNext");
        if (install)
            Click(form, "btnNext");
    }

    // The ProgramFilesDir value from SetUp with the maker's and the product's folders appended.
    static QString DefaultInstallDir() { return Home() + "/work/opt/Tallowmere Software/Vistrel"; }
};

TEST_F(InstallerTest, AgreementGatesNextAndBrowsePicksTheFolder) {
    TForm1 form(MakeSetupFolder("setup"));
    form.show();
    auto* next = Child<QPushButton>(form, "btnNext");
    auto* agree = Child<QCheckBox>(form, "cboxAgree");
    auto* disagree = Child<QCheckBox>(form, "cboxDisagree");
    auto* gauge = Child<QProgressBar>(form, "spSkinGauge1");
    EXPECT_EQ(form.windowTitle(), "Vistrel !");
    EXPECT_EQ(Child<QPlainTextEdit>(form, "spSkinMemo1")->toPlainText(), "Vistrel License.txt 1");

    EXPECT_FALSE(next->isEnabled());
    agree->click();
    EXPECT_TRUE(next->isEnabled());
    // The gauge reads 5 once the agreement is ticked and falls to 0 when it is refused; the two
    // boxes exclude each other.
    EXPECT_EQ(gauge->value(), 5);
    disagree->click();
    EXPECT_FALSE(agree->isChecked());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(gauge->value(), 0);
    agree->click();
    EXPECT_FALSE(disagree->isChecked());

    Click(form, "btnNext");
    EXPECT_EQ(Page(form)->objectName(), "tabXPCautions");
    // The cautions step raises the gauge to 10.
    EXPECT_EQ(gauge->value(), 10);
    Click(form, "btnNext");
    EXPECT_EQ(Page(form)->objectName(), "tabInstallDir");
    auto* label = Child<QLabel>(form, "lblInstallDir");
    EXPECT_EQ(label->text(), DefaultInstallDir());

    // BROWSE shows the list; a click on a row moves the label and the target together.
    auto* list = Child<TspSkinDirectoryListBox>(form, "spSkinDirectoryListBox1");
    EXPECT_TRUE(list->isHidden());
    // The browse button shows the directory list, hidden until then.
    Click(form, "spSkinButton1");
    EXPECT_FALSE(list->isHidden());
    QDir().mkpath(Home() + "/work/apps");
    list->SetDirectory(Home() + "/work");
    int appsRow = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == Home() + "/work/apps")
            appsRow = i;
    ASSERT_GE(appsRow, 0);
    list->ClickRow(appsRow);
    const QString chosen = Home() + "/work/apps/Tallowmere Software/Vistrel";
    // The fixed folder names are appended to the clicked row's path.
    EXPECT_EQ(label->text(), chosen);

    // Back and forward again works the folder out afresh from the list.
    list->SetDirectory(Home() + "/work");
    // Going back and forward again computes the folder from the list's current directory, which is
    // work again, not from the earlier click.
    Click(form, "btnBack");
    Click(form, "btnNext");
    EXPECT_EQ(label->text(), Home() + "/work/Tallowmere Software/Vistrel");
    EXPECT_EQ(form.InstallFolder(), label->text());
}

TEST_F(InstallerTest, FreshInstallLaysOutEverythingAndMovesThePackage) {
    const QString setup = MakeSetupFolder("setup");
    QFile::setPermissions(setup + "/Vistrel",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TForm1 form(setup);
    QString started;
    // The program starter is replaced by a recorder that reports success, so FINISHED launches
    // nothing.
    form.SetProgramStarter([&](const QString& program) {
        started = program;
        return true;
    });
    form.show();
    Walk(form);

    const QString dir = DefaultInstallDir();
    // On failure the recorded messages are printed joined by "|".
    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty())
        << TspSkinMessage::Recorded().join("|").toStdString();
    // Three levels made below the existing folder, then the fourteen subfolders.
    for (const char* top : {"Collections", "Deletions"})
        for (const QString& category : CategoryFolders)
            EXPECT_TRUE(QFileInfo(dir + "/" + top + "/" + category).isDir()) << top;
    for (const QString& log : Logs) {
        EXPECT_TRUE(QFileInfo::exists(dir + "/" + log)) << log.toStdString();
        EXPECT_EQ(QFileInfo(dir + "/" + log).size(), 0);
    }

    // Every package file moved; the uninstaller twice; the program still runnable.
    for (const QString& file : PackageFiles) {
        // Each file is moved, not copied: it is gone from the setup folder, and the installed copy
        // holds build 1's text.
        EXPECT_FALSE(QFileInfo::exists(setup + "/" + file)) << file.toStdString();
        EXPECT_EQ(ReadAll(dir + "/" + file), file.toUtf8() + " 1") << file.toStdString();
    }
    // The Flash player's folder moves whole.
    EXPECT_FALSE(QFileInfo::exists(setup + "/ruffle"));
    EXPECT_EQ(ReadAll(dir + "/ruffle/ruffle.js"), "player 1");
    EXPECT_EQ(ReadAll(dir + "/ruffle/core.wasm"), "player 1");
    // The uninstaller is also copied to ~/.local/bin, and the uninstall entry points at that copy.
    const QString windowsCopy = Home() + "/.local/bin/UnInstallVistrel";
    EXPECT_EQ(ReadAll(windowsCopy), "UnInstallVistrel 1");
    EXPECT_TRUE(QFileInfo(dir + "/Vistrel").isExecutable());

    for (const QString& key : {MakerKey, ProductKey, PreferencesKey, TimePeriodsKey})
        EXPECT_TRUE(RegistryKeyExists(RegRoot::CurrentUser, key)) << key.toStdString();
    // InstallDir is written to the product key as the install folder.
    EXPECT_EQ(Str(RegRoot::CurrentUser, ProductKey, "InstallDir"), dir);
    EXPECT_EQ(Str(RegRoot::CurrentUser, UninstallKey, "Displayname"), "Vistrel !");
    EXPECT_EQ(Str(RegRoot::CurrentUser, UninstallKey, "UninstallString"), windowsCopy);

    // Menu entries: the program, its help, and the uninstaller's copy outside the folder.
    const QString menu = Home() + "/.local/share/applications/Vistrel";
    // The Exec line quotes the program path, since the folder names contain spaces.
    EXPECT_TRUE(ReadAll(menu + "/Vistrel.desktop")
                    .contains("Exec=\"" + (dir + "/Vistrel").toUtf8() + "\""));
    EXPECT_TRUE(
        ReadAll(menu + "/Vistrel Help.desktop").contains((dir + "/Vistrel Help.htm").toUtf8()));
    EXPECT_TRUE(ReadAll(menu + "/Uninstall Vistrel.desktop")
                    .contains("Exec=\"" + windowsCopy.toUtf8() + "\""));

    // Only FINISHED is left; it starts the installed program and ends the wizard.
    EXPECT_EQ(Page(form)->objectName(), "tabCompletion");
    // All three navigation buttons are disabled, so FINISHED is the only way on.
    for (const char* name : {"btnBack", "btnNext", "btnCancel"})
        EXPECT_FALSE(Child<QPushButton>(form, name)->isEnabled()) << name;
    Click(form, "btnFinished");
    EXPECT_EQ(started, dir + "/Vistrel");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(InstallerTest, SecondInstallKeepsFoldersAndLogsAndRewritesFilesAndValues) {
    {
        TForm1 first(MakeSetupFolder("setup1", "1"));
        Walk(first);
    }
    const QString dir = DefaultInstallDir();
    const QString log = dir + "/Collections/Images/ImageCollectionLog.txt";
    // User data and stale registry values are planted between the two installs.
    testsupport::WriteFile(log, "a line\r\n");
    testsupport::WriteFile(dir + "/Collections/Images/kept.jpg", "picture");
    SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, "elsewhere", "InstallDir",
                     RegKind::String);
    SetRegistryValue(RegRoot::CurrentUser, UninstallKey, true, "old", "Displayname",
                     RegKind::String);

    TForm1 second(MakeSetupFolder("setup2", "2"));
    Walk(second);
    // The log and the collected picture survive. The program and the uninstaller copy hold build
    // 2's text, and both registry values are written again.
    EXPECT_EQ(ReadAll(log), "a line\r\n");
    EXPECT_EQ(ReadAll(dir + "/Collections/Images/kept.jpg"), "picture");
    EXPECT_EQ(ReadAll(dir + "/Vistrel"), "Vistrel 2");
    EXPECT_EQ(ReadAll(Home() + "/.local/bin/UnInstallVistrel"), "UnInstallVistrel 2");
    EXPECT_EQ(Str(RegRoot::CurrentUser, ProductKey, "InstallDir"), dir);
    EXPECT_EQ(Str(RegRoot::CurrentUser, UninstallKey, "Displayname"), "Vistrel !");
    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty());
}

TEST_F(InstallerTest, MissingPageAndReadOnlySourceInstallTheRestSilently) {
    // Products.htm is left out of the package, and the help file is made read-only.
    const QString setup = MakeSetupFolder("setup", "1", {"Products.htm"});
    QFile::setPermissions(setup + "/Vistrel Help.htm", QFile::ReadOwner | QFile::ReadGroup);
    TForm1 form(setup);
    Walk(form);

    const QString dir = DefaultInstallDir();
    // The missing file raises no message, and the read-only help file still arrives and leaves the
    // setup folder.
    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir + "/Products.htm"));
    EXPECT_EQ(ReadAll(dir + "/Vistrel Help.htm"), "Vistrel Help.htm 1");
    EXPECT_FALSE(QFileInfo::exists(setup + "/Vistrel Help.htm"));
    EXPECT_EQ(ReadAll(dir + "/Spies.htm"), "Spies.htm 1");
    EXPECT_EQ(Page(form)->objectName(), "tabCompletion");
}

TEST_F(InstallerTest, CancelBeforeInstallingLeavesNothing) {
    const QString setup = MakeSetupFolder("setup");
    TForm1 form(setup);
    form.show();
    Walk(form, false);
    // The folder list is opened before Cancel, and Cancel still closes the wizard without creating
    // anything.
    Click(form, "spSkinButton1");
    Click(form, "btnCancel");

    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(QFileInfo::exists(Home() + "/work/opt"));
    EXPECT_FALSE(QFileInfo::exists(Home() + "/.local/bin"));
    EXPECT_FALSE(QFileInfo::exists(Home() + "/.local/share/applications/Vistrel"));
    EXPECT_FALSE(RegistryKeyExists(RegRoot::CurrentUser, MakerKey));
    EXPECT_FALSE(RegistryKeyExists(RegRoot::CurrentUser, UninstallKey));
    // The setup folder still holds every package file.
    EXPECT_EQ(QDir(setup).entryList(QDir::Files).size(), PackageFiles.size());
}

TEST_F(InstallerTest, UncreatableInstallFolderStopsWithItsMessage) {
    // A plain file named blocker stands where a folder of the install path would have to be made.
    testsupport::WriteFile(Home() + "/work/blocker", "a file, not a folder");
    TForm1 form(MakeSetupFolder("setup"));
    form.show();
    Walk(form, false);
    Child<TspSkinDirectoryListBox>(form, "spSkinDirectoryListBox1")
        ->SetDirectory(Home() + "/work/blocker/apps", true);
    // Back and Next compute the target again from the list, so it lies below the blocking file;
    // the last Next tries to install there.
    Click(form, "btnBack");
    Click(form, "btnNext");
    Click(form, "btnNext");

    // The message names the first folder that cannot be made, ending with a slash.
    EXPECT_EQ(TspSkinMessage::Recorded(), QStringList{"Could not create directory " + Home() +
                                                      "/work/blocker/. Check permissions."});
    // The wizard closes without writing any registry key, and the package stays in its setup
    // folder.
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(RegistryKeyExists(RegRoot::CurrentUser, MakerKey));
    EXPECT_TRUE(QFileInfo::exists(Home() + "/work/setup/Vistrel"));
}

} // namespace
