// libFuzzer target: the image decoding path. The first byte picks the decoder (dithered or
// full-colour JPEG through libjpeg, GIF or BMP through Qt), the rest is the file.
#include <QCoreApplication>
#include <QImageReader>

#include "ImageDecoder.h"

namespace {
// Small enough that a lying header cannot make the fuzzer run out of memory.
constexpr qint64 FuzzImageBytes = qint64(16) << 20;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv); // Qt's image plugins are found through it
    QImageReader::setAllocationLimit(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const PictureKind kinds[] = {
        {PictureDecoder::JpegDithered, {}},
        {PictureDecoder::JpegFullColour, {}},
        {PictureDecoder::QtReader, "gif"},
        {PictureDecoder::QtReader, "bmp"},
    };
    const PictureKind& kind = kinds[data[0] % 4];
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1),
                                                     static_cast<qsizetype>(size - 1));
    const QImage image = DecodePicture(bytes, kind, nullptr, FuzzImageBytes);
    if (!image.isNull() && image.sizeInBytes() > 2 * FuzzImageBytes)
        __builtin_trap(); // the size limit was not applied
    return 0;
}
