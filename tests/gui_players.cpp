// The Music, Videos and Shockwave pages driven offscreen with files the tests make: wave
// formats and a damaged wave, other music handed to the desktop, clips that cannot play,
// and a made Flash movie that plays once, stops, and stops when the page is left.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "MovieMaker.h"
#include "NumberFormat.h"
#include "TestSupport.h"
#include "stdSkinMessage.h"
#include "vstMain.h"
#include "vstMainFlash.h"

namespace {

using testsupport::Le16;
using testsupport::Le32;

// A PCM wave of silence.
QByteArray Wave(quint16 channels, quint32 rate, quint16 bits, int frames = 64) {
    // Bytes per sample frame: for example, 2 channels of 16 bits give 4, so a 44100 Hz stereo wave
    // declares 176400 bytes per second.
    const quint16 block = quint16(channels * bits / 8);
    // The 16-byte format body holds PCM tag 1, channel count, sample rate, byte rate, block align
    // and bits per sample, all little-endian.
    QByteArray fmt =
        Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits);
    // Silence is 0x80 for unsigned 8-bit samples and zero for 16-bit ones; 64 frames of stereo
    // 16-bit make 256 data bytes.
    const QByteArray data(frames * block, bits == 8 ? '\x80' : '\0');
    const QByteArray chunks = "fmt " + Le32(fmt.size()) + fmt + "data" + Le32(data.size()) + data;
    // The RIFF size counts the four WAVE bytes plus both chunks, but not the first eight header
    // bytes.
    return "RIFF" + Le32(4 + chunks.size()) + "WAVE" + chunks;
}

QByteArray Chunk(const QByteArray& id, const QByteArray& body) {
    // A body of odd length gets one pad byte that its size field does not count, which keeps the
    // next chunk on an even offset.
    return id + Le32(body.size()) + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}
QByteArray List(const QByteArray& type, const QByteArray& body) {
    return Chunk("LIST", type + body);
}

// An uncompressed AVI clip: frames of 24-bit colour, a bar moving across.
QByteArray Clip(int width, int height, int frames, int rate) {
    // Each pixel row is padded to a multiple of four bytes: width 64 gives 192 bytes and width 5
    // would give 16, so a 64 x 48 frame is 9216 bytes.
    const int stride = (width * 3 + 3) / 4 * 4;
    const int frameBytes = stride * height;
    // The main header starts with microseconds per frame, 125000 at 8 fps, followed by bytes per
    // second, which is the frame size times the rate.
    const QByteArray avih = Le32(1000000 / rate) + Le32(frameBytes * rate) + Le32(0) + Le32(0x10) +
                            Le32(frames) + Le32(0) + Le32(1) + Le32(frameBytes) + Le32(width) +
                            Le32(height) + QByteArray(16, '\0');
    const QByteArray strh = "vids" + QByteArray("DIB ") + Le32(0) + Le16(0) + Le16(0) + Le32(0) +
                            Le32(1) + Le32(rate) + Le32(0) + Le32(frames) + Le32(frameBytes) +
                            Le32(0xFFFFFFFF) + Le32(0) + Le16(0) + Le16(0) + Le16(width) +
                            Le16(height);
    const QByteArray strf = Le32(40) + Le32(width) + Le32(height) + Le16(1) + Le16(24) + Le32(0) +
                            Le32(frameBytes) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
    QByteArray movi, index;
    for (int f = 0; f < frames; ++f) {
        // Every frame is grey at 0x40, with one band of columns raised to full in the middle byte
        // of each pixel. Frame f covers columns f*width/frames up to (f+1)*width/frames, which is
        // 8 columns per frame for 64 wide and 8 frames, so the band moves across.
        QByteArray pixels(frameBytes, '\x40');
        for (int y = 0; y < height; ++y)
            for (int x = f * width / frames; x < (f + 1) * width / frames; ++x)
                pixels[y * stride + x * 3 + 1] = '\xff';
        // The index offset is taken before the frame is appended and counts the four-byte movi
        // type, so each entry points at its own chunk header.
        index += "00db" + Le32(0x10) + Le32(4 + movi.size()) + Le32(frameBytes);
        movi += Chunk("00db", pixels);
    }
    const QByteArray hdrl =
        List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    const QByteArray body = "AVI " + hdrl + List("movi", movi) + Chunk("idx1", index);
    return "RIFF" + Le32(body.size()) + body;
}

// Polls done, letting events run for up to 10 ms and then sleeping 2 ms each round. Because done
// is checked first, a condition already met returns true at once; otherwise it returns false once
// more than ms milliseconds have passed.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// The form's desktop opener is replaced by one that records each path and reports success, so no
// outside program starts and the tests can see what would have been opened.
class Players : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetRegistry();
        TspSkinMessage::ClearScript();
        form = std::make_unique<TfrmMain>();
        form->OpenWithDefaultApp = [this](const QString& path) {
            opened << path;
            return true;
        };
    }
    void TearDown() override { form.reset(); }

    // Writes a file (bytes may be empty: then only the record is made) and adds its record.
    void AddFile(quint8 category, const QString& name, const QByteArray& bytes, bool write = true) {
        // With write false no file exists, but the record still carries bytes.size(); that is how
        // gone.avi gets a size of 1234 with no file behind it.
        if (write) {
            ASSERT_TRUE(testsupport::WriteFile(dir.path() + "/" + name, bytes));
        }
        TFileMaster* record = TFileMaster::Create(
            MakeFolderRef(dir.path().toStdString() + "/"), name.toStdString(), bytes.size(),
            DosDateTimeFromUnix(1700000000), faArchive, category, false);
        form->CategoryList(category)->Add(record);
    }

    // Clicks the row showing `name` the way the keyboard would (acts at once).
    void ClickRow(quint8 category, const QString& name) {
        QListWidget* list = form->PageOf(category)->checkList;
        const auto items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // QListWidget signals a current-item change only when the row actually changes, so
        // choosing the already current row again does not reach the form; the tests pick another
        // row in between.
        list->setCurrentItem(items.first());
    }

    template <typename T> T* Find(const char* name) {
        T* widget = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Reads the text of a label with that name if there is one, otherwise the text of the line
    // edit.
    QString Text(const char* name) {
        if (auto* label = form->findChild<QLabel*>(QLatin1String(name)))
            return label->text();
        return Find<QLineEdit>(name)->text();
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> form;
    QStringList opened;
};

TEST_F(Players, WaveRowsShowTheirFormatWithoutPlaying) {
    // Rates are expected in the form's nine-wide number format with the blanks trimmed and " Hz"
    // added.
    const QString rate44 = TrimLeadingBlanks(FormatNumber9(44100)) + " Hz";
    const QString rate8 = TrimLeadingBlanks(FormatNumber9(8000)) + " Hz";
    QByteArray truncated = Wave(2, 44100, 16);
    // 30 bytes are the 12-byte RIFF header, the 8-byte fmt chunk header and 10 of the 16 format
    // bytes, so the format is cut short.
    truncated.truncate(30); // inside the format chunk
    const struct {
        const char* name;
        QByteArray bytes;
        const char* bits;
        const char* channel;
        QString rate;
        const char* message;
    } cases[] = {
        {"stereo.wav", Wave(2, 44100, 16), "16", "Stereo", rate44, nullptr},
        {"mono.wav", Wave(1, 8000, 8), "8", "Mono", rate8, nullptr},
        {"LOUD.WAV", Wave(1, 44100, 16), "16", "Mono", rate44, nullptr},
        {"quad.wav", Wave(4, 44100, 16), "16", "", rate44, "ChannelMode is 4"},
        {"broken.wav", truncated, "", "", "", nullptr},
        {"noise.wav", QByteArray("this is no wave at all"), "", "", "", nullptr},
    };
    for (const auto& c : cases)
        AddFile(catMusic, c.name, c.bytes);
    form->ShowPage(form->tabMusic);

    // For each row, the format labels read as parsed and are empty where the file cannot be read;
    // the four-channel wave gives no channel text but the message "ChannelMode is 4". No row shows
    // the Windows-player label, and each leaves Play enabled and released.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each row makes Recorded hold only that row's messages.
        TspSkinMessage::ClearScript();
        ClickRow(catMusic, c.name);
        EXPECT_EQ(Text("lblBits"), c.bits);
        EXPECT_EQ(Text("lblChannel"), c.channel);
        EXPECT_EQ(Text("lblSampleRate"), c.rate);
        EXPECT_EQ(Text("edtAltFilename"), c.name);
        EXPECT_EQ(Text("edtFileSizeMusic"), TrimLeadingBlanks(FormatNumber9(c.bytes.size())));
        EXPECT_EQ(Text("edtFileName"), dir.path() + "/" + c.name);
        EXPECT_TRUE(Text("edtMusicSpecs").startsWith(QString(c.name) + "   ("));
        EXPECT_TRUE(form->lblWindowsPlayer->isHidden());
        EXPECT_EQ(TspSkinMessage::Recorded(), c.message ? QStringList{c.message} : QStringList{});
        EXPECT_TRUE(form->btnPlayMusic->isEnabled());
        EXPECT_FALSE(form->btnPlayMusic->isChecked());
    }
    EXPECT_TRUE(opened.isEmpty());

    // Play on a wave works from memory (no audio device here: nothing is heard, nothing
    // breaks); Stop releases both buttons.
    ClickRow(catMusic, "stereo.wav");
    form->btnPlayMusic->click();
    EXPECT_EQ(Text("lblChannel"), "Stereo");
    form->btnStopMusic->click();
    EXPECT_FALSE(form->btnPlayMusic->isChecked());
    EXPECT_FALSE(form->btnStopMusic->isChecked());

    // Leaving resets the fields to their start.
    form->ShowPage(form->tabHome);
    for (const char* label : {"lblBits", "lblChannel", "lblSampleRate"})
        EXPECT_EQ(Text(label), "0") << label;
    EXPECT_EQ(Text("edtAltFilename"), "");
    EXPECT_EQ(Text("edtFileSizeMusic"), "");
    // Neither selecting the waves, nor playing one, nor leaving the page handed anything to the
    // desktop.
    EXPECT_TRUE(opened.isEmpty());
}

// Only the mp3 row shows the Windows-player label. The desktop opener is called once for each Play
// click or double-click on that row, while a double-click on a wave row opens nothing, leaving the
// count at 2.
TEST_F(Players, OtherMusicGoesToTheDesktopsPlayerOnlyWhenPlayed) {
    AddFile(catMusic, "song.mp3", QByteArray(2000, 'm'));
    AddFile(catMusic, "tune.wav", Wave(2, 22050, 16));
    form->ShowPage(form->tabMusic);
    QListWidget* list = form->PageOf(catMusic)->checkList;
    EXPECT_EQ(list->toolTip(), "Double Click to play a piece.");

    form->btnPlayMusic->click(); // no row selected
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(form->CurrentRowIndex, -1);

    ClickRow(catMusic, "song.mp3");
    EXPECT_FALSE(form->lblWindowsPlayer->isHidden());
    EXPECT_EQ(form->lblWindowsPlayer->text(), "Your normal Windows player will be used...");
    EXPECT_EQ(Text("lblBits"), "");
    EXPECT_TRUE(opened.isEmpty());

    const QString path = dir.path() + "/song.mp3";
    form->btnPlayMusic->click();
    EXPECT_EQ(opened, QStringList{path});
    emit list->itemDoubleClicked(list->currentItem());
    EXPECT_EQ(opened, (QStringList{path, path}));

    ClickRow(catMusic, "tune.wav");
    EXPECT_TRUE(form->lblWindowsPlayer->isHidden());
    emit list->itemDoubleClicked(list->currentItem());
    EXPECT_EQ(opened.size(), 2);
}

// gone.avi has a record but no file, and garbled.avi is "RIFF" followed by 4000 filler bytes. The
// missing file is reported as soon as it is selected; the garbled one first gets the clip window
// titled with its name, and after the framework's error that window ends up hidden.
TEST_F(Players, ClipsThatCannotPlayGiveTheirErrorAndLeaveThePage) {
    AddFile(catVideos, "gone.avi", QByteArray(1234, 'v'), false);
    AddFile(catVideos, "garbled.avi", "RIFF" + QByteArray(4000, '\x5a'));
    form->ShowPage(form->tabVideos);

    form->btnPlayVideo->click(); // no row selected
    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty());
    EXPECT_TRUE(form->frmVideoClip->isHidden());

    ClickRow(catVideos, "gone.avi");
    ASSERT_EQ(TspSkinMessage::Recorded().size(), 1);
    // The message starts with the full path of the missing file, while its size and specs still
    // come from the record.
    EXPECT_TRUE(TspSkinMessage::Recorded()[0].startsWith("Cannot open the video clip " +
                                                         dir.path() + "/gone.avi"));
    EXPECT_EQ(Text("edtFileSizeVideo"), TrimLeadingBlanks(FormatNumber9(1234)));
    EXPECT_TRUE(Text("edtVideoSpecs").startsWith("gone.avi   ("));
    EXPECT_TRUE(form->frmVideoClip->isHidden());

    TspSkinMessage::ClearScript();
    ClickRow(catVideos, "garbled.avi");
    EXPECT_EQ(form->frmVideoClip->windowTitle(), "garbled.avi");
    // The media framework answers asynchronously; its text ends up in the error box.
    ASSERT_TRUE(WaitFor([] { return !TspSkinMessage::Recorded().isEmpty(); }, 15000));
    EXPECT_FALSE(TspSkinMessage::Recorded()[0].isEmpty());
    EXPECT_TRUE(form->frmVideoClip->isHidden());
    EXPECT_EQ(Text("edtFileName"), dir.path() + "/garbled.avi");

    // Stop leaves Play released, and leaving the page empties the video size edit.
    form->btnStopVideo->click();
    EXPECT_FALSE(form->btnPlayVideo->isChecked());
    form->ShowPage(form->tabHome);
    EXPECT_EQ(Text("edtFileSizeVideo"), "");
}

// The player is pointed at an empty folder, so its files are missing. Selecting a row still parses
// the movie header, whose version 8 and 200 x 150 size are not set by these options, and shows a
// message containing "were not found" while the status stays Idle.
TEST_F(Players, WithoutThePlayerFilesTheFlashPanelSaysSo) {
    QTemporaryDir empty;
    form->ShockwaveFlash1->SetPlayerFolder(empty.path());
    AddFile(catShockwave, "movie.swf", moviemaker::Movie({.frames = 4, .rate = 8}));
    form->ShowPage(form->tabShockwave);
    form->btnPlayShockwave->click(); // no row selected: nothing
    EXPECT_EQ(form->CurrentRowIndex, -1);
    EXPECT_FALSE(form->btnPlayShockwave->isChecked());
    EXPECT_EQ(Text("lblSwfHeader"), "");
    ClickRow(catShockwave, "movie.swf");

    auto* message = form->ShockwaveFlash1->findChild<QLabel*>("lblFlashMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->isHidden());
    EXPECT_TRUE(message->text().contains("were not found"));
    EXPECT_EQ(Text("lblStatusShockwave"), "Idle");
    EXPECT_TRUE(form->btnPlayShockwave->isEnabled());
    EXPECT_EQ(Text("lblSwfHeader"), "Flash 8, 200 x 150 pixels, 8 fps, 4 frames");
    EXPECT_TRUE(Text("edtShockwaveSpecs").startsWith("movie.swf   ("));
}

// One web engine start for the whole movie life: load, play once, replay, stop, leave.
TEST_F(Players, AFlashMoviePlaysOnceStopsAndStopsWhenThePageIsLeft) {
    // The Flash player files must be present; the failure message names npm ci as the step that
    // installs them.
    ASSERT_TRUE(form->ShockwaveFlash1->PlayerAvailable())
        << "npm ci has not installed the Flash player";
    form->show(); // a hidden page gets no animation frames
    AddFile(catShockwave, "square.swf", moviemaker::Movie({.frames = 12, .rate = 12}));
    // text.swf is plain text named as a movie, and script3.swf is an ActionScript 3 movie of 6
    // frames at 12 fps.
    AddFile(catShockwave, "text.swf", QByteArray("not a movie, just text"));
    // ActionScript 3 movies cannot take the end action: they end by frame count and rate.
    AddFile(catShockwave, "script3.swf",
            moviemaker::Movie({.frames = 6, .rate = 12, .version = 10, .actionScript3 = true}));
    form->ShowPage(form->tabShockwave);

    // Every status text as it is written: polling could miss a short loading state.
    QStringList states{form->lblStatusShockwave->text()};
    auto watch = QObject::connect(form.get(), &TfrmMain::shockwaveStatusChanged,
                                  [&](const QString& now) { states << now; });

    // Selecting square.swf starts it at once: the status already reads Playing when the click
    // returns and the header gives 12 fps and 12 frames, while Play may take up to two seconds to
    // show checked.
    ClickRow(catShockwave, "square.swf");
    EXPECT_EQ(Text("lblStatusShockwave"), "Playing");
    EXPECT_EQ(Text("lblSwfHeader"), "Flash 8, 200 x 150 pixels, 12 fps, 12 frames");
    ASSERT_TRUE(WaitFor([&] { return form->btnPlayShockwave->isChecked(); }, 2000));
    // One second of movie, then it stays at its end.
    ASSERT_TRUE(WaitFor([&] { return Text("lblStatusShockwave") == "Idle"; }, 20000));
    EXPECT_FALSE(form->btnPlayShockwave->isChecked());
    EXPECT_FALSE(form->btnStopShockwave->isChecked());
    QObject::disconnect(watch);
    // From the status before the click, through the loading texts, to the end.
    ASSERT_GE(states.size(), 4) << states.join(", ").toStdString();
    EXPECT_EQ(states[0], "Idle");
    EXPECT_EQ(states[1], "Loading");
    for (const QString& loading : states.mid(1, states.size() - 3))
        EXPECT_TRUE(loading == "Loading" || loading == "Uninitialized") << loading.toStdString();
    EXPECT_EQ(states.mid(states.size() - 2), (QStringList{"Playing", "Idle"}));
    // The 300 ms wait with events run gives a restart time to show up.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(Text("lblStatusShockwave"), "Idle"); // no looping back

    // Play loads it again from the start; Stop releases both buttons at once.
    form->btnPlayShockwave->click();
    EXPECT_EQ(Text("lblStatusShockwave"), "Playing");
    form->btnStopShockwave->click();
    EXPECT_FALSE(form->btnPlayShockwave->isChecked());
    EXPECT_FALSE(form->btnStopShockwave->isChecked());
    // The status returns to Idle within 400 ms and the player stops within a second.
    EXPECT_TRUE(WaitFor([&] { return Text("lblStatusShockwave") == "Idle"; }, 400));
    EXPECT_TRUE(WaitFor([&] { return !form->ShockwaveFlash1->Playing(); }, 1000));

    ClickRow(catShockwave, "script3.swf");
    EXPECT_EQ(Text("lblStatusShockwave"), "Playing");
    // Six frames at 12 fps take about half a second, well inside the ten-second wait.
    EXPECT_TRUE(WaitFor([&] { return Text("lblStatusShockwave") == "Idle"; }, 10000));

    // A file that is no movie: a clear header line, the page idle, nothing stuck.
    ClickRow(catShockwave, "text.swf");
    EXPECT_TRUE(Text("lblSwfHeader").startsWith("Not a playable Shockwave/Flash movie"));
    EXPECT_EQ(Text("lblStatusShockwave"), "Idle");
    EXPECT_TRUE(form->btnPlayShockwave->isEnabled());

    // A load that never completes in time leaves its last state shown and Play usable.
    form->ShockwaveLoadTimeoutMs = 0;
    ClickRow(catShockwave, "square.swf");
    EXPECT_EQ(Text("lblStatusShockwave"), "Loading");
    EXPECT_TRUE(form->btnPlayShockwave->isEnabled());
    EXPECT_FALSE(form->tmrShockwave->isActive());
    // The timeout goes back to 15000 ms and another row is chosen, so the next choice of
    // square.swf is a change of row and loads it again.
    form->ShockwaveLoadTimeoutMs = 15000;
    ClickRow(catShockwave, "text.swf");

    // Leaving the page stops a playing movie.
    ClickRow(catShockwave, "square.swf");
    ASSERT_EQ(Text("lblStatusShockwave"), "Playing");
    // Switching to Home must stop the player within a second, and after a further 300 ms with
    // events run it must still be stopped.
    form->ShowPage(form->tabHome);
    EXPECT_TRUE(WaitFor([&] { return !form->ShockwaveFlash1->Playing(); }, 1000));
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->ShockwaveFlash1->Playing());
}

// The made clip is 8 frames of 64 x 48 at 8 fps, one second long. Selecting it opens its own
// window titled with the file name and checks Play; the wait ends at the end of the media or on
// any message, and the window ends up the clip's size.
TEST_F(Players, AClipPlaysToItsEndInItsOwnWindow) {
    AddFile(catVideos, "bar.avi", Clip(64, 48, 8, 8));
    form->ShowPage(form->tabVideos);
    ClickRow(catVideos, "bar.avi");
    EXPECT_FALSE(form->frmVideoClip->isHidden());
    EXPECT_EQ(form->frmVideoClip->windowTitle(), "bar.avi");
    EXPECT_TRUE(form->btnPlayVideo->isChecked());
    ASSERT_TRUE(WaitFor(
        [&] {
            return form->MediaPlayer1->mediaStatus() == QMediaPlayer::EndOfMedia ||
                   !TspSkinMessage::Recorded().isEmpty();
        },
        15000));
    // An empty message list shows the wait ended on EndOfMedia and not on an error.
    EXPECT_EQ(TspSkinMessage::Recorded(), QStringList{});
    EXPECT_EQ(form->MediaPlayer1->mediaStatus(), QMediaPlayer::EndOfMedia);
    EXPECT_EQ(form->frmVideoClip->size(), QSize(64, 48));
}

} // namespace
