// The category list pages: one table-driven set of routines serves all of them. A page's
// check list is a view of its found-file list: row i shows record i.
#include "vstMain.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "NumberFormat.h"
#include "Settings.h"
#include "stdPumpMessages.h"
#include "stdSkinMessage.h"

namespace {
quint64 loadTicket = 0;
} // namespace

void TfrmMain::SetupPagesArea() {
    for (CategoryPage& page : categoryPages) {
        if (!page.checkList)
            continue;  // the cookie page has its own machinery
        CategoryPage* p = &page;
        // A mouse click acts on release (also on the row already current); keyboard moves
        // act at once.
        connect(page.checkList, &QListWidget::itemClicked, this,
                [this, p] { CategoryRowClicked(*p); });
        connect(page.checkList, &QListWidget::currentRowChanged, this, [this, p] {
            if (QApplication::mouseButtons() == Qt::NoButton)
                CategoryRowClicked(*p);
        });
        connect(page.checkList, &QListWidget::itemChanged, this,
                [this, p] { ShowPageFigures(*p); });
        if (page.checkAll) {
            connect(page.checkAll, &QPushButton::clicked, this, [this, p] {
                SetAllChecks(p->checkList, true);
                ShowPageFigures(*p);
            });
            connect(page.uncheckAll, &QPushButton::clicked, this, [this, p] {
                SetAllChecks(p->checkList, false);
                ShowPageFigures(*p);
            });
        }
    }
    connect(this, &TfrmMain::pageShown, this, [this](QWidget* tab) {
        if (CategoryPage* page = PageOfTab(tab); page && page->checkList)
            ShowCategoryPage(*page);
    });
    connect(this, &TfrmMain::pageLeft, this, [this](QWidget* tab) {
        if (CategoryPage* page = PageOfTab(tab); page && page->checkList)
            LeaveCategoryPage(*page);
    });
}

bool TfrmMain::LoadFileList(TFileMasterList& list, QListWidget* checkList, QProgressBar* progress) {
    // Each load takes a ticket; leaving the page or a newer load takes it back, so a load
    // that was stopped never resumes, even after a later load clears StopLoading.
    const quint64 ticket = ++loadTicket;
    // A stopped load leaves its rows to whoever stopped it (a newer load of the same list
    // may have filled them), but the status goes back to idle.
    auto stopped = [&] {
        if (!StopLoading && ticket == loadTicket)
            return false;
        SetStatus(0);
        return true;
    };
    StopLoading = false;

    if (list.Count() > 5000)
        spSkinMessage1->MessageDlg("One minute... This will take time to load...", this);
    SetStatus(3);
    list.SortByOrder(SortOrder);
    SetStatus(4);
    if (progress) {
        progress->setMaximum(list.Count());
        progress->setValue(0);
        progress->repaint();
    }
    PumpMessages();
    if (stopped())
        return true;

    const QSignalBlocker blocker(checkList);  // filling is not clicking
    checkList->clear();
    checkList->setEnabled(false);
    const int total = list.Count();
    const QString ofTotal = QStringLiteral(" of %1").arg(total);
    // The count and the progress bar only reach the screen when messages are let run, so
    // they are written just before that, not for every row.
    QElapsedTimer sinceShown;
    sinceShown.start();
    auto showCount = [&](int rows) {
        edtFileName->setText(QString::number(rows) + ofTotal);
        if (progress)
            progress->setValue(qMax(0, rows - 1));
    };
    for (int i = 0; i < total; ++i) {
        // Made whole before it joins the list: a listed item reports every change.
        auto* item = new QListWidgetItem(list.Item(i)->Name());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        checkList->addItem(item);
        if (sinceShown.elapsed() >= 10) {
            showCount(i + 1);
            PumpMessages();
            sinceShown.restart();
            if (stopped())
                return true;
        }
    }
    showCount(total);
    checkList->setEnabled(true);
    ListLoaded = true;
    SetStatus(0);
    checkList->setSelectionMode(QAbstractItemView::SingleSelection);
    edtFileName->setStyleSheet("background: white;");
    edtFileName->setText(edtFileName->text() + " files are loaded for your review.");
    ShowListFigures(list, checkList, "Files Selected", "Files Checked", "Total Size");
    return true;
}

void TfrmMain::SetAllChecks(QListWidget* checkList, bool checked) {
    const QSignalBlocker blocker(checkList);
    for (int i = 0; i < checkList->count(); ++i)
        checkList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmMain::CountCheckedFiles(TFileMasterList& list, QListWidget* checkList) {
    ListRowCount = checkList->count();
    CheckedFileCount = 0;
    CheckedByteCount = 0;
    for (int i = 0; i < checkList->count() && i < list.Count(); ++i)
        if (checkList->item(i)->checkState() == Qt::Checked) {
            ++CheckedFileCount;
            CheckedByteCount += list.Item(i)->Size;
        }
}

void TfrmMain::ShowListFigures(TFileMasterList& list, QListWidget* checkList,
                               const QString& label1, const QString& label2,
                               const QString& label3) {
    if (checkList) {
        CountCheckedFiles(list, checkList);
    } else {
        ListRowCount = list.Count();
        CheckedFileCount = 0;
        CheckedByteCount = 0;
    }
    lblStatLabel1->setText(label1);
    lblStatLabel2->setText(label2);
    lblStatLabel3->setText(label3);
    lblStatNumber1->setText(FormatNumber9(ListRowCount));
    lblStatNumber2->setText(FormatNumber9(CheckedFileCount));
    lblStatNumber3->setText(FormatNumber9(CheckedByteCount));
}

QString TfrmMain::FileDetailsLine(const TFileMaster* record) {
    const QString date = QLocale::system().toString(DosDateTimeToDateTime(record->Time),
                                                    "dd MMM yyyy  h:mm AP");
    const QString size =
        MinFileSize == 50
            ? QString::number(record->Size) + "bytes)"
            : TrimLeadingBlanks(FormatNumber9(qRound64(record->Size / 1000.0))) + " kb)";
    return record->Name() + "   (" + date + ", " + size;
}

void TfrmMain::ShowFileDetails(const TFileMaster* record, QLineEdit* edit) {
    edit->setText(FileDetailsLine(record));
    PumpMessages();
}

void TfrmMain::ShowPageFigures(CategoryPage& page) {
    ShowListFigures(*page.files, page.checkList, "Files Selected", "Files Checked", "Total Size");
}

void TfrmMain::ShowCategoryPage(CategoryPage& page) {
    LoadFileList(*page.files, page.checkList, page.progress);
    if (page.collect) {
        page.collect->hide();
        page.remove->hide();
        page.modeNeither->setChecked(true);
    }
    if (page.afterShow)
        page.afterShow();
}

void TfrmMain::LeaveCategoryPage(CategoryPage& page) {
    StopLoading = true;
    ++loadTicket;
    ListLoaded = false;
    PumpMessages();
    if (page.beforeLeave)
        page.beforeLeave();
    edtFileName->clear();
    page.details->clear();
    const QSignalBlocker blocker(page.checkList);
    page.checkList->clear();
    if (page.afterLeave)
        page.afterLeave();
}

void TfrmMain::CategoryRowClicked(CategoryPage& page) {
    const QListWidgetItem* current = page.checkList->currentItem();
    CurrentRowIndex = current && current->isSelected() ? page.checkList->row(current) : -1;
    if (page.viewRow && CurrentRowIndex >= 0 && CurrentRowIndex < page.files->Count())
        page.viewRow(CurrentRowIndex);
    ShowPageFigures(page);
}
