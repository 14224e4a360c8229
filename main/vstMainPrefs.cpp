// Preferences (size limit, sort order, hour filter), the suspicious keywords and the
// visited-websites page.
#include "vstMain.h"
#include "stdNamed.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <optional>

#include "Keywords.h"
#include "Settings.h"
#include "stdPumpMessages.h"
#include "stdRegistryCalls.h"

namespace {

// One preference row: the form member that receives the radio box, its object name, caption,
// tooltip (empty for none), the byte limit, and the handler. `value` must equal what that handler
// passes to `SetMinFileSize`, as `restorePreferences` matches on it.
struct SizeOption {
    QRadioButton* TfrmMain::*member;
    const char* name;
    const char* caption;
    const char* hint;
    quint32 value;
    void (TfrmMain::*click)();
};

// Listed in the order they appear on the page. The values 0, 50, 500, 4000 and 500000 are the ones
// the matching click handlers store.
const SizeOption SizeOptions[] = {
    {&TfrmMain::cboxMinFileSize1, "cboxMinFileSize1", "Include all file sizes", "", 0,
     &TfrmMain::cboxMinFileSize1Click},
    {&TfrmMain::cboxWebBugs, "cboxWebBugs", "Look for web bugs (< 50 bytes)",
     "Find \"Web Bugs\", icons, special graphics.", 50, &TfrmMain::cboxWebBugsClick},
    {&TfrmMain::cboxTinyFiles, "cboxTinyFiles", "Look for tiny files (< 500 bytes)", "", 500,
     &TfrmMain::cboxTinyFilesClick},
    {&TfrmMain::cboxMinFileSize2, "cboxMinFileSize2", "Include files larger than 4K", "", 4000,
     &TfrmMain::cboxMinFileSize2Click},
    {&TfrmMain::cboxMinFileSize3, "cboxMinFileSize3", "Include files larger than 500K", "", 500000,
     &TfrmMain::cboxMinFileSize3Click},
};

// Like `SizeOption`, but carrying the sort code its handler passes to `SetSortOrder`.
struct SortOption {
    QRadioButton* TfrmMain::*member;
    const char* name;
    const char* caption;
    const char* hint;
    quint8 code;
    void (TfrmMain::*click)();
};

// Each code here must be the one its handler stores, since `restorePreferences` finds the box to
// select by this code.
const SortOption SortOptions[] = {
    {&TfrmMain::cboxSortName, "cboxSortName", "Sort alphabetically by file name", "", soName,
     &TfrmMain::cboxSortNameClick},
    {&TfrmMain::cboxSortLarge, "cboxSortLarge", "Sort largest to smallest", "", soLargest,
     &TfrmMain::cboxSortLargeClick},
    {&TfrmMain::cboxSortSmall, "cboxSortSmall", "Sort smallest to largest", "", soSmallest,
     &TfrmMain::cboxSortSmallClick},
    {&TfrmMain::cboxSortSuspicious, "cboxSortSuspicious", "Sort most suspicious first",
     "Using keywords in \"More Prefs.\", list \"suspicious\" files first.", soSuspicious,
     &TfrmMain::cboxSortSuspiciousClick},
    {&TfrmMain::cboxSortRecent, "cboxSortRecent", "Sort most recent first", "", soNewest,
     &TfrmMain::cboxSortRecentClick},
    {&TfrmMain::cboxSortLocation, "cboxSortLocation", "Sort by location on disk", "", soLocation,
     &TfrmMain::cboxSortLocationClick},
};

// Row i covers hour i to i+1 of the day. The row index is also the registry value name
// `lbxTimeLimitsListBoxClick` writes.
const char* const HourTexts[24] = {
    "midnite - 1 am", "1-2 am", "2-3 am", "3-4 am",  "4-5 am",   "5-6 am",
    "6-7 am",         "7-8 am", "8-9 am", "9-10 am", "10-11 am", "11-noon",
    "noon-1 pm",      "1-2 pm", "2-3 pm", "3-4 pm",  "4-5 pm",   "5-6 pm",
    "6-7 pm",         "7-8 pm", "8-9 pm", "9-10 pm", "10-11 pm", "11-midnite",
};

// The keyword edit: lower case while typing, and its exit and key handlers. Overrides
// rather than an event filter, so nothing reaches the window once the edit is going away.
class KeywordEdit : public QLineEdit {
public:
    // `textEdited` fires only on user typing, not on `setText`, so the `setText` in `lowerCase`
    // does not call it again.
    KeywordEdit(const QString& text, TfrmMain* window) : QLineEdit(text), window(window) {
        connect(this, &QLineEdit::textEdited, this, &KeywordEdit::lowerCase);
    }

protected:
    // Return and Enter are swallowed when the form handles them; every other key reaches the line
    // edit.
    void keyPressEvent(QKeyEvent* event) override {
        if (!window->edtKeywordsKeyDown(event->key()))
            QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // Focus moving to another control leaves the edit; another window taking over (or
        // this one closing) and the edit's own context menu do not.
        if (event->reason() != Qt::ActiveWindowFocusReason &&
            event->reason() != Qt::PopupFocusReason)
            window->edtKeywordsExit();
    }

private:
    // Replaces the typed text with its `KeywordEditText` form and keeps the cursor, clamped to the
    // new length. For example, a cursor at 5 in text cut to 3 characters moves to 3.
    void lowerCase(const QString& typed) {
        const QString lower = KeywordEditText(typed);
        if (lower == typed)
            return;
        const int cursor = cursorPosition();
        setText(lower);
        setCursorPosition(qMin(cursor, int(lower.size())));
    }

    // Not owned; the form creates the edit and outlives it.
    TfrmMain* window;
};

// A list row with a check box, ticked or not as asked.
QListWidgetItem* newCheckRow(const QString& text, bool checked) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// The keyword check list shows the rows of the keyword model in the model's order.
void setKeywordRows(QListWidget* list, const KeywordRows& rows) {
    // Blocking the list's signals keeps `itemChanged` handlers from running while rows are cleared
    // and added.
    const QSignalBlocker blocker(list);
    list->clear();
    for (const KeywordRow& row : rows)
        list->addItem(newCheckRow(row.Text, row.Checked));
}

// Reads the rows back top to bottom; only a fully checked box counts as checked.
KeywordRows keywordRows(const QListWidget* list) {
    KeywordRows rows;
    for (int i = 0; i < list->count(); ++i)
        rows.append({list->item(i)->text(), list->item(i)->checkState() == Qt::Checked});
    return rows;
}

void buildPreferencesPage(TfrmMain& w) {
    auto* v = new QVBoxLayout(w.tabPreferences);
    v->setContentsMargins(2, 2, 0, 2);
    v->setSpacing(0);
    // Two separate radio groups share one page.
    auto* sizeGroup = new QButtonGroup(w.tabPreferences);
    for (const SizeOption& o : SizeOptions) {
        auto* box = named(new QRadioButton(o.caption), o.name);
        if (*o.hint)
            box->setToolTip(o.hint);
        // Stores the new box in the form member the table row names, so the form's fields point at
        // these widgets.
        w.*o.member = box;
        sizeGroup->addButton(box);
        v->addWidget(box);
        QObject::connect(box, &QRadioButton::clicked, &w, o.click);
    }
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);
    auto* sortGroup = new QButtonGroup(w.tabPreferences);
    for (const SortOption& o : SortOptions) {
        auto* box = named(new QRadioButton(o.caption), o.name);
        if (*o.hint)
            box->setToolTip(o.hint);
        w.*o.member = box;
        sortGroup->addButton(box);
        v->addWidget(box);
        QObject::connect(box, &QRadioButton::clicked, &w, o.click);
    }
    auto* line2 = new QFrame;
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Sunken);
    v->addWidget(line2);
    w.cboxUseTimePeriods =
        named(new QCheckBox("Use \"More Prefs.\" time periods"), "cboxUseTimePeriods");
    w.cboxUseTimePeriods->setToolTip("Track activity during specific time periods.");
    v->addWidget(w.cboxUseTimePeriods);
    v->addStretch(1);
    // Twelve captions share the narrow left column; a smaller face lets them fit. Set on
    // each box, as a style sheet keeps a parent's font from reaching its children.
    QFont small = w.tabPreferences->font();
    // A font set in pixels reports no point size. Its pixel size is then cut to eight tenths with
    // a floor of 8; for example, 13 px becomes 10.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.8);
    else
        small.setPixelSize(qMax(8, small.pixelSize() * 8 / 10));
    for (QAbstractButton* box : w.tabPreferences->findChildren<QAbstractButton*>())
        box->setFont(small);
    QObject::connect(w.cboxUseTimePeriods, &QCheckBox::clicked, &w,
                     &TfrmMain::cboxUseTimePeriodsClick);

    // As designed: all sizes, most recent first, no hour filter.
    w.cboxMinFileSize1->setChecked(true);
    w.cboxSortRecent->setChecked(true);
}

void buildSpecialLimitsPage(TfrmMain& w) {
    auto* grid = new QGridLayout(w.tabSpecialLimits);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(12);

    w.gbxTimePeriods = named(new QGroupBox("You can track activity patterns"), "gbxTimePeriods");
    w.gbxTimePeriods->setToolTip("These are used to identify \"suspicious\" files.");
    auto* times = new QVBoxLayout(w.gbxTimePeriods);
    times->addWidget(new QLabel("Look for certain times.."));
    w.lbxTimeLimits = named(new QListWidget, "lbxTimeLimits");
    w.lbxTimeLimits->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const char* text : HourTexts)
        w.lbxTimeLimits->addItem(newCheckRow(text, false));
    times->addWidget(w.lbxTimeLimits, 1);
    // Ticking a box fires `itemChanged` without making that row current. Signals are blocked while
    // it becomes current, so `lbxTimeLimitsListBoxClick`, which reads `currentRow`, acts on the
    // ticked row.
    QObject::connect(w.lbxTimeLimits, &QListWidget::itemChanged, &w, [&w](QListWidgetItem* item) {
        // A tick acts on its own row, like a click on that row.
        const QSignalBlocker blocker(w.lbxTimeLimits);
        w.lbxTimeLimits->setCurrentItem(item);
        w.lbxTimeLimitsListBoxClick();
    });
    QObject::connect(w.lbxTimeLimits, &QListWidget::itemClicked, &w,
                     &TfrmMain::lbxTimeLimitsListBoxClick);

    w.spSkinGroupBox3 = named(new QGroupBox("\"Suspicious\" Keywords"), "spSkinGroupBox3");
    w.spSkinGroupBox3->setToolTip("These are used to identify \"suspicious\" files.");
    auto* words = new QVBoxLayout(w.spSkinGroupBox3);
    // The edit starts with the prompt text, which `AddKeywordRow` turns away.
    w.edtKeywords = named(new KeywordEdit(KeywordPrompt, &w), "edtKeywords");
    words->addWidget(w.edtKeywords);
    w.lbxKeywords = named(new QListWidget, "lbxKeywords");
    w.lbxKeywords->setSelectionMode(QAbstractItemView::SingleSelection);
    // The built-in keywords, all unchecked. `SetupPrefsArea` replaces them with the prepared list
    // once preferences are restored.
    KeywordRows builtIn;
    for (const QString& keyword : DefaultKeywords)
        builtIn.append({keyword, false});
    setKeywordRows(w.lbxKeywords, builtIn);
    words->addWidget(w.lbxKeywords, 1);

    grid->addWidget(w.gbxTimePeriods, 0, 0);
    grid->addWidget(w.spSkinGroupBox3, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

void addWebsiteLabels(TfrmMain& w) {
    const CategoryPage* page = w.PageOf(catWebsites);
    // Leaves the page unchanged when the websites page or its grid layout is missing.
    auto* grid = qobject_cast<QGridLayout*>(w.tabNetURLs->layout());
    if (!page || !grid)
        return;
    auto* labels = new QVBoxLayout;
    labels->setSpacing(0);
    labels->addWidget(named(new QLabel("URLs are listed for your review. "), "lblURLReview"));
    labels->addWidget(
        named(new QLabel("The actual website is not shown, nor can you collect or delete them."),
              "lblURLNotShown"));
    // The page's grid holds the details edit in row 0 and the list in row 1; the labels
    // go above both.
    QLayoutItem* detailsRow = grid->itemAtPosition(0, 0);
    QLayoutItem* listRow = grid->itemAtPosition(1, 0);
    if (!detailsRow || !listRow)
        return;
    // `removeItem` takes the two items out without deleting them; each goes back one row lower.
    grid->removeItem(detailsRow);
    grid->removeItem(listRow);
    grid->addLayout(labels, 0, 0);
    grid->addItem(detailsRow, 1, 0);
    grid->addItem(listRow, 2, 0);
    // Row 1 had the list's stretch before the move; it now holds the details and takes none, while
    // the list in row 2 takes it.
    grid->setRowStretch(1, 0);
    grid->setRowStretch(2, 1);
}

// Selects a preference box as a user's click would, running its handler.
void selectBox(TfrmMain& w, QRadioButton* box, void (TfrmMain::*click)()) {
    box->setChecked(true);
    (w.*click)();
}

// The check box is set from the stored flag, and its handler then copies the flag back into memory
// and the registry.
void restorePreferences(TfrmMain& w) {
    w.cboxUseTimePeriods->setChecked(UseTimePeriods);
    w.cboxUseTimePeriodsClick();

    // Nothing stored yet (0) means largest first; unknown codes keep the designed box.
    const quint8 code = SortOrder == soNone ? quint8(soLargest) : SortOrder;
    // A stored `soNewest` matches the box already checked at build time, so that box is left as is
    // and its handler does not run.
    for (const SortOption& o : SortOptions)
        if (o.code == code && o.code != soNewest)
            selectBox(w, w.*o.member, o.click);

    // An unknown size keeps the designed box but stays in force for the scan.
    for (const SizeOption& o : SizeOptions)
        if (o.value == MinFileSize)
            selectBox(w, w.*o.member, o.click);
}

} // namespace

// The pages must be built before `restorePreferences`, which checks their boxes, and the websites
// page must already exist for its labels. `pageShown` reloads the special-limits page each time it
// comes into view.
void TfrmMain::SetupPrefsArea() {
    buildPreferencesPage(*this);
    buildSpecialLimitsPage(*this);
    addWebsiteLabels(*this);
    connect(this, &TfrmMain::pageShown, this, [this](QWidget* tab) {
        if (tab == tabSpecialLimits)
            tabSpecialLimitsShow();
    });
    restorePreferences(*this);
    // On the first run this checks every built-in keyword and writes both files.
    setKeywordRows(lbxKeywords, PrepareKeywords());
}

// The limit is kept in memory for the scan and written under the preferences key as an integer.
void TfrmMain::SetMinFileSize(quint32 value) {
    MinFileSize = value;
    SetRegistryValue(RegRoot::CurrentUser, PreferencesKey, true, qint64(value), "MinFileSize",
                     RegKind::Integer);
}

void TfrmMain::cboxMinFileSize1Click() {
    SetMinFileSize(0);
}
void TfrmMain::cboxWebBugsClick() {
    SetMinFileSize(50);
}
void TfrmMain::cboxTinyFilesClick() {
    SetMinFileSize(500);
}
void TfrmMain::cboxMinFileSize2Click() {
    SetMinFileSize(4000);
}
void TfrmMain::cboxMinFileSize3Click() {
    SetMinFileSize(500000);
}

void TfrmMain::cboxSortNameClick() {
    SetSortOrder(soName);
}
void TfrmMain::cboxSortLargeClick() {
    SetSortOrder(soLargest);
}
void TfrmMain::cboxSortSmallClick() {
    SetSortOrder(soSmallest);
}
void TfrmMain::cboxSortSuspiciousClick() {
    SetSortOrder(soSuspicious);
}
void TfrmMain::cboxSortRecentClick() {
    SetSortOrder(soNewest);
}
void TfrmMain::cboxSortLocationClick() {
    SetSortOrder(soLocation);
}

// The code is written to the registry even when it has not changed. Lists are only reloaded when
// the code changed and a list has been loaded; otherwise only the stored value changes.
void TfrmMain::SetSortOrder(quint8 code) {
    SetRegistryValue(RegRoot::CurrentUser, PreferencesKey, true, qint64(code), "SortOrder",
                     RegKind::Integer);
    const quint8 previous = SortOrder;
    SortOrder = code;
    if (code == previous || !ListLoaded)
        return;
    // The category page in view is loaded again; the Collections page lists its category
    // again in the new order.
    if (CategoryPage* page = PageOfTab(ActivePage()); page && page->checkList)
        ShowCategoryPage(*page);
    else
        RelistCollectionCategory();
}

// Copies the box's state into `UseTimePeriods` and stores it as a boolean under the time periods
// key.
void TfrmMain::cboxUseTimePeriodsClick() {
    UseTimePeriods = cboxUseTimePeriods->isChecked();
    SetRegistryValue(RegRoot::CurrentUser, TimePeriodsKey, true, UseTimePeriods, "Use Time Periods",
                     RegKind::Boolean);
}

// Rows with no matching entry in `HourFlags` are ignored. Row 5 ticked, for example, sets
// `HourFlags[5]` and writes 1 under the value name "5".
void TfrmMain::lbxTimeLimitsListBoxClick() {
    const int row = lbxTimeLimits->currentRow();
    if (row < 0 || row >= int(HourFlags.size()))
        return;
    const bool ticked = lbxTimeLimits->item(row)->checkState() == Qt::Checked;
    HourFlags[size_t(row)] = ticked;
    SetRegistryValue(RegRoot::CurrentUser, TimePeriodsKey, true, qint64(ticked ? 1 : 0),
                     QString::number(row), RegKind::Integer);
}

void TfrmMain::tabSpecialLimitsShow() {
    {
        // Blocked so that setting the boxes does not fire `itemChanged`, which would write each
        // hour back to the registry.
        const QSignalBlocker blocker(lbxTimeLimits);
        for (int i = 0; i < lbxTimeLimits->count() && i < int(HourFlags.size()); ++i)
            lbxTimeLimits->item(i)->setCheckState(HourFlags[size_t(i)] ? Qt::Checked
                                                                       : Qt::Unchecked);
    }
    // The page shows the checked keywords only, all ticked.
    if (const std::optional<KeywordRows> rows = RebuildKeywordRows())
        setKeywordRows(lbxKeywords, *rows);
}

// Returning true means the key was handled, so Return and Enter never reach the line edit.
bool TfrmMain::edtKeywordsKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    edtKeywordsExit();
    return true;
}

void TfrmMain::edtKeywordsExit() {
    // `AddKeywordRow` works on a copy of the list's rows and gives the index where the new keyword
    // goes, or a negative number when nothing is added.
    KeywordRows rows = keywordRows(lbxKeywords);
    // The prompt, an empty edit and a keyword already listed add nothing.
    const int row = AddKeywordRow(rows, edtKeywords->text());
    if (row < 0)
        return;
    // The row goes in unchecked with signals blocked, and is then ticked with signals live, so
    // handlers on the list see the tick.
    QListWidgetItem* item = newCheckRow(rows[row].Text, false);
    {
        const QSignalBlocker blocker(lbxKeywords);
        lbxKeywords->insertItem(row, item);
    }
    PumpMessages();
    item->setCheckState(Qt::Checked);
    PumpMessages();
    // A failed write is passed over; the list keeps the new row.
    SaveKeywordRows(keywordRows(lbxKeywords));
    PumpMessages();
}
