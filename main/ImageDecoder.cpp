/*
 * Picks a decoder from a file's extension and turns JPEG, BMP, GIF or ICO data into a QImage for
 * the viewer. JPEG goes through libjpeg inside a JpegJob. Its callbacks turn errors, serious
 * warnings and too many scans into a longjmp back to RunJpegJob, which destroys the decompressor
 * and reports failure. The other formats go to QImageReader with format detection off. Both paths
 * check the picture's size against a byte limit before pixel memory is taken; DecodePicture works
 * on bytes in memory and LoadPicture on a path.
 */
#include "ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h> // after <cstdio>: it needs FILE and size_t

#include <jerror.h> // after jpeglib.h: its message list depends on the configuration

namespace {

// Progressive files with thousands of tiny scans make libjpeg redo a whole-picture pass per
// scan; real files have a dozen at most.
constexpr int MaxJpegScans = 500;

// Everything the decoding pass touches lives here, outside the frame that calls setjmp, so
// a longjmp out of libjpeg skips no destructor and reads no clobbered local.
struct JpegJob {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errorMgr;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Set only between jpeg_create_decompress and jpeg_destroy_decompress, so the error path
    // destroys the decompressor once, and only when it exists.
    bool created = false;

    // Exactly one source is used: file when it is non-null, otherwise data with size bytes.
    const uchar* data = nullptr; // memory source, or
    FILE* file = nullptr;        // file source
    size_t size = 0;

    JpegColours colours = JpegColours::FullColour;
    qint64 maxImageBytes = 0;
    QImage* image = nullptr;
};

JpegJob* JobOf(j_common_ptr cinfo) {
    return static_cast<JpegJob*>(cinfo->client_data);
}

[[noreturn]] void FailWith(j_common_ptr cinfo) {
    JpegJob* job = JobOf(cinfo);
    (*cinfo->err->format_message)(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

void TrapErrorExit(j_common_ptr cinfo) {
    FailWith(cinfo);
}

// A picture cut short or with corrupt entropy-coded data would show grey or garbled parts:
// that is a failure. Other corrupt-data warnings (stray bytes before a marker, odd scan
// parameters, an unknown Adobe transform) are common in files from sloppy encoders that
// still show correctly, so they pass.
void TrapWarning(j_common_ptr cinfo, int level) {
    // libjpeg passes -1 for warnings and 0 or more for trace levels.
    if (level >= 0)
        return; // trace messages
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        // FailWith does not return, so these codes never reach the counter below.
        FailWith(cinfo);
    default:
        // Other warnings are only counted, and decoding goes on.
        cinfo->err->num_warnings++;
    }
}

// Nothing is printed; messages reach the caller only through job->message.
void Silent(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    // libjpeg calls this as decoding progresses; the 501st scan of a progressive file stops the
    // decode with a message.
    if (dinfo->input_scan_number > MaxJpegScans) {
        JpegJob* job = JobOf(cinfo);
        std::snprintf(job->message, sizeof job->message, "Too many scans (over %d)", MaxJpegScans);
        std::longjmp(job->jump, 1);
    }
}

// Each channel is scaled by k in integer arithmetic: c 200 with k 128 gives 200 * 128 / 255 = 100.
QRgb CmykToRgb(int c, int m, int y, int k) {
    // Adobe writes CMYK inverted, which is what libjpeg hands back for such files.
    return qRgb(c * k / 255, m * k / 255, y * k / 255);
}

// Built from the palette libjpeg chose while quantising, with one column per output component:
// grey copies one column into all three channels, RGB uses three, and CMYK is converted with
// CmykToRgb.
QList<QRgb> ColourTable(const jpeg_decompress_struct& cinfo) {
    QList<QRgb> table(cinfo.actual_number_of_colors);
    JSAMPARRAY map = cinfo.colormap;
    for (int i = 0; i < cinfo.actual_number_of_colors; ++i) {
        switch (cinfo.out_color_components) {
        case 1:
            table[i] = qRgb(map[0][i], map[0][i], map[0][i]);
            break;
        case 3:
            table[i] = qRgb(map[0][i], map[1][i], map[2][i]);
            break;
        default:
            table[i] = CmykToRgb(map[0][i], map[1][i], map[2][i], map[3][i]);
        }
    }
    return table;
}

void StopDecode(JpegJob* job, const char* why) {
    std::snprintf(job->message, sizeof job->message, "%s", why);
    std::longjmp(job->jump, 1);
}

// The decoding pass. No object with a destructor may be live across a libjpeg call here.
bool RunJpegJob(JpegJob* job) {
    // setjmp returns 0 on the first pass; a longjmp from any callback or from StopDecode lands in
    // this branch with a non-zero value.
    if (setjmp(job->jump)) {
        if (job->created)
            jpeg_destroy_decompress(&job->cinfo);
        job->created = false;
        return false;
    }
    jpeg_decompress_struct* cinfo = &job->cinfo;
    jpeg_create_decompress(cinfo);
    job->created = true;
    // Installs the progress monitor so that LimitScans runs during decoding.
    cinfo->progress = &job->progress;
    if (job->file)
        jpeg_stdio_src(cinfo, job->file);
    else
        jpeg_mem_src(cinfo, job->data, static_cast<unsigned long>(job->size));

    jpeg_read_header(cinfo, TRUE);

    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    const bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
    // CMYK and YCCK files are read as CMYK and converted by hand below; grey stays grey, and
    // everything else is asked for as RGB.
    cinfo->out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    cinfo->dct_method = JDCT_ISLOW;
    const bool dithered = job->colours == JpegColours::Dithered256;
    if (dithered) {
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = 256;
        cinfo->dither_mode = JDITHER_FS;
    }

    const int outBytesPerPixel = dithered ? 1 : grey ? 1 : 3;
    const qint64 pixels = qint64(cinfo->image_width) * cinfo->image_height;
    // The check counts at least 3 bytes per pixel (4 for CMYK). With the 512 MiB default, 16384 x
    // 16384 gives 268,435,456 pixels x 3, over 805 million bytes, so it is refused before decoding
    // starts.
    if (pixels * qMax(outBytesPerPixel, cmyk ? 4 : 3) > job->maxImageBytes)
        StopDecode(job, "Picture too large");
    // libjpeg's own working memory is capped at twice the picture limit.
    cinfo->mem->max_memory_to_use = static_cast<long>(job->maxImageBytes * 2);

    // The output dimensions and, when dithering, the colour map are final only after this call, so
    // the image and its table are made after it.
    jpeg_start_decompress(cinfo);

    const int width = static_cast<int>(cinfo->output_width);
    const int height = static_cast<int>(cinfo->output_height);
    const QImage::Format format = dithered ? QImage::Format_Indexed8
                                  : grey   ? QImage::Format_Grayscale8
                                           : QImage::Format_RGB888;
    *job->image = QImage(width, height, format);
    // QImage gives a null image when it cannot allocate the pixels.
    if (job->image->isNull())
        StopDecode(job, "Not enough memory for the picture");
    if (dithered)
        job->image->setColorTable(ColourTable(*cinfo));

    // Full-colour CMYK needs a conversion row; everything else decodes in place.
    JSAMPARRAY cmykRow = nullptr;
    // The row comes from the image pool, which jpeg_destroy_decompress releases on both the
    // success and the error path.
    if (cmyk && !dithered)
        cmykRow = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                              cinfo->output_width * 4, 1);

    // libjpeg writes straight into the image's scan lines, up to 16 at a time; RGB888, Grayscale8
    // and Indexed8 match its output layout byte for byte.
    JSAMPROW rows[16];
    while (cinfo->output_scanline < cinfo->output_height) {
        const int first = static_cast<int>(cinfo->output_scanline);
        if (cmykRow) {
            // One CMYK row is read and then packed into three bytes per pixel.
            jpeg_read_scanlines(cinfo, cmykRow, 1);
            uchar* out = job->image->scanLine(first);
            const JSAMPLE* in = cmykRow[0];
            for (int x = 0; x < width; ++x, in += 4, out += 3) {
                const QRgb rgb = CmykToRgb(in[0], in[1], in[2], in[3]);
                out[0] = qRed(rgb);
                out[1] = qGreen(rgb);
                out[2] = qBlue(rgb);
            }
            continue;
        }
        // Near the bottom fewer rows remain: with height 100 and 96 rows done, count is 4.
        const int count = qMin<int>(16, height - first);
        for (int i = 0; i < count; ++i)
            rows[i] = job->image->scanLine(first + i);
        jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    job->created = false;
    return true;
}

bool DecodeJpegJob(JpegJob& job, JpegColours colours, QImage& image, QString* error,
                   qint64 maxImageBytes) {
    // The hooks must be set before RunJpegJob, because FailWith and LimitScans find the job
    // through client_data.
    job.cinfo.err = jpeg_std_error(&job.errorMgr);
    job.cinfo.client_data = &job;
    job.errorMgr.error_exit = TrapErrorExit;
    job.errorMgr.emit_message = TrapWarning;
    job.errorMgr.output_message = Silent;
    job.progress.progress_monitor = LimitScans;
    job.message[0] = '\0';
    job.colours = colours;
    job.maxImageBytes = maxImageBytes;
    job.image = &image;
    if (RunJpegJob(&job))
        return true;
    // Any partly decoded picture is dropped, so a failure always leaves a null image.
    image = QImage();
    if (error)
        *error = QString::fromLocal8Bit(job.message);
    return false;
}

QString ExtensionOf(const QString& fileName) {
    // The dot must follow the last slash: "dir.v/file" has no extension, and "a.tar.gz" gives
    // ".gz".
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > slash ? fileName.mid(dot) : QString();
}

JpegColours ColoursFor(PictureDecoder decoder) {
    return decoder == PictureDecoder::JpegDithered ? JpegColours::Dithered256
                                                   : JpegColours::FullColour;
}

QImage ReadWithQt(QImageReader& reader, QString* error, qint64 maxImageBytes) {
    // With detection off, only the format named by the PictureKind is tried.
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    // Qt readers are bounded at 4 bytes per pixel; when the header gives no valid size, the read
    // goes ahead without this check.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > maxImageBytes) {
        if (error)
            *error = QStringLiteral("Picture too large");
        return {};
    }
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

PictureKind PictureKindForName(const QString& fileName) {
    const QString ext = ExtensionOf(fileName);
    // The name is matched as written first, so "a.jpg" is dithered, while "a.JPG" falls to the
    // lower-case test and gets full colour.
    if (ext == u".jpg" || ext == u".jpe")
        return {PictureDecoder::JpegDithered, {}};
    const QString lower = ext.toLower();
    if (lower == u".jpg" || lower == u".jpeg")
        return {PictureDecoder::JpegFullColour, {}};
    for (const char* format : {"bmp", "gif", "ico"}) {
        // ".GIF" lowers to ".gif" and selects the "gif" reader.
        if (lower == u'.' + QLatin1String(format))
            return {PictureDecoder::QtReader, format};
    }
    return {};
}

bool DecodeJpeg(const uchar* data, size_t size, JpegColours colours, QImage& image, QString* error,
                qint64 maxImageBytes) {
    JpegJob job;
    job.data = data;
    job.size = size;
    return DecodeJpegJob(job, colours, image, error, maxImageBytes);
}

bool DecodeJpegFile(const QString& path, JpegColours colours, QImage& image, QString* error) {
    JpegJob job;
    job.file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!job.file) {
        image = QImage();
        SetError(error, QStringLiteral("Cannot open the file"));
        return false;
    }
    // The file is closed whether or not decoding succeeded; decoding from a file always uses the
    // default limit.
    const bool ok = DecodeJpegJob(job, colours, image, error, MaxDecodedImageBytes);
    std::fclose(job.file);
    return ok;
}

QImage DecodePicture(const QByteArray& bytes, const PictureKind& kind, QString* error,
                     qint64 maxImageBytes) {
    QImage image;
    switch (kind.decoder) {
    case PictureDecoder::JpegDithered:
    case PictureDecoder::JpegFullColour:
        // The bool result is not needed, because on failure DecodeJpeg leaves image null and fills
        // error.
        DecodeJpeg(reinterpret_cast<const uchar*>(bytes.constData()),
                   static_cast<size_t>(bytes.size()), ColoursFor(kind.decoder), image, error,
                   maxImageBytes);
        return image;
    case PictureDecoder::QtReader: {
        QBuffer buffer;
        buffer.setData(bytes);
        // The buffer must be open for reading before QImageReader reads from it.
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, kind.qtFormat);
        return ReadWithQt(reader, error, maxImageBytes);
    }
    case PictureDecoder::None:
        break;
    }
    // Reached only for PictureDecoder::None.
    SetError(error, QStringLiteral("No decoder for this file type"));
    return image;
}

QImage LoadPicture(const QString& path, QString* error) {
    const PictureKind kind = PictureKindForName(path);
    QImage image;
    switch (kind.decoder) {
    case PictureDecoder::JpegDithered:
    case PictureDecoder::JpegFullColour:
        DecodeJpegFile(path, ColoursFor(kind.decoder), image, error);
        return image;
    case PictureDecoder::QtReader: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            SetError(error, QStringLiteral("Cannot open the file"));
            return image;
        }
        QImageReader reader(&file, kind.qtFormat);
        return ReadWithQt(reader, error, MaxDecodedImageBytes);
    }
    case PictureDecoder::None:
        break;
    }
    SetError(error, QStringLiteral("No decoder for this file type"));
    return image;
}
