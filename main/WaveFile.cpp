/*
 * Parses a RIFF/WAVE header by walking its chunks, with each read bounded by the device's size,
 * and loads the samples for playback. ReadWaveHeader fills a WaveInfo from the first "fmt " and
 * "data" chunks, and ParseFormat decodes the format body, resolving the extensible sub-format tag.
 * WaveSound::Load runs the header read, picks a layout with PlaybackSampleFormat, trims the data
 * to whole frames and widens 24-bit samples. The byte-array and path overloads put a QBuffer or
 * QFile under the same walk.
 */
#include "WaveFile.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <cstring>

namespace {

// A data chunk declaring this size is taken to run to the end of the file.
constexpr quint32 UnknownSize = 0xFFFFFFFFu;
// 16 bytes hold the six fixed fields ParseFormat reads; 40 bytes reach past the sub-format tag at
// offset 24.
constexpr qint64 PlainFormatSize = 16;
constexpr qint64 ExtensibleFormatSize = 40;

quint16 U16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 U32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

// Seeks every time, so callers read at absolute offsets; a short read counts as failure.
bool ReadExactly(QIODevice& device, qint64 pos, char* out, qint64 count) {
    return device.seek(pos) && device.read(out, count) == count;
}

// body must hold ExtensibleFormatSize bytes, zero-filled past what the chunk gave; size is the
// chunk's declared size, used only for the extensible length check.
WaveError ParseFormat(const char* body, qint64 size, WaveInfo& info) {
    info.formatTag = U16(body);
    info.channels = U16(body + 2);
    info.samplesPerSec = U32(body + 4);
    info.avgBytesPerSec = U32(body + 8);
    info.blockAlign = U16(body + 12);
    info.bitsPerSample = U16(body + 14);
    if (info.formatTag == WaveFormatExtensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes
        // are the real format tag.
        if (size < ExtensibleFormatSize)
            return WaveError::BadFormat;
        info.extensible = true;
        // Offset 24 comes from the 16 plain bytes plus cbSize (2), valid bits (2) and channel mask
        // (4).
        info.formatTag = U16(body + 24);
    }
    if (info.channels == 0 || info.samplesPerSec == 0)
        return WaveError::BadFormat;
    // Only PCM and float need a bit depth; a compressed tag with zero bits is still accepted, so
    // its figures can be shown.
    const bool linear = info.formatTag == WaveFormatPcm || info.formatTag == WaveFormatFloat;
    if (linear && info.bitsPerSample == 0)
        return WaveError::BadFormat;
    return WaveError::None;
}

qint64 FrameBytes(const WaveInfo& info) {
    // Bits are rounded up to whole bytes: 2 channels of 24 bits give 6 bytes, and 12-bit samples
    // take 2 bytes each.
    return qint64(info.channels) * ((info.bitsPerSample + 7) / 8);
}

// 24-bit little-endian samples into the top of 32-bit ones.
QByteArray Widen24To32(const QByteArray& in) {
    // A trailing piece shorter than 3 bytes is dropped.
    const qint64 count = in.size() / 3;
    QByteArray out(count * 4, Qt::Uninitialized);
    const char* src = in.constData();
    char* dst = out.data();
    for (qint64 i = 0; i < count; ++i, src += 3, dst += 4) {
        // The low byte is zero and the three source bytes move up by 8 bits, so the sign and full
        // scale carry over to 32 bits.
        dst[0] = 0;
        dst[1] = src[0];
        dst[2] = src[1];
        dst[3] = src[2];
    }
    return out;
}

} // namespace

WaveError ReadWaveHeader(QIODevice& device, WaveInfo& info) {
    info = WaveInfo();
    const qint64 fileSize = device.size();
    char head[12];
    // When fewer than 12 bytes can be read, a file that still starts with "RIFF" is Truncated and
    // anything else is NotWave.
    if (fileSize < 12 || !ReadExactly(device, 0, head, 12))
        return fileSize >= 4 && device.seek(0) && device.peek(4) == "RIFF" ? WaveError::Truncated
                                                                           : WaveError::NotWave;
    if (memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0)
        return WaveError::NotWave;

    // The RIFF size is often wrong in the wild; the file's own size bounds the walk.
    bool haveFormat = false;
    bool haveData = false;
    qint64 pos = 12;
    // Stops once both chunks are found or fewer than 8 bytes remain for a chunk header.
    while (pos + 8 <= fileSize && !(haveFormat && haveData)) {
        char chunk[8];
        if (!ReadExactly(device, pos, chunk, 8))
            return WaveError::Truncated;
        const quint32 size = U32(chunk + 4);
        const qint64 body = pos + 8;
        // The sum is taken in 64 bits and cannot overflow: a body at 44 with size 0xFFFFFFFF
        // exceeds a small file, so fits is false.
        const bool fits = body + qint64(size) <= fileSize;

        if (memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            // Checked before fits, so a format chunk that is both too short and cut off is
            // BadFormat.
            if (size < PlainFormatSize)
                return WaveError::BadFormat;
            if (!fits)
                return WaveError::Truncated;
            // Zero-filled so that a 16-byte chunk's absent extensible fields read as zero.
            char format[ExtensibleFormatSize] = {};
            const qint64 wanted = qMin<qint64>(size, ExtensibleFormatSize);
            if (!ReadExactly(device, body, format, wanted))
                return WaveError::Truncated;
            if (const WaveError e = ParseFormat(format, size, info); e != WaveError::None)
                return e;
            haveFormat = true;
        } else if (memcmp(chunk, "data", 4) == 0 && !haveData) {
            info.dataOffset = body;
            if (fits) {
                info.dataLength = size;
            } else if (size == UnknownSize) {
                info.dataLength = fileSize - body;
                info.dataToEndOfFile = true;
            } else {
                return WaveError::Truncated;
            }
            haveData = true;
            if (info.dataToEndOfFile)
                break; // nothing can be found behind samples of unknown length
        } else if (!fits) {
            return WaveError::Truncated;
        }
        // For a 3-byte chunk whose body starts at 20, the next header is at 20 + 3 + 1 = 24.
        pos = body + qint64(size) + (size & 1); // chunks are padded to even sizes
    }
    if (!haveFormat)
        return WaveError::NoFormat;
    if (!haveData)
        return WaveError::NoData;
    return WaveError::None;
}

WaveError ReadWaveHeader(const QByteArray& bytes, WaveInfo& info) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadWaveHeader(buffer, info);
}

WaveError ReadWaveHeaderFile(const QString& path, WaveInfo& info) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        info = WaveInfo();
        return WaveError::CannotOpen;
    }
    return ReadWaveHeader(file, info);
}

QString WaveErrorText(WaveError error) {
    switch (error) {
    case WaveError::None:
        return QStringLiteral("no error");
    case WaveError::CannotOpen:
        return QStringLiteral("the file cannot be opened");
    case WaveError::NotWave:
        return QStringLiteral("not a RIFF/WAVE file");
    case WaveError::Truncated:
        return QStringLiteral("the file is cut short");
    case WaveError::NoFormat:
        return QStringLiteral("no format chunk");
    case WaveError::BadFormat:
        return QStringLiteral("damaged format chunk");
    case WaveError::NoData:
        return QStringLiteral("no data chunk");
    case WaveError::TooLarge:
        return QStringLiteral("the samples are too large to load");
    }
    // Reached only for values outside the enum.
    return {};
}

WaveSampleFormat PlaybackSampleFormat(const WaveInfo& info) {
    if (info.formatTag == WaveFormatFloat)
        return info.bitsPerSample == 32 ? WaveSampleFormat::Float32 : WaveSampleFormat::Unsupported;
    if (info.formatTag != WaveFormatPcm)
        return WaveSampleFormat::Unsupported;
    switch (info.bitsPerSample) {
    case 8:
        return WaveSampleFormat::UInt8;
    case 16:
        return WaveSampleFormat::Int16;
    case 24:
    // 24-bit PCM shares Int32 because Load widens it on reading.
    case 32:
        return WaveSampleFormat::Int32;
    default:
        return WaveSampleFormat::Unsupported;
    }
}

void WaveSound::Clear() {
    loaded = false;
    info = WaveInfo();
    format = WaveSampleFormat::Unsupported;
    samples.clear();
}

WaveError WaveSound::Load(const QString& path) {
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WaveError::CannotOpen;
    return Load(file);
}

WaveError WaveSound::Load(QIODevice& file) {
    Clear();
    WaveInfo header;
    if (const WaveError e = ReadWaveHeader(file, header); e != WaveError::None)
        return e;
    // Unsupported formats still load successfully, with the header only and no samples.
    const WaveSampleFormat playable = PlaybackSampleFormat(header);
    if (playable != WaveSampleFormat::Unsupported) {
        const qint64 frame = FrameBytes(header);
        // frame is at least 1 here, since every playable layout has a nonzero bit depth and
        // ParseFormat rejected zero channels; 1003 bytes of 16-bit stereo (frame 4) keep 1000.
        const qint64 length = header.dataLength - header.dataLength % frame;
        // Checked before reading, so an oversized chunk or a to-the-end stretch is never pulled
        // into memory.
        if (length > MaxWaveSampleBytes)
            return WaveError::TooLarge;
        if (!file.seek(header.dataOffset))
            return WaveError::Truncated;
        QByteArray raw = file.read(length);
        if (raw.size() != length)
            return WaveError::Truncated; // the file shrank under us
        samples = header.bitsPerSample == 24 ? Widen24To32(raw) : std::move(raw);
    }
    // Set only after every step succeeded, so a failure leaves the sound as Clear left it.
    info = header;
    format = playable;
    loaded = true;
    return WaveError::None;
}

WaveFigures FiguresOf(const WaveInfo& info) {
    WaveFigures figures;
    figures.bits = QString::number(info.bitsPerSample);
    if (info.channels == 1)
        figures.channelText = QStringLiteral("Mono");
    else if (info.channels == 2)
        figures.channelText = QStringLiteral("Stereo");
    else
        figures.channelMessage = QStringLiteral("ChannelMode is ") + QString::number(info.channels);
    figures.samplesPerSec = info.samplesPerSec;
    return figures;
}
