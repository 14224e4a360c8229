// InstallVistrel: the wizard that installs Vistrel from the folder this program lies in.
#include <QApplication>

#include "stdRegistryCalls.h"
#include "stdSkin.h"
#include "vstInstall.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("InstallVistrel");
    QApplication::setApplicationDisplayName("Vistrel !");
    ApplySkin(app);
    // The Program Files and Programs folders must be known before the window reads them.
    SeedSystemKeys();

    vstInstall::TForm1 form;
    form.show();
    return app.exec();
}
