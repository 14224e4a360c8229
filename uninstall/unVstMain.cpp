/*
 * Builds the uninstaller window and carries out the removal. The constructor lays out three
 * question rows and hides the last two; YES reveals the collections question, either answer there
 * sets deleteCollections_ and reveals the final confirmation, and the final YES calls
 * RemoveProduct before the closing message. RemoveProduct reads the install folder from the
 * registry or falls back to the default, deletes the product's registry entries and menu
 * shortcuts, then clears folders through EmptyFolder, which removes only the non-folder entries of
 * one folder and refuses protected folders. installDir_ is set by RemoveProduct and read by the
 * final message.
 */
#include "unVstMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Settings.h"
#include "stdProductKeys.h"
#include "stdPumpMessages.h"
#include "stdRegistryCalls.h"
#include "stdRegistrySystemKeys.h"
#include "stdSkin.h"
#include "stdSkinMessage.h"

namespace unVstMain {

namespace {

// Removal order of the category folders under "Collections" and "Deletions".
const QStringList CategoryFolders = {"Web Pages", "Images",       "Music",
                                     "Shockwave", "Zipped Files", "Videos"};

QString Lowered(const QString& path) {
    // cleanPath drops repeated and trailing slashes before lowering, so "/HOME/me/" and "/home/me"
    // compare equal.
    return QDir::cleanPath(path).toLower();
}

// The root, the home folder and the user's program folder, by text in any letter case
// and by where they really lie, so neither "/HOME/me/" nor a link to home gets through.
bool IsProtectedFolder(const QString& folder) {
    const QString home = QDir::homePath();
    // canonicalFilePath is empty for a path that does not exist, hence the isEmpty test below: two
    // missing paths must not count as the same folder.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    for (const QString& guarded : {QStringLiteral("/"), home, WindowsFolder()}) {
        if (Lowered(folder) == Lowered(guarded))
            return true;
        const QString guardedCanonical = QFileInfo(guarded).canonicalFilePath();
        if (!canonical.isEmpty() && canonical == guardedCanonical)
            return true;
    }
    return false;
}

// The names of the entries directly in an open folder that are not folders themselves.
QList<QByteArray> NonFolderEntries(int dirFd) {
    QList<QByteArray> names;
    // On success fdopendir takes over dirFd and closedir closes it; on failure the descriptor is
    // closed here so it never leaks.
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat st;
        // With AT_SYMLINK_NOFOLLOW a link to a folder is listed as a non-folder, so the link
        // itself is deleted and its target is left alone; entries whose stat fails are skipped.
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            names << QByteArray(entry->d_name);
    }
    closedir(dir);
    return names;
}

} // namespace

void EmptyFolder(const QString& folder, bool remove) {
    // An empty or protected folder returns at once, without pumping messages.
    if (folder.isEmpty() || IsProtectedFolder(folder))
        return;
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    // A missing folder skips the emptying; the rmdir below then simply fails.
    if (lstat(path.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // A link in the folder's place: its target is not ours to empty.
            if (remove)
                unlink(path.constData());
            PumpMessages();
            return;
        }
        // O_NOFOLLOW: the folder cannot turn into a link between the check and the open.
        const int dirFd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dirFd >= 0) {
            // NonFolderEntries closes dirFd through closedir, so a duplicate is kept open for the
            // unlinkat calls relative to the same folder.
            const int keepFd = dup(dirFd);
            for (const QByteArray& name : NonFolderEntries(dirFd))
                unlinkat(keepFd, name.constData(), 0);
            if (keepFd >= 0)
                close(keepFd);
        }
    }
    PumpMessages();
    if (remove)
        rmdir(path.constData());
}

QString DefaultInstallFolder() {
    return DefaultProgramFilesDir() + '/' + MakerFolderName + '/' + ProductFolderName;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName("Form1");
    setAttribute(Qt::WA_StyledBackground, true);  // the skin paints the window
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Uninstall Vistrel !"));
    setFixedSize(295, 267);

    const auto label = [this](const char* name, const char* text, int top) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignHCenter);
        l->setGeometry(8, top, 279, 18);
        return l;
    };
    const auto button = [this](const char* name, int left, int top) {
        // The label follows the position: buttons at left 67 read YES, those at 157 read NO.
        auto* b = new QPushButton(left < 100 ? QStringLiteral("YES") : QStringLiteral("NO"), this);
        b->setObjectName(name);
        b->setGeometry(left, top, 75, 25);
        b->setAutoDefault(true); // Enter presses the button that has the focus
        return b;
    };
    Label1 = label("Label1", "This will uninstall Vistrel !", 14);
    Label2 = label("Label2", "Do you want to uninstall this product ?", 36);
    btnYes = button("btnYes", 67, 60);
    btnNo = button("btnNo", 157, 60);
    lblCollectionToo = label("lblCollectionToo", "Do you also want the COLLECTIONs deleted ?", 104);
    btnCollectionYes = button("btnCollectionYes", 67, 128);
    btnCollectionNo = button("btnCollectionNo", 157, 128);
    lblReconfirm = label("lblReconfirm", "Please reconfirm.", 170);
    lblFinalUninstall = label("lblFinalUninstall", "Do you want to uninstall this product ?", 190);
    btnFinalYes = button("btnFinalYes", 67, 220);
    btnFinalNo = button("btnFinalNo", 157, 220);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    // At start only the first question is visible; the rest appear as the answers come in.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblCollectionToo, btnCollectionYes, btnCollectionNo,
                                         lblReconfirm, lblFinalUninstall, btnFinalYes, btnFinalNo})
        w->hide();

    connect(btnYes, &QPushButton::clicked, this, &TForm1::btnYesClick);
    connect(btnNo, &QPushButton::clicked, this, &TForm1::btnNoClick);
    connect(btnCollectionYes, &QPushButton::clicked, this, &TForm1::btnCollectionYesClick);
    connect(btnCollectionNo, &QPushButton::clicked, this, &TForm1::btnCollectionNoClick);
    connect(btnFinalYes, &QPushButton::clicked, this, &TForm1::btnFinalYesClick);
    connect(btnFinalNo, &QPushButton::clicked, this, &TForm1::btnFinalNoClick);

    // Parented to the window, so Qt deletes it with the form.
    spSkinMessage1 = new TspSkinMessage(this);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    CenterOnScreen(this);
    FormShow();
}

void TForm1::FormShow() {
    // With autoDefault set, Enter presses the focused button, so the first Enter declines.
    btnNo->setFocus();
}

void TForm1::btnNoClick() {
    close();
}

void TForm1::btnYesClick() {
    // The first row stays visible; pressing YES again changes nothing.
    lblCollectionToo->show();
    btnCollectionYes->show();
    btnCollectionNo->show();
}

void TForm1::btnCollectionYesClick() {
    // Either answer reveals the final row; pressing the other button later changes the flag again
    // before the final YES.
    deleteCollections_ = true;
    ShowFinalQuestion();
}

void TForm1::btnCollectionNoClick() {
    deleteCollections_ = false;
    ShowFinalQuestion();
}

void TForm1::ShowFinalQuestion() {
    lblReconfirm->show();
    lblFinalUninstall->show();
    btnFinalYes->show();
    btnFinalNo->show();
}

void TForm1::btnFinalNoClick() {
    // Nothing has been removed or changed when this path is taken.
    spSkinMessage1->MessageDlg(QStringLiteral("The product has NOT been uninstalled."), this);
    close();
}

void TForm1::btnFinalYesClick() {
    // RemoveProduct must run first: it sets installDir_, which the message below shows.
    RemoveProduct();
    if (deleteCollections_)
        spSkinMessage1->MessageDlg(
            QStringLiteral("The product has been uninstalled, including the collections."), this);
    else
        spSkinMessage1->MessageDlg("The product has been uninstalled, except for the collections.\n"
                                   "They are located in this directory: " +
                                       installDir_,
                                   this);
    close();
}

void TForm1::RemoveProduct() {
    installDir_ = RegReadString(RegRoot::CurrentUser, ProductKey, "InstallDir");
    // A missing or empty InstallDir value falls back to the default folder.
    if (installDir_.isEmpty())
        installDir_ = DefaultInstallFolder();

    // The two values are deleted before their key.
    DeleteRegistryValue(RegRoot::CurrentUser, UninstallKey, "Displayname");
    DeleteRegistryValue(RegRoot::CurrentUser, UninstallKey, "UninstallString");
    DeleteRegistryKey(RegRoot::CurrentUser, UninstallKey);

    const QString programs = RegReadString(RegRoot::CurrentUser, ShellFoldersKey, "Programs");
    // Without a Programs folder the shortcuts are left; the menu folder is removed only if empty
    // after the three shortcuts go.
    if (!programs.isEmpty()) {
        const QString menu = programs + '/' + MenuFolderName;
        for (const QString& name : {ProgramShortcutName, HelpShortcutName, UninstallShortcutName})
            QFile::remove(menu + '/' + name);
        QDir().rmdir(menu);
    }

    // TimePeriodsKey, PreferencesKey and ProductKey are deleted in that order.
    for (const QString& key : {TimePeriodsKey, PreferencesKey, ProductKey})
        DeleteRegistryKey(RegRoot::CurrentUser, key);
    // Another product of the maker may still live under the maker's key.
    if (RegistryListSubkeys(RegRoot::CurrentUser, MakerKey).isEmpty() &&
        RegistryListValues(RegRoot::CurrentUser, MakerKey).isEmpty())
        DeleteRegistryKey(RegRoot::CurrentUser, MakerKey);

    // With a wrong "InstallDir" naming home or the like, the files and folders of these
    // names there are the user's own: leave them all.
    if (!IsProtectedFolder(installDir_)) {
        // Only the files directly in these folders go; a leftover subfolder keeps the folder in
        // place.
        EmptyFolder(installDir_ + "/Updates", true);
        EmptyFolder(installDir_ + '/' + PlayerFolderName, true);
        for (const QString& name :
             {QStringLiteral("KeywordList.txt"), QStringLiteral("KeywordCheckedList.txt"),
              HelpFileName, LicenseFileName, ProgramFileName, UninstallerFileName}) {
            const QString path = installDir_ + '/' + name;
            // Anything but a real folder is removed; a link to a folder is removed as a link.
            if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
                QFile::remove(path);
        }
        if (deleteCollections_) {
            // The category folders are emptied and removed first, so Collections and Deletions can
            // be removed right after.
            for (const QString& top : {CollectionsFolderName, DeletionsFolderName})
                for (const QString& category : CategoryFolders)
                    EmptyFolder(installDir_ + '/' + top + '/' + category, true);
            EmptyFolder(installDir_ + '/' + CollectionsFolderName, true);
            EmptyFolder(installDir_ + '/' + DeletionsFolderName, true);
        }
        // Removed last, and only if nothing remains, such as kept collections.
        EmptyFolder(installDir_, true);
        // The maker's folder: the install folder less "/Vistrel", only when empty.
        const QString makerFolder = installDir_.chopped(qMin<qsizetype>(8, installDir_.size()));
        if (!makerFolder.isEmpty() && !IsProtectedFolder(makerFolder))
            QDir().rmdir(makerFolder);
    }

    // A running program may delete its own file, so the copy in ~/.local/bin goes last and
    // nothing of the product stays on the PATH.
    QFile::remove(WindowsFolder() + '/' + UninstallerFileName);

    // Shown inside RemoveProduct, before the caller's own message about the collections.
    spSkinMessage1->MessageDlg("The product has been removed from your computer as requested\n"
                               "Thank you for trying one of our programs !",
                               this);
}

} // namespace unVstMain
