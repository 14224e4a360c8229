/*
 * Builds and frees the compact file records, keeps them in an owning list, and orders that list by
 * the stored sort codes. Create places a TFileMaster and its name bytes in one raw allocation, and
 * Free undoes exactly that. TFileMasterList holds raw pointers: FreeAll or the destructor release
 * them through Free, while Extract and ExtractAll only drop them from the list. Records of one
 * folder point at a single FolderRef string, which the location sort uses to skip the shared
 * prefix. Two helpers convert between Unix seconds, packed MS-DOS local date-times and QDateTime.
 */
#include "FileMaster.h"

#include "Settings.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <stdexcept>

// Appends the trailing "/" that the records rely on when joining folder and name: "C:/data"
// becomes "C:/data/", an empty path becomes "/", and "C:/data/" is kept as it is.
FolderRef MakeFolderRef(std::string path) {
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return std::make_shared<const std::string>(std::move(path));
}

TFileMaster* TFileMaster::Create(const FolderRef& folder, std::string_view name, qint64 size,
                                 qint32 time, quint32 attr, quint8 category, bool suspicious) {
    // File names are at most 255 bytes here; a longer one is cut rather than overflowing.
    const size_t length = std::min<size_t>(name.size(), 0xffff);
    // One block holds the object followed directly by length name bytes. nameData() points at this
    // + 1, so the block must be exactly this size and must be released by Free, never by delete.
    void* memory = ::operator new(sizeof(TFileMaster) + length);
    // Placement new runs the default initialisers (nameLength 0, empty folder) before the fields
    // are filled in.
    auto* record = new (memory) TFileMaster();
    record->Time = time;
    record->Size = size;
    record->Attr = attr;
    record->Category = category;
    record->Suspicious = suspicious ? 1 : 0;
    record->folder = folder;
    record->nameLength = static_cast<quint16>(length);
    // The name is stored without a terminating zero; its end is known only from nameLength.
    std::memcpy(record->nameData(), name.data(), length);
    return record;
}

void TFileMaster::Free(TFileMaster* record) {
    if (!record)
        return;
    // The explicit destructor call releases the FolderRef share before the raw block goes back to
    // operator delete, matching the operator new in Create.
    record->~TFileMaster();
    ::operator delete(record);
}

std::string TFileMaster::FullPathBytes() const {
    std::string full;
    // Reserving the joined size keeps the two appends to one allocation; folder "/a/" and name
    // "b.txt" give "/a/b.txt".
    full.reserve(folder->size() + nameLength);
    full.append(*folder).append(nameData(), nameLength);
    return full;
}

QString TFileMaster::Name() const { return QFile::decodeName(QByteArray(nameData(), nameLength)); }
QString TFileMaster::Path() const { return QFile::decodeName(QByteArray::fromStdString(*folder)); }
QString TFileMaster::FullPath() const {
    return QFile::decodeName(QByteArray::fromStdString(FullPathBytes()));
}

TFileMasterList::~TFileMasterList() { FreeAll(); }

int TFileMasterList::Add(TFileMaster* record) {
    // The list now owns the record: FreeAll or the destructor will pass it to Free unless it is
    // extracted first.
    records.push_back(record);
    return Count() - 1;
}

TFileMaster* TFileMasterList::Item(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("TFileMasterList index out of bounds");
    return records[static_cast<size_t>(index)];
}

bool TFileMasterList::Extract(int index) {
    if (index >= 0 && index < Count())
        records.erase(records.begin() + index);
    return false;
}

void TFileMasterList::ExtractAll() { records.clear(); }

void TFileMasterList::FreeAll() {
    // Each record still in the list is freed through Free before the pointers are cleared, so a
    // record extracted earlier is not touched here.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        TFileMaster::Free(*it);
    records.clear();
}

qint64 TFileMasterList::TotalSize() const {
    qint64 total = 0;
    for (const TFileMaster* r : records)
        total += r->Size;
    return total;
}

namespace {
// Byte-by-byte comparison of folder+name without building the joined strings.
int compareLocation(const TFileMaster* a, const TFileMaster* b) {
    const std::string_view pa = a->PathBytes(), pb = b->PathBytes();
    const std::string_view na = a->NameBytes(), nb = b->NameBytes();
    const size_t la = pa.size() + na.size(), lb = pb.size() + nb.size();
    // Treats folder plus name as one virtual string: byte i comes from the folder while i is below
    // its length and from the name after that.
    auto at = [](std::string_view p, std::string_view n, size_t i) {
        return static_cast<unsigned char>(i < p.size() ? p[i] : n[i - p.size()]);
    };
    // Skip the common folder prefix quickly when both records share the folder string.
    size_t i = 0;
    // Records of one folder share the same string object, so their folder bytes are equal and the
    // comparison can start at the name.
    if (&a->PathBytes() == &b->PathBytes())
        i = pa.size();
    for (; i < la && i < lb; ++i) {
        const unsigned char ca = at(pa, na, i), cb = at(pb, nb, i);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one location is a prefix of the other, the shorter sorts first: "/a/" + "b" against
    // "/a/" + "bc" match for four bytes, then 4 < 5 gives -1.
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

int compareBytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);  // char_traits<char>::compare is unsigned-byte ordered
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
} // namespace

void TFileMasterList::SortByOrder(int code) {
    using Less = bool (*)(const TFileMaster*, const TFileMaster*);
    Less less = nullptr;
    // Only the low seven bits choose the key, so 0x81 sorts as soName; soNone, 2 and any other
    // value return with the order unchanged.
    switch (code & 0x7f) {
    case soName:
        less = [](const TFileMaster* a, const TFileMaster* b) {
            return compareBytes(a->NameBytes(), b->NameBytes()) < 0;
        };
        break;
    case soNewest:
        // Larger packed times are later, so the newest record comes first.
        less = [](const TFileMaster* a, const TFileMaster* b) { return a->Time > b->Time; };
        break;
    case soSmallest:
        less = [](const TFileMaster* a, const TFileMaster* b) { return a->Size < b->Size; };
        break;
    case soLargest:
        less = [](const TFileMaster* a, const TFileMaster* b) { return a->Size > b->Size; };
        break;
    case soSuspicious:
        less = [](const TFileMaster* a, const TFileMaster* b) {
            // Records flagged 1 come before those flagged 0.
            return a->Suspicious > b->Suspicious;
        };
        break;
    case soLocation:
        less = [](const TFileMaster* a, const TFileMaster* b) { return compareLocation(a, b) < 0; };
        break;
    default:
        return;
    }
    // std::sort is not stable, so records with equal keys may end up in any order.
    std::sort(records.begin(), records.end(), less);
}

bool IsSuspicious(const QString& fileName, const QStringList& keywords) {
    for (const QString& k : keywords)
        if (!k.isEmpty() && fileName.contains(k, Qt::CaseSensitive))
            return true;
    return false;
}

bool IsSuspicious(const QString& fileName) { return IsSuspicious(fileName, CheckedKeywords); }

qint32 DosDateTimeFromUnix(qint64 seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // Years before 1980 (tm_year counts from 1900, so below 80), or a time that localtime_r cannot
    // convert, give the earliest packed value.
    if (!localtime_r(&t, &tm) || tm.tm_year < 80)
        return (0 << 25) | (1 << 21) | (1 << 16);  // 1980-01-01 00:00:00
    // Past 2107, the limit of the seven-bit year field, the value clamps to the largest date and
    // time.
    if (tm.tm_year > 80 + 127)
        return static_cast<qint32>((127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) |
                                   (59u << 5) | 29u);
    // The date holds year minus 1980 in bits 9..15, month 1..12 in bits 5..8 and day in bits 0..4.
    // The time holds hour in bits 11..15, minute in 5..10 and halved seconds in 0..4. For
    // 2000-01-02 10:30:14 the date is 20<<9 | 1<<5 | 2 = 10274 and the time is 10<<11 | 30<<5 | 7
    // = 21447.
    const quint32 date = (static_cast<quint32>(tm.tm_year - 80) << 9) |
                         (static_cast<quint32>(tm.tm_mon + 1) << 5) |
                         static_cast<quint32>(tm.tm_mday);
    const quint32 time = (static_cast<quint32>(tm.tm_hour) << 11) |
                         (static_cast<quint32>(tm.tm_min) << 5) |
                         static_cast<quint32>(tm.tm_sec / 2);
    return static_cast<qint32>((date << 16) | time);
}

QDateTime DosDateTimeToDateTime(qint32 dosTime) {
    const quint32 v = static_cast<quint32>(dosTime);
    // Unpacks the same fields; seconds come back even, so 14 and 15 both return as 14.
    const QDate date(static_cast<int>((v >> 25) & 0x7f) + 1980, static_cast<int>((v >> 21) & 0x0f),
                     static_cast<int>((v >> 16) & 0x1f));
    const QTime time(static_cast<int>((v >> 11) & 0x1f), static_cast<int>((v >> 5) & 0x3f),
                     static_cast<int>(v & 0x1f) * 2);
    return QDateTime(date, time);
}
