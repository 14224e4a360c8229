// The image viewer, the web page viewer and the slide show, driven through the main window
// on real files made here.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileMaster.h"
#include "Settings.h"
#include "TestSupport.h"
#include "stdSkinMessage.h"
#include "vstMain.h"

namespace {

using testsupport::Wait;

// A colourful picture: far more than 256 colours, so a 256-colour decode shows.
QImage Gradient(int width, int height) {
    // Red follows x, green follows y, and blue is the low byte of x*y. At 320 by 240 this gives
    // far more than 256 distinct colours.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) & 0xff));
    return image;
}

// A GIF of the given size with a 256-colour table; the LZW stream stays at 9-bit codes by
// sending a clear code before every 250 pixels (no compression, always valid).
QByteArray MakeGif(int width, int height) {
    QByteArray gif("GIF89a");
    auto u16 = [&gif](int v) {
        gif.append(char(v & 0xff));
        gif.append(char(v >> 8));
    };
    // Width and height are written as 16-bit little-endian values, low byte first.
    u16(width);
    u16(height);
    gif.append(char(0xF7));
    gif.append(char(0));
    gif.append(char(0));
    // A colour table of 256 entries, 3 bytes each, 768 bytes in all. The third byte wraps modulo
    // 256 when stored as a char.
    for (int i = 0; i < 256; ++i) {
        gif.append(char(i));
        gif.append(char(255 - i));
        gif.append(char(i * 7));
    }
    // The image descriptor: placed at 0,0 and covering the full width and height.
    gif.append(',');
    u16(0);
    u16(0);
    u16(width);
    u16(height);
    gif.append(char(0));
    // Minimum code size 8, so code 256 is the clear code, 257 ends the data, and codes start out 9
    // bits wide.
    gif.append(char(8));
    QByteArray data;
    quint32 bitsHeld = 0;
    int bitCount = 0;
    // Packs each 9-bit code into bitsHeld, lowest bits first, and writes out whole bytes. At most
    // 7 leftover bits plus 9 new ones are held, so 32 bits is enough.
    auto put = [&](int code) {
        bitsHeld |= quint32(code) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            data.append(char(bitsHeld & 0xff));
            bitsHeld >>= 8;
            bitCount -= 8;
        }
    };
    put(256);
    int run = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // After a clear, 250 codes add at most 249 table entries, codes 258 to 506. That stays
            // below 512, the point where a decoder would switch to 10-bit codes.
            if (run == 250) {
                put(256);
                run = 0;
            }
            // Each pixel's palette index is (x + y) mod 256, which draws diagonal stripes.
            put((x + y) & 0xff);
            ++run;
        }
    put(257);
    // Flushes the last partial byte, if any.
    if (bitCount > 0)
        data.append(char(bitsHeld & 0xff));
    // Splits the data into sub-blocks of at most 255 bytes, each led by its length; 600 bytes
    // would become blocks of 255, 255 and 90.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const qsizetype n = qMin<qsizetype>(255, data.size() - i);
        gif.append(char(n));
        gif.append(data.mid(i, n));
    }
    // A zero-length block ends the image data, and ';' ends the file.
    gif.append(char(0));
    gif.append(';');
    return gif;
}

// The classic 1 by 1 transparent GIF: 43 bytes.
const QByteArray TinyGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01"
                         "\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                         43);

// Converts to 32-bit RGB first, so palette and true-colour images are compared by actual colour
// values.
int DistinctColours(const QImage& image) {
    QSet<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    return int(colours.size());
}

// Fixture for the viewers. It builds a shown 1000 by 700 main window over a reset registry and a
// fresh temporary folder; records are added straight to the window's lists.
class Viewers : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetRegistry();
        TspSkinMessage::ClearScript();
        MinFileSize = 0;
        window = std::make_unique<TfrmMain>();
        SortOrder = 0;  // rows in the order added (the window stores its first-run sort)
        window->resize(1000, 700);
        window->show();
        Wait(20);
    }
    void TearDown() override {
        // The window is destroyed before the script is cleared, so messages raised while it closes
        // are dropped.
        window.reset();
        TspSkinMessage::ClearScript();
    }

    QString PathOf(const QString& name) const { return dir.path() + "/" + name; }

    // A record for a file in the test folder, added to list.
    TFileMaster* Add(TFileMasterList& list, const QString& name, quint8 category) {
        // A missing file gets size 0 and time 0, which lets tests add records for files that are
        // gone.
        const QFileInfo info(PathOf(name));
        TFileMaster* record = TFileMaster::Create(
            MakeFolderRef(QFile::encodeName(dir.path() + "/").toStdString()),
            QFile::encodeName(name).toStdString(), info.exists() ? info.size() : 0,
            DosDateTimeFromUnix(info.exists() ? info.lastModified().toSecsSinceEpoch() : 0),
            faArchive, category, false);
        list.Add(record);
        return record;
    }
    void SaveImage(const QString& name, const QImage& image, const char* format) {
        ASSERT_TRUE(image.save(PathOf(name), format, 90)) << name.toStdString();
    }
    CategoryPage& Page(quint8 category) { return *window->PageOf(category); }
    // Shows a page, which loads its list, and clicks row (-1: none).
    void Open(quint8 category, int row = -1) {
        window->ShowPage(Page(category).tab);
        if (row >= 0)
            Click(category, row);
    }
    void Click(quint8 category, int row) {
        CategoryPage& page = Page(category);
        {
            const QSignalBlocker quiet(page.checkList); // one click, one view
            page.checkList->setCurrentRow(row);
        }
        // The row is set with signals blocked, so the direct call is the only view this click
        // triggers.
        window->CategoryRowClicked(page);
    }
    void Check(quint8 category, std::initializer_list<int> rows) {
        for (int row : rows)
            Page(category).checkList->item(row)->setCheckState(Qt::Checked);
    }
    // Every label named mainimage. The tests expect at most one to exist at a time.
    QList<QLabel*> Images() const { return window->findChildren<QLabel*>("mainimage"); }

    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> window;
};

// ---- image viewer -------------------------------------------------------------------

TEST_F(Viewers, EachKindOfPictureIsShownUnscaledWithItsDetails) {
    struct Case {
        const char* name;
        const char* format; // null: a GIF made by hand
        bool quantized;
    };
    const Case cases[] = {
        {"dithered.jpg", "JPEG", true}, {"full.jpeg", "JPEG", false}, {"upper.JPG", "JPEG", false},
        {"old.jpe", "JPEG", true},      {"drawn.gif", nullptr, true}, {"plain.bmp", "BMP", false},
    };
    const QImage picture = Gradient(320, 240);
    // Standard formats are saved through QImage; the GIF case is written from MakeGif.
    for (const Case& c : cases) {
        if (c.format)
            SaveImage(c.name, picture, c.format);
        else
            ASSERT_TRUE(testsupport::WriteFile(PathOf(c.name), MakeGif(320, 240)));
        Add(window->ImageFiles, c.name, catImages);
    }
    Open(catImages);
    // Rows follow the order of cases because SortOrder is 0.
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].name);
        Click(catImages, row);
        EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty())
            << TspSkinMessage::Recorded().join("|").toStdString();
        const QList<QLabel*> images = Images();
        ASSERT_EQ(images.size(), 1);
        QLabel* image = images.first();
        EXPECT_EQ(image->parentWidget(), window->findChild<QFrame*>("pnlImages"));
        // The picture sits 3 pixels in from the panel's corner at its own full size, 320 by 240.
        EXPECT_EQ(image->geometry(), QRect(3, 3, 320, 240));
        EXPECT_EQ(image->toolTip(), PathOf(cases[row].name));
        EXPECT_EQ(window->edtFileName->text(), PathOf(cases[row].name));
        const QImage shown = image->pixmap().toImage();
        EXPECT_EQ(shown.size(), QSize(320, 240));
        // The cases marked quantized must show at most 256 colours, and the others more than 256.
        if (cases[row].quantized)
            EXPECT_LE(DistinctColours(shown), 256);
        else
            EXPECT_GT(DistinctColours(shown), 256);
        // The details give the height first, then the width.
        EXPECT_TRUE(Page(catImages).details->text().contains("  240h x 320w  ("));
    }
}

TEST_F(Viewers, DetailsLineGivesSizeDimensionsAndDate) {
    SaveImage("shot.jpg", Gradient(640, 480), "JPEG");
    ASSERT_TRUE(testsupport::WriteFile(PathOf("bug.gif"), TinyGif));
    // Both files get the same modification time. The expected date uses the system locale's
    // format, so it matches on any machine.
    const qint64 when = QDateTime(QDate(2003, 3, 15), QTime(14, 5)).toSecsSinceEpoch();
    ASSERT_TRUE(testsupport::SetMTime(PathOf("shot.jpg"), when));
    ASSERT_TRUE(testsupport::SetMTime(PathOf("bug.gif"), when));
    const TFileMaster* shot = Add(window->NetImageFiles, "shot.jpg", catNetImages);
    Add(window->NetImageFiles, "bug.gif", catNetImages);
    const QString date = QLocale::system().toString(QDateTime(QDate(2003, 3, 15), QTime(14, 5)),
                                                    "dd MMM yyyy  h:mm AP");
    // Size shown in kb, as the byte count divided by 1000 and rounded; 36600 bytes would read as
    // 37.
    const QString kb = QString::number(qRound64(shot->Size / 1000.0));

    Open(catNetImages, 0);
    QLineEdit* details = window->findChild<QLineEdit*>("edtNetImageSpecs");
    EXPECT_EQ(details->text(), "shot.jpg   (" + kb + " kb)  480h x 640w  (" + date + ")");

    MinFileSize = 50; // the web-bug setting counts bytes
    Click(catNetImages, 1);
    // The 43-byte GIF's size is given in bytes, not kb.
    EXPECT_EQ(details->text(), "bug.gif   (43 bytes)  1h x 1w  (" + date + ")");
}

TEST_F(Viewers, LargePictureShowsItsTopLeftInsideThePanel) {
    const QImage picture = Gradient(2000, 1500);
    SaveImage("big.bmp", picture, "BMP");
    TFileMaster* record = Add(window->ImageFiles, "big.bmp", catImages);
    // A 600 by 400 panel owned by the window, standing in for the page panel.
    QFrame panel(window.get());
    panel.setGeometry(0, 0, 600, 400);
    QLineEdit details;
    window->ViewImage(record, &panel, &details);
    ASSERT_EQ(Images().size(), 1);
    QLabel* image = Images().first();
    // Starts 3 pixels in and measures 592 by 392, which is 8 less than the panel each way.
    EXPECT_EQ(image->geometry(), QRect(3, 3, 592, 392));
    const QImage shown = image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(592, 392));
    // Pixels at the top-left corner, the far corner and a middle point match the source at the
    // same coordinates, so the picture is cropped, not scaled.
    for (const QPoint p : {QPoint(0, 0), QPoint(591, 391), QPoint(300, 17)})
        EXPECT_EQ(shown.pixel(p), picture.pixel(p));
    EXPECT_TRUE(details.text().contains("1500h x 2000w"));
}

TEST_F(Viewers, JpeFileKeepsItsNameAndAttributes) {
    SaveImage("keep.jpe", Gradient(64, 48), "JPEG");
    // Read-only mode 0444, so any change to mode, time or size afterwards would show that viewing
    // rewrote the file.
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("keep.jpe")).constData(), 0444), 0);
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(QFile::encodeName(PathOf("keep.jpe")).constData(), &before), 0);
    Add(window->ImageFiles, "keep.jpe", catImages);
    Open(catImages, 0);
    ASSERT_EQ(Images().size(), 1);
    ASSERT_EQ(::stat(QFile::encodeName(PathOf("keep.jpe")).constData(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_size, before.st_size);
    // No other file, such as a renamed copy, is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.jpe"});
}

TEST_F(Viewers, PictureThatCannotBeDecodedFailsCleanly) {
    QImage picture = Gradient(200, 150);
    SaveImage("good.jpg", picture, "JPEG");
    QFile good(PathOf("good.jpg"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray jpeg = good.readAll();
    good.close();
    // Only the first half of a valid JPEG.
    ASSERT_TRUE(testsupport::WriteFile(PathOf("cut.jpg"), jpeg.left(jpeg.size() / 2)));
    // Starts with JPEG marker bytes, followed by filler that cannot decode.
    ASSERT_TRUE(testsupport::WriteFile(PathOf("noise.jpeg"),
                                       QByteArray("\xFF\xD8\xFF\xDB\x00\x05garbage", 14) +
                                           QByteArray(500, '\x5a')));
    ASSERT_TRUE(testsupport::WriteFile(PathOf("empty.gif"), QByteArray()));
    SaveImage("upper.JPE", picture, "JPEG"); // no decoder for this spelling
    SaveImage("strange.png", picture, "PNG");
    // gone.bmp is never written, so its record has size 0 and there is no file behind it.
    const QStringList failing = {"cut.jpg",   "noise.jpeg",  "empty.gif",
                                 "upper.JPE", "strange.png", "gone.bmp"};
    Add(window->ImageFiles, "good.jpg", catImages);
    for (const QString& name : failing)
        Add(window->ImageFiles, name, catImages);
    Open(catImages);
    for (int row = 1; row <= failing.size(); ++row) {
        SCOPED_TRACE(failing[row - 1].toStdString());
        // Each round first shows good.jpg, so the later empty check proves the earlier picture was
        // removed.
        Click(catImages, 0);
        ASSERT_EQ(Images().size(), 1);
        TspSkinMessage::ClearScript();
        Click(catImages, row);
        EXPECT_EQ(TspSkinMessage::Recorded(), QStringList{"Failed to load that image."});
        EXPECT_TRUE(Images().isEmpty()); // the previous picture is gone too
        EXPECT_TRUE(Page(catImages).details->text().isEmpty());
        EXPECT_EQ(window->edtFileName->text(), PathOf(failing[row - 1]));
    }
}

TEST_F(Viewers, OnePictureControlServesBothImagePages) {
    SaveImage("a.bmp", Gradient(50, 40), "BMP");
    SaveImage("b.bmp", Gradient(60, 30), "BMP");
    Add(window->NetImageFiles, "a.bmp", catNetImages);
    Add(window->ImageFiles, "b.bmp", catImages);
    Open(catNetImages, 0);
    ASSERT_EQ(Images().size(), 1);
    EXPECT_EQ(Images().first()->parentWidget()->objectName(), "pnlNetImages");
    Open(catImages, 0);
    ASSERT_EQ(Images().size(), 1);
    EXPECT_EQ(Images().first()->parentWidget()->objectName(), "pnlImages");
    // The single label moved to pnlImages and took the second picture's size, 60 by 30.
    EXPECT_EQ(Images().first()->size(), QSize(60, 30));
}

// ---- web page viewer ----------------------------------------------------------------

// Names of the files in folder that anything opened while the watch was on.
class OpenWatch {
public:
    explicit OpenWatch(const QString& folder) {
        // Non-blocking, so Opened can drain the queued events without waiting for more.
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() { ::close(fd); }
    // Reads until read returns nothing or fails, which on this non-blocking descriptor means the
    // queue is empty. Each record is a header followed by len bytes of name.
    QSet<QString> Opened() {
        QSet<QString> names;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // Events about the watched folder itself carry no name (len 0) and are skipped.
                if (event->len)
                    names.insert(QFile::decodeName(event->name));
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd = -1;
};

TEST_F(Viewers, WebPageShowsTextButOpensNoPictureOrSound) {
    const QString abs = PathOf("absolute.jpg");
    const QByteArray page =
        "<html><head><title>T</title><link rel=\"stylesheet\" href=\"style.css\">"
        "<bgsound src=\"tune.wav\" loop=\"-1\"></head>"
        "<body background=\"back.gif\"><h1>Holiday snaps</h1>"
        "<img src=\"photo.jpg\" width=\"40\" height=\"30\"><img src=\"" +
        QFile::encodeName(abs) + "\"><img src=\"file://" + QFile::encodeName(abs) +
        "\"><table><tr><td background=\"cell.gif\">cell</td>"
        "<td style=\"background-image: url(css.gif)\">css</td></tr></table>"
        "<a href=\"other.htm\">next</a></body></html>";
    ASSERT_TRUE(testsupport::WriteFile(PathOf("page.htm"), page));
    // Every referenced picture exists as a valid GIF, so any load would succeed and be seen as an
    // open.
    for (const char* name : {"photo.jpg", "absolute.jpg", "back.gif", "cell.gif", "css.gif"})
        ASSERT_TRUE(testsupport::WriteFile(PathOf(name), TinyGif));
    ASSERT_TRUE(testsupport::WriteFile(PathOf("style.css"), "h1 { color: red; }"));
    ASSERT_TRUE(testsupport::WriteFile(PathOf("tune.wav"), "RIFF"));
    ASSERT_TRUE(testsupport::WriteFile(PathOf("other.htm"), "<p>other</p>"));
    const TFileMaster* record = Add(window->WebPageFiles, "page.htm", catWebPages);
    // Relative names would resolve against the working folder if anything loaded them.
    const QString keptFolder = QDir::currentPath();
    QDir::setCurrent(dir.path());

    Open(catWebPages);
    Wait(250); // the viewer comes 100 ms after the list
    ASSERT_TRUE(window->HtmlViewer);
    EXPECT_EQ(window->HtmlViewer->parentWidget()->objectName(), "pnlHTML");
    // The watch starts after the viewer exists, so only opens caused by the click are recorded.
    OpenWatch watch(dir.path());
    Click(catWebPages, 0);
    // grab paints the page and documentSize forces a full layout, the steps where resources would
    // be requested.
    window->HtmlViewer->grab(); // lay out and paint the whole page
    window->HtmlViewer->document()->documentLayout()->documentSize();
    const QSet<QString> opened = watch.Opened();
    // The working folder is restored before any expectation is checked.
    QDir::setCurrent(keptFolder);

    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty())
        << TspSkinMessage::Recorded().join("|").toStdString();
    EXPECT_TRUE(window->HtmlViewer->toPlainText().contains("Holiday snaps"));
    // The only file opened is page.htm itself.
    EXPECT_EQ(opened, QSet<QString>{"page.htm"});
    EXPECT_EQ(Page(catWebPages).details->text(), TfrmMain::FileDetailsLine(record));
    EXPECT_EQ(window->edtFileName->text(), PathOf("page.htm"));
}

TEST_F(Viewers, WebPageViewerLivesWhileThePageIsShown) {
    ASSERT_TRUE(testsupport::WriteFile(PathOf("a.html"), "<p>first</p>"));
    Add(window->WebPageFiles, "a.html", catWebPages);
    Add(window->WebPageFiles, "gone.html", catWebPages);

    // A click before the viewer exists fails; leaving at once leaves no viewer behind.
    Open(catWebPages, 0);
    EXPECT_EQ(TspSkinMessage::Recorded(), QStringList{"Failed to load that page."});
    EXPECT_TRUE(Page(catWebPages).details->text().isEmpty());
    window->ShowPage(window->tabHome);
    // Another page is shown within the 100 ms delay before the web viewer would appear.
    Open(catImages); // another page's load within the 100 ms
    Wait(250);
    // Even after the delay has passed, no viewer was created.
    EXPECT_FALSE(window->HtmlViewer);
    EXPECT_TRUE(window->findChildren<QTextBrowser*>().isEmpty());

    // Shown again: a new viewer; a file that has gone fails with the message.
    TspSkinMessage::ClearScript();
    Open(catWebPages);
    Wait(250);
    ASSERT_TRUE(window->HtmlViewer);
    Click(catWebPages, 0);
    EXPECT_TRUE(window->HtmlViewer->toPlainText().contains("first"));
    Click(catWebPages, 1);
    EXPECT_EQ(TspSkinMessage::Recorded(), QStringList{"Failed to load that page."});
    EXPECT_TRUE(Page(catWebPages).details->text().isEmpty());
    // The file-name field still shows the path of the page that failed.
    EXPECT_EQ(window->edtFileName->text(), PathOf("gone.html"));

    window->ShowPage(window->tabHome);
    // Leaving the page destroys the viewer at once, with no wait needed.
    EXPECT_FALSE(window->HtmlViewer);
    EXPECT_TRUE(window->findChildren<QTextBrowser*>().isEmpty());
}

// ---- slide show ---------------------------------------------------------------------

class SlideShow : public Viewers {
protected:
    // Three pictures on the Images page; the details edit's lines are the slides seen.
    void SetUp() override {
        Viewers::SetUp();
        for (const char* name : {"one.bmp", "two.bmp", "three.bmp"}) {
            SaveImage(name, Gradient(30, 20), "BMP");
            Add(window->ImageFiles, name, catImages);
        }
        Open(catImages);
        // Records the first word of each non-empty details line, which is the file name, so seen
        // lists the slides in the order shown.
        QObject::connect(Page(catImages).details, &QLineEdit::textChanged,
                         [this](const QString& text) {
                             if (!text.isEmpty())
                                 seen << text.section(' ', 0, 0);
                         });
    }
    // Runs fn after ms while the show runs.
    void At(int ms, std::function<void()> fn) { QTimer::singleShot(ms, window.get(), fn); }

    QStringList seen;
};

TEST_F(SlideShow, NothingCheckedStartsNothing) {
    window->btnSlideShow->click();
    EXPECT_EQ(TspSkinMessage::Recorded(),
              QStringList{"The slide show displays checked files.  Nothing is checked at this "
                          "time.\nPlease identify which ones you wish to see."});
    EXPECT_EQ(window->btnSlideShow->text(), "Slide Show");
    EXPECT_FALSE(window->btnSlideShow->isChecked());
    EXPECT_FALSE(window->btnImagesPause->isVisible());
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(SlideShow, EstimateIsWholeMinutes) {
    // The two arguments are multiplied as seconds and truncated to whole minutes: 90 gives 1, 59
    // gives 0, 7 × 30 = 210 gives 3.
    EXPECT_EQ(TfrmMain::SlideShowMinutes(90, 1), 1);
    EXPECT_EQ(TfrmMain::SlideShowMinutes(59, 1), 0);
    EXPECT_EQ(TfrmMain::SlideShowMinutes(7, 30), 3);
}

TEST_F(SlideShow, VisitsTheCheckedRowsOnceInOrder) {
    Check(catImages, {0, 2});
    window->btnThumbnails->setChecked(true);
    QString status, caption;
    bool pauseShown = false;
    // Captures the button and status state 300 ms in, while the show is running.
    At(300, [&] {
        status = window->lblCurrentStatus->text();
        caption = window->btnSlideShow->text();
        pauseShown = window->btnImagesPause->isVisible();
    });
    // The click returns only when the show is over, so the checks below see the state after the
    // show.
    window->btnSlideShow->click();
    EXPECT_EQ(seen, (QStringList{"one.bmp", "three.bmp"}));
    EXPECT_EQ(status, "Slide Show In Progress      0 minutes total.");
    EXPECT_EQ(caption, "Cancel");
    EXPECT_TRUE(pauseShown);
    // Starting the show unchecked the Thumbnails button.
    EXPECT_FALSE(window->btnThumbnails->isChecked());
    EXPECT_EQ(window->btnSlideShow->text(), "Slide Show");
    EXPECT_FALSE(window->btnSlideShow->isChecked());
    EXPECT_FALSE(window->btnImagesPause->isVisible());
    EXPECT_EQ(window->lblCurrentStatus->text(), "Idle");
}

TEST_F(SlideShow, CancelDuringAPausedShowEndsIt) {
    Check(catImages, {0, 1, 2});
    window->spinSlideShowInterval->setValue(2);
    QString pausedCaption;
    // Pauses 200 ms in, after the first slide; the pause button's caption turns to Go.
    At(200, [&] {
        window->btnImagesPause->click();
        pausedCaption = window->btnImagesPause->text();
    });
    At(2600, [&] { window->btnSlideShow->click(); }); // paused past the first interval
    QElapsedTimer elapsed;
    elapsed.start();
    window->btnSlideShow->click();
    // Cancel at 2600 ms must end the show within one 2-second interval.
    EXPECT_LT(elapsed.elapsed(), 2600 + 2000); // within one interval of the Cancel
    EXPECT_EQ(pausedCaption, "Go");
    // Only the first slide was shown, because the show was paused before the next one.
    EXPECT_EQ(seen, QStringList{"one.bmp"});
    EXPECT_FALSE(window->SlideShowPaused);
    // Both flags are reset after the cancel, so the next show is not affected.
    EXPECT_FALSE(window->SlideShowCancelled);
    EXPECT_EQ(window->btnImagesPause->text(), "Pause");
    EXPECT_EQ(window->btnSlideShow->text(), "Slide Show");

    // The next show runs from the start, unpaused.
    seen.clear();
    window->spinSlideShowInterval->setValue(1);
    // Only row 0 is left checked for the second show.
    Check(catImages, {0});
    Page(catImages).checkList->item(1)->setCheckState(Qt::Unchecked);
    Page(catImages).checkList->item(2)->setCheckState(Qt::Unchecked);
    window->btnSlideShow->click();
    EXPECT_EQ(seen, QStringList{"one.bmp"});
}

TEST_F(SlideShow, ClosingTheWindowEndsARunningShow) {
    Check(catImages, {0, 1, 2});
    // A 30-second interval, so only the close can end the show within the 5-second limit.
    window->spinSlideShowInterval->setValue(30);
    At(300, [&] { window->close(); });
    QElapsedTimer elapsed;
    elapsed.start();
    window->btnSlideShow->click();
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(seen, QStringList{"one.bmp"});
    // The close took effect, and the paused flag is clear afterwards.
    EXPECT_TRUE(window->WindowClosing);
    EXPECT_FALSE(window->SlideShowPaused);
}

TEST_F(SlideShow, StopsBeforeARowThatIsGone) {
    Check(catImages, {0, 1, 2});
    At(300, [&] {
        // A deletion while the show waits: rows and records go from the last to the first.
        QListWidget* list = Page(catImages).checkList;
        for (int row = 2; row >= 1; --row) {
            delete list->takeItem(row);
            // The record is taken before Extract removes it from the list, then freed.
            TFileMaster* record = window->ImageFiles.Item(row);
            window->ImageFiles.Extract(row);
            TFileMaster::Free(record);
        }
    });
    window->btnSlideShow->click();
    // The show stops before reaching a row that no longer exists, after the one slide it showed.
    EXPECT_EQ(seen, QStringList{"one.bmp"});
    EXPECT_EQ(window->btnSlideShow->text(), "Slide Show");
}

TEST_F(SlideShow, WebPagesAndNetImagesHaveTheirOwnSets) {
    ASSERT_TRUE(testsupport::WriteFile(PathOf("p1.htm"), "<p>page one</p>"));
    ASSERT_TRUE(testsupport::WriteFile(PathOf("p2.htm"), "<p>page two</p>"));
    Add(window->WebPageFiles, "p1.htm", catWebPages);
    Add(window->WebPageFiles, "p2.htm", catWebPages);
    Open(catWebPages);
    Wait(250);
    Check(catWebPages, {0, 1});
    QStringList pages;
    // Captures the viewer's text each time a slide's details appear.
    QObject::connect(Page(catWebPages).details, &QLineEdit::textChanged, [&](const QString& text) {
        if (!text.isEmpty())
            pages << window->HtmlViewer->toPlainText();
    });
    window->btnSlideShowHTML->click();
    EXPECT_EQ(pages, (QStringList{"page one", "page two"}));
    EXPECT_TRUE(TspSkinMessage::Recorded().isEmpty());
    // The web page interval spin box allows at most 30.
    EXPECT_EQ(window->findChild<QSpinBox*>("spinIntervalHTML")->maximum(), 30);
    // The web page pause button is hidden again once the show ends.
    EXPECT_FALSE(window->findChild<QPushButton*>("btnPauseHTML")->isVisible());

    // The Internet Images page's Thumbnails button lifts its Slide Show button.
    Open(catNetImages);
    window->btnNetSlideShow->setChecked(true);
    window->btnNetThumbnails->click();
    EXPECT_FALSE(window->btnNetSlideShow->isChecked());
}

} // namespace
