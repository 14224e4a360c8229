/*
 * Lists the plain files of one category's collection folder straight from the directory with POSIX
 * calls, and turns each one that passes the scan filters into a record in the list.
 */
#include "CollectionList.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "Logs.h"
#include "ScanEngine.h"
#include "Settings.h"

void ListCollectionFolder(quint8 category, TFileMasterList& list) {
    list.FreeAll();
    const QString folder = CollectionFolder(category);
    if (folder.isEmpty())
        return;
    std::string folderBytes = QFile::encodeName(folder).toStdString();
    DIR* dir = opendir(folderBytes.c_str());
    if (!dir)
        return;
    // The slash is added after opening, so the shared folder reference always ends in one.
    if (folderBytes.back() != '/')
        folderBytes.push_back('/');
    FolderRef folderRef; // made on the first listed file
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        struct stat st;
        // Links, folders and special files are not collected files.
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        const QString qname = QFile::decodeName(entry->d_name);
        if (qname.toLower().contains(QLatin1String("log.txt")))
            continue;
        const qint32 dosTime = DosDateTimeFromUnix(st.st_mtim.tv_sec);
        if (!PassesScanFilters(st.st_size, dosTime))
            continue;
        // Every record is marked archive; a missing owner write bit adds read-only and a leading
        // dot adds hidden.
        quint32 attr = faArchive;
        if (!(st.st_mode & S_IWUSR))
            attr |= faReadOnly;
        if (name.front() == '.')
            attr |= faHidden;
        // Made once, so every record shares it, and never for a folder with no listed file.
        if (!folderRef)
            folderRef = MakeFolderRef(folderBytes);
        // With no keywords set, no file is marked suspicious.
        const bool suspicious = !CheckedKeywords.isEmpty() && IsSuspicious(qname);
        list.Add(
            TFileMaster::Create(folderRef, name, st.st_size, dosTime, attr, category, suspicious));
    }
    closedir(dir);
}
