// The players behind the Music, Videos and Shockwave pages: the wave player and the
// desktop's default application for other music, the media player with its own clip
// window, and the Flash control with its loading-state texts and polling timer.
#include <QAudioOutput>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>

#include "NumberFormat.h"
#include "stdPumpMessages.h"
#include "stdSystemMessage.h"
#include "vstMain.h"
#include "vstMainFlash.h"
#include "vstMainWave.h"

namespace {

// Builds a checkable Play or Stop button under the given object name. The click handlers below set
// or clear its checked state themselves, so a click that is refused undoes the toggle Qt made.
QPushButton* SpeedButton(const char* name, const char* caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setCheckable(true); // pressed while its action runs; released by code
    return button;
}

// A toggle pair that may be all up: pressing one releases the other.
void PressButton(QAbstractButton* pressed, QAbstractButton* other) {
    pressed->setChecked(true);
    if (other)
        other->setChecked(false);
}

// Unchecks both buttons of a pair. Either pointer may be null and is then skipped, because the
// Shockwave pointers are reassigned per panel.
void ReleaseButtons(QAbstractButton* a, QAbstractButton* b) {
    if (a)
        a->setChecked(false);
    if (b)
        b->setChecked(false);
}

// A read-only line edit for figures the user can see and copy but not change.
QLineEdit* ReadOnlyEdit(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// Starts at "0", the same text `ResetMusicFields` writes back. The fixed minimum width and the
// panel frame keep the column from shrinking when `ShowMusicFile` clears the text.
QLabel* ValueLabel(const char* name) {
    auto* label = new QLabel("0");
    label->setObjectName(name);
    label->setMinimumWidth(70);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

// Formats a byte count with `FormatNumber9` and trims any leading blanks it leaves, so the size
// sits at the left of its edit.
QString SizeInBytes(qint64 size) {
    return TrimLeadingBlanks(FormatNumber9(size));
}

// Maps a ready state to its text by index. Only 0 to 4 have texts; any other value, such as -1 or
// 5, gives an empty string and so an empty status label.
QString ShockwaveStateText(int readyState) {
    static const char* const texts[] = {"Loading", "Uninitialized", "Loaded", "Initialized",
                                        "Complete"};
    return readyState >= 0 && readyState < 5 ? texts[readyState] : QString();
}

// The clip's own window, as a video device opens it; closing it stops the clip.
class VideoClipWindow : public QWidget {
public:
    // `Qt::Window` makes this a top-level window that is still owned by the main form, so it is
    // deleted with it. 320 by 240 is only the starting size until the clip's own size arrives.
    VideoClipWindow(QWidget* owner, QMediaPlayer* player)
        : QWidget(owner, Qt::Window), player(player) {
        setObjectName("frmVideoClip");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new QVideoWidget;
        view->setObjectName("vidVideoClip");
        layout->addWidget(view);
        resize(320, 240);
    }
    // Public so `BuildVideoPlayer` can hand it to the media player as its video output and reach
    // its video sink.
    QVideoWidget* view = nullptr;

protected:
    // Stopping here ends the sound as well as the picture when the user closes the window. The
    // base class then accepts the close, which only hides the window so it can be shown again for
    // the next clip.
    void closeEvent(QCloseEvent* event) override {
        player->stop();
        QWidget::closeEvent(event);
    }

private:
    // Not owned; the player belongs to the main form, which outlives this window.
    QMediaPlayer* player;
};

} // namespace

// Each `PageOf` result is dereferenced without a check, so the Music, Videos and Shockwave pages
// must already exist when this runs.
void TfrmMain::SetupPlayersArea() {
    BuildMusicPlayer(*PageOf(catMusic));
    BuildVideoPlayer(*PageOf(catVideos));
    BuildShockwavePlayer(*PageOf(catShockwave));
}

// ---- Music -------------------------------------------------------------------------------

void TfrmMain::BuildMusicPlayer(CategoryPage& page) {
    // The wave player is parented to the form. `OpenWithDefaultApp` is held as a function object,
    // and `ShowMusicFile` checks it is set before calling it. The success flag `openUrl` returns
    // is not looked at.
    wavPlayer = new TWavePlayer(this);
    OpenWithDefaultApp = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    page.checkList->setToolTip("Double Click to play a piece.");

    // Four columns: the file name spans columns 1 to 3, and column 3 takes the spare width so the
    // value fields keep their size. The stretch on row 7 keeps all rows at the top.
    auto* grid = new QGridLayout(page.viewerArea);
    lblWindowsPlayer = new QLabel("Your normal Windows player will be used...");
    lblWindowsPlayer->setObjectName("lblWindowsPlayer");
    // Hidden until a file that is not a wave file is shown.
    lblWindowsPlayer->hide();
    edtAltFilename = ReadOnlyEdit("edtAltFilename");
    edtFileSizeMusic = ReadOnlyEdit("edtFileSizeMusic");
    lblBits = ValueLabel("lblBits");
    lblChannel = ValueLabel("lblChannel");
    lblSampleRate = ValueLabel("lblSampleRate");
    btnPlayMusic = SpeedButton("btnPlayMusic", "Play");
    btnStopMusic = SpeedButton("btnStopMusic", "Stop");

    grid->addWidget(new QLabel("File Name"), 0, 0);
    grid->addWidget(edtAltFilename, 0, 1, 1, 3);
    grid->addWidget(new QLabel("File Size"), 1, 0);
    grid->addWidget(edtFileSizeMusic, 1, 1);
    grid->addWidget(new QLabel("Bits"), 2, 0);
    grid->addWidget(lblBits, 2, 1);
    grid->addWidget(new QLabel("Channel"), 3, 0);
    grid->addWidget(lblChannel, 3, 1);
    grid->addWidget(new QLabel("Sample Rate"), 4, 0);
    grid->addWidget(lblSampleRate, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPlayMusic);
    buttons->addWidget(btnStopMusic);
    buttons->addStretch(1);
    grid->addLayout(buttons, 5, 0, 1, 4);
    grid->addWidget(lblWindowsPlayer, 6, 0, 1, 4);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(3, 1);

    // A plain row click shows a piece's figures and loads it without playing.
    page.viewRow = [this](int row) { lbxMusicListBoxClick(row); };
    // Leaving the page keeps a sound playing; only the fields go back to their start.
    page.afterLeave = [this] { ResetMusicFields(); };
    // A double click plays the piece, as the Play button does.
    connect(page.checkList, &QListWidget::itemDoubleClicked, this,
            &TfrmMain::lbxMusicListBoxDblClick);
    connect(btnPlayMusic, &QPushButton::clicked, this, &TfrmMain::btnPlayMusicClick);
    connect(btnStopMusic, &QPushButton::clicked, this, &TfrmMain::btnStopMusicClick);
}

// Puts the fields back to how `BuildMusicPlayer` made them. The shared file name edit and the
// default-player label are left as they are.
void TfrmMain::ResetMusicFields() {
    edtAltFilename->clear();
    edtFileSizeMusic->clear();
    lblBits->setText("0");
    lblChannel->setText("0");
    lblSampleRate->setText("0");
}

// Any wave still playing is stopped before another is loaded, and pending events run so the stop
// takes effect. The figure labels are cleared first so they stay empty when the load fails.
// `record` must not be null.
void TfrmMain::ShowMusicFile(bool play, const TFileMaster* record) {
    wavPlayer->Stop();
    PumpMessages();
    lblBits->clear();
    lblChannel->clear();
    lblSampleRate->clear();
    const QString path = record->FullPath();
    edtFileSizeMusic->setText(SizeInBytes(record->Size));
    edtAltFilename->setText(record->Name());
    edtFileName->setText(path);

    // The suffix test ignores case: "Song.WAV" is a wave file, while "song.mp3" or a name with no
    // suffix goes to the default application.
    const bool wave = QFileInfo(record->Name()).suffix().toLower() == "wav";
    lblWindowsPlayer->setVisible(!wave);
    if (wave) {
        // Play stays disabled while loading, because `PumpMessages` below lets a second click
        // arrive.
        btnPlayMusic->setEnabled(false);
        // A file that cannot be read or parsed shows no figures and no message.
        if (wavPlayer->Load(path) == WaveError::None) {
            // `FiguresOf` gives either a channel text or a message. With no text the message is
            // shown and the channel label stays empty.
            const WaveFigures figures = FiguresOf(wavPlayer->Info());
            lblBits->setText(figures.bits);
            if (!figures.channelText.isEmpty())
                lblChannel->setText(figures.channelText);
            else
                ShowSystemMessage(figures.channelMessage);
            // For example, 44100 samples per second shows as that number, written by
            // `FormatNumber9` with its leading blanks trimmed, followed by " Hz".
            lblSampleRate->setText(TrimLeadingBlanks(FormatNumber9(figures.samplesPerSec)) + " Hz");
            PumpMessages();
            if (play)
                wavPlayer->Play();
        }
    } else if (play && OpenWithDefaultApp) {
        OpenWithDefaultApp(path);
    }
    // On every path Play ends enabled and unchecked, even while a wave file goes on playing.
    btnPlayMusic->setEnabled(true);
    btnPlayMusic->setChecked(false);
}

// `row` comes from the page and is used without a range check. The piece is shown but not played.
void TfrmMain::lbxMusicListBoxClick(int row) {
    CategoryPage& page = *PageOf(catMusic);
    ShowPageFigures(page);
    const TFileMaster* record = MusicFiles.Item(row);
    ShowFileDetails(record, page.details);
    ShowMusicFile(false, record);
}

// Only a current item that is also selected counts; a current but deselected item gives -1. That
// -1 is still written to `CurrentRowIndex` before the click is refused.
void TfrmMain::btnPlayMusicClick() {
    QListWidget* list = PageOf(catMusic)->checkList;
    const QListWidgetItem* current = list->currentItem();
    CurrentRowIndex = current && current->isSelected() ? list->row(current) : -1;
    if (CurrentRowIndex < 0 || CurrentRowIndex >= MusicFiles.Count()) {
        btnPlayMusic->setChecked(false);
        return;
    }
    // Play is shown pressed and Stop released during the load; `ShowMusicFile` releases Play again
    // at its end.
    PressButton(btnPlayMusic, btnStopMusic);
    ShowMusicFile(true, MusicFiles.Item(CurrentRowIndex));
}

// A double click has already made its item current and selected, so the Play path finds it.
void TfrmMain::lbxMusicListBoxDblClick() {
    btnPlayMusicClick();
}

void TfrmMain::btnStopMusicClick() {
    wavPlayer->Stop();
    ReleaseButtons(btnPlayMusic, btnStopMusic);
}

// ---- Videos ------------------------------------------------------------------------------

void TfrmMain::BuildVideoPlayer(CategoryPage& page) {
    // The audio output is owned by the player. A Qt 6 media player gives no sound until it has
    // one.
    MediaPlayer1 = new QMediaPlayer(this);
    MediaPlayer1->setObjectName("MediaPlayer1");
    MediaPlayer1->setAudioOutput(new QAudioOutput(MediaPlayer1));
    // One clip window is made here and reused for every clip.
    auto* window = new VideoClipWindow(this, MediaPlayer1);
    frmVideoClip = window;
    MediaPlayer1->setVideoOutput(window->view);
    // The window takes the clip's own size once it is known. Queued: the sink emits while
    // holding the lock that videoSize() takes.
    connect(
        window->view->videoSink(), &QVideoSink::videoSizeChanged, window,
        [window] {
            // While a clip loads, the sink can report an invalid or empty size; those are ignored
            // so the window keeps its last size.
            const QSize size = window->view->videoSink()->videoSize();
            if (size.isValid() && !size.isEmpty())
                window->resize(size);
        },
        Qt::QueuedConnection);
    // Errors the media framework reports later, such as an unknown format, reach the user through
    // `ShowVideoError`.
    connect(MediaPlayer1, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& text) { ShowVideoError(text); });

    auto* grid = new QGridLayout(page.viewerArea);
    edtFileSizeVideo = ReadOnlyEdit("edtFileSizeVideo");
    btnPlayVideo = SpeedButton("btnPlayVideo", "Play");
    btnStopVideo = SpeedButton("btnStopVideo", "Stop");
    grid->addWidget(new QLabel("File Size"), 0, 0);
    grid->addWidget(edtFileSizeVideo, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPlayVideo);
    buttons->addWidget(btnStopVideo);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);

    // Clicking a video row plays it at once (see `lbxVideosListBoxClick`). This differs from
    // music, where a row click only loads.
    page.viewRow = [this](int row) { lbxVideosListBoxClick(row); };
    // Leaving the page lets a clip play on.
    page.afterLeave = [this] { edtFileSizeVideo->clear(); };
    connect(btnPlayVideo, &QPushButton::clicked, this, &TfrmMain::btnPlayVideoClick);
    connect(btnStopVideo, &QPushButton::clicked, this, &TfrmMain::btnStopVideoClick);
}

// Hides the clip window so no empty frame stays open, then shows the reason. An empty text from
// the framework becomes a general message.
void TfrmMain::ShowVideoError(const QString& text) {
    frmVideoClip->hide();
    ShowSystemMessage(text.isEmpty() ? QStringLiteral("The video clip cannot be played.") : text);
}

// The details are shown in every case. The file is opened and the clip window used only when
// `play` is set.
void TfrmMain::ShowVideoFile(bool play, const TFileMaster* record) {
    const QString path = record->FullPath();
    edtFileSizeVideo->setText(SizeInBytes(record->Size));
    edtFileName->setText(path);
    if (!play)
        return;
    // A file we cannot even open gets its reason at once; the media framework reports the
    // rest (unknown format, damaged data) through errorOccurred.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        ShowVideoError(
            QStringLiteral("Cannot open the video clip %1: %2").arg(path, probe.errorString()));
        return;
    }
    probe.close();
    // The previous clip is stopped before the source changes, so two clips never overlap in the
    // one window.
    MediaPlayer1->stop();
    MediaPlayer1->setSource(QUrl::fromLocalFile(path));
    frmVideoClip->setWindowTitle(record->Name());
    // Only a hidden window is centred, with its middle placed on the main form's middle, so a
    // window the user moved stays where they put it.
    if (frmVideoClip->isHidden())
        frmVideoClip->move(geometry().center() - frmVideoClip->rect().center());
    frmVideoClip->show();
    frmVideoClip->raise();
    // Playing starts after the window is shown and raised, so the first frames land in a visible
    // widget.
    MediaPlayer1->play();
}

// Pending events run so the details line repaints before loading starts. `btnPlayVideoClick` then
// reads the list's own selection rather than `row`.
void TfrmMain::lbxVideosListBoxClick(int row) {
    CategoryPage& page = *PageOf(catVideos);
    ShowPageFigures(page);
    page.details->setText(FileDetailsLine(VideoFiles.Item(row)));
    PumpMessages();
    btnPlayVideoClick();
}

// Unlike the music handler, `CurrentRowIndex` keeps its old value when no row is selected.
void TfrmMain::btnPlayVideoClick() {
    QListWidget* list = PageOf(catVideos)->checkList;
    const QListWidgetItem* current = list->currentItem();
    const int row = current && current->isSelected() ? list->row(current) : -1;
    if (row < 0 || row >= VideoFiles.Count()) {
        btnPlayVideo->setChecked(false);
        return;
    }
    CurrentRowIndex = row;
    PressButton(btnPlayVideo, btnStopVideo);
    ShowVideoFile(true, VideoFiles.Item(row));
}

// Stops the clip but leaves its window open on the last frame.
void TfrmMain::btnStopVideoClick() {
    MediaPlayer1->stop();
    ReleaseButtons(btnPlayVideo, btnStopVideo);
}

// ---- Shockwave ---------------------------------------------------------------------------

void TfrmMain::BuildShockwavePlayer(CategoryPage& page) {
    auto* column = new QVBoxLayout(page.viewerArea);
    column->setContentsMargins(2, 2, 2, 2);
    // Created without a parent; adding it to the layout below makes the viewer area its parent.
    // The stretch of 1 gives it all the height above the status row.
    ShockwaveFlash1 = new TShockwaveFlash;
    column->addWidget(ShockwaveFlash1, 1);
    auto* row = new QHBoxLayout;
    lblStatusShockwave = new QLabel("Idle");
    lblStatusShockwave->setObjectName("lblStatusShockwave");
    btnPlayShockwave = SpeedButton("btnPlayShockwave", "Play");
    btnStopShockwave = SpeedButton("btnStopShockwave", "Stop");
    row->addWidget(new QLabel("Status:"));
    row->addWidget(lblStatusShockwave, 1);
    row->addWidget(btnPlayShockwave);
    row->addWidget(btnStopShockwave);
    column->addLayout(row);
    // These two pointers name the button pair of the panel that holds the movie now. They start as
    // this page's pair, and `PlayShockwaveFile` swaps them for other panels.
    shockwavePlayButton = btnPlayShockwave;
    shockwaveStopButton = btnStopShockwave;

    page.viewRow = [this](int row) { lbxShockwaveListBoxClick(row); };
    // The player compiles itself the first time; do it while the user looks at the list.
    page.afterShow = [this] { ShockwaveFlash1->WarmUp(); };
    // Leaving the page stops the movie and cancels a load still waiting.
    page.beforeLeave = [this] { btnStopShockwaveClick(); };
    connect(btnPlayShockwave, &QPushButton::clicked, this, &TfrmMain::btnPlayShockwaveClick);
    connect(btnStopShockwave, &QPushButton::clicked, this, &TfrmMain::btnStopShockwaveClick);
    // The timer handler stops the timer and starts it again itself, so the timer works as a
    // repeated single poll.
    connect(tmrShockwave, &QTimer::timeout, this, &TfrmMain::tmrShockwaveTimer);
    // A load still waiting when the window closes must not hold the program open.
    connect(this, &TfrmMain::closing, this, [this] { ++shockwaveTicket; });
}

// Reparents the control into `panel`. A null panel, or the panel that already holds it, changes
// nothing. A box layout gets it on top with stretch 1, any other layout gets it appended, and a
// panel with no layout gets a zero-margin column. `show` makes it visible after the move.
void TfrmMain::MoveShockwaveInto(QWidget* panel) {
    if (!panel || ShockwaveFlash1->parentWidget() == panel)
        return;
    if (auto* box = qobject_cast<QBoxLayout*>(panel->layout())) {
        box->insertWidget(0, ShockwaveFlash1, 1);
    } else if (panel->layout()) {
        panel->layout()->addWidget(ShockwaveFlash1);
    } else {
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(ShockwaveFlash1);
    }
    ShockwaveFlash1->show();
}

void TfrmMain::ReturnShockwaveControl() {
    // Puts the control back at the top of its own page.
    MoveShockwaveInto(PageOf(catShockwave)->viewerArea);
}

void TfrmMain::PlayShockwaveFile(const TFileMaster* record, QWidget* panel,
                                 QAbstractButton* stopButton, QAbstractButton* playButton,
                                 QLineEdit* details) {
    // Each load takes a new ticket number. A later load, a stop, or the window closing raises the
    // counter, and this call returns at its next check. The button pair is recorded before
    // anything else, so a stop that arrives during the load releases the right buttons.
    const quint64 ticket = ++shockwaveTicket;
    shockwaveStopButton = stopButton;
    shockwavePlayButton = playButton;
    ShockwaveFlash1->Stop();
    PumpMessages();
    MoveShockwaveInto(panel);
    ShowFileDetails(record, details);
    // `PumpMessages` above can run other handlers, such as a second click or a stop, before this
    // point.
    if (ticket != shockwaveTicket)
        return; // another movie or a stop came in while messages ran
    edtFileName->setText(record->FullPath());

    // Play stays disabled while `SetMovie` runs, so it cannot be pressed again mid-load.
    playButton->setEnabled(false);
    // The player marks a movie to play once when it loads it, so looping goes off first.
    ShockwaveFlash1->SetLoop(false);
    bool loaded = ShockwaveFlash1->SetMovie(record->FullPath());
    playButton->setEnabled(true);
    // A movie that fails to load ends here with the status back at "Idle" and no polling timer
    // started.
    if (!loaded) {
        ShowShockwaveStatus("Idle");
        return;
    }
    // Polls the ready state until it reaches 4, showing each earlier state's text; for example,
    // state 2 shows "Loaded". If `ShockwaveLoadTimeoutMs` passes first, the load is left as it is.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int readyState = ShockwaveFlash1->ReadyState();
        if (readyState == 4)
            break;
        ShowShockwaveStatus(ShockwaveStateText(readyState));
        if (waited.elapsed() >= ShockwaveLoadTimeoutMs)
            return; // the last loading state stays shown, Play is enabled
        // Let messages run until the player reports or a short while passes.
        QEventLoop wait;
        // The local event loop ends after 20 ms or at the control's next state change, whichever
        // comes first. Both connections end when `wait` is destroyed at the end of the pass.
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        connect(ShockwaveFlash1, &TShockwaveFlash::stateChanged, &wait, &QEventLoop::quit);
        wait.exec();
        // A stop, a newer load or the window closing, any of which may have run inside
        // `wait.exec()`, ends this load.
        if (ticket != shockwaveTicket)
            return;
    }
    // Looping is set off again with the movie loaded, before Play starts. The timer then polls
    // until the movie stops playing.
    ShockwaveFlash1->SetLoop(false);
    ShockwaveFlash1->Play();
    ShowShockwaveStatus("Playing");
    tmrShockwave->start();
}

void TfrmMain::lbxShockwaveListBoxClick(int row) {
    CategoryPage& page = *PageOf(catShockwave);
    ShowPageFigures(page);
    // Plays on this page, with this page's own button pair and details edit.
    PlayShockwaveFile(ShockwaveFiles.Item(row), page.viewerArea, btnStopShockwave, btnPlayShockwave,
                      page.details);
}

// Refuses the click, undoing its toggle, unless a selected row in range is current. Otherwise it
// plays that row as a row click would.
void TfrmMain::btnPlayShockwaveClick() {
    CategoryPage& page = *PageOf(catShockwave);
    const QListWidgetItem* current = page.checkList->currentItem();
    const int row = current && current->isSelected() ? page.checkList->row(current) : -1;
    if (row < 0 || row >= ShockwaveFiles.Count()) {
        btnPlayShockwave->setChecked(false);
        return;
    }
    CurrentRowIndex = row;
    lbxShockwaveListBoxClick(row);
}

void TfrmMain::btnStopShockwaveClick() {
    // Stopping, turning looping off and `StopPlay` all run, then pending events, before the
    // buttons are released.
    ++shockwaveTicket; // a load still waiting gives up
    ShockwaveFlash1->Stop();
    ShockwaveFlash1->SetLoop(false);
    ShockwaveFlash1->StopPlay();
    PumpMessages();
    ReleaseButtons(shockwavePlayButton, shockwaveStopButton);
    // The next tick shows "Idle", also when the stop came during a load.
    tmrShockwave->start();
}

// While the movie plays, Play is held pressed and Stop enabled, and the timer is started again.
// Once it stops, the current pair is released and the status goes back to "Idle", which also ends
// the polling.
void TfrmMain::tmrShockwaveTimer() {
    tmrShockwave->stop();
    if (ShockwaveFlash1->Playing()) {
        if (shockwavePlayButton)
            shockwavePlayButton->setChecked(true);
        if (shockwaveStopButton)
            shockwaveStopButton->setEnabled(true);
        tmrShockwave->start();
    } else {
        ReleaseButtons(shockwavePlayButton, shockwaveStopButton);
        ShowShockwaveStatus("Idle");
    }
}

void TfrmMain::ShowShockwaveStatus(const QString& text) {
    // Only real changes are passed on, so repeated polls that give the same text do not fire
    // `shockwaveStatusChanged` each time.
    if (lblStatusShockwave->text() == text)
        return;
    lblStatusShockwave->setText(text);
    emit shockwaveStatusChanged(text);
}
