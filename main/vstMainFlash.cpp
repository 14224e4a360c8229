/*
 * Plays Flash movies with the Ruffle web player inside a web view that is built lazily. A private
 * URL scheme handler serves three things: a host page built from the template below, the player's
 * own files, and the bytes of the current movie under a numeric token. TShockwaveFlash gives each
 * new movie a higher token and hands its bytes to the handler before telling the page to load that
 * token's URL, so requests for an older token fail. Commands reach the page as JavaScript calls. A
 * 50 ms timer polls hostState(), and a sequence counter discards poll answers that predate a local
 * change.
 */
#include "vstMainFlash.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineView>

#include "FlashAssets.h"
#include "SwfPatch.h"

namespace {

// Builds "<scheme>://<host>/<path>". The host page, the player's public path and each movie URL
// all go through it, so every request reaches the scheme handler with the same scheme and host.
// For example, "movie/3.swf" becomes the URL of the movie with token 3.
QString SchemeUrl(const QString& path) {
    return QStringLiteral("%1://%2/%3").arg(ShockwaveScheme, ShockwaveHost, path);
}

// The host page. The player reads its configuration before its script runs; Qt 6.4 gives
// custom schemes no fetch(), and the player fetches its wasm, so those requests go through
// XMLHttpRequest. Movies that cannot carry the end action end by frame count and rate.
const char HostPageTemplate[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Flash</title>
<style>
html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }
#stage, #stage > ruffle-player { display: block; width: 100%; height: 100%; }
</style>
<script>
"use strict";
(function () {
  const nativeFetch = window.fetch.bind(window);
  window.fetch = function (input, init) {
    const text = (typeof input === "string" || input instanceof URL) ? String(input) : input.url;
    const url = new URL(text, document.baseURI);
    if (url.protocol !== location.protocol) return nativeFetch(input, init);
    return new Promise(function (resolve, reject) {
      const xhr = new XMLHttpRequest();
      xhr.open("GET", url.href);
      xhr.responseType = "arraybuffer";
      xhr.onload = function () {
        const status = xhr.status >= 200 && xhr.status <= 599 ? xhr.status : 200;
        const type = xhr.getResponseHeader("Content-Type") || "application/octet-stream";
        resolve(new Response(xhr.response, { status: status, headers: { "Content-Type": type } }));
      };
      xhr.onerror = function () { reject(new TypeError("request failed: " + url.href)); };
      xhr.send();
    });
  };
})();
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "@PUBLIC_PATH@", polyfills: false, autoplay: "on", unmuteOverlay: "hidden",
  splashScreen: false, contextMenu: "off", letterbox: "on", preferredRenderer: "canvas",
  allowScriptAccess: true
};
const host = { player: null, token: 0, metaToken: -1, ended: false, endMarked: false,
               loop: false, playedMs: 0, lastTick: 0 };
function hostApi() { return host.player ? host.player.ruffle() : null; }
function hostCurrent() { return host.player !== null && host.metaToken === host.token; }
// Each movie gets a player element of its own: events of a movie still loading when the
// next one comes cannot reach the new one.
function hostLoad(url, token, endMarked, loop) {
  if (!window.RufflePlayer || typeof window.RufflePlayer.newest !== "function") return false;
  const source = window.RufflePlayer.newest();
  if (!source) return false;
  if (host.player) host.player.remove();
  const player = source.createPlayer();
  host.player = player; host.token = token; host.metaToken = -1; host.ended = false;
  host.endMarked = endMarked; host.loop = loop; host.playedMs = 0; host.lastTick = performance.now();
  player.addEventListener("loadedmetadata", function () {
    if (host.player === player) host.metaToken = token;
  });
  player.ruffle().addFSCommandHandler(function (command) {
    if (command !== "@END_COMMAND@") return false;
    if (host.player === player) host.ended = true;
    return true;
  });
  if (player.shadowRoot) {
    const style = document.createElement("style");
    style.textContent = "#play-button { display: none !important; }";
    player.shadowRoot.appendChild(style);
  }
  document.getElementById("stage").appendChild(player);
  player.ruffle().load({ url: url }).catch(function () {});
  return true;
}
function hostTick() {
  const now = performance.now();
  const step = now - host.lastTick;
  host.lastTick = now;
  if (!hostCurrent() || host.ended || host.endMarked || host.loop) return;
  const api = host.player.ruffle();
  const meta = api.metadata;
  if (!api.isPlaying || !meta || !(meta.frameRate > 0) || !(meta.numFrames > 0)) return;
  host.playedMs += step;
  if (host.playedMs >= 1000 * meta.numFrames / meta.frameRate) {
    host.ended = true;
    api.suspend();
  }
}
setInterval(hostTick, 50);
function hostState() {
  if (!hostCurrent()) return { token: host.token, readyState: 0, playing: false, ended: false };
  hostTick();
  const api = host.player.ruffle();
  return { token: host.token, readyState: api.readyState,
           playing: api.isPlaying && !host.ended, ended: host.ended };
}
function hostPlay() { const api = hostApi(); if (api) api.resume(); }
function hostStop() { const api = hostApi(); if (api) api.suspend(); }
function hostSetLoop(on) { host.loop = on; }
</script>
<script src="ruffle/ruffle.js"></script>
</head><body><div id="stage"></div></body></html>
)HTML";

// Stays on the host page: no navigation elsewhere, no new windows, no console noise.
class FlashPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // Accepts only main-frame navigations that stay on the private scheme. Subframes and every
    // other scheme are refused, so the view can only ever show host.html.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return isMainFrame && url.scheme() == QLatin1String(ShockwaveScheme);
    }
    // Drops every console message the page writes.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
};

} // namespace

// ---- scheme handler ------------------------------------------------------------------

TFlashSchemeHandler::TFlashSchemeHandler(const QString& playerFolder, const QByteArray& hostPage,
                                         QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), playerFolder(playerFolder), hostPage(hostPage) {}

// Replacing token and bytes together under the lock means requestStarted never pairs a new token
// with old bytes. After this call, a URL carrying the previous token gets UrlNotFound.
void TFlashSchemeHandler::SetMovie(quint64 token, const QByteArray& bytes) {
    QMutexLocker lock(&movieLock);
    movieToken = token;
    movieBytes = bytes;
}

void TFlashSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    // Only GET is served; any other method is denied before the URL is looked at.
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The resolved kind decides the reply, and each case below returns on its own.
    const FlashRequest request = ResolveFlashRequest(job->requestUrl());
    // The QBuffer is parented to the job, so the reply data lives as long as the request does and
    // is freed with it.
    auto replyWith = [job](const QByteArray& type, const QByteArray& bytes) {
        auto* buffer = new QBuffer(job);
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    };
    switch (request.kind) {
    case FlashRequest::Kind::Refused:
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    case FlashRequest::Kind::HostPage:
        replyWith("text/html", hostPage);
        return;
    case FlashRequest::Kind::PlayerFile: {
        // An empty path means the name maps to no player file, so the request fails without
        // opening anything. An opened QFile is likewise parented to the job.
        const QString path = PlayerFilePath(playerFolder, request.name);
        auto* file = path.isEmpty() ? nullptr : new QFile(path, job);
        if (!file || !file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(FlashMimeType(request.name), file);
        return;
    }
    case FlashRequest::Kind::Movie: {
        QByteArray bytes;
        {
            QMutexLocker lock(&movieLock);
            // A request for any token other than the current one is a late request from an earlier
            // hostLoad. It fails so the earlier load cannot receive the new movie's bytes.
            if (request.token != movieToken) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            // The bytes are copied under the lock and the reply is sent after the lock is
            // released.
            bytes = movieBytes;
        }
        // The MIME type comes from a fixed ".swf" name, because the requested name carries a token
        // rather than a file name.
        replyWith(FlashMimeType("movie.swf"), bytes);
        return;
    }
    }
}

// ---- the control -----------------------------------------------------------------------

TShockwaveFlash::TShockwaveFlash(QWidget* parent) : QWidget(parent) {
    // The stage's stacked layout first holds only the message label; EnsureView later adds the web
    // view to it. The header label sits below the stage, and the stage takes the spare height.
    setObjectName("ShockwaveFlash1");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* stage = new QWidget;
    stack = new QStackedLayout(stage);
    message = new QLabel;
    message->setObjectName("lblFlashMessage");
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setMargin(12);
    stack->addWidget(message);
    column->addWidget(stage, 1);
    headerLabel = new QLabel;
    headerLabel->setObjectName("lblSwfHeader");
    // A long line must not widen the window.
    headerLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(headerLabel);

    // Polls at the same 50 ms rate as the page's own hostTick interval.
    pollTimer = new QTimer(this);
    pollTimer->setInterval(50);
    connect(pollTimer, &QTimer::timeout, this, &TShockwaveFlash::Poll);

    const QString appDir = QCoreApplication::applicationDirPath();
    // Candidate folders are tried in order: "ruffle" beside the executable first, then the source
    // tree's npm package when the build defines VISTREL_SOURCE_DIR.
    playerFolder = FindPlayerFolder({
        appDir + "/ruffle",
#ifdef VISTREL_SOURCE_DIR
        QStringLiteral(VISTREL_SOURCE_DIR "/node_modules/@ruffle-rs/ruffle"),
#endif
    });
    if (!PlayerAvailable())
        ShowPlayerMissing();
}

// The profile is deleted explicitly, after the view and its page, so it does not wait for QObject
// child cleanup, where the order is not chosen here. The handler is a child of the profile and
// goes with it.
TShockwaveFlash::~TShockwaveFlash() {
    // The page must go before its profile.
    delete view;
    delete profile;
}

// Only the given folder is checked. If it fails, playerFolder becomes empty and the missing-player
// message is shown.
void TShockwaveFlash::SetPlayerFolder(const QString& folder) {
    playerFolder = FindPlayerFolder({folder});
    if (!PlayerAvailable())
        ShowPlayerMissing();
}

void TShockwaveFlash::ShowPlayerMissing() {
    message->setText("Shockwave/Flash movies cannot be played: the Flash player's files "
                     "(ruffle.js and its wasm) were not found beside the program. "
                     "Reinstall Vistrel to restore them.");
    stack->setCurrentWidget(message);
}

// Fills the two placeholders in the template. The public path points the player at its own files
// through the scheme, and the end command is the FSCommand name that the page's handler treats as
// the movie's end.
QByteArray TShockwaveFlash::HostPage() const {
    QString page = QString::fromUtf8(HostPageTemplate);
    page.replace("@PUBLIC_PATH@", SchemeUrl("ruffle/"));
    page.replace("@END_COMMAND@", QLatin1String(MovieEndCommand));
    return page.toUtf8();
}

// Builds the profile, handler, page and view once, and only when the player's files were found.
// Later calls return true at once.
bool TShockwaveFlash::EnsureView() {
    if (view)
        return true;
    if (!PlayerAvailable())
        return false;
    profile = new QWebEngineProfile(this); // off the record: nothing is kept on disk
    // The host page is rendered once here, so the handler serves the same bytes for every later
    // host.html request.
    handler = new TFlashSchemeHandler(playerFolder, HostPage(), profile);
    profile->installUrlSchemeHandler(ShockwaveScheme, handler);
    view = new QWebEngineView;
    view->setContextMenuPolicy(Qt::NoContextMenu);
    auto* page = new FlashPage(profile, view);
    QWebEngineSettings* settings = page->settings();
    // Autoplay must start without a click, because the page config sets autoplay to "on".
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    view->setPage(page);
    // A deferred StartLoad from SetMovie or WarmUp runs here once host.html has loaded. A failed
    // load leaves pageReady false, so later scripts are dropped.
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        pageReady = ok;
        if (ok && loadPending)
            StartLoad();
    });
    stack->addWidget(view);
    stack->setCurrentWidget(view);
    // The load starts only after loadFinished is connected, so the first finish cannot be missed.
    view->load(QUrl(SchemeUrl("host.html")));
    return true;
}

// Scripts are silently dropped while there is no view or the page is not ready. Movie loads avoid
// this loss through StartLoad's pending flag.
void TShockwaveFlash::RunScript(const QString& script) {
    if (view && pageReady)
        view->page()->runJavaScript(script);
}

// Reads movieToken and the flags at the moment it runs, so a deferred call always loads the latest
// movie. For token 3, single play marked and Loop on, the script is
// hostLoad('<scheme>://<host>/movie/3.swf', 3, true, true).
void TShockwaveFlash::StartLoad() {
    if (!pageReady) {
        loadPending = true;
        return;
    }
    loadPending = false;
    RunScript(QStringLiteral("hostLoad('%1', %2, %3, %4)")
                  .arg(SchemeUrl(QStringLiteral("movie/%1.swf").arg(movieToken)))
                  .arg(movieToken)
                  .arg(movieEndMarked ? "true" : "false", loop ? "true" : "false"));
}

// Figures use up to 6 significant digits, and the rate up to 4. A 550 x 400 movie at 23.976 fps
// reads "550 x 400 pixels, 23.98 fps". LZMA movies show only their version.
QString TShockwaveFlash::HeaderLine(const SwfHeader& h, SwfError error) {
    switch (error) {
    case SwfError::None:
        return QStringLiteral("Flash %1, %2 x %3 pixels, %4 fps, %5 frames")
            .arg(h.version)
            .arg(QString::number(h.widthPixels, 'g', 6), QString::number(h.heightPixels, 'g', 6),
                 QString::number(h.frameRate, 'g', 4))
            .arg(h.frameCount);
    case SwfError::LzmaUnsupported:
        return QStringLiteral("Flash %1 movie (LZMA-compressed: frame figures not read)")
            .arg(h.version);
    default:
        return QStringLiteral("Not a playable Shockwave/Flash movie: %1").arg(SwfErrorText(error));
    }
}

// localSequence is raised and the state reset first, so a poll already in flight is discarded. The
// header is read before anything else, so the label describes the file even when it will not play.
// Only CannotOpen and NotSwf stop here; other header errors, such as LZMA, still go to the player.
// Files above MaxPreparedMovieBytes are refused. The token is raised before the handler gets the
// bytes, so the URL built in StartLoad matches them.
bool TShockwaveFlash::SetMovie(const QString& path) {
    moviePath = path;
    ++localSequence;
    state = PolledState();
    pollTimer->stop();
    headerError = ReadSwfHeaderFile(path, header);
    headerLabel->setText(HeaderLine(header, headerError));
    if (headerError == SwfError::CannotOpen || headerError == SwfError::NotSwf)
        return false;
    if (!EnsureView())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxPreparedMovieBytes)
        return false;
    const QByteArray bytes = file.readAll();
    // With Loop on, the bytes go unchanged and unmarked. Otherwise PrepareMovieForSinglePlay
    // decides, through endMarked, whether the page waits for the end command or ends the movie by
    // frame count and rate.
    PreparedMovie prepared = loop ? PreparedMovie{bytes, false} : PrepareMovieForSinglePlay(bytes);
    movieEndMarked = prepared.endMarked;
    ++movieToken;
    state.token = movieToken;
    handler->SetMovie(movieToken, prepared.bytes);
    StartLoad();
    pollTimer->start();
    return true;
}

// Acts only before any movie has been given (token 0). The blank movie takes token 1, but
// moviePath stays empty and polling is not started, so ReadyState and Playing report 0 and false
// for it.
void TShockwaveFlash::WarmUp() {
    if (movieToken > 0 || !EnsureView())
        return;
    ++movieToken;
    const PreparedMovie blank = PrepareMovieForSinglePlay(BlankMovie());
    movieEndMarked = blank.endMarked;
    handler->SetMovie(movieToken, blank.bytes);
    StartLoad();
}

// Answers 0 for a warm-up or stale state. Page values 0 and 1 pass through, and 2 becomes 4.
int TShockwaveFlash::ReadyState() const {
    if (state.token != movieToken || moviePath.isEmpty())
        return 0;
    // The player knows nothing (0), is loading (1) or has loaded (2).
    return state.readyState >= 2 ? 4 : state.readyState;
}

// Counts only a state polled for the current token; an ended movie is not playing even if the
// player still runs.
bool TShockwaveFlash::Playing() const {
    return state.token == movieToken && !moviePath.isEmpty() && state.playing && !state.ended;
}

// The stored flag chooses the preparation at the next SetMovie. The page flag stops frame-count
// ending for the current movie; if the page is not ready it is dropped, and the next hostLoad
// carries it instead.
void TShockwaveFlash::SetLoop(bool on) {
    loop = on;
    RunScript(QStringLiteral("hostSetLoop(%1)").arg(on ? "true" : "false"));
}

// Raising the sequence discards a poll that predates the resume. The timer is restarted because
// ApplyPoll stops it once a loaded movie is halted.
void TShockwaveFlash::Play() {
    ++localSequence;
    RunScript(QStringLiteral("hostPlay()"));
    if (!moviePath.isEmpty() && view)
        pollTimer->start();
}

// Clearing loadPending cancels a load still waiting for the page. Playing is cleared locally and
// reported at once instead of waiting for a poll.
void TShockwaveFlash::Stop() {
    ++localSequence;
    loadPending = false;
    RunScript(QStringLiteral("hostStop()"));
    if (state.playing) {
        state.playing = false;
        emit stateChanged();
    }
    // Polling goes on until the page confirms the movie halted.
    if (!moviePath.isEmpty() && view)
        pollTimer->start();
}

// The player has one way to halt a movie; both Flash operations use it.
void TShockwaveFlash::StopPlay() { Stop(); }

// Only one hostState call is outstanding at a time. The sequence captured here lets ApplyPoll
// recognise answers made stale by later local changes. The QPointer keeps a late callback from
// touching a destroyed control.
void TShockwaveFlash::Poll() {
    if (!view || !pageReady || pollInFlight)
        return;
    pollInFlight = true;
    const quint64 sequence = localSequence;
    QPointer<TShockwaveFlash> self(this);
    view->page()->runJavaScript(QStringLiteral("hostState()"), [self, sequence](const QVariant& r) {
        if (self)
            self->ApplyPoll(sequence, r);
    });
}

// pollInFlight is cleared before any check, so even a discarded answer lets the next tick poll
// again.
void TShockwaveFlash::ApplyPoll(quint64 sequence, const QVariant& result) {
    pollInFlight = false;
    if (sequence != localSequence || result.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = result.toMap();
    PolledState polled;
    polled.token = map.value("token").toULongLong();
    polled.readyState = map.value("readyState").toInt();
    polled.playing = map.value("playing").toBool();
    polled.ended = map.value("ended").toBool();
    // An answer for another token comes from a page still on an earlier movie, such as the warm-up
    // blank, and is ignored.
    if (polled.token != movieToken)
        return;
    const bool changed = polled.readyState != state.readyState ||
                         polled.playing != state.playing || polled.ended != state.ended;
    // readyState is stored as the page reports it; ReadyState maps it when asked.
    state = polled;
    // Nothing more will change by itself once the movie ended or halted after loading.
    if (state.ended || (state.readyState >= 2 && !state.playing))
        pollTimer->stop();
    // stateChanged fires only when readyState, playing or ended differ from the previous state; a
    // change of token alone does not count.
    if (changed)
        emit stateChanged();
}
