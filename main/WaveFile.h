// RIFF/WAVE reading for the music player: the format figures from the format chunk, found by
// walking the chunks with every size checked against the file, and the samples in memory
// for playback. A damaged file gives a WaveError, never a crash or a read past its end.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

enum class WaveError {
    None,
    CannotOpen, // file missing or unreadable
    NotWave,    // no "RIFF" ... "WAVE" header
    Truncated,  // the file ends inside a header or a chunk that its sizes promise
    NoFormat,   // no "fmt " chunk
    BadFormat,  // format chunk too short, or zero channels / rate / bits
    NoData,     // no "data" chunk
    TooLarge,   // samples too large to hold in memory
};

// Format tags of the format chunk.
enum : quint16 {
    WaveFormatPcm = 0x0001,
    WaveFormatFloat = 0x0003,
    WaveFormatExtensible = 0xFFFE,
};

struct WaveInfo {
    quint16 formatTag = 0; // for WAVE_FORMAT_EXTENSIBLE, the tag of its sub-format
    bool extensible = false;
    quint16 channels = 0;
    quint32 samplesPerSec = 0;
    quint32 avgBytesPerSec = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
    qint64 dataOffset = 0; // the samples' place in the file
    qint64 dataLength = 0;
    // The data chunk's size was the 0xFFFFFFFF "unknown" placeholder of streaming writers:
    // the samples run to the end of the file.
    bool dataToEndOfFile = false;
};

// Reads the header of a wave file from the device's start (random access needed).
WaveError ReadWaveHeader(QIODevice& device, WaveInfo& info);
WaveError ReadWaveHeader(const QByteArray& bytes, WaveInfo& info);
WaveError ReadWaveHeaderFile(const QString& path, WaveInfo& info);

// A short English reason, for logs and tests.
QString WaveErrorText(WaveError error);

// Sample layouts an audio output takes; 24-bit PCM is widened to 32 bits on loading.
enum class WaveSampleFormat { Unsupported, UInt8, Int16, Int32, Float32 };

// The sample layout that WaveSound::Samples() holds for this header; Unsupported for
// compressed formats (ADPCM, MP3 in a wave, ...) whose figures can still be shown.
WaveSampleFormat PlaybackSampleFormat(const WaveInfo& info);

// Largest sample block loaded into memory for playback.
inline constexpr qint64 MaxWaveSampleBytes = qint64(1) << 30;

// One wave loaded into memory: what the window's wave player plays from.
class WaveSound {
public:
    // Reads header and samples. On failure the sound is empty.
    WaveError Load(const QString& path);
    WaveError Load(QIODevice& device); // from the device's start (random access needed)
    void Clear();

    bool Loaded() const { return loaded; }
    const WaveInfo& Info() const { return info; }
    // Playable sample layout, and the samples in it (whole frames only); empty when the
    // format cannot be played.
    WaveSampleFormat SampleFormat() const { return format; }
    const QByteArray& Samples() const { return samples; }

private:
    bool loaded = false;
    WaveInfo info;
    WaveSampleFormat format = WaveSampleFormat::Unsupported;
    QByteArray samples;
};

// The texts the music page shows for a wave. channelText is "Mono" or "Stereo"; for any
// other channel count it is empty and channelMessage holds "ChannelMode is " and the count,
// for the plain message box. The rate is left as a number for the shared number format.
struct WaveFigures {
    QString bits;
    QString channelText;
    QString channelMessage;
    quint32 samplesPerSec = 0;
};
WaveFigures FiguresOf(const WaveInfo& info);
