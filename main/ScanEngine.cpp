/*
 * Walks folder trees with raw directory reads and picks out regular files that match one of the
 * current phase's scan items and pass the size and hour filters. It adds a record for each to the
 * found list and updates the global counters. PrepareWalk must run first: it stores the roots,
 * found list, scan items and callbacks in the file-wide setup read by WalkFolder and the Walker,
 * and it refuses while a phase runs. RunPhase picks the roots from ScanPhase, walks each with a
 * fresh Walker and calls phaseDone at the end. FixedDrives lists the local, non-removable mount
 * points.
 */
#include "ScanEngine.h"

#include "Folders.h"
#include "Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unordered_set>
#include <unistd.h>

// 1 walks CookieFolders, 2 InternetFolders and 3 the roots given to PrepareWalk; in phase 1 no
// subfolder is entered.
int ScanPhase = 0;
bool AbortWalk = false;
// Set for the whole of RunPhase; PrepareWalk fails while it is true.
bool WalkInProgress = false;
QString CurrentRoot;
QString InstallDirLower;
// Indexed by the scan item's category; PrepareWalk does not clear these counters, only
// ResetScanCounters does, so they add up over phases.
std::array<quint64, 13> CategoryCounts{};
quint64 FilesScanned = 0;
quint64 FilesSelected = 0;
quint64 BytesSelected = 0;

namespace {

// The pointers must stay valid until the phase has ended, because each walked file may read the
// items and add to the found list.
struct WalkSetup {
    QStringList roots;
    TFileMasterList* found = nullptr;
    const std::vector<TScanItem>* items = nullptr;
    PhaseDoneCallback phaseDone;
    EntryDoneCallback entryDone;
    FileFoundCallback fileFound;
};
WalkSetup setup;

const QString CollectionsMarker = QStringLiteral("tallowmere software/vistrel/collections");
const std::string CollectionsMarkerUtf8 = CollectionsMarker.toStdString();

// Below this depth a folder keeps its descriptor open while its subfolders are walked;
// deeper, it closes it and finds itself again through "..", so no tree can exhaust the
// descriptor limit.
constexpr int kKeepOpenDepth = 128;

// The entries of one folder: names packed in one buffer, so a folder costs two
// allocations however many entries it holds.
struct FolderEntries {
    // offset indexes names, length leaves out the zero byte, and type is the d_type the kernel
    // reported.
    struct Entry {
        quint32 offset;
        quint16 length;
        unsigned char type;
    };
    std::vector<Entry> entries;
    std::string names;  // each name followed by a zero byte

    const char* name(const Entry& e) const { return names.data() + e.offset; }
    std::string_view view(const Entry& e) const { return {name(e), e.length}; }
};

// Reads every entry of an open folder ("." and ".." left out). Reading the whole folder
// first lets a deep walk close the descriptor before descending.
void readEntries(int fd, FolderEntries& out) {
    // One buffer per thread is reused by every call and overwritten by each read, so each name is
    // copied into out before the next read; the alignment suits the dirent64 records.
    alignas(8) static thread_local char buffer[64 * 1024];
    for (;;) {
        // n is the number of bytes filled: 0 at the end of the folder and negative on error.
        const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0)
            return;  // the end, or an unreadable folder: what was read stands
        for (long pos = 0; pos < n;) {
            auto* d = reinterpret_cast<struct dirent64*>(buffer + pos);
            pos += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            const size_t length = std::strlen(name);
            out.entries.push_back({static_cast<quint32>(out.names.size()),
                                   static_cast<quint16>(length), d->d_type});
            out.names.append(name, length + 1);
        }
    }
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool containsAsciiNoCase(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size())
        return false;
    for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < needle.size() && asciiLower(text[i + j]) == needle[j])
            ++j;
        if (j == needle.size())
            return true;
    }
    return false;
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Whether the lower-cased folder contains a lower-cased needle. An all-ASCII folder (the
// usual case) is compared byte by byte; anything else through full Unicode lower-casing.
bool folderContainsLower(std::string_view folder, const QString& needleLower,
                         const std::string& needleUtf8) {
    // An empty needle, such as an empty install folder, makes no folder count as inside it.
    if (needleLower.isEmpty())
        return false;
    if (isAscii(folder))
        return containsAsciiNoCase(folder, needleUtf8);
    return QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size()))
        .toLower()
        .contains(needleLower);
}

bool passesSize(qint64 size) {
    // The web-bug and tiny-file settings are upper bounds, as their captions say.
    if (MinFileSize == 50 || MinFileSize == 500)
        return size < static_cast<qint64>(MinFileSize);
    // Otherwise the bound is strict: with MinFileSize 0, empty files are left out.
    return size > static_cast<qint64>(MinFileSize);
}

class Walker {
public:
    explicit Walker(int phase) : phase(phase) {}

    void walkRoot(const QString& root) {
        QByteArray path = QFile::encodeName(root);
        // Trailing slashes are removed, except that "/" stays "/".
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        // A root is taken as given, even through a link; nothing below it follows one.
        const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st;
        if (fstat(fd, &st) != 0) {
            close(fd);
            return;
        }
        rootDevice = st.st_dev;
        std::string folder = path.toStdString();
        if (folder != "/")
            folder.push_back('/');
        installDirUtf8 = InstallDirLower.toStdString();
        // The mount table is read once per root; folder ends in "/" here to match the stored mount
        // points.
        mountsKnown = readMountsBelow(folder);
        walk(fd, folder, 0, false);
    }

private:
    // Walks the open folder fd (owned). With returnParent it hands back a descriptor of
    // its parent ("..") instead of nothing, for the deep mode.
    int walk(int fd, std::string& folder, int depth, bool returnParent) {
        FolderEntries list;
        readEntries(fd, list);

        // Folder-level tests, once per folder (the comparisons are on lower-cased copies).
        const bool insideInstallDir = folderContainsLower(folder, InstallDirLower, installDirUtf8);
        const bool insideCollections =
            folderContainsLower(folder, CollectionsMarker, CollectionsMarkerUtf8);
        // Left empty until needed, so a folder without admitted files makes no reference.
        FolderRef folderRef;  // made on the first admitted file

        for (const FolderEntries::Entry& e : list.entries) {
            if (AbortWalk)
                break;
            // Inside the install folder, entries are neither entered nor counted, yet entryDone
            // still fires for each one.
            if (!insideInstallDir) {
                const char* name = list.name(e);
                unsigned char type = e.type;
                // Some file systems report no type. The stat does not follow links, so a link
                // found this way stays unknown and is passed over.
                if (type == DT_UNKNOWN) {
                    struct stat st;
                    type = fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 ? DT_UNKNOWN
                           : S_ISDIR(st.st_mode)                             ? DT_DIR
                           : S_ISREG(st.st_mode)                             ? DT_REG
                                                                             : DT_UNKNOWN;
                }
                if (type == DT_DIR) {
                    // Folders whose names start with a dot are not entered.
                    if (name[0] != '.' && phase > 1)
                        fd = enter(fd, folder, list.view(e), depth);
                    if (fd < 0)
                        return -1;  // lost our own folder in deep mode: give up this branch
                } else if (type == DT_REG) {
                    ++FilesScanned;
                    if (!insideCollections)
                        classifyFile(fd, folder, folderRef, list.view(e));
                }
            }
            if (setup.entryDone)
                setup.entryDone();
        }
        if (returnParent) {
            // The parent is opened before this folder's descriptor is closed, so the caller can go
            // on without reopening by path.
            const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            return parent;
        }
        close(fd);
        return -1;
    }

    // Walks a subfolder; returns the descriptor of the current folder to go on with.
    int enter(int fd, std::string& folder, std::string_view name, int depth) {
        const size_t keep = folder.size();
        // folder is one string shared by the whole walk; every return below restores its length to
        // keep.
        folder.append(name).push_back('/');
        // Another mounted file system below the root is its own root: not entered.
        if (crossesMount(folder)) {
            folder.resize(keep);
            return fd;
        }
        const int child =
            openat(fd, name.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (child < 0) {
            folder.resize(keep);
            return fd;  // unreadable: passed over
        }
        struct stat st;
        // Without the mount table, a folder on a different device from the root is passed over.
        if (!mountsKnown && (fstat(child, &st) != 0 || st.st_dev != rootDevice)) {
            close(child);
            folder.resize(keep);
            return fd;
        }
        // Shallow mode: this folder's descriptor stays open while the child is walked.
        if (depth < kKeepOpenDepth) {
            walk(child, folder, depth + 1, false);
        } else {
            // Deep mode records this folder's device and inode, closes it, and checks that the
            // ".." handed back is the same folder.
            struct stat self;
            if (fstat(fd, &self) != 0) {
                close(child);
                folder.resize(keep);
                return fd;
            }
            close(fd);
            fd = walk(child, folder, depth + 1, true);
            struct stat back;
            if (fd >= 0 && (fstat(fd, &back) != 0 || back.st_dev != self.st_dev ||
                            back.st_ino != self.st_ino)) {
                close(fd);  // the tree moved under us
                fd = -1;
            }
        }
        folder.resize(keep);
        return fd;
    }

    void classifyFile(int dirFd, const std::string& folder, FolderRef& folderRef,
                      std::string_view name) {
        // The name is matched before any stat, so only candidate files cost a system call.
        const int itemIndex = MatchScanItem(name, *setup.items);
        if (itemIndex < 0)
            return;
        // Size and time matter only now that the name matched (name is zero-terminated).
        struct stat st;
        // name.data() works as a C string because each stored name is followed by a zero byte.
        if (fstatat(dirFd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            return;
        // The modification time, packed in DOS form, is what the hour filter reads.
        const qint32 dosTime = DosDateTimeFromUnix(st.st_mtim.tv_sec);
        if (!PassesScanFilters(st.st_size, dosTime))
            return;

        const TScanItem& item = (*setup.items)[static_cast<size_t>(itemIndex)];
        ++CategoryCounts[item.Category];
        ++FilesSelected;
        if (!folderRef)
            folderRef = MakeFolderRef(folder);
        const QString qname =
            QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        // Archive is always set; read-only is added when the owner lacks write permission, and
        // hidden for names starting with a dot.
        quint32 attr = faArchive;
        if (!(st.st_mode & S_IWUSR))
            attr |= faReadOnly;
        if (name[0] == '.')
            attr |= faHidden;
        // The keyword test is skipped entirely when no keyword is checked.
        const bool suspicious = !CheckedKeywords.isEmpty() && IsSuspicious(qname);
        TFileMaster* record = TFileMaster::Create(folderRef, name, st.st_size, dosTime, attr,
                                                  item.Category, suspicious);
        setup.found->Add(record);
        BytesSelected += static_cast<quint64>(st.st_size);
        if (setup.fileFound)
            setup.fileFound(itemIndex, qname, QFile::decodeName(QByteArray::fromStdString(folder)) + qname);
    }

    // The mount points below the root, from the kernel's table: checking a path against
    // them spares a stat of every folder. False when the table cannot be read; then each
    // folder's device is compared with the root's instead.
    bool readMountsBelow(const std::string& root) {
        mountsBelow.clear();
        QFile f("/proc/self/mountinfo");
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // Field 5 of each line (index 4) is the mount point, with space, tab, newline and
        // backslash written as octal escapes.
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 5)
                continue;
            std::string point = QByteArray(fields[4])
                                    .replace("\\040", " ")
                                    .replace("\\011", "\t")
                                    .replace("\\012", "\n")
                                    .replace("\\134", "\\")
                                    .toStdString();
            if (point != "/")
                point.push_back('/');
            // Only mounts strictly below the root are kept, each with a trailing slash: root
            // "/home/" and point "/home/u/data" store "/home/u/data/".
            if (point.size() > root.size() && point.compare(0, root.size(), root) == 0)
                mountsBelow.insert(point);
        }
        return true;
    }

    bool crossesMount(const std::string& folder) const {
        // Matches only a folder path that is exactly a stored mount point; always false without
        // the table.
        return mountsKnown && !mountsBelow.empty() && mountsBelow.count(folder) > 0;
    }

    int phase;
    dev_t rootDevice = 0;
    std::string installDirUtf8;
    bool mountsKnown = false;
    std::unordered_set<std::string> mountsBelow;
};

} // namespace

bool PassesScanFilters(qint64 size, qint32 dosTime) {
    if (!passesSize(size))
        return false;
    // When time periods are on, the hour must have its flag set; an hour beyond HourFlags fails.
    const size_t hour = static_cast<size_t>(DosHour(dosTime));
    return !UseTimePeriods || (hour < HourFlags.size() && HourFlags[hour]);
}

int MatchScanItem(std::string_view name, const std::vector<TScanItem>& items) {
    char ext[16];
    size_t extLen = 0;
    // The extension runs from the last dot, dot included, lower-cased, up to 15 characters, so
    // "Photo.JPG" gives ".jpg". A longer or absent one stays empty, and then only the URL item can
    // match. The first matching item in order wins.
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && name.size() - dot < sizeof ext) {
        extLen = name.size() - dot;
        for (size_t i = 0; i < extLen; ++i)
            ext[i] = asciiLower(name[dot + i]);
    }
    const std::string_view extension(ext, extLen);
    for (size_t i = 0; i < items.size(); ++i) {
        const TScanItem& item = items[i];
        if (item.Extension == UrlPseudoExtension) {
            if (containsAsciiNoCase(name, "http://") || containsAsciiNoCase(name, "https://") ||
                containsAsciiNoCase(name, "www."))
                return static_cast<int>(i);
        } else if (extLen > 0 && item.Extension == extension) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool PrepareWalk(const QStringList& roots, TFileMasterList* foundList,
                 const std::vector<TScanItem>* scanItems, PhaseDoneCallback phaseDone,
                 EntryDoneCallback entryDone, FileFoundCallback fileFound) {
    // A second set-up while a phase runs is refused; otherwise AbortWalk is cleared and the
    // install folder is lower-cased once for the walks.
    if (WalkInProgress)
        return false;
    setup.roots = roots;
    setup.found = foundList;
    setup.items = scanItems;
    setup.phaseDone = std::move(phaseDone);
    setup.entryDone = std::move(entryDone);
    setup.fileFound = std::move(fileFound);
    AbortWalk = false;
    InstallDirLower = InstallDir.toLower();
    return true;
}

void WalkFolder(const QString& folder) {
    // Does nothing until PrepareWalk has supplied a found list and items.
    if (!setup.found || !setup.items)
        return;
    Walker(ScanPhase).walkRoot(folder);
}

void RunPhase() {
    WalkInProgress = true;
    // Any other phase walks nothing but still reports phaseDone.
    const QStringList folders = ScanPhase == 1   ? CookieFolders
                                : ScanPhase == 2 ? InternetFolders
                                : ScanPhase == 3 ? setup.roots
                                                 : QStringList();
    for (const QString& folder : folders) {
        CurrentRoot = folder;
        WalkFolder(folder);
        if (AbortWalk)
            break;
    }
    // Cleared before phaseDone, so the callback can call PrepareWalk for the next phase.
    WalkInProgress = false;
    if (setup.phaseDone)
        setup.phaseDone();
}

std::vector<TScanItem> PhaseScanItems(int phase, const std::function<bool(quint8)>& isChecked) {
    static const std::vector<std::string> images = {".jpe", ".jpg", ".jpeg", ".bmp", ".gif"};
    static const std::vector<std::string> music = {".wav", ".mp3"};
    static const std::vector<std::string> videos = {".avi", ".mpg", ".mpeg", ".mov"};
    struct Row {
        int phase;
        quint8 category;
        std::vector<std::string> extensions;
    };
    // Table order decides match priority within a phase; with phase 3 and only music checked, the
    // items are .wav then .mp3.
    static const std::vector<Row> table = {
        {1, catCookies, {".txt"}},
        {2, catNetImages, images},
        {2, catWebsites, {UrlPseudoExtension}},
        {2, catWebPages, {".htm", ".html", ".cfm"}},
        {2, catMusic, music},
        {2, catZips, {".zip"}},
        {2, catVideos, videos},
        {2, catShockwave, {".swf"}},
        {3, catImages, images},
        {3, catMusic, music},
        {3, catZips, {".zip"}},
        {3, catVideos, videos},
        {3, catShockwave, {".swf"}},
    };
    std::vector<TScanItem> items;
    for (const Row& row : table)
        if (row.phase == phase && isChecked(row.category))
            for (const std::string& ext : row.extensions)
                items.push_back({ext, row.category});
    return items;
}

void RequestStop() { AbortWalk = true; }

void ResetScanCounters() {
    CategoryCounts.fill(0);
    FilesScanned = 0;
    FilesSelected = 0;
    BytesSelected = 0;
}

QStringList FixedDrivesFrom(const QString& mountinfo,
                            const std::function<bool(const QString&)>& isRemovable) {
    static const QSet<QString> excluded = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "9p", "afs", "ceph", "glusterfs",
        "iso9660", "udf", "tmpfs", "ramfs", "devtmpfs", "proc", "sysfs", "cgroup", "cgroup2",
        "devpts", "mqueue", "hugetlbfs", "debugfs", "tracefs", "securityfs", "pstore",
        "configfs", "fusectl", "bpf", "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs",
        "nsfs", "squashfs", "overlay-none"};
    QStringList drives;
    QSet<QString> seenDevices;
    for (const QString& line : mountinfo.split('\n', Qt::SkipEmptyParts)) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superopts
        const int sep = line.indexOf(QLatin1String(" - "));
        if (sep < 0)
            continue;
        const QStringList head = line.left(sep).split(' ', Qt::SkipEmptyParts);
        const QStringList tail = line.mid(sep + 3).split(' ', Qt::SkipEmptyParts);
        if (head.size() < 5 || tail.size() < 2)
            continue;
        const QString majorMinor = head[2];
        const QString root = head[3];
        QString mountPoint = head[4];
        mountPoint.replace("\\040", " ").replace("\\011", "\t").replace("\\134", "\\");
        const QString fsType = tail[0];
        const QString source = tail[1];
        if (excluded.contains(fsType) || fsType.startsWith("fuse"))
            continue;
        // Only mounts backed by a /dev device, or overlays, count as drives.
        const bool blockBacked = source.startsWith("/dev/");
        if (!blockBacked && fsType != "overlay")
            continue;
        if (root != "/")
            continue;  // a bind mount of part of a file system already listed
        // The first mount seen of each device wins; later ones are dropped.
        if (seenDevices.contains(majorMinor))
            continue;
        if (isRemovable && isRemovable(majorMinor))
            continue;
        seenDevices.insert(majorMinor);
        drives << mountPoint;
    }
    return drives;
}

QStringList FixedDrives() {
    QFile f("/proc/self/mountinfo");
    if (!f.open(QIODevice::ReadOnly))
        return {"/"};
    const QString text = QString::fromUtf8(f.readAll());
    return FixedDrivesFrom(text, [](const QString& majorMinor) {
        // /sys/dev/block/M:m points at the device; a partition's "removable" is its disk's.
        QString dev = QFileInfo("/sys/dev/block/" + majorMinor).canonicalFilePath();
        for (int i = 0; i < 2 && !dev.isEmpty(); ++i) {
            QFile r(dev + "/removable");
            if (r.open(QIODevice::ReadOnly))
                return r.readAll().trimmed() == "1";
            dev = QFileInfo(dev).path();
        }
        return false;
    });
}
