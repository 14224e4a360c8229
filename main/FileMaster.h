// The record of one found file and the owning, ordered list of such records.
// A whole-disk scan makes hundreds of thousands of records, so a record is one compact
// allocation: the fixed fields, a reference to its folder's path (shared by every record
// of that folder) and the name's bytes right behind the fields.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A folder path as the file system spells it, always ending with "/". Shared by the
// records of one folder.
using FolderRef = std::shared_ptr<const std::string>;
FolderRef MakeFolderRef(std::string path);

// Attribute bits of a record (the Windows values, so stored figures mean the same).
enum : quint32 {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faDirectory = 0x10,
    faArchive = 0x20,
};

class TFileMaster {
public:
    // The one way to make a record; free it with Free (lists do that for their records).
    static TFileMaster* Create(const FolderRef& folder, std::string_view name, qint64 size,
                               qint32 time, quint32 attr, quint8 category, bool suspicious);
    static void Free(TFileMaster* record);

    qint32 Time;        // last-write time, MS-DOS packed local date (high 16) and time (low 16)
    qint64 Size;        // bytes
    quint32 Attr;       // fa* bits
    quint8 Category;    // category code 1 to 9
    qint32 Suspicious;  // 1 when a checked keyword occurred in the name when it was made

    // Raw bytes as the file system returned them; use these for file operations.
    std::string_view NameBytes() const { return {nameData(), nameLength}; }
    const std::string& PathBytes() const { return *folder; }
    std::string FullPathBytes() const;

    // Display forms.
    QString Name() const;
    QString Path() const;
    QString FullPath() const;

private:
    TFileMaster() = default;
    const char* nameData() const { return reinterpret_cast<const char*>(this + 1); }
    char* nameData() { return reinterpret_cast<char*>(this + 1); }

    FolderRef folder;
    quint16 nameLength = 0;
};

// Sort codes as stored in "SortOrder".
enum SortCode : int {
    soNone = 0,
    soName = 1,
    soNewest = 3,
    soSmallest = 4,
    soLargest = 5,
    soSuspicious = 6,
    soLocation = 7,
};

class TFileMasterList {
public:
    TFileMasterList() = default;
    ~TFileMasterList();
    TFileMasterList(const TFileMasterList&) = delete;
    TFileMasterList& operator=(const TFileMasterList&) = delete;

    int Add(TFileMaster* record);
    int Count() const { return static_cast<int>(records.size()); }
    // Throws std::out_of_range for an index outside 0..Count-1.
    TFileMaster* Item(int index) const;
    // Removes without freeing; an index past the end is ignored. Always false.
    bool Extract(int index);
    void ExtractAll();
    void FreeAll();
    qint64 TotalSize() const;
    // Sorts by the low seven bits of the code; codes without a sort leave the order as is.
    void SortByOrder(int code);

    auto begin() const { return records.begin(); }
    auto end() const { return records.end(); }

private:
    std::vector<TFileMaster*> records;
};

// True when a checked keyword occurs in the bare file name (case-sensitive substring).
bool IsSuspicious(const QString& fileName);
bool IsSuspicious(const QString& fileName, const QStringList& keywords);

// MS-DOS packed local date and time of a Unix time; clamps to 1980..2107.
qint32 DosDateTimeFromUnix(qint64 seconds);
// The local date and time of a packed value.
class QDateTime;
QDateTime DosDateTimeToDateTime(qint32 dosTime);
// The hour (0 to 23) of a packed time.
inline int DosHour(qint32 dosTime) { return (dosTime >> 11) & 0x1f; }
