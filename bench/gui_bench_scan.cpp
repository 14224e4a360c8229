// Scans a tree through the main window offscreen (the real driver: labels, found counts,
// message pumping) and reports the time, to set against `vistrel-inspect scan` on the same
// tree.   build/bench/gui_bench_scan ROOT
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

#include "stdSkinMessage.h"
#include "vstMain.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_bench_scan ROOT\n");
        return 2;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TspSkinMessage::SetScripted(true);

    TfrmMain window;
    window.show();
    for (QCheckBox* box : {window.cboxImages, window.cboxMusic, window.cboxZips,
                           window.cboxVideos, window.cboxShockwave})
        box->click();
    window.rbtnSelectOne->click();
    window.SetSelectedFolder(QString::fromLocal8Bit(argv[1]));

    QElapsedTimer timer;
    timer.start();
    window.btnStartScan->click();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("scan_seconds=%.3f files_scanned=%s files_selected=%s\n", seconds,
                qPrintable(window.lblStatNumber1->text().trimmed()),
                qPrintable(window.lblStatNumber2->text().trimmed()));
    return 0;
}
