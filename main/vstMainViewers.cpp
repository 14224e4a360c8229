// The image viewer, the web page viewer and the slide show that steps through either.
#include "vstMain.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextObjectInterface>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ImageDecoder.h"
#include "NumberFormat.h"
#include "Settings.h"
#include "stdPumpMessages.h"
#include "stdSkinMessage.h"

namespace {

// A page larger than this is not a web page anyone reads; refusing it keeps the viewer
// from stalling the window.
constexpr qint64 MaxPageBytes = qint64(64) << 20;

// Reads a whole regular file by its raw path bytes (names need not be valid text).
bool ReadWholeFile(const std::string& path, qint64 maxBytes, QByteArray& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes;
    if (ok) {
        bytes.resize(static_cast<qsizetype>(st.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // the file shrank while we read it: keep what is there
            done += n;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return ok;
}

QString DetailsDate(const TFileMaster* record) {
    return QLocale::system().toString(DosDateTimeToDateTime(record->Time), "dd MMM yyyy  h:mm AP");
}

// Lays out pictures as the empty boxes their width and height ask for and draws nothing:
// the stock handler would read the picture file itself when the resource answer is empty.
class NoPictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    std::function<void(const QString& source)> onRequest;

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const QTextImageFormat image = format.toImageFormat();
        if (onRequest)
            onRequest(image.name());
        return {qMax(0.0, image.width()), qMax(0.0, image.height())};
    }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

// The HTML viewer: a local page as text and layout only. Every resource the page names
// (pictures, style sheets, backgrounds) is answered with nothing, links are not followed,
// and background sounds are reported to the window and never played.
class THtmlViewer : public QTextBrowser {
public:
    THtmlViewer(QFrame* panel, std::function<QByteArray(const QString&)> imageRequest,
                std::function<void(const QString&)> soundRequest)
        : QTextBrowser(panel), imageRequest(std::move(imageRequest)),
          soundRequest(std::move(soundRequest)) {
        setObjectName("HtmlViewer");
        setOpenLinks(false);
        setOpenExternalLinks(false);
        pictures = new NoPictureHandler(this);
        pictures->onRequest = [this](const QString& source) { this->imageRequest(source); };
        panel->installEventFilter(this);
        setGeometry(panel->contentsRect());
    }

    // Shows the file at path; false when it cannot be read.
    bool LoadFile(const std::string& path) {
        QByteArray bytes;
        if (!ReadWholeFile(path, MaxPageBytes, bytes))
            return false;
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        QString html = decoder.decode(bytes);
        if (decoder.hasError()) // no charset named and not UTF-8: an old Windows page
            html = QString::fromLatin1(bytes);
        static const QRegularExpression bgsound(R"(<bgsound\b[^>]*?\bsrc\s*=\s*["']?([^"'\s>]+))",
                                                QRegularExpression::CaseInsensitiveOption);
        for (auto it = bgsound.globalMatch(html); it.hasNext();)
            soundRequest(it.next().captured(1));
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        if (layout->handlerForObject(QTextFormat::ImageObject) != pictures)
            layout->registerHandler(QTextFormat::ImageObject, pictures);
        setHtml(html);
        return true;
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        // A non-null empty answer: the document then neither reads the file itself nor
        // keeps asking.
        if (type == QTextDocument::ImageResource)
            return imageRequest(name.toString());
        return QByteArray("");
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->contentsRect()); // fills its panel
        return QTextBrowser::eventFilter(watched, event);
    }

private:
    std::function<QByteArray(const QString&)> imageRequest;
    std::function<void(const QString&)> soundRequest;
    NoPictureHandler* pictures = nullptr;
};

// Waits the given time while the window stays alive; ends early when stop() turns true.
template <typename Stop> void WaitPumping(int milliseconds, Stop stop) {
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake; // bounds each wait for events, so the deadline and flags are seen
    wake.start(20);
    while (!stop() && elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The slide-show controls of a page, built from one table.
struct SlideShowRow {
    quint8 category;
    QPushButton* TfrmMain::*slideShow;
    const char* slideShowName;
    QPushButton* TfrmMain::*pause;
    const char* pauseName;
    QSpinBox* TfrmMain::*interval;
    const char* intervalName;
    QPushButton* TfrmMain::*thumbnails; // null: the page has none
    const char* thumbnailsName;
    void (TfrmMain::*click)();
};

const SlideShowRow SlideShowTable[] = {
    {catNetImages, &TfrmMain::btnNetSlideShow, "btnNetSlideShow", &TfrmMain::btnNetImagesPause,
     "btnNetImagesPause", &TfrmMain::spinNetSlideShowInterval, "spinNetSlideShowInterval",
     &TfrmMain::btnNetThumbnails, "btnNetThumbnails", &TfrmMain::btnNetSlideShowClick},
    {catImages, &TfrmMain::btnSlideShow, "btnSlideShow", &TfrmMain::btnImagesPause,
     "btnImagesPause", &TfrmMain::spinSlideShowInterval, "spinSlideShowInterval",
     &TfrmMain::btnThumbnails, "btnThumbnails", &TfrmMain::btnSlideShowClick},
    {catWebPages, &TfrmMain::btnSlideShowHTML, "btnSlideShowHTML", &TfrmMain::btnPauseHTML,
     "btnPauseHTML", &TfrmMain::spinIntervalHTML, "spinIntervalHTML", nullptr, "",
     &TfrmMain::btnSlideShowHTMLClick},
};

// The column that holds a page's details edit and viewer area.
QBoxLayout* ViewerColumn(const CategoryPage& page) {
    auto* grid = qobject_cast<QGridLayout*>(page.tab->layout());
    QLayoutItem* item = grid ? grid->itemAtPosition(0, 1) : nullptr;
    return item ? qobject_cast<QBoxLayout*>(item->layout()) : nullptr;
}

} // namespace

void TfrmMain::SetupViewersArea() {
    connect(tmrHTMLViewer, &QTimer::timeout, this, &TfrmMain::tmrHTMLViewerTimer);
    connect(this, &TfrmMain::closing, this, [this] {
        SlideShowPaused = false;
        WindowClosing = true;
    });

    for (const quint8 category : {catNetImages, catImages}) {
        CategoryPage* page = PageOf(category);
        page->viewRow = [this, page](int row) {
            ViewImage(page->files->Item(row), page->viewerArea, page->details);
        };
    }
    CategoryPage* html = PageOf(catWebPages);
    html->viewRow = [this, html](int row) {
        ViewWebPage(html->files->Item(row), html->viewerArea, html->details);
    };
    html->afterShow = [this, html] {
        // A load that the user cut short by leaving the page arms nothing.
        if (ActivePage() != html->tab || !ListLoaded)
            return;
        HtmlViewerPanel = html->viewerArea;
        tmrHTMLViewer->start();
    };
    html->afterLeave = [this, html] {
        // Stopped here too: another page's load clears StopLoading within the 100 ms.
        tmrHTMLViewer->stop();
        SetupHtmlViewer(html->viewerArea, false);
    };

    for (const SlideShowRow& row : SlideShowTable) {
        CategoryPage* page = PageOf(row.category);
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(0, 2, 0, 0);
        auto* slideShow = new QPushButton("Slide Show");
        slideShow->setObjectName(row.slideShowName);
        slideShow->setCheckable(true);
        auto* pause = new QPushButton("Pause");
        pause->setObjectName(row.pauseName);
        pause->hide();
        auto* interval = new QSpinBox;
        interval->setObjectName(row.intervalName);
        interval->setRange(1, 30);
        interval->setSingleStep(1);
        interval->setValue(1);
        bar->addWidget(slideShow);
        bar->addWidget(pause);
        bar->addStretch(1);
        bar->addWidget(new QLabel("Slide show interval"));
        bar->addWidget(interval);
        bar->addWidget(new QLabel("seconds"));
        this->*row.slideShow = slideShow;
        this->*row.pause = pause;
        this->*row.interval = interval;
        if (row.thumbnails) {
            auto* thumbnails = new QPushButton("Thumbnails");
            thumbnails->setObjectName(row.thumbnailsName);
            thumbnails->setCheckable(true);
            bar->addWidget(thumbnails);
            this->*row.thumbnails = thumbnails;
        }
        if (QBoxLayout* column = ViewerColumn(*page))
            column->addLayout(bar);
        else
            qobject_cast<QGridLayout*>(page->tab->layout())->addLayout(bar, 1, 0, 1, 2);
        connect(slideShow, &QPushButton::clicked, this, row.click);
        connect(pause, &QPushButton::clicked, this, [this, pause] { PauseClick(pause); });
    }
    connect(btnNetThumbnails, &QPushButton::clicked, this, &TfrmMain::btnNetThumbnailsClick);
    // The Images page's pair share one button group too: pressing one lifts the other.
    connect(btnThumbnails, &QPushButton::clicked, this,
            [this] { btnSlideShow->setChecked(false); });
}

// ---- image viewer -------------------------------------------------------------------

QString TfrmMain::ImageDetailsLine(const TFileMaster* record, QSize picture) {
    const QString size =
        MinFileSize == 50
            ? QString::number(record->Size) + " bytes)"
            : TrimLeadingBlanks(FormatNumber9(qRound64(record->Size / 1000.0))) + " kb)";
    return record->Name() + "   (" + size + "  " + QString::number(picture.height()) + "h x " +
           QString::number(picture.width()) + "w  (" + DetailsDate(record) + ")";
}

void TfrmMain::ViewImage(const TFileMaster* record, QFrame* panel, QLineEdit* details) {
    edtFileName->setText(record->FullPath());
    details->clear();
    if (!LoadImageControl(record, panel)) {
        spSkinMessage1->MessageDlg("Failed to load that image.", this);
        return;
    }
    details->setText(ImageDetailsLine(record, MainImagePictureSize));
    PumpMessages();
}

bool TfrmMain::LoadImageControl(const TFileMaster* record, QFrame* panel) {
    delete mainimage; // one picture control in the whole window
    MainImagePictureSize = QSize();

    // The decoder follows the name as written: ".jpg" and ".jpe" dithered to 256 colours,
    // other JPEG names in full colour, GIF, BMP and icons through Qt's readers.
    const PictureKind kind = PictureKindForName(record->Name());
    if (kind.decoder == PictureDecoder::None)
        return false;
    QByteArray bytes;
    if (!ReadWholeFile(record->FullPathBytes(), MaxDecodedImageBytes, bytes))
        return false;
    const QImage picture = DecodePicture(bytes, kind);
    bytes.clear();
    if (picture.isNull())
        return false;

    // Unscaled: a picture larger than the panel shows its top-left part.
    const int width = qMax(0, qMin(picture.width(), panel->width() - 8));
    const int height = qMax(0, qMin(picture.height(), panel->height() - 8));
    auto* image = new QLabel(panel);
    image->setObjectName("mainimage");
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setPixmap(QPixmap::fromImage(picture.copy(0, 0, width, height)));
    image->setGeometry(3, 3, width, height);
    image->setToolTip(record->FullPath());
    image->show();
    mainimage = image;
    MainImagePictureSize = picture.size();
    return true;
}

// ---- web page viewer ----------------------------------------------------------------

void TfrmMain::SetupHtmlViewer(QFrame* panel, bool create) {
    if (create) {
        if (HtmlViewer || !panel)
            return; // one viewer; it stays where it is
        HtmlViewer = new THtmlViewer(
            panel, [this](const QString& source) { return htmlViewerImageRequest(source); },
            [this](const QString& source) { htmlViewerSoundRequest(source); });
        HtmlViewer->show();
        return;
    }
    delete HtmlViewer;
    HtmlViewer = nullptr;
    PumpMessages();
}

void TfrmMain::tmrHTMLViewerTimer() {
    tmrHTMLViewer->stop();
    if (!StopLoading)
        SetupHtmlViewer(HtmlViewerPanel, true);
}

QByteArray TfrmMain::htmlViewerImageRequest(const QString& source) {
    Q_UNUSED(source);
    return QByteArray(""); // no stream: the page is laid out without its pictures
}

void TfrmMain::htmlViewerSoundRequest(const QString& source) {
    Q_UNUSED(source);
}

void TfrmMain::ViewWebPage(const TFileMaster* record, QFrame* panel, QLineEdit* details) {
    Q_UNUSED(panel); // the viewer already fills the panel it was made for
    edtFileName->setText(record->FullPath());
    details->clear();
    auto* viewer = static_cast<THtmlViewer*>(HtmlViewer.data());
    if (!viewer || !viewer->LoadFile(record->FullPathBytes())) {
        spSkinMessage1->MessageDlg("Failed to load that page.", this);
        return;
    }
    ShowFileDetails(record, details);
}

// ---- slide show ---------------------------------------------------------------------

qint64 TfrmMain::SlideShowMinutes(qint64 files, int intervalSeconds) {
    return files * intervalSeconds / 60;
}

void TfrmMain::RunSlideShow(SlideShowKind kind, TFileMasterList& list, QLineEdit* details,
                            QFrame* panel, int intervalSeconds, QListWidget* checkList,
                            QPushButton* pauseButton, QPushButton* slideShowButton,
                            QPushButton* thumbnailsButton) {
    if (thumbnailsButton)
        thumbnailsButton->setChecked(false);
    if (slideShowButton->text() == "Cancel") {
        // A second click on the running show's button: it ends at its next check.
        slideShowButton->setText("Slide Show");
        SlideShowCancelled = true;
        SlideShowPaused = false;
        pauseButton->setText("Pause");
        pauseButton->hide();
        return;
    }
    bool anyChecked = false;
    for (int i = 0; i < checkList->count() && !anyChecked; ++i)
        anyChecked = checkList->item(i)->checkState() == Qt::Checked;
    if (!anyChecked) {
        slideShowButton->setChecked(false);
        spSkinMessage1->MessageDlg(
            "The slide show displays checked files.  Nothing is checked at this time.\n"
            "Please identify which ones you wish to see.",
            this);
        return;
    }

    SetStatus(5);
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    lblCurrentStatus->setText("Slide Show In Progress " +
                              locale.toString(SlideShowMinutes(CheckedFileCount, intervalSeconds))
                                  .rightJustified(6, ' ') +
                              " minutes total.");
    slideShowButton->setText("Cancel");
    slideShowButton->setChecked(true);
    pauseButton->show();
    PumpMessages();

    const int intervalMs = intervalSeconds * 1000;
    const auto stop = [this] { return SlideShowCancelled || WindowClosing; };
    // Rows are visited by index; the user may remove rows while the show runs.
    for (int row = 0; row < checkList->count() && row < list.Count(); ++row) {
        QListWidgetItem* item = checkList->item(row);
        if (item->checkState() != Qt::Checked)
            continue;
        {
            const QSignalBlocker quiet(checkList); // selecting is not clicking
            checkList->scrollToItem(item, QAbstractItemView::PositionAtTop);
            checkList->setCurrentRow(row);
        }
        if (kind == SlideShowKind::Image)
            ViewImage(list.Item(row), panel, details);
        else
            ViewWebPage(list.Item(row), panel, details);
        PumpMessages();
        WaitPumping(intervalMs, stop);
        while (SlideShowPaused && !stop())
            WaitPumping(intervalMs, stop);
        if (stop())
            break;
    }

    SlideShowCancelled = false;
    slideShowButton->setChecked(false);
    slideShowButton->setText("Slide Show");
    slideShowButton->repaint();
    pauseButton->hide();
    SetStatus(0);
}

void TfrmMain::PauseClick(QPushButton* pauseButton) {
    SlideShowPaused = !SlideShowPaused;
    pauseButton->setText(SlideShowPaused ? "Go" : "Pause");
}

namespace {
// A page's Slide Show button: its own list, panel, edit and buttons, and the interval its
// spin edit holds at the moment of the click.
void RunPageSlideShow(TfrmMain& window, quint8 category) {
    for (const SlideShowRow& row : SlideShowTable) {
        if (row.category != category)
            continue;
        CategoryPage* page = window.PageOf(category);
        const auto kind = category == catWebPages ? TfrmMain::SlideShowKind::WebPage
                                                  : TfrmMain::SlideShowKind::Image;
        window.RunSlideShow(kind, *page->files, page->details, page->viewerArea,
                            (window.*row.interval)->value(), page->checkList, window.*row.pause,
                            window.*row.slideShow,
                            row.thumbnails ? window.*row.thumbnails : nullptr);
    }
}
} // namespace

void TfrmMain::btnNetSlideShowClick() {
    RunPageSlideShow(*this, catNetImages);
}
void TfrmMain::btnSlideShowClick() {
    RunPageSlideShow(*this, catImages);
}
void TfrmMain::btnSlideShowHTMLClick() {
    RunPageSlideShow(*this, catWebPages);
}
void TfrmMain::btnNetThumbnailsClick() {
    btnNetSlideShow->setChecked(false);
}

#include "vstMainViewers.moc"
