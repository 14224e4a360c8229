// Movie header reading on movies made here: plain and zlib-compressed, LZMA recognised,
// damaged and lying headers giving clear errors.
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include <zlib.h>

#include "SwfHeader.h"

namespace {

using testsupport::Le16;
using testsupport::Le32;

// The frame rectangle: 5 bits of field width, then four signed fields, MSB first.
QByteArray Rect(qint32 xMin, qint32 xMax, qint32 yMin, qint32 yMax) {
    // The field width grows until every value fits the signed range of nbits bits: 11000 needs 15
    // bits (range -16384 to 16383), and 0x3FFFFFFF needs 31, the largest width the 5-bit field can
    // hold.
    int nbits = 1;
    for (qint32 v : {xMin, xMax, yMin, yMax})
        while (v < -(qint64(1) << (nbits - 1)) || v >= (qint64(1) << (nbits - 1)))
            ++nbits;
    QByteArray out;
    // acc gathers bits until a whole byte is ready, and used counts them.
    quint32 acc = 0;
    int used = 0;
    // Writes the low count bits of value, most significant first, so a negative field keeps its
    // two's-complement sign bits once cut to nbits.
    auto put = [&](quint32 value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1);
            if (++used == 8) {
                out += char(acc);
                acc = 0;
                used = 0;
            }
        }
    };
    put(nbits, 5);
    for (qint32 v : {xMin, xMax, yMin, yMax})
        put(static_cast<quint32>(v), nbits);
    // The last partial byte is padded with zero bits on the right: Rect(0, 11000, 0, 8000) is 5 +
    // 4 × 15 = 65 bits, so nine bytes.
    if (used)
        out += char(acc << (8 - used));
    return out;
}

// The record header holds the code in the top ten bits and the length in the low six, where 0x3F
// means a 32-bit length follows. SetBackgroundColor with three bytes gives 9 << 6 | 3 = 0x0243.
QByteArray Tag(int code, const QByteArray& body, bool longForm = false) {
    if (!longForm && body.size() < 0x3F)
        return Le16(quint16(code << 6 | body.size())) + body;
    return Le16(quint16(code << 6 | 0x3F)) + Le32(body.size()) + body;
}

const int FileAttributes = 69, SetBackgroundColor = 9, ShowFrame = 1, End = 0;

// Frame rectangle, rate, count and a few tags; the first tag as asked.
QByteArray Body(const QByteArray& rect, quint16 rate, quint16 frames, const QByteArray& firstTag) {
    // The rate is 8.8 fixed point, so 0x1800 reads as 24 and 0x0C80 as 12.5. Every body ends with
    // the colour tag, two ShowFrame tags and End.
    return rect + Le16(rate) + Le16(frames) + firstTag +
           Tag(SetBackgroundColor, QByteArray::fromHex("ff8000")) + Tag(ShowFrame, {}) +
           Tag(ShowFrame, {}) + Tag(End, {});
}

QByteArray Movie(const char* signature, quint8 version, const QByteArray& body,
                 qint64 lengthDelta = 0) {
    // The declared length counts the 8-byte header and the uncompressed body, even for a
    // compressed movie. lengthDelta makes it lie by that many bytes, either way.
    const quint32 length = static_cast<quint32>(8 + body.size() + lengthDelta);
    QByteArray payload = body;
    if (signature[0] == 'C') {
        // compressBound leaves room for the worst case, and the array is cut back to the size
        // compress reports.
        uLongf size = compressBound(body.size());
        payload.resize(size);
        compress(reinterpret_cast<Bytef*>(payload.data()), &size,
                 reinterpret_cast<const Bytef*>(body.constData()), body.size());
        payload.resize(size);
    }
    // Three signature bytes, one version byte, then the 32-bit length, all left outside the
    // compressed part.
    return QByteArray(signature, 3) + char(version) + Le32(length) + payload;
}

// The cases below expect this flags body to set actionScript3.
QByteArray As3Attributes() {
    return Tag(FileAttributes, QByteArray::fromHex("08000000"));
}

} // namespace

TEST(SwfHeader, PlainAndCompressedMoviesGiveTheirFigures) {
    struct Case {
        const char* what;
        QByteArray movie;
        SwfCompression compression;
        int version;
        double width, height, rate;
        int frames;
        bool attributes, as3;
    };
    // Twips, twenty to a pixel: 11000 by 8000 is 550 by 400.
    const QByteArray rect550 = Rect(0, 11000, 0, 8000);
    // The offset case shows that width comes from xMax − xMin: 10800 − (−200) = 11000 twips, or
    // 550 pixels. The wide case needs 31-bit fields and has no first tag at all.
    const Case cases[] = {
        {"plain, AS2 attributes",
         Movie("FWS", 8, Body(rect550, 0x1800, 10, Tag(FileAttributes, Le32(0)))),
         SwfCompression::None, 8, 550, 400, 24, 10, true, false},
        {"compressed, AS3",
         Movie("CWS", 10, Body(Rect(0, 12800, 0, 9600), 0x0C80, 120, As3Attributes())),
         SwfCompression::Zlib, 10, 640, 480, 12.5, 120, true, true},
        {"offset rectangle, no attributes tag",
         Movie("FWS", 6, Body(Rect(-200, 10800, 40, 8040), 0x0C00, 1, Tag(ShowFrame, {}))),
         SwfCompression::None, 6, 550, 400, 12, 1, false, false},
        {"long-form attributes tag",
         Movie(
             "CWS", 9,
             Body(rect550, 0x1E00, 3, Tag(FileAttributes, QByteArray::fromHex("08000000"), true))),
         SwfCompression::Zlib, 9, 550, 400, 30, 3, true, true},
        {"wide field rectangle", Movie("FWS", 7, Body(Rect(0, 0x3FFFFFFF, 0, 20), 0x0100, 2, {})),
         SwfCompression::None, 7, 0x3FFFFFFF / 20.0, 1, 1, 2, false, false},
    };
    for (const Case& c : cases) {
        SwfHeader h;
        ASSERT_EQ(ReadSwfHeader(c.movie, h), SwfError::None) << c.what;
        EXPECT_EQ(h.compression, c.compression) << c.what;
        EXPECT_EQ(h.version, c.version) << c.what;
        EXPECT_DOUBLE_EQ(h.widthPixels, c.width) << c.what;
        EXPECT_DOUBLE_EQ(h.heightPixels, c.height) << c.what;
        EXPECT_DOUBLE_EQ(h.frameRate, c.rate) << c.what;
        EXPECT_EQ(h.frameCount, c.frames) << c.what;
        EXPECT_EQ(h.hasFileAttributes, c.attributes) << c.what;
        EXPECT_EQ(h.actionScript3, c.as3) << c.what;
        // fileSize is the whole input, compressed bytes included, and not the declared length.
        EXPECT_EQ(h.fileSize, c.movie.size()) << c.what;
    }
}

TEST(SwfHeader, LzmaMoviesAreRecognisedOnly) {
    // The header is followed by the compressed length, the LZMA properties and the data. The
    // reader fills in the header figures before refusing the LZMA body.
    const QByteArray zws = QByteArray("ZWS") + char(13) + Le32(5000) + Le32(100) +
                           QByteArray::fromHex("5d00001000") + QByteArray(100, 'x');
    SwfHeader h;
    EXPECT_EQ(ReadSwfHeader(zws, h), SwfError::LzmaUnsupported);
    EXPECT_EQ(h.compression, SwfCompression::Lzma);
    EXPECT_EQ(h.version, 13);
    EXPECT_EQ(h.declaredLength, 5000u);
}

TEST(SwfHeader, DamagedOrLyingHeadersGiveAClearError) {
    const QByteArray body = Body(Rect(0, 11000, 0, 8000), 0x1800, 10, As3Attributes());
    const QByteArray plain = Movie("FWS", 8, body);
    QByteArray garbledZlib = Movie("CWS", 8, body);
    garbledZlib[8] = '\x01'; // a zlib header whose check bits fail
    // The 8-byte header plus four bytes of the zlib stream is too little to inflate the rectangle.
    QByteArray cutZlib = Movie("CWS", 8, body).left(8 + 4);

    struct Case {
        const char* what;
        QByteArray movie;
        SwfError error;
    };
    // The below-the-header case declares 8 + body − body − 4 = 4 bytes. The negative-width case
    // puts xMin 500 above xMax 100.
    const Case cases[] = {
        {"empty", {}, SwfError::NotSwf},
        {"a GIF", "GIF89a....", SwfError::NotSwf},
        {"signature only", "FWS", SwfError::Truncated},
        {"header only", plain.left(8), SwfError::Truncated},
        {"declared length below the header", Movie("FWS", 8, body, -(body.size() + 4)),
         SwfError::BadLength},
        {"declared length past the file", Movie("FWS", 8, body, 1000), SwfError::Truncated},
        {"negative width", Movie("FWS", 8, Body(Rect(500, 100, 0, 20), 0x1800, 1, {})),
         SwfError::BadFrameSize},
        {"garbled zlib", garbledZlib, SwfError::BadCompressedData},
        {"zlib cut short", cutZlib, SwfError::Truncated},
    };
    for (const Case& c : cases) {
        SwfHeader h;
        EXPECT_EQ(ReadSwfHeader(c.movie, h), c.error) << c.what;
    }

    // Bytes past the declared length are ignored, as players do.
    SwfHeader h;
    EXPECT_EQ(ReadSwfHeader(plain + QByteArray(50, 'z'), h), SwfError::None);
    // A compressed movie's declared length cannot be checked from its header: it is reported.
    EXPECT_EQ(ReadSwfHeader(Movie("CWS", 8, body, 0xFFFFFFFFu - 8 - body.size()), h),
              SwfError::None);
    EXPECT_EQ(h.declaredLength, 0xFFFFFFFFu);

    // Every cut fails rather than read past the end.
    for (qsizetype n = 0; n < plain.size(); ++n)
        EXPECT_NE(ReadSwfHeader(plain.left(n), h), SwfError::None) << n;
}

TEST(SwfHeader, ReadsFromAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("movie.swf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A large compressed movie: the reader inflates only the start.
    QByteArray body = Body(Rect(0, 2000, 0, 2000), 0x1800, 7, As3Attributes());
    // A tag of code 2 with a 1 MiB body, written in the long form because it is over 62 bytes.
    body += Tag(2, QByteArray(1 << 20, '\x42'));
    f.write(Movie("CWS", 9, body));
    f.close();
    SwfHeader h;
    ASSERT_EQ(ReadSwfHeaderFile(path, h), SwfError::None);
    EXPECT_EQ(h.frameCount, 7);
    EXPECT_TRUE(h.actionScript3);
    // A path that does not exist gives CannotOpen, not a parse error.
    EXPECT_EQ(ReadSwfHeaderFile(dir.filePath("missing.swf"), h), SwfError::CannotOpen);
}
