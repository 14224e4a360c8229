// The cookie report of the Cookies page and the zip contents list shared by the Zipped
// Files page and the collections browser.
#include "vstMain.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CookieReport.h"
#include "Settings.h"
#include "TZip.h"
#include "stdPumpMessages.h"

namespace {

// Builds a grid cell that is enabled and selectable but has no editable flag, so it can be picked
// but never edited; the grid takes ownership once it is passed to setItem.
QTableWidgetItem* gridText(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Puts widget into panel, giving the panel a bare layout when it has none.
void moveInto(QWidget* widget, QWidget* panel) {
    // A widget already in this panel is left alone, so calling this again for the same panel, as
    // each ShowZipContents call does, never adds it to the layout twice.
    if (widget->parentWidget() == panel)
        return;
    // A panel that already has a layout keeps it; only a panel without one gets a vertical layout
    // with zero margins, so the widget fills it edge to edge.
    if (!panel->layout()) {
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Adding the widget to another panel's layout reparents it out of the panel it was in, and Qt
    // hides a widget when its parent changes, so show() is needed to make it visible again.
    panel->layout()->addWidget(widget);
    widget->show();
}

} // namespace

// Must run before tabCookiesShow, ShowZipContents or ReturnZipContents, which all use gridCookies
// or listZipContents without a check.
void TfrmMain::SetupReportsArea() {
    // Cookies page: the report grid on the left, the explanation on the right.
    auto* cookies = new QHBoxLayout(tabCookies);
    cookies->setContentsMargins(4, 4, 4, 4);
    // Row 0 holds the column headings as ordinary cells, because the built-in headers are hidden
    // just below; the other rows hold the report.
    gridCookies = new QTableWidget(2, 2);
    gridCookies->setObjectName("gridCookies");
    gridCookies->horizontalHeader()->hide();
    gridCookies->verticalHeader()->hide();
    // Setting both the default and the minimum section size keeps every row at CookieRowHeight and
    // stops it being dragged smaller.
    gridCookies->verticalHeader()->setDefaultSectionSize(CookieRowHeight);
    gridCookies->verticalHeader()->setMinimumSectionSize(CookieRowHeight);
    gridCookies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridCookies->setSelectionMode(QAbstractItemView::SingleSelection);
    gridCookies->setWordWrap(false);
    gridCookies->setToolTip(CookieGridHint);
    // The minimum width is the two fixed column widths plus 24 pixels, so both columns fit without
    // being cut.
    gridCookies->setMinimumWidth(CookieColumnWidths[0] + CookieColumnWidths[1] + 24);
    memoCookies = new QPlainTextEdit;
    memoCookies->setObjectName("memoCookies");
    memoCookies->setReadOnly(true);
    memoCookies->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // With stretch factors 3 and 2, the grid and the memo split any spare width 3 to 2.
    cookies->addWidget(gridCookies, 3);
    cookies->addWidget(memoCookies, 2);
    ResetCookieGrid();
    // The report is rebuilt each time the Cookies page is shown, not once, so it follows whatever
    // CookieFiles holds after the latest scan.
    connect(this, &TfrmMain::pageShown, this, [this](QWidget* tab) {
        if (tab == tabCookies)
            tabCookiesShow();
    });

    // The one zip contents list of the window; it starts in the Zipped Files page.
    listZipContents = new QTreeWidget;
    listZipContents->setObjectName("listZipContents");
    listZipContents->setRootIsDecorated(false);
    listZipContents->setUniformRowHeights(true);
    listZipContents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listZipContents->setSelectionMode(QAbstractItemView::SingleSelection);
    // ZipReadFile reads ZipColumns for each of its six column texts, so the table needs at least
    // six entries, in the same order as those texts.
    listZipContents->setColumnCount(static_cast<int>(std::size(ZipColumns)));
    // Without stretching the last section, the fixed widths set in the loop below stay as given.
    listZipContents->header()->setStretchLastSection(false);
    QTreeWidgetItem* header = listZipContents->headerItem();
    for (int c = 0; c < static_cast<int>(std::size(ZipColumns)); ++c) {
        header->setText(c, ZipColumns[c].Caption);
        header->setTextAlignment(c, ZipColumns[c].Alignment | Qt::AlignVCenter);
        listZipContents->setColumnWidth(c, ZipColumns[c].Width);
    }
    // The reader hands each archive entry to OnReadFile and so to ZipReadFile, which appends one
    // row; reading an archive is what fills the list.
    Zip = std::make_shared<TZipFile>();
    Zip->OnReadFile = [this](const ZipFile& entry) { ZipReadFile(entry); };
    // If the Zipped Files category page exists, the list lives in its viewer area, and picking a
    // row there shows that archive in the same area. If the page does not exist, the list has no
    // parent until ShowZipContents places it.
    if (CategoryPage* zips = PageOf(catZips)) {
        moveInto(listZipContents, zips->viewerArea);
        zips->viewRow = [this, zips](int row) {
            ShowZipContents(zips->files->Item(row), zips->viewerArea, zips->details);
        };
    }
}

// ---- cookie report ------------------------------------------------------------------------

void TfrmMain::tabCookiesShow() {
    // The reset repaints an empty grid that holds only its heading row before the fill starts, and
    // the fill may take a while.
    ResetCookieGrid();
    FillCookieGrid();
    memoCookies->setPlainText(CookieMemoLines().join('\n'));
    ShowListFigures(CookieFiles, nullptr, "Cookies Found", "N/A", "N/A");
}

void TfrmMain::ResetCookieGrid() {
    // clearContents deletes the items but keeps the rows, so the counts are forced back to 2 by 2
    // to drop the rows of a longer earlier report.
    gridCookies->clearContents();
    gridCookies->setColumnCount(2);
    gridCookies->setRowCount(2);
    gridCookies->setItem(0, 0, gridText(CookieHeaderOrigin));
    gridCookies->setItem(0, 1, gridText(CookieHeaderDated));
    for (int c = 0; c < 2; ++c)
        gridCookies->setColumnWidth(c, CookieColumnWidths[c]);
    // repaint draws the grid at once, and PumpMessages handles pending events before the fill
    // starts.
    gridCookies->repaint();
    PumpMessages();
}

void TfrmMain::FillCookieGrid() {
    // Sorting first makes the rows come out in the user's sort order; the lambda lets
    // CookieReportRows pump messages while it builds them.
    CookieFiles.SortByOrder(SortOrder);
    const QList<CookieRow> rows =
        CookieReportRows(CookieFiles, CurrentCookieReportOptions(), [] { PumpMessages(); });
    // Row 0 is the heading, so report row i goes to grid row i + 1; for example, 3 report rows
    // make 4 grid rows, filled at rows 1 to 3.
    gridCookies->setRowCount(1 + static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        // A report row whose two texts are both empty keeps its grid row but gets no items, so it
        // shows as a blank line.
        if (rows[i].Origin.isEmpty() && rows[i].Dated.isEmpty())
            continue;
        gridCookies->setItem(i + 1, 0, gridText(rows[i].Origin));
        gridCookies->setItem(i + 1, 1, gridText(rows[i].Dated));
    }
}

// ---- zip contents ---------------------------------------------------------------------------

void TfrmMain::ShowZipContents(const TFileMaster* record, QWidget* panel, QLineEdit* details) {
    // Clearing first keeps this archive's rows apart from the last one's; the list then moves into
    // the caller's panel, which may be a page other than Zipped Files.
    listZipContents->clear();
    moveInto(listZipContents, panel);
    ShowFileDetails(record, details);
    // Events are pumped before reading starts so the emptied list and the details show first.
    PumpMessages();
    PumpMessages();
    // An archive that is gone, unreadable or cut short keeps the rows read so far; the
    // reader forgets it.
    if (Zip->SetFileName(record->FullPath()) != ZipReadResult::Complete)
        Zip->Clear();
    // The user's locale may write dates and times wider than the columns were laid out for.
    for (int c : {1, 2}) {
        // Date and time columns are fitted to their contents but never made narrower than their
        // laid-out width; with a width of 70, contents needing 90 give 90, and contents needing 50
        // give 70.
        listZipContents->resizeColumnToContents(c);
        listZipContents->setColumnWidth(c, qMax(ZipColumns[c].Width, listZipContents->columnWidth(c)));
    }
}

// Empties the list and sends it back to the Zipped Files page after another panel has borrowed it;
// if that page does not exist, the list stays where it is.
void TfrmMain::ReturnZipContents() {
    listZipContents->clear();
    if (const CategoryPage* zips = PageOf(catZips))
        moveInto(listZipContents, zips->viewerArea);
}

// Called once per archive entry by the reader, during TZipFile::SetFileName; the six texts follow
// the header's column order.
void TfrmMain::ZipReadFile(const ZipFile& entry) {
    const ZipRow texts = ZipRowTexts(entry);
    const QString columns[] = {texts.Name,     texts.Date,       texts.Time,
                               texts.CompSize, texts.UncompSize, texts.Path};
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < static_cast<int>(std::size(columns)); ++c) {
        item->setText(c, columns[c]);
        item->setTextAlignment(c, ZipColumns[c].Alignment | Qt::AlignVCenter);
    }
    // Appending rows as top-level items keeps them in the order the reader delivers the entries.
    listZipContents->addTopLevelItem(item);
}
