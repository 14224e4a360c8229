// The window's wave player (wavPlayer): a wave file is read by our own reader and played
// from memory. PCM and float samples go straight to the audio output; compressed waves
// (ADPCM, mu-law, ...) are decoded from the in-memory file by the media framework. When no
// audio output exists nothing is heard; nothing else plays in its place.
#pragma once

#include <QBuffer>
#include <QObject>

#include "WaveFile.h"

class QAudioOutput;
class QAudioSink;
class QMediaPlayer;

class TWavePlayer : public QObject {
    Q_OBJECT
public:
    explicit TWavePlayer(QObject* parent = nullptr);
    ~TWavePlayer() override;

    // Stops any sound, then reads the file's header and samples into memory.
    WaveError Load(const QString& path);
    bool Loaded() const { return sound.Loaded(); }
    const WaveInfo& Info() const { return sound.Info(); }

    // Plays the loaded sound asynchronously; false when nothing playable is loaded or no
    // audio output could take it.
    bool Play();
    void Stop();
    bool Playing() const;

private:
    WaveSound sound;
    QByteArray fileBytes; // compressed waves only: the whole file for the decoder
    QBuffer buffer;
    QAudioSink* sink = nullptr;
    QMediaPlayer* decoder = nullptr;
    QAudioOutput* decoderOutput = nullptr;
};
