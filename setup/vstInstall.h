// InstallVistrel's window: a four-page wizard (agreement, cautions, install folder,
// completion) that lays out the install folder, writes the product's registry entries,
// moves the package out of the setup folder and adds the menu shortcuts.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TspSkinMessage;

namespace vstInstall {

// Folder list: the current folder's ancestors from the root down, then its subfolders,
// each one row. A click on a row makes that folder the current one. The current folder
// may be one that does not exist yet (the Program Files folder of a new user): its missing
// tail is shown below the deepest existing folder, and the installation creates it.
class TspSkinDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TspSkinDirectoryListBox(QWidget* parent = nullptr);

    QString Directory() const { return directory_; }
    // False, changing nothing, when the path is not absolute, or when it does not name
    // an existing folder and allowMissing is false.
    bool SetDirectory(const QString& path, bool allowMissing = false);
    // Opens the folder of the given row, as a click does, and reports the click.
    void ClickRow(int row);

signals:
    void ListBoxClick();

private:
    void Fill();
    QString directory_;
};

// Drive box: the mount points of local disks. Choosing one opens it in the linked list.
class TspSkinDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TspSkinDriveComboBox(QWidget* parent = nullptr);
    void SetDirList(TspSkinDirectoryListBox* list) { dirList_ = list; }
    // Selects the mount point (adding it when the list lacks it) and opens it in the list.
    bool SetDrive(const QString& mountPoint);

private:
    TspSkinDirectoryListBox* dirList_ = nullptr;
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // setupFolder: the folder holding the files to install; empty means the folder of
    // the running program.
    explicit TForm1(const QString& setupFolder = QString(), QWidget* parent = nullptr);

    // How FINISHED starts the installed program; tests replace it so nothing is launched.
    using ProgramStarter = std::function<bool(const QString& program)>;
    void SetProgramStarter(ProgramStarter starter) { startProgram_ = std::move(starter); }

    QString SetupFolder() const { return setupFolder_; }
    // The folder the installation works on: the folder list's folder + the maker's and
    // the product's folder.
    QString InstallFolder() const { return installDir_; }

    void ShowPage(QWidget* page);
    void InstallProduct();

    void FormCreate();
    void FormShow();
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    void btnFinishedClick();
    void cboxAgreeClick();
    void cboxDisagreeClick();
    void spSkinButton1Click();
    void spSkinDirectoryListBox1ListBoxClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildLegalPage();
    QWidget* BuildInstallDirPage();
    QTextEdit* BuildTextPage(QWidget* page, const QString& name, const QStringList& lines,
                             const QString& style);
    void WorkOutInstallDir();
    bool CreateInstallFolderChain();
    void CreateFolderLayout();
    void CreateRegistryKeys();
    void MovePackageFiles();
    void MovePlayerFolder();
    void MakeShortcuts();

    QProgressBar* spSkinGauge1 = nullptr;
    QTabWidget* spSkinPageControl1 = nullptr;
    QWidget* tabLegal = nullptr;
    QWidget* tabXPCautions = nullptr;
    QWidget* tabInstallDir = nullptr;
    QWidget* tabCompletion = nullptr;
    QPlainTextEdit* spSkinMemo1 = nullptr;
    QCheckBox* cboxAgree = nullptr;
    QCheckBox* cboxDisagree = nullptr;
    QLabel* lblInstallDir = nullptr;
    QPushButton* spSkinButton1 = nullptr;
    TspSkinDriveComboBox* spSkinDriveComboBox1 = nullptr;
    TspSkinDirectoryListBox* spSkinDirectoryListBox1 = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnFinished = nullptr;
    TspSkinMessage* spSkinMessage1 = nullptr;

    QString setupFolder_;
    QString programFilesDir_;
    QString installDir_;
    QString windowsFolder_;
    bool installerClosed_ = false;
    ProgramStarter startProgram_;
};

} // namespace vstInstall
