/*
 * Lists a zip archive's entries by walking its bytes from the start instead of reading its central
 * directory. ReadZip reads four-byte words through ArchiveReader, stops at the end record and
 * skips central headers. For each local header it decodes the fixed fields and the name, skips the
 * extra field and compressed data, stores the entry and passes a copy to OnReadFile. Words
 * matching no signature are passed over. ZipRowTexts turns one entry into display texts, with the
 * name split into folder and file.
 */
#include "TZip.h"

#include "LocaleFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr quint32 LocalHeaderSignature = 0x04034B50;
constexpr quint32 CentralHeaderSignature = 0x02014B50;
constexpr quint32 EndRecordSignature = 0x06054B50;
constexpr int LocalHeaderFieldBytes = 26;
// Only these fixed fields are skipped; the central header's name, extra field and comment that
// follow are then read as words like any other bytes.
constexpr int CentralHeaderRestBytes = 42;
// Names are read in full, then cut to this many bytes.
constexpr int MaxNameBytes = 256;

// Sequential reads with forward skips over a random-access device. Garbage is walked four
// bytes at a time, so reads go through a buffer of our own rather than one call each.
class ArchiveReader {
public:
    explicit ArchiveReader(QIODevice& device) : device(device), size(device.size()) {}

    // Fills out with the next n bytes; false (position undefined) when fewer remain.
    bool Read(char* out, qint64 n) {
        // size was taken once when the reader was built, so bytes added to the file later are
        // never read.
        if (n > size - pos)
            return false;
        // Refills only when the request is not wholly inside the buffer; a refill starts at pos,
        // so the reads that follow come from memory.
        if (pos < bufferStart || pos + n > bufferStart + bufferFilled) {
            // Requests larger than the buffer bypass it and leave its contents as they were.
            if (n > static_cast<qint64>(sizeof buffer))
                return ReadDirect(out, n);
            if (!Refill())
                return false;
            if (pos + n > bufferStart + bufferFilled)
                return false; // the file shrank under us
        }
        std::memcpy(out, buffer + (pos - bufferStart), static_cast<size_t>(n));
        pos += n;
        return true;
    }

    // Moves forward by an unsigned count; false when that passes the end of the file.
    bool Skip(quint64 n) {
        // Compares as unsigned: skipping 0xFFFFFFFF in a small file fails and leaves pos at the
        // end, so any later Read fails too.
        if (n > static_cast<quint64>(size - pos)) {
            pos = size;
            return false;
        }
        pos += static_cast<qint64>(n);
        return true;
    }

private:
    bool Refill() {
        bufferStart = pos;
        bufferFilled = 0;
        if (!device.seek(pos))
            return false;
        const qint64 got = device.read(buffer, sizeof buffer);
        if (got <= 0)
            return false;
        bufferFilled = got;
        return true;
    }

    bool ReadDirect(char* out, qint64 n) {
        if (!device.seek(pos) || device.read(out, n) != n)
            return false;
        pos += n;
        return true;
    }

    QIODevice& device;
    const qint64 size;
    qint64 pos = 0;
    qint64 bufferStart = 0;
    qint64 bufferFilled = 0;
    char buffer[64 * 1024];
};

quint16 Le16(const uchar* p) {
    return static_cast<quint16>(p[0] | (p[1] << 8));
}
quint32 Le32(const uchar* p) {
    return static_cast<quint32>(p[0]) | (static_cast<quint32>(p[1]) << 8) |
           (static_cast<quint32>(p[2]) << 16) | (static_cast<quint32>(p[3]) << 24);
}

} // namespace

QString ZipFile::EntryNameText() const {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(EntryName);
    // A name that is not valid UTF-8 falls back to Latin-1, which accepts every byte.
    return utf8.hasError() ? QString::fromLatin1(EntryName) : text;
}

void TZipFile::Clear() {
    fileName.clear();
    entries.clear();
}

ZipReadResult TZipFile::SetFileName(const QString& path) {
    const ZipReadResult result = ReadZip(path);
    // The name is kept whenever the file exists, even if the read failed or was cut short.
    if (QFileInfo::exists(path))
        fileName = path;
    return result;
}

ZipReadResult TZipFile::ReadZip(const QString& path) {
    entries.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ZipReadResult::CannotOpen;
    return ReadZip(file);
}

ZipReadResult TZipFile::ReadZip(QIODevice& device) {
    entries.clear();
    // Sequential devices are refused because the reader must seek.
    if (!device.isOpen() || !device.isReadable() || device.isSequential())
        return ZipReadResult::CannotOpen;
    // The reader's buffer is too big for the stack.
    auto reader = std::make_unique<ArchiveReader>(device);
    uchar word[4];
    while (reader->Read(reinterpret_cast<char*>(word), 4)) {
        const quint32 signature = Le32(word);
        if (signature == EndRecordSignature)
            return ZipReadResult::Complete;
        if (signature == CentralHeaderSignature) {
            if (!reader->Skip(CentralHeaderRestBytes))
                return ZipReadResult::CutShort;
            continue;
        }
        // Any other word is passed over, and the walk continues four bytes later.
        if (signature != LocalHeaderSignature)
            continue;

        uchar h[LocalHeaderFieldBytes];
        if (!reader->Read(reinterpret_cast<char*>(h), sizeof h))
            return ZipReadResult::CutShort;
        ZipFile entry;
        entry.VersionNeeded = Le16(h + 0);
        entry.Flags = Le16(h + 2);
        entry.Method = Le16(h + 4);
        entry.LastModTime = Le16(h + 6);
        entry.LastModDate = Le16(h + 8);
        entry.Crc32 = Le32(h + 10);
        entry.CompressedSize = Le32(h + 14);
        entry.UncompressedSize = Le32(h + 18);
        entry.NameLength = Le16(h + 22);
        entry.ExtraLength = Le16(h + 24);

        QByteArray name(entry.NameLength, Qt::Uninitialized);
        if (!reader->Read(name.data(), name.size()))
            return ZipReadResult::CutShort;
        // Truncating after the full read keeps the position right: a 300-byte name is consumed
        // whole and 256 bytes of it are kept.
        name.truncate(MaxNameBytes);
        // A NUL ends the name at that point.
        const qsizetype zero = name.indexOf('\0');
        if (zero >= 0)
            name.truncate(zero);
        entry.EntryName = name;

        // The entry counts even when its data runs past the end: the listing ends after it.
        const bool dataComplete =
            reader->Skip(entry.ExtraLength) && reader->Skip(entry.CompressedSize);
        entries.push_back(entry);
        if (OnReadFile)
            OnReadFile(entry); // a copy: the handler may start another read of this object
        if (!dataComplete)
            return ZipReadResult::CutShort;
    }
    // Running out of input without an end record still counts as Complete.
    return ZipReadResult::Complete;
}

QString ReplaceChars(const QString& text, QChar from, QChar to) {
    QString result = text;
    result.replace(from, to);
    return result;
}

ZipRow ZipRowTexts(const ZipFile& entry, const QLocale& locale) {
    const QString name = ReplaceChars(entry.EntryNameText(), QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype cut =
        std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':'))) + 1;
    ZipRow row;
    row.Name = name.mid(cut);
    row.Path = name.left(cut);
    row.Date = ShortDateText(DosDate(entry.LastModDate), locale);
    row.Time = LongTimeText(DosTime(entry.LastModTime), locale);
    row.CompSize = FormatThousands(entry.CompressedSize, locale);
    row.UncompSize = FormatThousands(entry.UncompressedSize, locale);
    return row;
}
