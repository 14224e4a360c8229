// Vistrel: settings and folder lists first, then the main window and its message loop.
#include <QApplication>

#include "FlashScheme.h"
#include "Folders.h"
#include "Settings.h"
#include "stdSkin.h"
#include "vstMain.h"

int main(int argc, char** argv) {
    RegisterShockwaveScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vistrel");
    QApplication::setApplicationDisplayName(ProgramTitle);
    ApplySkin(app);

    LoadSettings();
    BuildInternetFolders();
    BuildCookieFolders();

    TfrmMain frmMain;
    frmMain.show();
    return app.exec();
}
