// Picture decoding for the image viewer. JPEG is decoded by libjpeg directly, so that files
// named ".jpg" or ".jpe" can be shown reduced to 256 colours with Floyd-Steinberg dithering;
// the other formats go through Qt's image readers. Every failure (unknown extension, damaged
// or truncated data, missing file) comes back as false or a null image, never as a crash.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

enum class JpegColours {
    FullColour,  // 24-bit RGB (8-bit grey for greyscale files)
    Dithered256, // 256-colour palette, Floyd-Steinberg dithering, integer DCT
};

// Which decoder a file gets, chosen by its extension.
enum class PictureDecoder {
    None,           // no decoder for this name: loading fails
    JpegDithered,   // extension exactly ".jpg" or ".jpe"
    JpegFullColour, // ".jpeg", and ".jpg" in any other letter case
    QtReader,       // ".bmp", ".gif", ".ico" in any letter case, by QImageReader
};

struct PictureKind {
    PictureDecoder decoder = PictureDecoder::None;
    QByteArray qtFormat; // the QImageReader format for QtReader ("bmp", "gif", "ico")
};

// The extension is the part of the name from its last "." on, compared as written for the
// dithered JPEG names and in lower case for the others (so ".JPE" has no decoder).
PictureKind PictureKindForName(const QString& fileName);

// Upper bound on the decoded picture (width x height x bytes per pixel); a header that
// asks for more is refused before any pixel memory is taken.
inline constexpr qint64 MaxDecodedImageBytes = qint64(512) << 20;

// Decodes JPEG data. A truncated file, corrupt entropy-coded data or any libjpeg error
// gives false with a reason; warnings about harmless oddities (stray bytes before a marker,
// unusual progression) are tolerated. On failure the image is null.
bool DecodeJpeg(const uchar* data, size_t size, JpegColours colours, QImage& image,
                QString* error = nullptr, qint64 maxImageBytes = MaxDecodedImageBytes);
// Same, read from a file; the file is only opened for reading.
bool DecodeJpegFile(const QString& path, JpegColours colours, QImage& image,
                    QString* error = nullptr);

// Decodes bytes with the given decoder. Null image on failure.
QImage DecodePicture(const QByteArray& bytes, const PictureKind& kind, QString* error = nullptr,
                     qint64 maxImageBytes = MaxDecodedImageBytes);
// The viewer's picture loader: the decoder that the file's name selects, on the file at
// path. Null image on failure (reason in error).
QImage LoadPicture(const QString& path, QString* error = nullptr);
