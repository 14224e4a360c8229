/*
 * Reads a Flash movie's header from a random-access device. ReadSwfHeader checks the three-byte
 * signature and takes the version and declared length from the first 8 bytes. It then gets at most
 * BodyPrefixSize body bytes: read directly for FWS, or inflated through InflatePrefix for CWS.
 * ParseBody decodes the frame rectangle with BitReader, then the rate and count, checks the
 * declared length and frame size, and reads the first tag for the ActionScript 3 flag. The header
 * is reset first and filled field by field, so after an error it holds what was read up to that
 * point.
 */
#include "SwfHeader.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace {

constexpr int SignatureSize = 8; // signature (3), version (1), length (4)
// Frame rectangle (at most 17 bytes), rate and count (4), first tag header (at most 6) and
// the FileAttributes flags (4).
constexpr int BodyPrefixSize = 17 + 4 + 6 + 4;
constexpr int FileAttributesTag = 69;
constexpr quint8 ActionScript3Flag = 0x08;

// Reads a movie body's first bytes through zlib, stopping as soon as enough arrived.
SwfError InflatePrefix(QIODevice& device, QByteArray& out) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return SwfError::BadCompressedData;
    // The output buffer's size caps inflation at BodyPrefixSize bytes, so a large movie is only
    // partly decompressed.
    out.resize(BodyPrefixSize);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = BodyPrefixSize;
    char input[4096];
    SwfError result = SwfError::None;
    while (zs.avail_out > 0) {
        if (zs.avail_in == 0) {
            const qint64 n = device.read(input, sizeof input);
            if (n <= 0)
                break; // input ended: the caller sees how much arrived
            zs.next_in = reinterpret_cast<Bytef*>(input);
            zs.avail_in = static_cast<uInt>(n);
        }
        const int r = inflate(&zs, Z_NO_FLUSH);
        if (r == Z_STREAM_END)
            break;
        if (r != Z_OK && r != Z_BUF_ERROR) {
            result = SwfError::BadCompressedData;
            break;
        }
    }
    // Shrinks out to the bytes actually produced; a short prefix then surfaces as Truncated in
    // ParseBody, not here.
    out.resize(BodyPrefixSize - zs.avail_out);
    inflateEnd(&zs);
    return result;
}

// Most significant bit first, as the movie format packs its rectangles.
class BitReader {
public:
    explicit BitReader(const QByteArray& bytes) : bytes(bytes) {}
    // Fails without moving when fewer than count bits remain; a count of 0 gives 0.
    bool Unsigned(int count, quint32& value) {
        if (bitPos + count > qint64(bytes.size()) * 8)
            return false;
        value = 0;
        for (int i = 0; i < count; ++i, ++bitPos) {
            const auto byte = static_cast<quint8>(bytes[bitPos / 8]);
            value = (value << 1) | ((byte >> (7 - bitPos % 8)) & 1);
        }
        return true;
    }
    bool Signed(int count, qint32& value) {
        quint32 raw;
        if (!Unsigned(count, raw))
            return false;
        // Two's complement over count bits: with count 5, raw 0b11110 (30) has its top bit set and
        // becomes 30 - 32 = -2.
        if (count > 0 && (raw >> (count - 1)) & 1)
            value = static_cast<qint32>(qint64(raw) - (qint64(1) << count));
        else
            value = static_cast<qint32>(raw);
        return true;
    }
    // Rounds the bit position up to a whole byte: after 5 + 4 * 15 = 65 bits, the next byte is
    // index 9.
    qsizetype NextByte() const { return static_cast<qsizetype>((bitPos + 7) / 8); }

private:
    // Only a reference is held, so the array must outlive the reader.
    const QByteArray& bytes;
    qint64 bitPos = 0;
};

SwfError ParseBody(const QByteArray& body, SwfHeader& header) {
    BitReader bits(body);
    quint32 nbits;
    if (!bits.Unsigned(5, nbits))
        return SwfError::Truncated;
    // A 5-bit count is at most 31, so each of the four fields fits a qint32.
    const int n = static_cast<int>(nbits);
    if (!bits.Signed(n, header.xMinTwips) || !bits.Signed(n, header.xMaxTwips) ||
        !bits.Signed(n, header.yMinTwips) || !bits.Signed(n, header.yMaxTwips))
        return SwfError::Truncated;
    qsizetype pos = bits.NextByte();
    if (pos + 4 > body.size())
        return SwfError::Truncated;
    const char* p = body.constData() + pos;
    header.frameRateFixed = qFromLittleEndian<quint16>(p);
    // 8.8 fixed point: 0x1880 gives 24 + 128/256 = 24.5 frames per second.
    header.frameRate = (header.frameRateFixed >> 8) + (header.frameRateFixed & 0xFF) / 256.0;
    header.frameCount = qFromLittleEndian<quint16>(p + 2);
    // Twips are twentieths of a pixel, and the qint64 keeps the subtraction from overflowing: xMin
    // 0 and xMax 11000 give 550 pixels.
    header.widthPixels = (qint64(header.xMaxTwips) - header.xMinTwips) / 20.0;
    header.heightPixels = (qint64(header.yMaxTwips) - header.yMinTwips) / 20.0;
    pos += 4;
    // The 8-byte start plus the rectangle, rate and count must fit within the declared length.
    if (SignatureSize + pos > header.declaredLength)
        return SwfError::BadLength;
    if (header.widthPixels < 0 || header.heightPixels < 0)
        return SwfError::BadFrameSize;

    // First tag: code in the top ten bits, short length in the low six (0x3F: a long
    // length follows).
    if (pos + 2 <= body.size()) {
        const quint16 codeAndLength = qFromLittleEndian<quint16>(body.constData() + pos);
        // flags is where the tag's body starts: after a 2-byte header, or after 6 bytes when a
        // 32-bit length follows. The body's first byte carries the ActionScript 3 bit.
        qsizetype flags = pos + ((codeAndLength & 0x3F) == 0x3F ? 6 : 2);
        // A missing or different first tag is not an error; both flags just stay false.
        if (codeAndLength >> 6 == FileAttributesTag && flags < body.size()) {
            header.hasFileAttributes = true;
            header.actionScript3 = static_cast<quint8>(body[flags]) & ActionScript3Flag;
        }
    }
    return SwfError::None;
}

} // namespace

SwfError ReadSwfHeader(QIODevice& device, SwfHeader& header) {
    // Resetting first keeps fields from an earlier call out of this result.
    header = SwfHeader();
    header.fileSize = device.size();
    if (!device.seek(0))
        return SwfError::Truncated;
    const QByteArray start = device.read(SignatureSize);
    // Fewer than 3 bytes cannot hold a signature, so NotSwf; 3 to 7 bytes with a valid signature
    // give Truncated.
    if (start.size() < 3)
        return SwfError::NotSwf;
    const QByteArray signature = start.left(3);
    if (signature == "FWS")
        header.compression = SwfCompression::None;
    else if (signature == "CWS")
        header.compression = SwfCompression::Zlib;
    else if (signature == "ZWS")
        header.compression = SwfCompression::Lzma;
    else
        return SwfError::NotSwf;
    if (start.size() < SignatureSize)
        return SwfError::Truncated;
    header.version = static_cast<quint8>(start[3]);
    header.declaredLength = qFromLittleEndian<quint32>(start.constData() + 4);

    QByteArray body;
    switch (header.compression) {
    case SwfCompression::Lzma:
        // For LZMA movies, signature, version and length are set, and the frame figures stay at
        // zero.
        return SwfError::LzmaUnsupported;
    case SwfCompression::Zlib:
        if (const SwfError e = InflatePrefix(device, body); e != SwfError::None)
            return e;
        break;
    case SwfCompression::None:
        body = device.read(BodyPrefixSize);
        break;
    }
    if (const SwfError e = ParseBody(body, header); e != SwfError::None)
        return e;
    // Bytes past the declared length are ignored by players; fewer mean a cut-off movie.
    if (header.compression == SwfCompression::None && header.declaredLength > header.fileSize)
        return SwfError::Truncated;
    return SwfError::None;
}

SwfError ReadSwfHeader(const QByteArray& bytes, SwfHeader& header) {
    // A read-only buffer gives the random access that ReadSwfHeader needs for its seek(0).
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadSwfHeader(buffer, header);
}

SwfError ReadSwfHeaderFile(const QString& path, SwfHeader& header) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Resets here as well, so the caller gets a cleared header on this path too.
        header = SwfHeader();
        return SwfError::CannotOpen;
    }
    return ReadSwfHeader(file, header);
}

QString SwfErrorText(SwfError error) {
    switch (error) {
    case SwfError::None:
        return QStringLiteral("no error");
    case SwfError::CannotOpen:
        return QStringLiteral("the file cannot be opened");
    case SwfError::NotSwf:
        return QStringLiteral("not a Shockwave/Flash movie");
    case SwfError::Truncated:
        return QStringLiteral("the movie is cut short");
    case SwfError::BadCompressedData:
        return QStringLiteral("damaged compressed data");
    case SwfError::BadLength:
        return QStringLiteral("the declared length is smaller than the header");
    case SwfError::BadFrameSize:
        return QStringLiteral("negative frame size");
    case SwfError::LzmaUnsupported:
        return QStringLiteral("LZMA-compressed movie: frame figures not read");
    }
    // Reached only for a value outside the enum, and gives an empty string.
    return {};
}
