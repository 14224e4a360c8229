// Lists the entries of a zip archive by walking its local file headers, without
// extracting anything.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

// One entry as its local header gives it.
struct ZipFile {
    quint16 VersionNeeded = 0;
    quint16 Flags = 0;
    quint16 Method = 0;
    quint16 LastModTime = 0; // MS-DOS time
    quint16 LastModDate = 0; // MS-DOS date
    quint32 Crc32 = 0;
    quint32 CompressedSize = 0;
    quint32 UncompressedSize = 0;
    quint16 NameLength = 0;
    quint16 ExtraLength = 0;
    QByteArray EntryName; // the stored name: at most 256 bytes, cut at the first zero byte

    // The name as text: UTF-8 when it is valid UTF-8, otherwise one character per byte.
    QString EntryNameText() const;
};

using TReadFile = std::function<void(const ZipFile&)>;

enum class ZipReadResult {
    Complete,   // ran to the end record or the end of the file
    CutShort,   // a header, a name or an entry's data ran past the end of the file
    CannotOpen, // nothing read
};

class TZipFile {
public:
    // Raised once per entry, in archive order, while a read runs.
    TReadFile OnReadFile;

    QString FileName() const { return fileName; }
    // Reads the archive at path. FileName becomes path only when that file exists.
    ZipReadResult SetFileName(const QString& path);
    // Entries read by the last read (also when it was cut short).
    int FileCount() const { return static_cast<int>(entries.size()); }
    const std::vector<ZipFile>& Entries() const { return entries; }
    // Back to no file and no entries.
    void Clear();

    ZipReadResult ReadZip(const QString& path);
    // Reads an archive from any random-access device opened for reading.
    ZipReadResult ReadZip(QIODevice& device);

private:
    QString fileName;
    std::vector<ZipFile> entries;
};

// Every occurrence of from in text replaced by to.
QString ReplaceChars(const QString& text, QChar from, QChar to);

// The texts of one row of the zip contents list, column by column.
struct ZipRow {
    QString Name;       // entry name without its folder
    QString Date;       // short date of the locale; empty for an invalid date
    QString Time;       // long time of the locale; empty for an invalid time
    QString CompSize;   // with thousands separators
    QString UncompSize; // with thousands separators
    QString Path;       // folder part with "\" separators, ending in "\"; empty at the top
};
ZipRow ZipRowTexts(const ZipFile& entry, const QLocale& locale = QLocale());

// Column captions, widths and alignments of the zip contents list, left to right.
struct ZipColumn {
    const char* Caption;
    int Width;
    Qt::Alignment Alignment;
};
inline constexpr ZipColumn ZipColumns[] = {
    {"Name", 100, Qt::AlignLeft},         {"Date", 70, Qt::AlignHCenter},
    {"Time", 70, Qt::AlignHCenter},       {"Comp. Size", 85, Qt::AlignRight},
    {"Uncomp. Size", 85, Qt::AlignRight}, {"Path", 150, Qt::AlignLeft},
};
