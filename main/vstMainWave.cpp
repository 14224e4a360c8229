/*
 * Plays a loaded wave sound from memory, by one of two routes. When the reader's sample format
 * maps to a sink format, the decoded samples go from the shared QBuffer to a QAudioSink. Otherwise
 * the whole file, kept by Load, is read from that same buffer by a QMediaPlayer. Load and Play
 * both call Stop first, so only one sink or one player is alive at a time, and the buffer is
 * closed before it is refilled. Playing asks whichever of the two exists.
 */
#include "vstMainWave.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {

// Unsupported, and any value not listed, maps to Unknown.
QAudioFormat::SampleFormat SinkSampleFormat(WaveSampleFormat format) {
    switch (format) {
    case WaveSampleFormat::UInt8: return QAudioFormat::UInt8;
    case WaveSampleFormat::Int16: return QAudioFormat::Int16;
    case WaveSampleFormat::Int32: return QAudioFormat::Int32;
    case WaveSampleFormat::Float32: return QAudioFormat::Float;
    case WaveSampleFormat::Unsupported: break;
    }
    return QAudioFormat::Unknown;
}

} // namespace

TWavePlayer::TWavePlayer(QObject* parent) : QObject(parent) { setObjectName("wavPlayer"); }

TWavePlayer::~TWavePlayer() { Stop(); }

WaveError TWavePlayer::Load(const QString& path) {
    Stop();
    fileBytes.clear();
    const WaveError error = sound.Load(path);
    // The raw file is kept only when the header read succeeded but the sink cannot take the
    // samples, and only if the file is no larger than MaxWaveSampleBytes. Otherwise fileBytes
    // stays empty, and Play returns false for such a sound.
    if (error == WaveError::None && sound.SampleFormat() == WaveSampleFormat::Unsupported) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.size() <= MaxWaveSampleBytes)
            fileBytes = file.readAll();
    }
    return error;
}

bool TWavePlayer::Play() {
    Stop();
    if (!sound.Loaded())
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    buffer.close();
    if (sound.SampleFormat() != WaveSampleFormat::Unsupported) {
        QAudioFormat format;
        format.setSampleRate(static_cast<int>(sound.Info().samplesPerSec));
        format.setChannelCount(sound.Info().channels);
        format.setSampleFormat(SinkSampleFormat(sound.SampleFormat()));
        buffer.setData(sound.Samples());
        buffer.open(QIODevice::ReadOnly);
        // The sink is parented to this player, but Stop deletes it explicitly.
        sink = new QAudioSink(device, format, this);
        // At the end of the samples the sink idles; let it go.
        connect(sink, &QAudioSink::stateChanged, this, [this](QAudio::State s) {
            if (s == QAudio::IdleState && sink)
                sink->stop();
        });
        sink->start(&buffer);
        // A sink that fails to start stays in place until the next Stop removes it.
        return sink->error() == QAudio::NoError;
    }
    if (fileBytes.isEmpty())
        return false;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    decoder = new QMediaPlayer(this);
    decoderOutput = new QAudioOutput(device, decoder);
    decoder->setAudioOutput(decoderOutput);
    decoder->setSourceDevice(&buffer, QUrl(QStringLiteral("sound.wav")));
    decoder->play();
    return true;
}

void TWavePlayer::Stop() {
    if (sink) {
        // Disconnecting first keeps the idle handler from touching a sink that is being stopped
        // and deleted.
        sink->disconnect(this);
        sink->stop();
        delete sink;
        sink = nullptr;
    }
    if (decoder) {
        decoder->stop();
        delete decoder;
        decoder = nullptr;
        // decoderOutput is a child of decoder, so deleting the player deletes it too; only the
        // pointer is cleared here.
        decoderOutput = nullptr;
    }
    buffer.close();
}

bool TWavePlayer::Playing() const {
    if (sink)
        return sink->state() == QAudio::ActiveState;
    return decoder && decoder->playbackState() == QMediaPlayer::PlayingState;
}
