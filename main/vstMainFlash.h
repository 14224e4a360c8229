// The Shockwave/Flash control of the main window (ShockwaveFlash1): Ruffle's web build in a
// web view, fed through a private URL scheme that serves only the player's files and the
// one movie chosen last. It offers the operations the window needs of a Flash control:
// Movie, ReadyState, Loop, Playing, Play, Stop and StopPlay.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QPointer>
#include <QWebEngineUrlSchemeHandler>
#include <QWidget>

#include "SwfHeader.h"

class QLabel;
class QStackedLayout;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;

class TFlashSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    TFlashSchemeHandler(const QString& playerFolder, const QByteArray& hostPage,
                        QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;
    // The movie served under "movie/<token>.swf"; any other token is not found.
    void SetMovie(quint64 token, const QByteArray& bytes);

private:
    QString playerFolder;
    QByteArray hostPage;
    QMutex movieLock;
    quint64 movieToken = 0;
    QByteArray movieBytes;
};

class TShockwaveFlash : public QWidget {
    Q_OBJECT
public:
    explicit TShockwaveFlash(QWidget* parent = nullptr);
    ~TShockwaveFlash() override;

    // Where the player's files were found (empty when they were not).
    QString PlayerFolder() const { return playerFolder; }
    bool PlayerAvailable() const { return !playerFolder.isEmpty(); }
    // Looks for the player in another folder; for tests and unusual installs.
    void SetPlayerFolder(const QString& folder);

    // Movie: loads a file and starts it (autoplay). False when the player is missing or the
    // file cannot be read. With Loop off at this moment the movie is marked to play once.
    bool SetMovie(const QString& path);
    QString Movie() const { return moviePath; }
    // 0 while loading, 1 once the movie's figures are known, 4 when it is completely loaded.
    int ReadyState() const;
    bool Loop() const { return loop; }
    void SetLoop(bool on);
    // Playing: running and not at its end.
    bool Playing() const;
    void Play();
    void Stop();
    void StopPlay();

    // Loads the player with a blank movie, so the first real movie starts without the
    // player's compile time.
    void WarmUp();

    // The header of the movie given last, read by our own reader.
    const SwfHeader& Header() const { return header; }
    SwfError HeaderError() const { return headerError; }
    // "Flash 8, 550 x 400 pixels, 24 fps, 120 frames".
    static QString HeaderLine(const SwfHeader& header, SwfError error);

signals:
    // The polled state (ready state, playing) changed.
    void stateChanged();

private:
    struct PolledState {
        quint64 token = 0;
        int readyState = 0; // as the control reports it
        bool playing = false;
        bool ended = false;
    };

    bool EnsureView();
    void ShowPlayerMissing();
    void RunScript(const QString& script);
    void StartLoad();
    void Poll();
    void ApplyPoll(quint64 sequence, const QVariant& result);
    QByteArray HostPage() const;

    QString playerFolder;
    QStackedLayout* stack = nullptr;
    QLabel* message = nullptr;
    QLabel* headerLabel = nullptr;
    QWebEngineProfile* profile = nullptr;
    QWebEngineView* view = nullptr;
    TFlashSchemeHandler* handler = nullptr;
    QTimer* pollTimer = nullptr;
    bool pageReady = false;
    bool loadPending = false;
    bool pollInFlight = false;
    bool loop = true;
    bool movieEndMarked = false;
    quint64 movieToken = 0;
    quint64 localSequence = 0; // raised by every change made here; older polls are dropped
    PolledState state;
    QString moviePath;
    SwfHeader header;
    SwfError headerError = SwfError::None;
};
