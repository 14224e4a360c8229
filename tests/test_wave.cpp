// RIFF/WAVE reading: figures from the format chunk, chunk walking, damaged files failing
// cleanly, and the samples loaded for playback.
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "WaveFile.h"

namespace {

using testsupport::Le16;
using testsupport::Le32;

// The size field holds only the body length. An odd body gets one pad byte so the next chunk
// starts on an even offset: Chunk("LIST", Samples(5)) is 8 + 5 + 1 = 14 bytes, but its size field
// says 5.
QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray chunk = QByteArray(id, 4) + Le32(body.size()) + body;
    if (body.size() % 2)
        chunk += '\0';
    return chunk;
}

QByteArray FormatBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits) {
    // Block align is the channel count times whole bytes per sample, with bits rounded up: 24-bit
    // stereo is 2 × 3 = 6, and 4-bit mono is 1. The byte rate is rate × block, so 16-bit stereo at
    // 44100 gives 44100 × 4 = 176400.
    const quint16 block = channels * ((bits + 7) / 8);
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits);
}

// WAVE_FORMAT_EXTENSIBLE: the plain part, cbSize 22, valid bits, mask, sub-format GUID.
QByteArray ExtensibleBody(quint16 subTag, quint16 channels, quint32 rate, quint16 bits) {
    // The first two GUID bytes carry subTag, which is where the reader finds the real format
    // inside WaveFormatExtensible.
    return FormatBody(WaveFormatExtensible, channels, rate, bits) + Le16(22) + Le16(bits) +
           Le32(3) + Le16(subTag) + QByteArray::fromHex("0000 0000 1000 8000 00aa00389b71");
}

QByteArray Riff(const QByteArray& chunks) {
    // The RIFF size counts "WAVE" and the chunks, but not its own 8-byte header.
    return "RIFF" + Le32(4 + chunks.size()) + "WAVE" + chunks;
}

// Byte i is i × 7 cut to eight bits, which is distinct for the first 256 bytes, so a sample read
// from the wrong offset shows up in a comparison.
QByteArray Samples(int count) {
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b += char(i * 7);
    return b;
}

QByteArray PlainWave(quint16 channels, quint32 rate, quint16 bits, int dataBytes = 64) {
    return Riff(Chunk("fmt ", FormatBody(WaveFormatPcm, channels, rate, bits)) +
                Chunk("data", Samples(dataBytes)));
}

} // namespace

TEST(WaveFile, FiguresComeFromTheFormatChunk) {
    struct Case {
        const char* what;
        QByteArray file;
        const char* bits;
        const char* channelText;
        const char* channelMessage;
        quint32 rate;
        WaveSampleFormat playback;
    };
    // The 4-channel case has no channel text and gives a message instead. ADPCM's fmt body carries
    // an empty extension size and has figures but no playback format. The last case puts an
    // odd-sized LIST chunk, the data and an empty chunk before fmt.
    const Case cases[] = {
        {"16-bit stereo", PlainWave(2, 44100, 16), "16", "Stereo", "", 44100,
         WaveSampleFormat::Int16},
        {"8-bit mono", PlainWave(1, 22050, 8), "8", "Mono", "", 22050, WaveSampleFormat::UInt8},
        {"4 channels", PlainWave(4, 48000, 16), "16", "", "ChannelMode is 4", 48000,
         WaveSampleFormat::Int16},
        {"extensible 24-bit",
         Riff(Chunk("fmt ", ExtensibleBody(WaveFormatPcm, 2, 96000, 24)) +
              Chunk("data", Samples(60))),
         "24", "Stereo", "", 96000, WaveSampleFormat::Int32},
        {"float",
         Riff(Chunk("fmt ", FormatBody(WaveFormatFloat, 1, 8000, 32)) + Chunk("data", Samples(8))),
         "32", "Mono", "", 8000, WaveSampleFormat::Float32},
        {"ADPCM: figures, no playback",
         Riff(Chunk("fmt ", FormatBody(2, 1, 11025, 4) + Le16(0)) + Chunk("data", Samples(9))), "4",
         "Mono", "", 11025, WaveSampleFormat::Unsupported},
        {"other chunks first, odd sizes padded, data before format",
         Riff(Chunk("LIST", Samples(5)) + Chunk("data", Samples(4)) + Chunk("junk", {}) +
              Chunk("fmt ", FormatBody(WaveFormatPcm, 2, 44100, 16))),
         "16", "Stereo", "", 44100, WaveSampleFormat::Int16},
    };
    for (const Case& c : cases) {
        WaveInfo info;
        ASSERT_EQ(ReadWaveHeader(c.file, info), WaveError::None) << c.what;
        const WaveFigures figures = FiguresOf(info);
        EXPECT_EQ(figures.bits, c.bits) << c.what;
        EXPECT_EQ(figures.channelText, c.channelText) << c.what;
        EXPECT_EQ(figures.channelMessage, c.channelMessage) << c.what;
        EXPECT_EQ(figures.samplesPerSec, c.rate) << c.what;
        EXPECT_EQ(PlaybackSampleFormat(info), c.playback) << c.what;
        // Whatever order the chunks come in, the data region found must lie inside the file.
        EXPECT_LE(info.dataOffset + info.dataLength, c.file.size()) << c.what;
    }
}

TEST(WaveFile, DamagedFilesGiveAClearError) {
    const QByteArray fmt = Chunk("fmt ", FormatBody(WaveFormatPcm, 2, 44100, 16));
    const QByteArray data = Chunk("data", Samples(64));
    // The data chunk claims 5000 bytes, but only 64 follow.
    QByteArray overlongData = Riff(fmt) + "data" + Le32(5000) + Samples(64);
    // A chunk whose size runs past the file, met before any fmt chunk, must end the walk as
    // Truncated instead of being skipped.
    QByteArray hugeChunkFirst = Riff("LIST" + Le32(0xFFFFFFF0u) + Samples(20));
    struct Case {
        const char* what;
        QByteArray file;
        WaveError error;
    };
    // The short fmt body is 14 bytes, two under the plain 16. The cut case keeps the 12-byte RIFF
    // header, the 8-byte chunk header and 10 of the 16 body bytes.
    const Case cases[] = {
        {"empty", {}, WaveError::NotWave},
        {"RIFF and a size only", "RIFF" + Le32(16), WaveError::Truncated},
        {"not RIFF", "RIFX" + Le32(40) + "WAVE" + fmt + data, WaveError::NotWave},
        {"RIFF but not WAVE", "RIFF" + Le32(40) + "AVI " + fmt + data, WaveError::NotWave},
        {"no format chunk", Riff(data), WaveError::NoFormat},
        {"no data chunk", Riff(fmt), WaveError::NoData},
        {"format chunk too short", Riff(Chunk("fmt ", Samples(14)) + data), WaveError::BadFormat},
        {"zero channels", Riff(Chunk("fmt ", FormatBody(WaveFormatPcm, 0, 44100, 16)) + data),
         WaveError::BadFormat},
        {"zero rate", Riff(Chunk("fmt ", FormatBody(WaveFormatPcm, 1, 0, 16)) + data),
         WaveError::BadFormat},
        {"extensible without its extension",
         Riff(Chunk("fmt ", FormatBody(WaveFormatExtensible, 2, 44100, 16) + Le16(0)) + data),
         WaveError::BadFormat},
        {"data longer than the file", overlongData, WaveError::Truncated},
        {"huge chunk before the format", hugeChunkFirst, WaveError::Truncated},
        {"format chunk cut", Riff(fmt).left(30), WaveError::Truncated},
    };
    for (const Case& c : cases) {
        WaveInfo info;
        EXPECT_EQ(ReadWaveHeader(c.file, info), c.error) << c.what;
    }

    // Every cut of a good file fails rather than read past its end.
    const QByteArray good = Riff(fmt + data);
    // Each prefix, from empty up to one byte short, must be refused.
    for (qsizetype n = 0; n < good.size(); ++n) {
        WaveInfo info;
        EXPECT_NE(ReadWaveHeader(good.left(n), info), WaveError::None) << n;
    }
}

TEST(WaveFile, UnknownDataSizeRunsToTheEndOfTheFile) {
    // Streaming writers leave 0xFFFFFFFF ("4 GB") in the data size.
    const QByteArray file = Riff(Chunk("fmt ", FormatBody(WaveFormatPcm, 1, 8000, 8))) + "data" +
                            Le32(0xFFFFFFFFu) + Samples(33);
    WaveInfo info;
    ASSERT_EQ(ReadWaveHeader(file, info), WaveError::None);
    EXPECT_TRUE(info.dataToEndOfFile);
    EXPECT_EQ(info.dataLength, 33);
    EXPECT_EQ(info.dataOffset + info.dataLength, file.size());
}

TEST(WaveFile, SoundLoadsWholeFramesForPlayback) {
    QTemporaryDir dir;
    // The QFile closes when the lambda returns, so the bytes are on disk before Load reads them.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };

    WaveSound sound;
    // 16-bit stereo: 4-byte frames, so 66 bytes of data play as 64.
    ASSERT_EQ(sound.Load(write("a.WAV", PlainWave(2, 44100, 16, 66))), WaveError::None);
    EXPECT_TRUE(sound.Loaded());
    EXPECT_EQ(sound.SampleFormat(), WaveSampleFormat::Int16);
    EXPECT_EQ(sound.Samples(), Samples(64));

    // 24-bit samples are widened into the top three bytes of 32-bit ones.
    const QByteArray three = QByteArray::fromHex("010203 0a0b0c");
    // With one channel of 24 bits, the six bytes are two samples.
    ASSERT_EQ(sound.Load(write("b.wav", Riff(Chunk("fmt ", FormatBody(WaveFormatPcm, 1, 8000, 24)) +
                                             Chunk("data", three)))),
              WaveError::None);
    EXPECT_EQ(sound.SampleFormat(), WaveSampleFormat::Int32);
    // Each little-endian sample gets a zero low byte: 01 02 03 becomes 00 01 02 03, so it keeps
    // its sign and scale as a 32-bit sample.
    EXPECT_EQ(sound.Samples(), QByteArray::fromHex("00010203 000a0b0c"));

    // A failed load leaves nothing behind from the last one.
    EXPECT_EQ(sound.Load(write("c.wav", Riff(Chunk("data", three)))), WaveError::NoFormat);
    EXPECT_FALSE(sound.Loaded());
    EXPECT_TRUE(sound.Samples().isEmpty());
    // The sound and the header reader both report a missing file as CannotOpen.
    EXPECT_EQ(sound.Load(dir.filePath("missing.wav")), WaveError::CannotOpen);
    WaveInfo info;
    EXPECT_EQ(ReadWaveHeaderFile(dir.filePath("missing.wav"), info), WaveError::CannotOpen);
}
