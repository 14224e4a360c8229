/*
 * A four-page install wizard: licence agreement, caution text, install folder, completion. The
 * pages sit in a tab widget whose bar is hidden. BACK and NEXT move between them through ShowPage,
 * which also sets which buttons are enabled and the gauge value. The install folder is the
 * directory list's current folder plus the maker and product folder names, and the drive box
 * points that list at a mount. NEXT on the folder page runs InstallProduct. It makes the folder
 * chain and the log folders, then writes the registry keys, moves the package out of the setup
 * folder, writes menu entries and records the uninstall values.
 */
#include "vstInstall.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdio>

#include "Settings.h"
#include "stdProductKeys.h"
#include "stdPumpMessages.h"
#include "stdRegistryCalls.h"
#include "stdRegistrySystemKeys.h"
#include "stdSkin.h"
#include "stdSkinMessage.h"

namespace vstInstall {

namespace {

// Used both as the window title and as the uninstall entry's display name.
const QString Caption = QStringLiteral("Vistrel !");

// Each category folder with its collection log (under "Collections") and its deletion log
// (under "Deletions").

// The package, in the order it is moved; the four box pictures are those "Products.htm" shows.
const QStringList PackageFiles = {
    ProgramFileName,       HelpFileName,          LicenseFileName,   UninstallerFileName,
    "Products.htm",        "Spies.htm",           "boxWrenfold.gif", "boxQuillmoss.gif",
    "boxBrackenlight.gif", "boxSparrowgate.gif",  "btnBuyIt.gif",    "btnMoreInfo.gif",
    "btnTryIt.gif",        "satisfactionseal.gif"};

// The leading blank lines push the text down inside the centred memo.
const QStringList XPCautionLines = {"",
                                    "",
                                    "If you are installing on Windows XP, please observe...",
                                    "",
                                    "XP has security features and user logons.",
                                    "Be sure you are logged on to the user account",
                                    "on which you want to run this product.",
                                    "",
                                    "Be sure your account has full permission to allow this ",
                                    "product to  install itself.",
                                    "",
                                    "If you are running XP and you experience problems",
                                    "installing, check these areas first."};

const QStringList CompletionLines = {"",
                                     "Congratulations !",
                                     "",
                                     "This product will astound and amaze you.",
                                     "Be prepared for surprise after surprise...",
                                     "",
                                     "We hope you can use it to locate many images,",
                                     "files, and memories you had misplaced.",
                                     "",
                                     "At the same time, it will point out many things",
                                     "you never knew you had, and wished you did not."};

// Puts exactly one slash between the parts unless folder already ends with one, e.g. ("/opt", "a")
// gives "/opt/a" and ("/", "a") gives "/a".
QString Joined(const QString& folder, const QString& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Copies src over dst through a temporary file beside dst, so dst is always whole: the
// old file or the new one. A running program at dst keeps its old inode.
bool CopyReplacing(const QString& src, const QString& dst) {
    const QFileInfo target(dst);
    // For dst "/opt/x/prog" the temporary is "/opt/x/.prog.installing". A stale one is removed
    // first because QFile::copy will not overwrite an existing file.
    const QString temp = Joined(target.absolutePath(), "." + target.fileName() + ".installing");
    QFile::remove(temp);
    if (!QFile::copy(src, temp))
        return false;
    // The temporary sits in dst's own folder, so both are on one file system and rename can
    // replace dst in a single step. On failure dst is left as it was.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(dst).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

// An Exec argument: quoted, with the characters the quoting reserves escaped, then escaped
// again as a desktop-entry string; "%" would start a field code.
QString DesktopExecArgument(const QString& arg) {
    // Example: the argument a"b becomes a\"b, then "a\"b" once quoted, then "a\\"b" after
    // backslashes are doubled. Reading the desktop string undoes the doubling, and the Exec
    // quoting then gives back a"b.
    QString quoted;
    for (const QChar c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted = '"' + quoted + '"';
    quoted.replace("\\", "\\\\");
    quoted.replace("%", "%%");
    return quoted;
}

// A menu entry; silently none when the file cannot be written or a path holds a line break.
void WriteDesktopFile(const QString& path, const QString& name, const QStringList& command) {
    QStringList exec;
    // Control characters, which include line breaks and tabs, in any argument end the function
    // before anything is written.
    for (const QString& arg : command) {
        for (const QChar c : arg)
            if (c.category() == QChar::Other_Control)
                return;
        exec << DesktopExecArgument(arg);
    }
    const QString text = "[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=" +
                         name +
                         "\n"
                         "Exec=" +
                         exec.join(' ') +
                         "\n"
                         "Terminal=false\n"
                         "Categories=Utility;\n";
    // QSaveFile replaces path only on commit, so a failed open or write leaves any earlier file
    // untouched.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0)
        file.commit();
}

QTextEdit* CenteredMemo(QWidget* parent, const QString& name, const QStringList& lines) {
    auto* memo = new QTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    memo->setFont(font);
    memo->setPlainText(lines.join('\n'));
    QTextCursor cursor(memo->document());
    // Each line is one block, and merging the centred format over the whole selection centres
    // every line.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
    return memo;
}

} // namespace

// ---- folder list and drive box ----

TspSkinDirectoryListBox::TspSkinDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    // A row's target folder is kept in its UserRole data, not in its indented text.
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ClickRow(row(item)); });
    SetDirectory(QDir::homePath());
}

bool TspSkinDirectoryListBox::SetDirectory(const QString& path, bool allowMissing) {
    // Empty and relative paths are refused.
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    // Cleaning turns "/home/u//x/" into "/home/u/x", which Fill then splits on '/'.
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    // An existing non-folder is always refused. A missing path is taken only when allowMissing is
    // true, so the list can show a folder the installation will make.
    if (info.exists() ? !info.isDir() : !allowMissing)
        return false;
    directory_ = clean;
    Fill();
    return true;
}

void TspSkinDirectoryListBox::ClickRow(int row) {
    QListWidgetItem* it = item(row);
    if (!it)
        return;
    // Rows may name italic folders that do not exist yet, so missing folders are allowed here.
    SetDirectory(it->data(Qt::UserRole).toString(), true);
    // Emitted even when SetDirectory refused the row.
    emit ListBoxClick();
}

void TspSkinDirectoryListBox::Fill() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirIcon);
    const auto add = [this](const QString& path, const QString& text, int depth,
                            const QIcon& icon) {
        // Each depth level indents the text by three spaces.
        auto* it = new QListWidgetItem(icon, QString(depth * 3, ' ') + text, this);
        it->setData(Qt::UserRole, path);
        return it;
    };

    // The chain from the root down; parts that do not exist yet are shown in italics.
    const QStringList parts = directory_.split('/', Qt::SkipEmptyParts);
    // For "/home/u" the rows are "/" at depth 0, "home" at 1 and "u" at 2, then u's subfolders at
    // 3. current ends on the deepest part, which becomes the selected row.
    QListWidgetItem* current = add("/", "/", 0, open);
    QString path;
    for (int i = 0; i < parts.size(); ++i) {
        path += '/' + parts[i];
        current = add(path, parts[i], i + 1, open);
        if (!QFileInfo(path).isDir()) {
            QFont italic = current->font();
            italic.setItalic(true);
            current->setFont(italic);
            current->setToolTip(tr("Made by the installation"));
        }
    }
    // A folder that does not exist lists nothing, so a not-yet-made folder shows no children.
    // Hidden folders are included and names sort without regard to case.
    const QStringList subfolders = QDir(directory_)
                                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders)
        add(Joined(directory_, name), name, parts.size() + 1, closed);
    setCurrentItem(current);
}

TspSkinDriveComboBox::TspSkinDriveComboBox(QWidget* parent) : QComboBox(parent) {
    // Local disks only: block-device or overlay file systems that can be written.
    QStringList mounts;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Only volumes that are valid, ready, writable, a real folder and on a /dev device or an
        // overlay, zfs or btrfs file system are listed.
        const QByteArray fs = volume.fileSystemType();
        const bool localDisk =
            volume.device().startsWith("/dev/") || fs == "overlay" || fs == "zfs" || fs == "btrfs";
        if (volume.isValid() && volume.isReady() && !volume.isReadOnly() && localDisk &&
            QFileInfo(volume.rootPath()).isDir())
            mounts << volume.rootPath();
    }
    // The volume holding the home folder is always offered.
    mounts << QStorageInfo(QDir::homePath()).rootPath();
    // "/" is removed here and added back first, so it appears exactly once and at index 0. Empty
    // roots and duplicates are dropped, and the rest sorted.
    mounts.removeAll(QStringLiteral("/"));
    mounts.removeAll(QString());
    mounts.removeDuplicates();
    mounts.sort();
    addItem(QStringLiteral("/"));
    addItems(mounts);
    // Choosing a mount moves the attached list, if any, to that mount's root.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (dirList_)
            dirList_->SetDirectory(currentText());
    });
}

bool TspSkinDriveComboBox::SetDrive(const QString& mountPoint) {
    // An unknown mount point that is a folder is appended as a new item.
    int index = findText(mountPoint);
    if (index < 0) {
        if (!QFileInfo(mountPoint).isDir())
            return false;
        addItem(mountPoint);
        index = count() - 1;
    }
    setCurrentIndex(index);
    // setCurrentIndex may already have moved the list through the change handler; the list is set
    // again here. The result is false when no list is attached or the list refuses the path.
    return dirList_ && dirList_->SetDirectory(mountPoint);
}

// ---- the window ----

TForm1::TForm1(const QString& setupFolder, QWidget* parent)
    : QWidget(parent),
      setupFolder_(setupFolder.isEmpty() ? QCoreApplication::applicationDirPath() : setupFolder),
      startProgram_(
          [](const QString& program) { return QProcess::startDetached(program, {}, QString()); }) {
    // BuildWindow must run first, since FormCreate uses the widgets it makes.
    BuildWindow();
    FormCreate();
}

void TForm1::BuildWindow() {
    setObjectName("Form1");
    // No system menu, minimise, maximise or close box: the buttons end the wizard.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(402, 318);

    auto* top = new QWidget(this);
    top->setObjectName("pnlGauge");
    top->setGeometry(0, 0, 402, 35);
    spSkinGauge1 = new QProgressBar(top);
    spSkinGauge1->setObjectName("spSkinGauge1");
    // Centred: (402 - 345) / 2 = 28 pixels from the left.
    spSkinGauge1->setGeometry((402 - 345) / 2, 8, 345, 20);
    spSkinGauge1->setRange(0, 100);
    spSkinGauge1->setValue(0);
    spSkinGauge1->setTextVisible(false);

    spSkinPageControl1 = new QTabWidget(this);
    spSkinPageControl1->setObjectName("spSkinPageControl1");
    spSkinPageControl1->setGeometry(0, 35, 402, 242);
    // With the bar hidden, pages change only through ShowPage.
    spSkinPageControl1->tabBar()->hide();

    tabLegal = BuildLegalPage();
    tabXPCautions = new QWidget;
    tabXPCautions->setObjectName("tabXPCautions");
    BuildTextPage(tabXPCautions, "Memo1", XPCautionLines,
                  "QTextEdit { color: black; background: silver; }");
    tabInstallDir = BuildInstallDirPage();
    tabCompletion = new QWidget;
    tabCompletion->setObjectName("tabCompletion");
    BuildTextPage(tabCompletion, "Memo2", CompletionLines,
                  "QTextEdit { color: black; background: #ffa500; }");
    // Tab order is page order; the tab text is the page's object name and is never seen.
    for (QWidget* page : {tabLegal, tabXPCautions, tabInstallDir, tabCompletion})
        spSkinPageControl1->addTab(page, page->objectName());

    const auto button = [this](const char* name, const char* text, int left) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(name);
        b->setGeometry(left, 285, 75, 25);
        return b;
    };
    btnBack = button("btnBack", "< BACK", 46);
    btnNext = button("btnNext", "NEXT >", 126);
    btnCancel = button("btnCancel", "CANCEL", 222);
    btnFinished = button("btnFinished", "FINISHED", 310);
    connect(btnBack, &QPushButton::clicked, this, &TForm1::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, &TForm1::btnNextClick);
    connect(btnCancel, &QPushButton::clicked, this, &TForm1::btnCancelClick);
    connect(btnFinished, &QPushButton::clicked, this, &TForm1::btnFinishedClick);

    spSkinMessage1 = new TspSkinMessage(this);
}

QWidget* TForm1::BuildLegalPage() {
    auto* page = new QWidget;
    page->setObjectName("tabLegal");
    spSkinMemo1 = new QPlainTextEdit(page);
    spSkinMemo1->setObjectName("spSkinMemo1");
    spSkinMemo1->setReadOnly(true);
    spSkinMemo1->setFont(QFont(QStringLiteral("Arial")));
    spSkinMemo1->setGeometry(8, 6, 380, 150);
    // Always on, so a short licence does not change the memo's width.
    spSkinMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    spSkinMemo1->verticalScrollBar()->setObjectName("spSkinScrollBar1");

    auto* label = new QLabel(QStringLiteral("I have read the Agreement, and..."), page);
    label->setObjectName("Label2");
    label->setGeometry(8, 162, 380, 18);
    cboxAgree = new QCheckBox(QStringLiteral("I agree to these terms and conditions."), page);
    cboxAgree->setObjectName("cboxAgree");
    cboxAgree->setGeometry(24, 182, 360, 20);
    cboxDisagree = new QCheckBox(QStringLiteral("I disagree."), page);
    cboxDisagree->setObjectName("cboxDisagree");
    cboxDisagree->setGeometry(24, 204, 360, 20);

    // One check box group: checking one clears the other, whose own handler then runs.
    connect(cboxAgree, &QCheckBox::toggled, this, [this](bool checked) {
        // Clearing the other box fires its toggled signal in turn, so both handlers can run for
        // one click.
        if (checked)
            cboxDisagree->setChecked(false);
        // Also runs on unchecking, so NEXT follows cboxAgree either way.
        cboxAgreeClick();
    });
    connect(cboxDisagree, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            cboxAgree->setChecked(false);
        cboxDisagreeClick();
    });
    return page;
}

QWidget* TForm1::BuildInstallDirPage() {
    auto* page = new QWidget;
    page->setObjectName("tabInstallDir");
    auto* label = new QLabel(
        QStringLiteral("The product will be installed into the following directory..."), page);
    label->setObjectName("Label1");
    label->setGeometry(8, 8, 380, 18);
    lblInstallDir = new QLabel(page);
    lblInstallDir->setObjectName("lblInstallDir");
    lblInstallDir->setGeometry(8, 28, 380, 32);
    lblInstallDir->setWordWrap(true);
    QFont bold = lblInstallDir->font();
    bold.setBold(true);
    lblInstallDir->setFont(bold);

    spSkinButton1 = new QPushButton(QStringLiteral("BROWSE"), page);
    spSkinButton1->setObjectName("spSkinButton1");
    spSkinButton1->setGeometry(313, 64, 75, 25);
    connect(spSkinButton1, &QPushButton::clicked, this, &TForm1::spSkinButton1Click);

    spSkinDriveComboBox1 = new TspSkinDriveComboBox(page);
    spSkinDriveComboBox1->setObjectName("spSkinDriveComboBox1");
    spSkinDriveComboBox1->setGeometry(8, 66, 295, 22);
    spSkinDirectoryListBox1 = new TspSkinDirectoryListBox(page);
    spSkinDirectoryListBox1->setObjectName("spSkinDirectoryListBox1");
    spSkinDirectoryListBox1->setGeometry(8, 94, 380, 138);
    spSkinDriveComboBox1->SetDirList(spSkinDirectoryListBox1);
    // The drive box and folder list stay hidden until BROWSE is pressed.
    spSkinDriveComboBox1->hide();
    spSkinDirectoryListBox1->hide();
    connect(spSkinDirectoryListBox1, &TspSkinDirectoryListBox::ListBoxClick, this,
            &TForm1::spSkinDirectoryListBox1ListBoxClick);
    return page;
}

QTextEdit* TForm1::BuildTextPage(QWidget* page, const QString& name, const QStringList& lines,
                                 const QString& style) {
    QTextEdit* memo = CenteredMemo(page, name, lines);
    memo->setGeometry(8, 6, 380, 224);
    memo->setStyleSheet(style);
    return memo;
}

void TForm1::FormCreate() {
    ShowPage(tabLegal);
    // The list starts at the root, so it has a folder even when the stored folder is refused.
    spSkinDriveComboBox1->SetDrive(QStringLiteral("/"));
    // A new user has no ~/.local/opt yet: it stays the starting point and the installation
    // makes it, rather than falling back to a folder the user cannot write.
    programFilesDir_ = RegReadString(RegRoot::LocalMachine, CurrentVersionKey, "ProgramFilesDir");
    // An empty or relative value is refused by SetDirectory, and the list then stays at "/".
    spSkinDirectoryListBox1->SetDirectory(programFilesDir_, true);
    // Fills the label now, so the folder page is right even if BROWSE is never pressed.
    WorkOutInstallDir();

    const QString license = Joined(setupFolder_, LicenseFileName);
    // The licence is read only when the memo is still empty and the file exists, and its bytes are
    // taken as UTF-8.
    if (spSkinMemo1->toPlainText().isEmpty() && QFileInfo::exists(license)) {
        QFile file(license);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            spSkinMemo1->setPlainText(QString::fromUtf8(file.readAll()));
    }
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centres the window on every show, before the title is set.
    CenterOnScreen(this);
    FormShow();
}

void TForm1::FormShow() {
    setWindowTitle(Caption);
}

void TForm1::ShowPage(QWidget* page) {
    if (page == tabCompletion)
        PumpMessages();
    spSkinPageControl1->setCurrentWidget(page);
    if (page == tabLegal) {
        btnBack->setEnabled(false);
        // On return to this page NEXT follows the agree box again, so it stays usable if the box
        // is still checked.
        btnNext->setEnabled(cboxAgree->isChecked());
        btnFinished->setEnabled(false);
    } else if (page == tabXPCautions || page == tabInstallDir) {
        // Gauge 10 on the caution page and 15 on the folder page.
        spSkinGauge1->setValue(page == tabXPCautions ? 10 : 15);
        spSkinGauge1->setTextVisible(true);
        btnBack->setEnabled(true);
        btnFinished->setEnabled(false);
        if (page == tabInstallDir)
            WorkOutInstallDir();
    } else if (page == tabCompletion) {
        spSkinGauge1->setValue(100);
        btnBack->setEnabled(false);
        btnNext->setEnabled(false);
        // CANCEL is disabled as well, so only FINISHED ends the wizard from here.
        btnCancel->setEnabled(false);
        btnFinished->setEnabled(true);
    }
}

// The trailing slash is chopped so that root gives "/Maker/Product" rather than "//Maker/Product".
// For example, "/home/u/.local/opt" gives "/home/u/.local/opt/<maker>/<product>".
void TForm1::WorkOutInstallDir() {
    QString folder = spSkinDirectoryListBox1->Directory();
    if (folder.endsWith('/'))
        folder.chop(1);
    installDir_ = folder + '/' + MakerFolderName + '/' + ProductFolderName;
    lblInstallDir->setText(installDir_);
}

void TForm1::cboxAgreeClick() {
    btnNext->setEnabled(cboxAgree->isChecked());
    spSkinGauge1->setTextVisible(true);
    // Gauge 5 once agreed, 0 otherwise. repaint draws it at once rather than at the next event
    // pass.
    spSkinGauge1->setValue(cboxAgree->isChecked() ? 5 : 0);
    spSkinGauge1->repaint();
}

void TForm1::cboxDisagreeClick() {
    btnNext->setEnabled(cboxAgree->isChecked());
}

void TForm1::btnNextClick() {
    QWidget* page = spSkinPageControl1->currentWidget();
    if (page == tabLegal) {
        ShowPage(tabXPCautions);
    } else if (page == tabXPCautions) {
        ShowPage(tabInstallDir);
    } else if (page == tabInstallDir) {
        spSkinGauge1->setValue(20);
        spSkinGauge1->setTextVisible(true);
        // BACK, NEXT and FINISHED are disabled before the install starts, so none of them can be
        // pressed while it runs.
        btnBack->setEnabled(false);
        btnNext->setEnabled(false);
        btnFinished->setEnabled(false);
        InstallProduct();
        // installerClosed_ is set when the folder chain could not be made; the window has already
        // been closed, so the completion page is skipped.
        if (!installerClosed_)
            ShowPage(tabCompletion);
    }
}

void TForm1::btnBackClick() {
    QWidget* page = spSkinPageControl1->currentWidget();
    if (page == tabXPCautions)
        ShowPage(tabLegal);
    else if (page == tabInstallDir)
        ShowPage(tabXPCautions);
}

void TForm1::btnCancelClick() {
    close();
}

void TForm1::spSkinButton1Click() {
    spSkinDriveComboBox1->show();
    spSkinDirectoryListBox1->show();
    WorkOutInstallDir();
}

void TForm1::spSkinDirectoryListBox1ListBoxClick() {
    WorkOutInstallDir();
}

void TForm1::btnFinishedClick() {
    // By default this starts the installed program detached with no arguments. Whether it started
    // is not checked.
    if (startProgram_)
        startProgram_(Joined(installDir_, ProgramFileName));
    PumpMessages();
    close();
}

// ---- the installation ----

void TForm1::InstallProduct() {
    // Read first: both the uninstaller copy and the uninstall string use it.
    windowsFolder_ = WindowsFolder();
    // On failure the message has been shown and the window closed inside the call, and nothing
    // else is installed.
    if (!CreateInstallFolderChain())
        return;
    CreateFolderLayout();
    CreateRegistryKeys();
    // The install folder is recorded before any file is moved.
    SetRegistryValue(RegRoot::CurrentUser, ProductKey, true, installDir_, "InstallDir",
                     RegKind::String);
    MovePackageFiles();
    MakeShortcuts();
    SetRegistryValue(RegRoot::CurrentUser, UninstallKey, true, Caption, "Displayname",
                     RegKind::String);
    SetRegistryValue(RegRoot::CurrentUser, UninstallKey, true,
                     Joined(windowsFolder_, UninstallerFileName), "UninstallString",
                     RegKind::String);
}

// From the deepest existing folder on, makes each missing level of the install folder.
bool TForm1::CreateInstallFolderChain() {
    // cuts holds the index of every '/' after the first character, plus the length. For "/a/b/c"
    // that is {2, 4, 6}, giving the prefixes "/a", "/a/b" and "/a/b/c".
    QList<int> cuts;
    for (int i = 1; i < installDir_.size(); ++i)
        if (installDir_[i] == '/')
            cuts << i;
    cuts << installDir_.size();

    int first = 0;
    // Searches from the deepest prefix upward. first becomes one past the deepest existing folder,
    // or stays 0 when none exists, in which case every level is made.
    for (int k = cuts.size() - 1; k >= 0; --k)
        if (QFileInfo(installDir_.left(cuts[k])).isDir()) {
            first = k + 1;
            break;
        }
    for (int k = first; k < cuts.size(); ++k) {
        const QString folder = installDir_.left(cuts[k]);
        // mkdir makes one level, and the first level that fails stops the whole install.
        if (QDir().mkdir(folder))
            continue;
        const bool last = k == cuts.size() - 1;
        // Levels above the last are reported with a trailing slash.
        spSkinMessage1->MessageDlg("Could not create directory " + folder + (last ? "" : "/") +
                                       ". Check permissions.",
                                   this);
        // Tells btnNextClick not to show the completion page.
        installerClosed_ = true;
        close();
        return false;
    }
    return true;
}

void TForm1::CreateFolderLayout() {
    QDir dir;
    // mkdir results are ignored; a folder that already exists is simply left as it is.
    for (const QString& top : {CollectionsFolderName, DeletionsFolderName}) {
        dir.mkdir(Joined(installDir_, top));
        for (const CategoryLogPlace& c : CategoryLogPlaces)
            dir.mkdir(Joined(installDir_, top + '/' + c.folder));
    }
    // NewOnly: an existing log keeps its lines, and nothing is written through a link.
    const auto createEmpty = [this](const QString& top, const char* folder, const char* log) {
        QFile file(Joined(installDir_, top + '/' + folder + '/' + log));
        // A failed open, such as when the log already exists, is ignored. On success the QFile
        // closes at scope end, leaving an empty file.
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    };
    for (const CategoryLogPlace& c : CategoryLogPlaces)
        createEmpty(CollectionsFolderName, c.folder, c.collectionLog);
    for (const CategoryLogPlace& c : CategoryLogPlaces)
        createEmpty(DeletionsFolderName, c.folder, c.deletionLog);
}

void TForm1::CreateRegistryKeys() {
    // A key that cannot be made shows a message, and the remaining keys are still tried.
    for (const QString& key : {MakerKey, ProductKey, PreferencesKey, TimePeriodsKey})
        if (!CreateRegistryKey(RegRoot::CurrentUser, key))
            spSkinMessage1->MessageDlg(
                "Could not create registry entry " + key + ". Check permissions.", this);
}

void TForm1::MovePackageFiles() {
    for (const QString& name : PackageFiles) {
        const QString source = Joined(setupFolder_, name);
        const QFileInfo info(source);
        // Missing sources and folders of the same name are skipped without a message.
        if (!info.exists() || info.isDir())
            continue;
        // Writable first, so a read-only source goes too and its copies are not read-only.
        QFile::setPermissions(source, info.permissions() | QFileDevice::WriteOwner);
        // The uninstaller alone is also copied to the Windows folder, which is made first if
        // needed.
        QStringList targets = {installDir_};
        if (name == UninstallerFileName) {
            QDir().mkpath(windowsFolder_);
            targets << windowsFolder_;
        }
        bool copied = true;
        // Once one copy fails, the remaining targets are not tried. The source is removed only
        // when every copy succeeded, so a failed move leaves it in the setup folder.
        for (const QString& target : targets)
            copied = copied && CopyReplacing(source, Joined(target, name));
        if (copied)
            QFile::remove(source);
    }
    MovePlayerFolder();
}

void TForm1::MovePlayerFolder() {
    // The Flash player's files travel as a folder of plain files beside the program.
    const QString source = Joined(setupFolder_, PlayerFolderName);
    const QString target = Joined(installDir_, PlayerFolderName);
    // Only the folder's regular files are moved: symlinks and subfolders stay behind.
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files | QDir::NoSymLinks);
    if (files.isEmpty())
        return;
    QDir().mkpath(target);
    for (const QFileInfo& file : files)
        if (CopyReplacing(file.filePath(), Joined(target, file.fileName())))
            QFile::remove(file.filePath());
    // rmdir removes only an empty folder, so the folder stays while files that failed to copy are
    // still in it.
    QDir().rmdir(source);
}

void TForm1::MakeShortcuts() {
    // Without a Programs folder value no menu entries are written.
    const QString programs = RegReadString(RegRoot::CurrentUser, ShellFoldersKey, "Programs");
    if (programs.isEmpty())
        return;
    const QString menu = Joined(programs, MenuFolderName);
    QDir().mkpath(menu);
    WriteDesktopFile(Joined(menu, ProgramShortcutName), "Vistrel",
                     {Joined(installDir_, ProgramFileName)});
    // The help entry opens the help file through xdg-open.
    WriteDesktopFile(Joined(menu, HelpShortcutName), "Vistrel Help",
                     {"xdg-open", Joined(installDir_, HelpFileName)});
    WriteDesktopFile(Joined(menu, UninstallShortcutName), "Uninstall Vistrel",
                     {Joined(windowsFolder_, UninstallerFileName)});
}

} // namespace vstInstall
