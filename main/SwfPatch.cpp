#include "SwfPatch.h"

#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace {

constexpr int HeaderSize = 8; // signature, version, length
constexpr int ShowFrameTag = 1;
constexpr int DoActionTag = 12;
constexpr int FileAttributesTag = 69;
constexpr quint8 ActionScript3Flag = 0x08;
constexpr quint8 ActionGetUrl = 0x83;
constexpr quint8 ActionStop = 0x07;
// The best zlib can shrink data; a header promising more than this lies.
constexpr qint64 MaxInflateRatio = 1032;

void AppendLe16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void AppendLe32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Inflates exactly `length` bytes; false when the stream is damaged or shorter.
bool InflateBody(const QByteArray& file, qint64 length, QByteArray& body) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    body.resize(length);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.constData() + HeaderSize));
    zs.avail_in = static_cast<uInt>(file.size() - HeaderSize);
    zs.next_out = reinterpret_cast<Bytef*>(body.data());
    zs.avail_out = static_cast<uInt>(length);
    int r = Z_OK;
    while (zs.avail_out > 0 && r == Z_OK)
        r = inflate(&zs, Z_NO_FLUSH);
    const bool complete = zs.avail_out == 0;
    inflateEnd(&zs);
    return complete;
}

// The uncompressed movie body after the 8-byte header, or false.
bool MovieBody(const QByteArray& file, QByteArray& body) {
    if (file.size() < HeaderSize)
        return false;
    const QByteArray signature = file.left(3);
    const qint64 declared = qFromLittleEndian<quint32>(file.constData() + 4);
    const qint64 length = declared - HeaderSize;
    if (length <= 0 || length > MaxPreparedMovieBytes)
        return false;
    if (signature == "FWS") {
        if (file.size() < declared)
            return false; // cut short: the last frame is not there to mark
        body = file.mid(HeaderSize, length);
        return true;
    }
    if (signature == "CWS") {
        if (length > (file.size() - HeaderSize) * MaxInflateRatio + 1024)
            return false;
        return InflateBody(file, length, body);
    }
    return false; // "ZWS" and anything else
}

// Where the last top-level ShowFrame tag starts, or -1 when the movie is ActionScript 3,
// has no frame, or a tag runs past the body.
qsizetype LastShowFrame(const QByteArray& body) {
    if (body.isEmpty())
        return -1;
    const int nbits = static_cast<quint8>(body[0]) >> 3;
    qsizetype pos = (5 + 4 * nbits + 7) / 8 + 4; // frame rectangle, rate, count
    qsizetype last = -1;
    while (pos + 2 <= body.size()) {
        const quint16 codeAndLength = qFromLittleEndian<quint16>(body.constData() + pos);
        const int code = codeAndLength >> 6;
        qint64 length = codeAndLength & 0x3F;
        qsizetype header = 2;
        if (length == 0x3F) {
            if (pos + 6 > body.size())
                return -1;
            length = qFromLittleEndian<quint32>(body.constData() + pos + 2);
            header = 6;
        }
        if (length > body.size() - pos - header)
            return -1;
        if (code == FileAttributesTag && length >= 1 &&
            (static_cast<quint8>(body[pos + header]) & ActionScript3Flag))
            return -1;
        if (code == ShowFrameTag)
            last = pos;
        if (code == 0)
            break; // End
        pos += header + length;
    }
    return last;
}

QByteArray EndAction() {
    const QByteArray url = QByteArray("FSCommand:") + MovieEndCommand;
    QByteArray urlAndTarget = url + '\0' + '\0'; // empty target
    QByteArray actions;
    actions += char(ActionGetUrl);
    AppendLe16(actions, static_cast<quint16>(urlAndTarget.size()));
    actions += urlAndTarget;
    actions += char(ActionStop);
    actions += '\0'; // ActionEnd
    QByteArray tag;
    AppendLe16(tag, static_cast<quint16>(DoActionTag << 6 | actions.size())); // short form
    return tag + actions;
}

QByteArray MovieFile(quint8 version, const QByteArray& body) {
    QByteArray out("FWS");
    out += char(version);
    AppendLe32(out, static_cast<quint32>(HeaderSize + body.size()));
    return out + body;
}

} // namespace

PreparedMovie PrepareMovieForSinglePlay(const QByteArray& file) {
    PreparedMovie prepared{file, false};
    QByteArray body;
    if (!MovieBody(file, body))
        return prepared;
    const qsizetype last = LastShowFrame(body);
    if (last < 0)
        return prepared;
    body.insert(last, EndAction());
    prepared.bytes = MovieFile(static_cast<quint8>(file[3]), body);
    prepared.endMarked = true;
    return prepared;
}

QByteArray BlankMovie() {
    QByteArray body;
    // Frame rectangle 0..20 twips both ways (6-bit fields): a 1 x 1 pixel stage.
    body += QByteArray::fromHex("300a00a0");
    AppendLe16(body, 0x0100); // 1 frame per second
    AppendLe16(body, 1);      // 1 frame
    AppendLe16(body, static_cast<quint16>(ShowFrameTag << 6));
    AppendLe16(body, 0); // End
    return MovieFile(10, body);
}
