// Picture decoding: decoder choice by name, dithered and full-colour JPEG through libjpeg,
// damaged and truncated JPEGs failing cleanly, GIF and BMP through Qt's readers.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include "ImageDecoder.h"

namespace {

// A picture with far more than 256 colours, so the dithered decode must reduce it.
QImage Colourful(int width, int height) {
    // Red follows x, green follows y and blue wraps (x + y) at 256, so a 640 by 480 picture holds
    // far more than 256 colours.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    return image;
}

// Saves at quality 90. A failed save is recorded by EXPECT_TRUE, but the helper still returns
// whatever bytes were written, so the calling test goes on.
QByteArray Encode(const QImage& image, const char* format = "JPEG") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, 90));
    return bytes;
}

// Adobe-style (inverted) CMYK JPEG of one colour, written with libjpeg.
QByteArray EncodeCmyk(int width, int height, const uchar cmyk[4]) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // jpeg_mem_dest allocates the output buffer itself and fills out and outSize when compression
    // finishes. The buffer is copied into a QByteArray and then released with free.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One row of identical pixels is built once and written for each scanline; next_scanline
    // advances with each write until it reaches the height.
    std::vector<uchar> row(width * 4);
    for (int x = 0; x < width; ++x)
        std::copy(cmyk, cmyk + 4, row.begin() + x * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    free(out);
    return bytes;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Start of the entropy-coded data: just behind the SOS segment.
qsizetype ScanDataStart(const QByteArray& jpeg) {
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    // The segment length is big-endian and counts its own two bytes but not the marker. For a
    // length of 12, the scan data starts 14 bytes after the marker.
    const int length = (uchar(jpeg[sos + 2]) << 8) | uchar(jpeg[sos + 3]);
    return sos + 2 + length;
}

// Mean absolute difference per channel over all pixels, truncated to an integer; both pictures
// must be the same size. If every pixel differs by 6 in red only, each pixel adds 6 and the mean
// is 6 / 3 = 2.
int MeanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return static_cast<int>(sum / (qint64(x.width()) * x.height() * 3));
}

// A 1 by 1 GIF whose one pixel is red: header, two-colour table, image, LZW data, trailer.
const QByteArray RedPixelGif = QByteArray::fromHex("474946383961 0100 0100 800000 ff0000 000000"
                                                   "2c 00000000 01000100 00 02 02 4401 00 3b");

} // namespace

TEST(ImageDecoder, DecoderIsChosenByExtensionAsWritten) {
    struct Case {
        const char* name;
        PictureDecoder decoder;
        const char* qtFormat;
    };
    // The text after the last dot decides, and case matters. Lowercase .jpg and .jpe dither; .JPG,
    // .Jpg, .jpeg and .JPEG decode in full colour; .JPE gets no decoder. gif, GIF, bmp and ico go
    // to Qt with a lowercase format name, and a dot in a folder name does not count.
    const Case cases[] = {
        {"a.jpg", PictureDecoder::JpegDithered, ""},
        {"a.jpe", PictureDecoder::JpegDithered, ""},
        {"/p/x.tar.jpg", PictureDecoder::JpegDithered, ""},
        {"a.JPG", PictureDecoder::JpegFullColour, ""},
        {"a.Jpg", PictureDecoder::JpegFullColour, ""},
        {"a.jpeg", PictureDecoder::JpegFullColour, ""},
        {"a.JPEG", PictureDecoder::JpegFullColour, ""},
        {"a.JPE", PictureDecoder::None, ""},
        {"a.gif", PictureDecoder::QtReader, "gif"},
        {"a.GIF", PictureDecoder::QtReader, "gif"},
        {"a.bmp", PictureDecoder::QtReader, "bmp"},
        {"a.ico", PictureDecoder::QtReader, "ico"},
        {"a.png", PictureDecoder::None, ""},
        {"a.wmf", PictureDecoder::None, ""},
        {"noext", PictureDecoder::None, ""},
        {"/dir.jpg/file", PictureDecoder::None, ""},
    };
    for (const Case& c : cases) {
        const PictureKind kind = PictureKindForName(QString::fromUtf8(c.name));
        EXPECT_EQ(kind.decoder, c.decoder) << c.name;
        EXPECT_EQ(kind.qtFormat, QByteArray(c.qtFormat)) << c.name;
    }
}

TEST(ImageDecoder, JpgIsDitheredTo256ColoursAndJpegIsFullColour) {
    QTemporaryDir dir;
    const QImage source = Colourful(640, 480);
    const QByteArray jpeg = Encode(source);
    // The same bytes are stored under two names, so only the name chooses the decoder.
    ASSERT_TRUE(WriteBytes(dir.filePath("p.jpg"), jpeg));
    ASSERT_TRUE(WriteBytes(dir.filePath("p.jpeg"), jpeg));

    QString error;
    const QImage dithered = LoadPicture(dir.filePath("p.jpg"), &error);
    ASSERT_FALSE(dithered.isNull()) << error.toStdString();
    EXPECT_EQ(dithered.size(), QSize(640, 480));
    EXPECT_EQ(dithered.format(), QImage::Format_Indexed8);
    EXPECT_LE(dithered.colorCount(), 256);
    EXPECT_GT(dithered.colorCount(), 100); // the palette is chosen for the picture

    const QImage full = LoadPicture(dir.filePath("p.jpeg"), &error);
    ASSERT_FALSE(full.isNull()) << error.toStdString();
    EXPECT_EQ(full.format(), QImage::Format_RGB888);
    QSet<QRgb> colours;
    // Every third pixel in both directions gives about 34,000 samples, enough to find more than
    // 256 distinct colours.
    for (int y = 0; y < full.height(); y += 3)
        for (int x = 0; x < full.width(); x += 3)
            colours.insert(full.pixel(x, y));
    EXPECT_GT(colours.size(), 256);

    // Both are the same picture: close to the source, the dithered one a little less so.
    EXPECT_LE(MeanDifference(full, source), 3);
    EXPECT_LE(MeanDifference(dithered, source), 12);
}

TEST(ImageDecoder, JpeDecodesAndLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpe");
    ASSERT_TRUE(WriteBytes(path, Encode(Colourful(64, 48))));
    // The file is made read-only. The checks after decoding show nothing about it changed:
    // permissions, modification time and size are the same, and no other file is left in the
    // folder.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QFileInfo before(path);
    const QDateTime mtime = before.lastModified();

    const QImage image = LoadPicture(path);
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.size(), QSize(64, 48));

    const QFileInfo after(path);
    EXPECT_TRUE(after.exists());
    EXPECT_EQ(after.permissions(), before.permissions());
    EXPECT_EQ(after.lastModified(), mtime);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"photo.jpe"});
}

TEST(ImageDecoder, GreyAndCmykJpegsDecodeInBothModes) {
    // A greyscale JPEG stays Grayscale8 in full colour and becomes an Indexed8 picture with a grey
    // palette when dithered.
    const QByteArray grey = Encode(Colourful(40, 30).convertToFormat(QImage::Format_Grayscale8));
    QImage image;
    ASSERT_TRUE(DecodeJpeg(reinterpret_cast<const uchar*>(grey.data()), grey.size(),
                           JpegColours::FullColour, image));
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
    ASSERT_TRUE(DecodeJpeg(reinterpret_cast<const uchar*>(grey.data()), grey.size(),
                           JpegColours::Dithered256, image));
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_TRUE(image.isGrayscale());

    const uchar magenta[4] = {255, 0, 255, 255}; // inverted CMYK
    const QByteArray cmyk = EncodeCmyk(32, 16, magenta);
    // Both modes must turn the inverted CMYK values back into magenta, with red and blue at 240 or
    // more and green at 15 or less.
    for (JpegColours mode : {JpegColours::FullColour, JpegColours::Dithered256}) {
        ASSERT_TRUE(
            DecodeJpeg(reinterpret_cast<const uchar*>(cmyk.data()), cmyk.size(), mode, image));
        const QRgb p = image.pixel(5, 5);
        EXPECT_GE(qRed(p), 240);
        EXPECT_LE(qGreen(p), 15);
        EXPECT_GE(qBlue(p), 240);
    }
}

TEST(ImageDecoder, DamagedOrTruncatedJpegFailsInBothModes) {
    const QByteArray good = Encode(Colourful(320, 240));
    // scan marks where the entropy-coded data begins, so each cut and the stray end marker below
    // land in the header or in the scan, as the case names say.
    const qsizetype scan = ScanDataStart(good);

    QByteArray badSof = good;
    badSof.replace(badSof.indexOf("\xFF\xC0"), 2, "\xFF\xC8"); // a frame type that is reserved
    QByteArray hugeFrame = good; // header asks for 65000 by 65000 pixels
    const qsizetype sof = hugeFrame.indexOf("\xFF\xC0");
    // In the frame header, height and width follow the marker, the length and the precision byte,
    // at offsets 5 and 7. These four bytes replace both.
    hugeFrame.replace(sof + 5, 4, QByteArray::fromHex("fde8fde8"));
    QByteArray endInScan = good; // an EOI in the middle of the entropy-coded data
    endInScan.replace(scan + (good.size() - scan) / 2, 2, "\xFF\xD9");

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"only SOI", good.left(2)},
        {"cut in the header", good.left(scan - 20)},
        {"cut in the scan", good.left(scan + (good.size() - scan) / 2)},
        {"missing the last bytes", good.left(good.size() - 40)},
        {"reserved frame type", badSof},
        {"huge frame", hugeFrame},
        {"marker in the scan", endInScan},
        {"not a JPEG", Encode(Colourful(8, 8), "PNG")},
        {"random", QByteArray(500, '\x5A')},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        for (JpegColours mode : {JpegColours::FullColour, JpegColours::Dithered256}) {
            // The image starts out non-null, so the null check below shows that a failed decode
            // clears the output rather than leaving it as it was.
            QImage image(1, 1, QImage::Format_RGB32);
            QString error;
            EXPECT_FALSE(DecodeJpeg(reinterpret_cast<const uchar*>(c.bytes.constData()),
                                    c.bytes.size(), mode, image, &error))
                << c.what;
            EXPECT_TRUE(image.isNull()) << c.what;
            EXPECT_FALSE(error.isEmpty()) << c.what;
        }
        // The same bytes under a .jpg name must also fail through LoadPicture. The missing files
        // below must fail for both the libjpeg route and the Qt route.
        const QString path = dir.filePath("bad.jpg");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        EXPECT_TRUE(LoadPicture(path).isNull()) << c.what;
    }
    EXPECT_TRUE(LoadPicture(dir.filePath("missing.jpg")).isNull());
    EXPECT_TRUE(LoadPicture(dir.filePath("missing.gif")).isNull());
}

TEST(ImageDecoder, StrayBytesBeforeTheEndMarkerAreTolerated) {
    QByteArray jpeg = Encode(Colourful(64, 64));
    ASSERT_TRUE(jpeg.endsWith("\xFF\xD9"));
    // Seven zero bytes just before EOI; decoding must still succeed at the full 64 by 64 size.
    jpeg.insert(jpeg.size() - 2, QByteArray(7, '\0'));
    QImage image;
    EXPECT_TRUE(DecodeJpeg(reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size(),
                           JpegColours::FullColour, image));
    EXPECT_EQ(image.size(), QSize(64, 64));
}

TEST(ImageDecoder, GifAndBmpGoThroughQtWithTheFormatOfTheirName) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteBytes(dir.filePath("red.gif"), RedPixelGif));
    ASSERT_TRUE(WriteBytes(dir.filePath("red.GIF"), RedPixelGif));
    // Both spellings of the extension reach the Qt GIF reader and yield the red pixel.
    for (const char* name : {"red.gif", "red.GIF"}) {
        const QImage gif = LoadPicture(dir.filePath(name));
        ASSERT_FALSE(gif.isNull()) << name;
        EXPECT_EQ(gif.pixel(0, 0), qRgb(255, 0, 0)) << name;
    }

    const QImage source = Colourful(30, 20);
    ASSERT_TRUE(WriteBytes(dir.filePath("p.bmp"), Encode(source, "BMP")));
    const QImage bmp = LoadPicture(dir.filePath("p.bmp"));
    ASSERT_EQ(bmp.size(), QSize(30, 20));
    // BMP stores pixels without loss, so one pixel must match the source exactly.
    EXPECT_EQ(bmp.pixel(7, 9), source.pixel(7, 9));

    // The name decides the decoder: content of another kind is not guessed.
    ASSERT_TRUE(WriteBytes(dir.filePath("gif.bmp"), RedPixelGif));
    ASSERT_TRUE(WriteBytes(dir.filePath("png.gif"), Encode(source, "PNG")));
    ASSERT_TRUE(WriteBytes(dir.filePath("cut.gif"), RedPixelGif.left(20)));
    ASSERT_TRUE(WriteBytes(dir.filePath("p.png"), Encode(source, "PNG")));
    // Each file fails because its name chooses the reader: GIF bytes under a BMP name, PNG bytes
    // under a GIF name, a GIF cut to 20 bytes, and PNG, which has no decoder.
    for (const char* name : {"gif.bmp", "png.gif", "cut.gif", "p.png"})
        EXPECT_TRUE(LoadPicture(dir.filePath(name)).isNull()) << name;
}
