// Loads 100,000 records into a category page offscreen (sort, rows, figures) and reports
// the time, with the count and progress bar advancing and a leave stopping the load.
//   build/bench/gui_bench_list_load [RECORDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "Settings.h"
#include "stdSkinMessage.h"
#include "vstMain.h"

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TspSkinMessage::SetScripted(true);  // the "One minute..." notice answers itself
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;

    TfrmMain window;
    window.show();
    TFileMasterList& list = window.ImageFiles;
    const FolderRef folder = MakeFolderRef("/home/user/Pictures/holiday");
    for (int i = 0; i < records; ++i)
        list.Add(TFileMaster::Create(folder, "picture_" + std::to_string((i * 7919) % records) +
                                                 ".jpg",
                                     (i * 104729) % 5000000, 0x5a000000 + i, faArchive, catImages,
                                     false));
    SortOrder = 1;
    window.SetPageAvailable(window.tabImages, true, true);

    // Watch the count and the progress bar advance during the load.
    CategoryPage* page = window.PageOf(catImages);
    int countChanges = 0, progressChanges = 0;
    QObject::connect(window.edtFileName, &QLineEdit::textChanged, [&] { ++countChanges; });
    QObject::connect(page->progress, &QProgressBar::valueChanged, [&] { ++progressChanges; });

    QElapsedTimer timer;
    timer.start();
    window.ShowPage(window.tabImages);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("records=%d load_seconds=%.3f rows=%d figures=%s/%s count_updates=%d "
                "progress_updates=%d\n",
                records, seconds, page->checkList->count(),
                qPrintable(window.lblStatNumber1->text().trimmed()),
                qPrintable(window.lblStatNumber3->text().trimmed()), countChanges,
                progressChanges);

    // Leaving the page half-way stops the load.
    window.ShowPage(window.tabHome);
    int rowsWhenLeft = -1;
    QTimer::singleShot(150, [&] {
        rowsWhenLeft = page->checkList->count();
        window.ShowPage(window.tabHome);
    });
    window.ShowPage(window.tabImages);
    std::printf("left after %d rows; rows kept after leaving: %d\n", rowsWhenLeft,
                page->checkList->count());
    return 0;
}
