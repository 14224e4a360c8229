// Writes a small seed corpus for the fuzz targets: make_seeds DIR creates DIR/jpeg, DIR/wave
// and DIR/swf with a few valid files each, so the fuzzers start from real structure.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <cstdio>
#include <zlib.h>

namespace {

// Little-endian encoders for the RIFF and SWF header fields; Le16(0x1800) gives the bytes 00 18.
QByteArray Le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray Le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A failed write is reported on stderr but does not stop the other seeds.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// qRgb keeps only the low 8 bits of each channel, so x = 7 gives red 280, stored as 24.
QImage Picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 40, (x ^ y) * 30));
    return image;
}

QByteArray Encode(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray Wave(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int dataBytes) {
    // Bytes per sample frame: 2 channels of 16 bits give 2 * 2 = 4, and the byte rate field is
    // then rate * block = 176400 at 44100 Hz.
    const quint16 block = channels * ((bits + 7) / 8);
    const QByteArray fmt =
        Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits);
    // The 16-byte fmt chunk is followed by a data chunk of dataBytes filler bytes.
    const QByteArray chunks =
        "fmt " + Le32(fmt.size()) + fmt + "data" + Le32(dataBytes) + QByteArray(dataBytes, 'A');
    // The RIFF size counts "WAVE" plus both chunks: for pcm16 that is 4 + (8 + 16) + (8 + 32) =
    // 68.
    return "RIFF" + Le32(4 + chunks.size()) + "WAVE" + chunks;
}

QByteArray Swf(bool compressed, quint8 version) {
    // 550 by 400 frame (15-bit fields), 24 fps, 2 frames, FileAttributes, two ShowFrames, End.
    const QByteArray body = QByteArray::fromHex("78 00 05 5f 00 00 0f a0 00") + Le16(0x1800) +
                            Le16(2) + Le16(69 << 6 | 4) + Le32(8) + Le16(1 << 6) + Le16(1 << 6) +
                            Le16(0);
    QByteArray payload = body;
    if (compressed) {
        // compressBound gives room for the worst case; compress writes the real size back, and the
        // buffer is shrunk to it.
        uLongf size = compressBound(body.size());
        payload.resize(size);
        compress(reinterpret_cast<Bytef*>(payload.data()), &size,
                 reinterpret_cast<const Bytef*>(body.constData()), body.size());
        payload.resize(size);
    }
    // The length field is the uncompressed size, header included, in both forms.
    return QByteArray(compressed ? "CWS" : "FWS") + char(version) + Le32(8 + body.size()) + payload;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets QGuiApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const char* sub : {"jpeg", "wave", "swf"})
        root.mkpath(sub);
    const QString jpeg = root.filePath("jpeg/"), wave = root.filePath("wave/"),
                  swf = root.filePath("swf/");

    const QByteArray baseline = Encode(Picture(24, 16), "JPEG");
    const QByteArray progressive = Encode(Picture(24, 16), "JPEG", true);
    const QByteArray grey =
        Encode(Picture(16, 16).convertToFormat(QImage::Format_Grayscale8), "JPEG");
    const QByteArray gif = QByteArray::fromHex("474946383961 0100 0100 800000 ff0000 000000"
                                               "2c 00000000 01000100 00 02 02 4401 00 3b");
    // The first byte selects the decoder in the image fuzz target (0 dithered JPEG, 1 full-colour
    // JPEG, 2 GIF, 3 BMP); the rest is the file.
    Write(jpeg + "dithered.bin", '\0' + baseline);
    Write(jpeg + "full.bin", '\1' + baseline);
    Write(jpeg + "progressive.bin", '\0' + progressive);
    Write(jpeg + "grey.bin", '\1' + grey);
    Write(jpeg + "gif.bin", '\2' + gif);
    Write(jpeg + "bmp.bin", '\3' + Encode(Picture(8, 6), "BMP"));

    // pcm24 uses 3-byte blocks, so its 30 data bytes are 10 frames; float.wav uses tag 3 with
    // 4-byte samples, so its 16 bytes are 4 samples.
    Write(wave + "pcm16.wav", Wave(1, 2, 44100, 16, 32));
    Write(wave + "pcm24.wav", Wave(1, 1, 48000, 24, 30));
    Write(wave + "float.wav", Wave(3, 1, 8000, 32, 16));

    Write(swf + "plain.swf", Swf(false, 8));
    Write(swf + "zlib.swf", Swf(true, 10));
    return 0;
}
