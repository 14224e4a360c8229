// Zip contents listing: archives written here byte by byte, with zlib, and by the zip tool
// and Python's zipfile; damaged and hostile archives must end the listing cleanly.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <zlib.h>

#include "TZip.h"
#include "TestSupport.h"

namespace {

// A fixed locale keeps the date, time and digit-group texts the same on every machine, e.g.
// 2021-03-04 is shown as "3/4/21".
const QLocale UsEnglish(QLocale::English, QLocale::UnitedStates);

// Zip fields are little-endian: Put16 writes the low byte first, and Put32 writes the low half
// first, so 0x04034B50 becomes the bytes 50 4B 03 04.
void Put16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
void Put32(QByteArray& b, quint32 v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

// A zero in uncompressed, compressedField or nameLengthField means "use the real size". A non-zero
// value writes a header that disagrees with the bytes that follow, which is how the hostile-field
// tests are built.
struct Entry {
    QByteArray name = {};
    QByteArray data = {};     // stored bytes
    quint32 uncompressed = 0; // 0: data.size()
    quint16 method = 0;
    // DOS packing: years since 1980 in bits 9-15 (41 is 2021), month in bits 5-8 and day in bits
    // 0-4. Time has the hour in bits 11-15, the minute in bits 5-10 and seconds halved in bits
    // 0-4, so 4 means 08.
    quint16 date = (41 << 9) | (3 << 5) | 4; // 2021-03-04
    quint16 time = (5 << 11) | (6 << 5) | 4; // 05:06:08
    QByteArray extra = {};
    quint32 compressedField = 0; // 0: data.size()
    quint16 nameLengthField = 0; // 0: name.size()
};

// Writes the 30-byte fixed part (signature, version 20, flags 0, method, time, date, CRC-32 of the
// bytes in data, the two sizes, name and extra lengths), then the name, the extra field and the
// data.
QByteArray LocalHeader(const Entry& e) {
    QByteArray b;
    Put32(b, 0x04034B50);
    Put16(b, 20);
    Put16(b, 0);
    Put16(b, e.method);
    Put16(b, e.time);
    Put16(b, e.date);
    Put32(b, crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), e.data.size()));
    Put32(b, e.compressedField ? e.compressedField : quint32(e.data.size()));
    Put32(b, e.uncompressed ? e.uncompressed : quint32(e.data.size()));
    Put16(b, e.nameLengthField ? e.nameLengthField : quint16(e.name.size()));
    Put16(b, quint16(e.extra.size()));
    return b + e.name + e.extra + e.data;
}

// Local headers, then a central directory and an end record as a writer would put them.
QByteArray Archive(const QList<Entry>& entries) {
    QByteArray locals, central;
    for (const Entry& e : entries) {
        // Where this entry's local header starts. It is stored in the central record and, summed
        // over all entries, gives the end record's directory offset.
        const quint32 offset = quint32(locals.size());
        locals += LocalHeader(e);
        QByteArray c;
        Put32(c, 0x02014B50);
        Put16(c, 20);
        Put16(c, 20);
        // Offset 6 skips the 4-byte signature and the 2-byte version needed, and 24 bytes stop
        // just before the name.
        c += LocalHeader(e).mid(6, 24); // flags .. extra length, as in the local header
        Put16(c, 0);                    // comment length
        Put16(c, 0);                    // disk
        Put16(c, 0);                    // internal attributes
        Put32(c, 0);                    // external attributes
        Put32(c, offset);
        central += c + e.name + e.extra;
    }
    // End record: signature, both disk numbers 0, entry counts for this disk and in total,
    // directory size, and directory offset. The offset equals the size of all local parts because
    // the directory follows them directly.
    QByteArray end;
    Put32(end, 0x06054B50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, quint16(entries.size()));
    Put16(end, quint16(entries.size()));
    Put32(end, quint32(central.size()));
    Put32(end, quint32(locals.size()));
    Put16(end, 0);
    return locals + central + end;
}

QByteArray RawDeflate(const QByteArray& in) {
    z_stream z{};
    // Window bits of -15 give raw deflate with no zlib header or checksum, which is what zip
    // method 8 stores.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so one Z_FINISH call can finish the stream; it is then cut to
    // total_out.
    QByteArray out(int(deflateBound(&z, in.size())), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

struct Listing {
    ZipReadResult result;
    QList<ZipRow> rows;
    QStringList names; // EntryNameText of each reported entry
};

// Reads from memory through ReadZip. The callback adds one row and one name per reported entry,
// and FileCount must match that number.
Listing ListBytes(const QByteArray& bytes) {
    TZipFile zip;
    Listing l;
    zip.OnReadFile = [&](const ZipFile& e) {
        l.rows << ZipRowTexts(e, UsEnglish);
        l.names << e.EntryNameText();
    };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    l.result = zip.ReadZip(buffer);
    EXPECT_EQ(zip.FileCount(), l.rows.size());
    return l;
}

// Goes through SetFileName, which opens the path itself, and returns its result.
Listing ListFile(const QString& path) {
    TZipFile zip;
    Listing l;
    zip.OnReadFile = [&](const ZipFile& e) {
        l.rows << ZipRowTexts(e, UsEnglish);
        l.names << e.EntryNameText();
    };
    l.result = zip.SetFileName(path);
    return l;
}

QString TempPath(const QString& name) {
    return testsupport::Home() + "/zips/" + name;
}

} // namespace

// Besides a stored file, the archive holds a folder entry, a deflated file and a name with a colon
// and a backslash. Junk after the end record must not stop a Complete result. Rows split each name
// at its last separator and show '/' as '\'. The deflated text is 33 bytes repeated 50 times,
// hence "1,650".
TEST(Zip, ListsEntriesWithRowTexts) {
    const QByteArray text = QByteArray("hello, hello, hello, hello world\n").repeated(50);
    Entry stored{.name = "readme.txt", .data = "plain"};
    Entry folder{.name = "docs/"};
    Entry deflated{.name = "docs/a.txt",
                   .data = RawDeflate(text),
                   .uncompressed = quint32(text.size()),
                   .method = 8};
    Entry colon{.name = "c:old\\b.txt", .data = "x"};
    const Listing l = ListBytes(Archive({stored, folder, deflated, colon}) + "trailing junk");

    EXPECT_EQ(l.result, ZipReadResult::Complete);
    ASSERT_EQ(l.rows.size(), 4);
    EXPECT_EQ(l.rows[0].Name, "readme.txt");
    EXPECT_EQ(l.rows[0].Path, "");
    EXPECT_EQ(l.rows[0].Date, "3/4/21");
    EXPECT_EQ(l.rows[0].Time, "5:06:08 AM");
    EXPECT_EQ(l.rows[0].CompSize, "5");
    EXPECT_EQ(l.rows[1].Name, "");
    EXPECT_EQ(l.rows[1].Path, "docs\\");
    EXPECT_EQ(l.rows[2].Name, "a.txt");
    EXPECT_EQ(l.rows[2].Path, "docs\\");
    EXPECT_EQ(l.rows[2].UncompSize, "1,650");
    EXPECT_EQ(l.rows[2].CompSize, QString::number(deflated.data.size()));
    EXPECT_EQ(l.rows[3].Name, "b.txt");
    EXPECT_EQ(l.rows[3].Path, "c:old\\");
}

// The first name is 300 bytes but is shown cut to 256. The entry after it is still read, so the
// reader advances by the full name length from the header, not by what it shows.
TEST(Zip, NamesAreCutAt256BytesAndAtZero) {
    Entry longName{.name = QByteArray(300, 'n'), .data = "abc"};
    Entry zeroInName{.name = QByteArray("kept\0dropped", 12), .data = "d"};
    Entry after{.name = "after.txt", .data = "e"};
    const Listing l = ListBytes(Archive({longName, zeroInName, after}));
    ASSERT_EQ(l.names.size(), 3);
    EXPECT_EQ(l.names[0], QString(256, 'n'));
    EXPECT_EQ(l.names[1], "kept");
    EXPECT_EQ(l.names[2], "after.txt");
}

// 3,000,000,000 is above the signed 32-bit maximum, so it only shows correctly if the size is
// treated as unsigned.
TEST(Zip, SizesShowUnsignedWithSeparators) {
    Entry big{.name = "big.iso", .data = "", .uncompressed = 3000000000u};
    const Listing l = ListBytes(Archive({big}));
    ASSERT_EQ(l.rows.size(), 1);
    EXPECT_EQ(l.rows[0].UncompSize, "3,000,000,000");
    // Separators also where the locale object would leave them out.
    ZipFile e;
    e.UncompressedSize = 3000000000u;
    EXPECT_EQ(ZipRowTexts(e, QLocale::c()).UncompSize, "3,000,000,000");
    EXPECT_EQ(ZipRowTexts(e, QLocale(QLocale::German)).UncompSize, "3.000.000.000");
}

// Month 13 and hour 24 cannot be decoded, and both must yield empty texts rather than a shifted
// date or time.
TEST(Zip, InvalidDosDateAndTimeShowEmpty) {
    ZipFile e;
    e.LastModDate = (41 << 9) | (13 << 5) | 1; // month 13
    e.LastModTime = (24 << 11);                // hour 24
    const ZipRow row = ZipRowTexts(e, UsEnglish);
    EXPECT_EQ(row.Date, "");
    EXPECT_EQ(row.Time, "");
}

// A compressed size of 0xFFFFFFFF still reports its own entry, but the listing stops there with
// CutShort, so "unseen.txt" is never reported.
TEST(Zip, PlaceholderSizeEndsTheListing) {
    Entry first{.name = "first.txt", .data = "1"};
    Entry zip64{.name = "huge.bin", .data = "2", .compressedField = 0xFFFFFFFF};
    Entry unseen{.name = "unseen.txt", .data = "3"};
    const Listing l = ListBytes(Archive({first, zip64, unseen}));
    EXPECT_EQ(l.names, QStringList({"first.txt", "huge.bin"}));
    EXPECT_EQ(l.result, ZipReadResult::CutShort);
}

// The stub lengths show the scan steps by four: 8 keeps the header on a multiple of four, while 3
// and 6 leave it at offsets the scan never checks.
TEST(Zip, HeadersAreSoughtOnlyInFourByteSteps) {
    const QByteArray archive = Archive({Entry{.name = "a.txt", .data = "a"}});
    // A stub of 8 bytes keeps the first header on a step; 3 or 6 bytes move it off.
    EXPECT_EQ(ListBytes(QByteArray(8, 'S') + archive).names, QStringList({"a.txt"}));
    EXPECT_TRUE(ListBytes(QByteArray(3, 'S') + archive).names.isEmpty());
    EXPECT_TRUE(ListBytes(QByteArray(6, 'S') + archive).names.isEmpty());
}

// Every cut from zero bytes to the whole archive is tried, including cuts inside the extra field
// of "two/". What is listed must always be the leading entries in order, never a garbled one.
TEST(Zip, EveryTruncationListsAPrefixOfTheEntries) {
    const QByteArray archive =
        Archive({Entry{.name = "one.txt", .data = "11111"}, Entry{.name = "two/", .extra = "XXXX"},
                 Entry{.name = "three.txt", .data = "333"}});
    const QStringList all = ListBytes(archive).names;
    ASSERT_EQ(all.size(), 3);
    for (qsizetype cut = 0; cut <= archive.size(); ++cut) {
        const QStringList names = ListBytes(archive.left(cut)).names;
        ASSERT_LE(names.size(), all.size()) << cut;
        EXPECT_EQ(names, all.mid(0, names.size())) << "cut at " << cut;
    }
}

TEST(Zip, GarbageAndHostileFieldsEndCleanly) {
    // Signatures scattered in noise, names longer than the file, maximal sizes.
    QByteArray noise;
    // A linear congruential generator with a fixed seed makes the same 1 MiB of noise on every
    // run.
    quint32 seed = 12345;
    for (int i = 0; i < 1 << 20; ++i) {
        seed = seed * 1103515245 + 12345;
        noise.append(char(seed >> 16));
    }
    // Every 4096 bytes a signature is planted: local-header ones at odd multiples and
    // central-directory ones at even ones.
    for (int at = 0; at < noise.size() - 64; at += 4096) {
        QByteArray sig;
        Put32(sig, (at / 4096) % 2 ? 0x04034B50 : 0x02014B50);
        noise.replace(at, 4, sig);
    }
    ListBytes(noise); // must simply return
    // The name length claims 65535 bytes but the buffer ends after "short", so nothing may be
    // listed.
    Entry lyingName{.name = "short", .nameLengthField = 0xFFFF};
    EXPECT_TRUE(ListBytes(LocalHeader(lyingName)).names.isEmpty());
    Entry maxExtra{.name = "x", .extra = QByteArray(10, 'e'), .compressedField = 0xFFFFFFFF};
    // Two back-to-back headers with the placeholder compressed size: only the first is reported,
    // as in PlaceholderSize.
    EXPECT_EQ(ListBytes(LocalHeader(maxExtra) + LocalHeader(maxExtra)).names.size(), 1);
    EXPECT_EQ(ListBytes(QByteArray()).result, ZipReadResult::Complete);
}

// A failed SetFileName, whether the path is missing or is a folder, lists nothing but keeps the
// last good name; only Clear empties it.
TEST(Zip, MissingFileListsNothingAndKeepsTheOldName) {
    const QString good = TempPath("good.zip");
    ASSERT_TRUE(testsupport::WriteFile(good, Archive({Entry{.name = "a", .data = "a"}})));
    TZipFile zip;
    EXPECT_EQ(zip.SetFileName(good), ZipReadResult::Complete);
    EXPECT_EQ(zip.FileName(), good);
    EXPECT_EQ(zip.SetFileName(TempPath("missing.zip")), ZipReadResult::CannotOpen);
    EXPECT_EQ(zip.FileCount(), 0);
    EXPECT_EQ(zip.FileName(), good);
    EXPECT_EQ(zip.SetFileName(testsupport::Home() + "/zips"), ZipReadResult::CannotOpen);
    zip.Clear();
    EXPECT_EQ(zip.FileName(), "");
}

namespace {
// Counts the bytes a reader takes from a file.
class CountingDevice : public QIODevice {
public:
    explicit CountingDevice(QFile& file) : file(file) {
        // Unbuffered, so each read the zip reader makes reaches readData and is counted.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return file.size(); }
    bool isSequential() const override { return false; }
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 max) override {
        // Moves the file to this device's own position before each read, so seeks made by the
        // reader carry over to the file.
        if (!file.seek(pos()))
            return -1;
        const qint64 n = file.read(data, max);
        // A failed read returns -1, which must not lower the count.
        bytesRead += qMax<qint64>(n, 0);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile& file;
};
} // namespace

// The first entry claims 2,000,000,000 data bytes, which resize leaves as a hole, and the second
// header follows them. Listing both while reading under 1 MiB shows the reader seeks past entry
// data instead of reading it.
TEST(Zip, SkipsEntryDataOfASparseTwoGigabyteArchive) {
    const quint32 dataSize = 2000000000u;
    Entry big{.name = "big.bin", .data = "", .compressedField = dataSize};
    const QByteArray head = LocalHeader(big);
    const QByteArray tail = LocalHeader(Entry{.name = "tail.txt", .data = "t"});
    const QString path = TempPath("sparse.zip");
    ASSERT_TRUE(testsupport::WriteFile(path, head));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(head.size() + dataSize)); // a hole, no blocks written
    ASSERT_TRUE(file.seek(file.size()));
    ASSERT_EQ(file.write(tail), tail.size());
    file.flush();

    TZipFile zip;
    QStringList names;
    zip.OnReadFile = [&](const ZipFile& e) { names << e.EntryNameText(); };
    CountingDevice device(file);
    EXPECT_EQ(zip.ReadZip(device), ZipReadResult::Complete);
    EXPECT_EQ(names, QStringList({"big.bin", "tail.txt"}));
    EXPECT_LT(device.bytesRead, 1 << 20);
    file.close();
    QFile::remove(path);
}

namespace {
// name, compressed size and size of each member as Python's zipfile reads them.
QStringList PythonMembers(const QString& archive) {
    QProcess p;
    p.start("python3", {"-c",
                        "import sys, zipfile\n"
                        "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                        "    print(f'{i.filename}\\t{i.compress_size}\\t{i.file_size}')\n",
                        archive});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Builds the same tab-separated lines from the reader's own fields so the two lists can be
// compared directly.
QStringList OurMembers(const QString& archive) {
    QStringList members;
    TZipFile zip;
    zip.OnReadFile = [&](const ZipFile& e) {
        members << QString("%1\t%2\t%3")
                       .arg(e.EntryNameText())
                       .arg(e.CompressedSize)
                       .arg(e.UncompressedSize);
    };
    zip.SetFileName(archive);
    return members;
}
} // namespace

// Both tools store the two folders, tree and tree/sub, and the three files, which is why five
// members are expected. a.txt is "alpha\n" 500 times, so 3,000 bytes. Its stamp of 05:06:08 has
// even seconds, so it fits the two-second DOS time exactly.
TEST(Zip, ReadsArchivesOfTheZipToolAndPythonZipfile) {
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const QString root = testsupport::Home() + "/zipsrc";
    ASSERT_TRUE(testsupport::WriteFile(root + "/tree/a.txt", QByteArray("alpha\n").repeated(500)));
    ASSERT_TRUE(testsupport::WriteFile(root + "/tree/sub/b.bin", QByteArray(7000, '\x07')));
    ASSERT_TRUE(testsupport::WriteFile(root + "/tree/sub/c.txt", "c"));
    const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 8));
    ASSERT_TRUE(testsupport::SetMTime(root + "/tree/a.txt", stamp.toSecsSinceEpoch()));

    const QString pyZip = root + "/py.zip";
    QProcess py;
    py.setWorkingDirectory(root);
    py.start("python3", {"-c", "import os, zipfile\n"
                               "with zipfile.ZipFile('py.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
                               "    for d, _, fs in sorted(os.walk('tree')):\n"
                               "        z.write(d)\n"
                               "        for f in sorted(fs): z.write(os.path.join(d, f))\n"});
    ASSERT_TRUE(py.waitForFinished(30000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QStringList expected = PythonMembers(pyZip);
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(OurMembers(pyZip), expected);

    // The Python archive has been checked by now; only the zip-tool part is skipped when zip is
    // missing.
    if (QStandardPaths::findExecutable("zip").isEmpty())
        GTEST_SKIP() << "zip is not installed";
    QProcess zipTool;
    zipTool.setWorkingDirectory(root);
    zipTool.start("zip", {"-q", "-r", "tool.zip", "tree"});
    ASSERT_TRUE(zipTool.waitForFinished(30000));
    ASSERT_EQ(zipTool.exitCode(), 0);
    const QString toolZip = root + "/tool.zip";
    const QStringList toolExpected = PythonMembers(toolZip);
    ASSERT_EQ(toolExpected.size(), 5);
    EXPECT_EQ(OurMembers(toolZip), toolExpected);

    const Listing l = ListFile(toolZip);
    const qsizetype a = l.names.indexOf("tree/a.txt");
    ASSERT_GE(a, 0);
    EXPECT_EQ(l.rows[a].Date, "3/4/21");
    EXPECT_EQ(l.rows[a].Time, "5:06:08 AM");
    EXPECT_EQ(l.rows[a].Path, "tree\\");
    EXPECT_EQ(l.rows[a].UncompSize, "3,000");
}

TEST(Zip, ReplaceCharsReplacesEveryOccurrence) {
    EXPECT_EQ(ReplaceChars("a/b/c/", '/', '\\'), "a\\b\\c\\");
    EXPECT_EQ(ReplaceChars("", '/', '\\'), "");
}
