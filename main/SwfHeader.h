// Shockwave/Flash movie header reading: signature, version, length, frame size, frame rate,
// frame count, and whether the movie is ActionScript 3 (its FileAttributes tag). Plain
// ("FWS") and zlib-compressed ("CWS") movies are read; LZMA-compressed ("ZWS") movies are
// recognised but their frame figures are not decoded. Every read is bounds checked.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

enum class SwfCompression { None, Zlib, Lzma };

enum class SwfError {
    None,
    CannotOpen,        // file missing or unreadable
    NotSwf,            // no "FWS", "CWS" or "ZWS" signature
    Truncated,         // the file ends inside the header, or before the length it declares
    BadCompressedData, // the zlib stream is damaged
    BadLength,         // the declared length is smaller than the header itself
    BadFrameSize,      // the frame rectangle has a negative width or height
    LzmaUnsupported,   // "ZWS": signature, version and length known, nothing more
};

struct SwfHeader {
    SwfCompression compression = SwfCompression::None;
    quint8 version = 0;
    quint32 declaredLength = 0; // the uncompressed movie length the header gives
    qint64 fileSize = 0;        // bytes in the file as stored (compressed for CWS/ZWS)

    qint32 xMinTwips = 0, xMaxTwips = 0, yMinTwips = 0, yMaxTwips = 0;
    double widthPixels = 0;     // (xMax - xMin) / 20
    double heightPixels = 0;    // (yMax - yMin) / 20
    quint16 frameRateFixed = 0; // 8.8 fixed point as stored
    double frameRate = 0;       // frames per second
    quint16 frameCount = 0;

    bool hasFileAttributes = false; // the first tag is FileAttributes
    bool actionScript3 = false;     // its ActionScript 3 flag
};

// Reads from the device's start (random access needed). The header is filled as far as it
// could be read, also when an error is returned.
SwfError ReadSwfHeader(QIODevice& device, SwfHeader& header);
SwfError ReadSwfHeader(const QByteArray& bytes, SwfHeader& header);
SwfError ReadSwfHeaderFile(const QString& path, SwfHeader& header);

// A short English reason, for logs and tests.
QString SwfErrorText(SwfError error);
