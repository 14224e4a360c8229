// Small Shockwave/Flash movies made by the tests: a coloured square that moves one step per
// frame, with the tags a real movie starts with.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <zlib.h>

#include "TestSupport.h"

namespace moviemaker {

using testsupport::Le16;
using testsupport::Le32;

// Most significant bit first, as the movie format packs its records.
class BitWriter {
public:
    void Unsigned(quint32 value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            acc = static_cast<quint8>((acc << 1) | ((value >> i) & 1));
            if (++used == 8)
                Flush();
        }
    }
    void Signed(qint32 value, int count) { Unsigned(static_cast<quint32>(value), count); }
    QByteArray Bytes() {
        if (used)
            Unsigned(0, 8 - used);
        return out;
    }

private:
    void Flush() {
        out += char(acc);
        acc = 0;
        used = 0;
    }
    QByteArray out;
    quint8 acc = 0;
    int used = 0;
};

// Bits a signed field needs for all the values.
inline int SignedBits(std::initializer_list<qint32> values) {
    int bits = 2;
    for (qint32 v : values)
        while (v < -(qint64(1) << (bits - 1)) || v >= (qint64(1) << (bits - 1)))
            ++bits;
    return bits;
}

inline QByteArray Rect(qint32 xMin, qint32 xMax, qint32 yMin, qint32 yMax) {
    BitWriter w;
    const int n = SignedBits({xMin, xMax, yMin, yMax});
    w.Unsigned(n, 5);
    for (qint32 v : {xMin, xMax, yMin, yMax})
        w.Signed(v, n);
    return w.Bytes();
}

inline QByteArray Tag(int code, const QByteArray& body) {
    if (body.size() < 0x3F)
        return Le16(quint16(code << 6 | body.size())) + body;
    return Le16(quint16(code << 6 | 0x3F)) + Le32(body.size()) + body;
}

enum TagCode {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    SetBackgroundColor = 9,
    DoAction = 12,
    PlaceObject2 = 26,
    FileAttributes = 69,
};

// A filled square of side `side` twips at the origin, character 1.
inline QByteArray Square(qint32 side, quint32 rgb) {
    QByteArray body = Le16(1) + Rect(0, side, 0, side);
    body += char(1); // one fill style: solid
    body += char(0x00);
    body += char(rgb >> 16);
    body += char(rgb >> 8);
    body += char(rgb);
    body += char(0); // no line styles
    BitWriter w;
    w.Unsigned(1, 4); // fill bits
    w.Unsigned(0, 4); // line bits
    // Style change: move to the origin, fill style 1.
    w.Unsigned(0, 1);
    w.Unsigned(0b00101, 5);
    w.Unsigned(2, 5);
    w.Signed(0, 2);
    w.Signed(0, 2);
    w.Unsigned(1, 1);
    const int n = SignedBits({side, -side});
    const qint32 edges[4][2] = {{side, 0}, {0, side}, {-side, 0}, {0, -side}};
    for (const auto& e : edges) {
        w.Unsigned(1, 1); // edge
        w.Unsigned(1, 1); // straight
        w.Unsigned(n - 2, 4);
        w.Unsigned(1, 1); // general line
        w.Signed(e[0], n);
        w.Signed(e[1], n);
    }
    w.Unsigned(0, 6); // end of shape
    return Tag(DefineShape, body + w.Bytes());
}

// Places (or, with move, moves) character 1 at depth 1.
inline QByteArray Place(qint32 x, qint32 y, bool move) {
    BitWriter m;
    m.Unsigned(0, 1); // no scale
    m.Unsigned(0, 1); // no rotation
    const int n = SignedBits({x, y});
    m.Unsigned(n, 5);
    m.Signed(x, n);
    m.Signed(y, n);
    QByteArray body;
    body += char(move ? 0x05 : 0x06); // move+matrix, or character+matrix
    body += Le16(1);
    if (!move)
        body += Le16(1);
    return Tag(PlaceObject2, body + m.Bytes());
}

struct MovieOptions {
    int frames = 10;
    quint16 rate = 10;             // frames per second
    int width = 200, height = 150; // pixels
    quint8 version = 8;
    bool actionScript3 = false;
};

// The movie's body after the 8-byte header.
inline QByteArray MovieBody(const MovieOptions& options) {
    QByteArray body = Rect(0, options.width * 20, 0, options.height * 20);
    body += Le16(quint16(options.rate << 8));
    body += Le16(quint16(options.frames));
    if (options.version >= 8)
        body += Tag(FileAttributes, Le32(options.actionScript3 ? 0x08 : 0x00));
    body += Tag(SetBackgroundColor, QByteArray::fromHex("3366cc"));
    body += Square(40 * 20, 0xffcc00);
    for (int f = 0; f < options.frames; ++f) {
        const qint32 step =
            options.frames > 1 ? (options.width - 40) * 20 / (options.frames - 1) : 0;
        body += Place(f * step, (options.height - 40) * 10, f > 0);
        body += Tag(ShowFrame, {});
    }
    body += Tag(End, {});
    return body;
}

inline QByteArray Movie(const MovieOptions& options = {}) {
    const QByteArray body = MovieBody(options);
    return QByteArray("FWS") + char(options.version) + Le32(quint32(8 + body.size())) + body;
}

inline QByteArray CompressedMovie(const MovieOptions& options = {}) {
    const QByteArray body = MovieBody(options);
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    QByteArray packed(static_cast<qsizetype>(size), '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(body.constData()), static_cast<uLong>(body.size()));
    packed.resize(static_cast<qsizetype>(size));
    return QByteArray("CWS") + char(options.version) + Le32(quint32(8 + body.size())) + packed;
}

} // namespace moviemaker
