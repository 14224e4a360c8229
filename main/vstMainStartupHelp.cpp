// The startup help of the Home page: the blinking "Startup Help" button and the hover board
// that explains each area of the window and points at it.
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "stdPumpMessages.h"
#include "vstMain.h"
#include "stdNamed.h"

namespace {

// When the help board is closed, it shrinks to this 1 by 1 rectangle at x 0, y 500 of the home
// panel.
const QRect ParkedWizard(0, 500, 1, 1);
// How long Blink keeps a control hidden.
constexpr int BlinkMs = 500;
// Every FlashTab effect runs this many dark-then-light cycles on the tab caption.
constexpr int TabFlashes = 11;

// What a topic points at: a control that blinks, a page tab whose caption flashes, or a
// page of the left-hand page control that comes to the front. Targets go by objectName.
enum class Effect { Blink, FlashTab, BringForward, Pump };
// The tab caption is replaced by `underscores` underscores for darkMs, then restored for lightMs,
// and these fields are used only by FlashTab. For example, {FlashTab, "tabNetImages", 12, 40, 60}
// runs 11 cycles of 100 ms, about 1.1 s. Pump ignores the target.
struct Highlight {
    Effect effect;
    const char* target = "";
    int underscores = 0;
    int darkMs = 0;
    int lightMs = 0;
};

// name is both the label's objectName and the key WizardTopicMouseEnter matches on; caption is the
// label's text, heading goes to lblWizardHeader, and lines go to memoWizard.
struct WizardTopic {
    const char* name;
    const char* caption;
    const char* heading;
    std::vector<const char*> lines; // each topic starts with an empty line
    std::vector<Highlight> highlights;
};

// The table is built on the first call and kept for the life of the program; its order sets the
// order of the labels on the board, and its first entry is treated differently in
// WizardTopicMouseEnter.
const std::vector<WizardTopic>& WizardTopics() {
    static const std::vector<WizardTopic> topics = {
        {"lblSeeAll",
         "I want to see all the stuff on my computer.",
         "Viewing your system's hidden files: Part I",
         {"", "Start in the scan box at the top left,", "\"Select, then Start Scan\".",
          "Check every box to see everything.", "", "The first four boxes reveal your Internet",
          "tracks: Internet images, the websites", "you visited, cookies and saved web pages.", "",
          "The next five look for the files spread", "over your drives: images and photos,",
          "Shockwave clips, video clips, music and", "zipped files.", "",
          "Then press \"Start SCAN\"."},
         {{Effect::Blink, "gbxCategories"}}},
        {"spSkinLabel2",
         "Now that I scanned the system, what do I do ?",
         "Viewing your system's hidden files: Part II",
         {"", "Now the results can be reviewed.", "", "The tabs at the top hold one tab for",
          "every category you checked, in bold", "when the scan found files for it.", "",
          "After a scan for images, for instance,",
          "the \"Internet Images\" tab lists them:", "click a file there to view it."},
         {{Effect::FlashTab, "tabNetImages", 12, 40, 60}}},
        {"spSkinLabel3",
         "What are \"Collections\" and \"Deletions\" ?",
         "Collections and Deletions",
         {"", "The \"Collections\" tab shows the files", "you have collected; the \"Deletions\"",
          "tab lists the files you have deleted.", "", "On a category page, choose \"Click to",
          "Collect\" or \"Click to Delete\": while", "that choice is in force, its \"Collect\" or",
          "\"Delete\" button acts on the files", "you checked."},
         {{Effect::FlashTab, "tabCollections", 9, 50, 50},
          {Effect::FlashTab, "tabDeletions", 8, 50, 50},
          {Effect::Pump}}},
        {"spSkinLabel4",
         "What are \"More Preferences\"",
         "More Preferences",
         {"", "This page can limit the scan to files", "written during certain hours of the day.",
          "For example, check the hours from 3 pm", "to 6 pm to see what was left on the",
          "computer in the afternoon.", "", "It also ranks \"Suspicious\" files by",
          "keywords in their names. Add your own", "words to the list to find more of them."},
         {{Effect::FlashTab, "tabSpecialLimits", 15, 50, 50}}},
        {"spSkinLabel5",
         "What is the \"Scan-Preferences-Statistics\" panel ?",
         "Scan - Preferences - Statistics",
         {"", "The tabbed panel on your left takes your", "preferences for the scan, and tells",
          "you how many files were found and how", "much of your hard drive they consume."},
         {{Effect::BringForward, "tabPreferences"}, {Effect::Blink, "pagesPrefs"}}},
        {"spSkinLabel9",
         "- Scan -",
         "Scan Tab (on your left)",
         {"", "This allows you to instruct Vistrel!", "to scan all of your hard drives,",
          "or just one.", "", "If you wish, you can also scan just part", "of one drive."},
         {{Effect::BringForward, "tabDrives"}}},
        {"spSkinLabel10",
         "- Preferences -",
         "Preferences Tab (on your left)",
         {"", "File sizes: look for anything from tiny", "files to huge ones. The tiniest are",
          "web bugs (web beacons), invisible", "pictures that track where you surf.", "",
          "Time limits: \"More Prefs.\" looks only", "at certain hours of the day.", "",
          "Sort order: largest first finds the", "space hogs, most suspicious first the",
          "worrying files, newest first the most", "recent activity."},
         {{Effect::BringForward, "tabPreferences"}}},
        {"spSkinLabel11",
         "- Statistics -",
         "Statistics Tab (on your left)",
         {"", "Most systems hold thousands of files", "their owners have long forgotten. It",
          "may be wise to delete many of them,", "but not those that your own graphics",
          "programs need.", "", "There is one file counter and one space",
          "total for each major category."},
         {{Effect::BringForward, "tabStatistics"}}},
        {"spSkinLabel6",
         "What are \"Special Products\" ?",
         "Special Programs",
         {"", "\"Special Products\" presents three", "programs we recommend: one cleans up",
          "after your Internet use, two make your", "web browsing faster.", "",
          "They cost between 20 and 40 dollars,", "hundreds of thousands of people use",
          "them, and each comes with a money-back", "guarantee."},
         {{Effect::Blink, "btnSolutions"}}},
        {"spSkinLabel7",
         "What are \"Spies On My System\" ?",
         "Spyware, Keyloggers, System Monitors",
         {"", "Spyware is far more common than most", "people think: many computers carry a",
          "program that records what their users", "do, what they type and where they surf.", "",
          "\"Spies on your system ?\" tells you about", "a free spyware audit that checks",
          "your computer for them."},
         {{Effect::Blink, "btnInstantWinner"}}},
        {"spSkinLabel8",
         "What does \"Update Software\" do ?",
         "Update Your Software",
         {"", "From time to time, Vistrel! is updated.",
          "Click the \"Update Software\" button to see", "if a newer version is available."},
         {{Effect::Blink, "btnUpdateSoftware"}}},
    };
    return topics;
}

// Hover on a topic label: entering explains it, leaving wipes the explanation.
class TopicHover : public QObject {
public:
    // Parented to the window, so it is deleted with it; one instance watches every topic label.
    explicit TopicHover(TfrmMain* window) : QObject(window), frmMain(window) {}

protected:
    // Always returns false, so the labels still get every event, including the hover that drives
    // their style-sheet highlight.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window system may report entering again while the pointer stays on the label
        // (the highlights re-lay the tab bar): one stay on a topic explains it once.
        if (event->type() == QEvent::Enter && watched != hovered) {
            // The label is remembered, so a Leave is only acted on for that same label.
            hovered = watched;
            frmMain->WizardTopicMouseEnter(watched->objectName());
        } else if (event->type() == QEvent::Leave && watched == hovered) {
            hovered = nullptr;
            // Leaving empties the memo but keeps the heading that was last shown.
            frmMain->cboxWizardSoleUserMouseLeave();
        }
        return false;
    }

private:
    TfrmMain* frmMain;
    QObject* hovered = nullptr;
};

// The memo's lines as written; an empty first line is a line of its own.
QStringList MemoLines(const QPlainTextEdit* memo) {
    // Reads back the property that SetMemoLines stores; a memo that was never given lines yields
    // an empty list.
    return memo->property("lines").toStringList();
}
void SetMemoLines(QPlainTextEdit* memo, const QStringList& lines) {
    // Setting the property and the text together keeps MemoLines equal to what is shown; for
    // example, {"", "a"} shows an empty line and then "a".
    memo->setProperty("lines", lines);
    memo->setPlainText(lines.join(u'\n'));
}

// Read-only with no focus, so the memo can be neither edited nor focused by keyboard.
QPlainTextEdit* Memo(const char* name) {
    auto* memo = named(new QPlainTextEdit, name);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    return memo;
}

void Blink(QWidget* widget) {
    // Hide, then pump so the hiding is painted; the sleep then blocks the GUI thread, so the
    // window handles no events until the widget shows again.
    widget->hide();
    PumpMessages();
    QThread::msleep(BlinkMs); // the half second the window holds still
    widget->show();
}

void FlashTab(QTabWidget* pages, QWidget* tab, const Highlight& h) {
    // A tab that is not in this page control, or a null tab, gives -1, and nothing flashes.
    const int index = pages->indexOf(tab);
    if (index < 0)
        return;
    // Saving the caption and writing it back on every cycle leaves the tab with its own text when
    // flashing ends.
    const QString caption = pages->tabText(index);
    for (int i = 0; i < TabFlashes; ++i) {
        // Each cycle blocks the window for darkMs plus lightMs.
        pages->setTabText(index, QString(h.underscores, u'_'));
        PumpMessages();
        QThread::msleep(h.darkMs);
        pages->setTabText(index, caption);
        PumpMessages();
        QThread::msleep(h.lightMs);
    }
}

} // namespace

// tmrStartupHelpButton must already exist, because its timeout is connected at the end. The help
// board is built fully and then parked, so it starts hidden.
void TfrmMain::SetupStartupHelp() {
    btnWizard = named(new QPushButton("Startup Help", pnlHome), "btnWizard");
    btnWizard->setToolTip("Click Here on startup, or to refresh your knowledge.");
    btnWizard->setGeometry(12, 12, 130, 28);
    auto* title = named(new QLabel(ProgramTitle, pnlHome), "lblHomeTitle");
    title->setStyleSheet("font-size: 26px; font-weight: bold; color: #1d3557;");
    title->setGeometry(12, 52, 420, 36);
    auto* intro = named(new QLabel(pnlHome), "lblHomeIntro");
    intro->setText("See what the Internet and your media have left on your disks: pick the "
                   "categories on the left and press \"Start SCAN\". New here? Press "
                   "\"Startup Help\".");
    intro->setWordWrap(true);
    intro->setStyleSheet("color: #10243e;");
    intro->setGeometry(12, 92, 420, 60);

    pnlWizard = named(new QFrame(pnlHome), "pnlWizard");
    pnlWizard->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlWizard->setAutoFillBackground(true);
    // The topic rules select labels by the dynamic property "topic", which the loop below sets;
    // their :hover rule needs the WA_Hover attribute the loop also sets.
    pnlWizard->setStyleSheet(
        "QFrame#pnlWizard { background: #f4f7fb; }"
        "QLabel[topic=\"true\"] { color: #1d3557; text-decoration: underline; padding: 2px; }"
        "QLabel[topic=\"true\"]:hover { color: #b5482a; background: #e3ebf5; }");
    auto* board = new QVBoxLayout(pnlWizard);
    board->setSizeConstraint(QLayout::SetNoConstraint); // parked it is 1 by 1
    board->setContentsMargins(10, 8, 10, 8);

    auto* top = new QHBoxLayout;
    spSkinLabel1 = named(new QLabel("Startup Help"), "spSkinLabel1");
    spSkinLabel1->setStyleSheet("font-size: 20px; font-weight: bold; color: #1d3557;");
    spSkinMemo1 = Memo("spSkinMemo1");
    SetMemoLines(spSkinMemo1, {"Your computer is FULL of information about you.",
                               "To assist you in getting the most out of Vistrel!, ",
                               "and perhaps to protect you and yours,", "",
                               "use your mouse, and hover over the items", "listed below..."});
    // The height fits six text lines plus 14 pixels, which holds the six welcome lines with the
    // scroll bar turned off.
    spSkinMemo1->setFixedHeight(spSkinMemo1->fontMetrics().lineSpacing() * 6 + 14);
    spSkinMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    btnCloseWizard = named(new QPushButton("CLOSE"), "btnCloseWizard");
    top->addWidget(spSkinLabel1, 0, Qt::AlignTop);
    top->addWidget(spSkinMemo1, 1);
    top->addWidget(btnCloseWizard, 0, Qt::AlignTop);
    board->addLayout(top);

    auto* bottom = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    lblWizardHeader =
        named(new QLabel("Move your mouse over the items to the right."), "lblWizardHeader");
    lblWizardHeader->setWordWrap(true);
    lblWizardHeader->setStyleSheet("font-weight: bold; color: #1d3557;");
    memoWizard = Memo("memoWizard");
    left->addWidget(lblWizardHeader);
    left->addWidget(memoWizard, 1);
    bottom->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    auto* hover = new TopicHover(this);
    QHBoxLayout* sideBySide = nullptr;
    for (const WizardTopic& topic : WizardTopics()) {
        // Each label's objectName is its topic name, which is what TopicHover passes to
        // WizardTopicMouseEnter.
        auto* label = named(new QLabel(topic.caption), topic.name);
        label->setProperty("topic", true);
        label->setAttribute(Qt::WA_Hover);
        label->setWordWrap(true);
        label->installEventFilter(hover);
        // The three tabs of the left-hand panel stand side by side under its topic.
        const QString name = topic.name;
        // The three preference-tab topics share one row, created at the first of them; since they
        // are consecutive in WizardTopics, that row sits between the panel topic and the topic
        // after it.
        if (name == "spSkinLabel9" || name == "spSkinLabel10" || name == "spSkinLabel11") {
            if (!sideBySide) {
                sideBySide = new QHBoxLayout;
                right->addLayout(sideBySide);
            }
            sideBySide->addWidget(label);
        } else {
            right->addWidget(label);
        }
    }
    right->addStretch(1);
    auto* topics = new QWidget;
    topics->setLayout(right);
    topics->setFixedWidth(240);
    bottom->addWidget(topics);
    board->addLayout(bottom, 1);

    // Parking right away keeps the board hidden until Startup Help is clicked.
    ParkWizardPanel();

    connect(btnWizard, &QPushButton::clicked, this, &TfrmMain::btnWizardClick);
    connect(btnCloseWizard, &QPushButton::clicked, this, &TfrmMain::btnCloseWizardClick);
    connect(tmrStartupHelpButton, &QTimer::timeout, this, &TfrmMain::tmrStartupHelpButtonTimer);
}

void TfrmMain::ParkWizardPanel() {
    SetClientAligned(pnlWizard, false);
    pnlWizard->setGeometry(ParkedWizard);
    pnlWizard->hide(); // nothing in it can take the focus while it is tucked away
}

void TfrmMain::btnWizardClick() {
    // raise puts the board above its siblings on pnlHome, such as the title, the intro and the
    // button.
    pnlWizard->show();
    SetClientAligned(pnlWizard, true);
    pnlWizard->raise();
}

void TfrmMain::btnCloseWizardClick() {
    ParkWizardPanel();
}

// The timer is stepped by hand: it is stopped on each tick and started again only while
// btnWizardTag is above 0.
void TfrmMain::tmrStartupHelpButtonTimer() {
    tmrStartupHelpButton->stop();
    // A tick after the blinking ended (the window shown again) only makes sure the
    // button is there.
    if (btnWizardTag <= 0) {
        btnWizard->show();
        return;
    }
    // Each tick counts down and shows the button on even values; starting at 4, the ticks give 3
    // hidden, 2 shown, 1 hidden and 0 shown, then stop. Every run ends with the button visible.
    --btnWizardTag;
    btnWizard->setVisible(btnWizardTag % 2 == 0);
    PumpMessages();
    if (btnWizardTag > 0)
        tmrStartupHelpButton->start();
}

// Clears only the explanation; the heading stays.
void TfrmMain::cboxWizardSoleUserMouseLeave() {
    SetMemoLines(memoWizard, {});
}

void TfrmMain::WizardTopicMouseEnter(const QString& topicName) {
    const auto& topics = WizardTopics();
    // A name that matches no topic does nothing.
    const auto topic = std::find_if(topics.begin(), topics.end(), [&](const WizardTopic& t) {
        return topicName == QLatin1String(t.name);
    });
    if (topic == topics.end())
        return;
    lblWizardHeader->setText(topic->heading);
    // The first topic always starts from an empty memo; any other topic is added after whatever
    // the memo holds, so entering one label before the Leave of the last arrives shows both texts,
    // split by the leading empty line.
    QStringList lines = topic == topics.begin() ? QStringList() : MemoLines(memoWizard);
    for (const char* line : topic->lines)
        lines << QString::fromUtf8(line);
    SetMemoLines(memoWizard, lines);

    // Effects run in table order and block the window while they last; the Collections and
    // Deletions topic flashes one tab for about 1.1 s, then the other for the same time, then
    // pumps.
    for (const Highlight& h : topic->highlights) {
        // Pump has no target; every other effect looks up a child by objectName, and a name that
        // is not found gives null.
        QWidget* target = h.effect == Effect::Pump ? nullptr : findChild<QWidget*>(h.target);
        switch (h.effect) {
        case Effect::Blink:
            if (target)
                Blink(target);
            break;
        case Effect::FlashTab:
            // A null target reaches FlashTab too, where indexOf gives -1 and it returns.
            FlashTab(pageControl, target, h);
            break;
        case Effect::BringForward:
            // Only pages of pagesPrefs can be brought forward, so these targets must be pages of
            // that tab widget.
            if (target)
                pagesPrefs->setCurrentWidget(target);
            break;
        case Effect::Pump:
            PumpMessages();
            break;
        }
    }
}
