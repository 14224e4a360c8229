// UnInstallVistrel: removes what InstallVistrel laid down, the collections only when asked.
#include <QApplication>

#include "stdRegistryCalls.h"
#include "stdSkin.h"
#include "unVstMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("UnInstallVistrel");
    QApplication::setApplicationDisplayName("Uninstall Vistrel !");
    ApplySkin(app);
    // The Programs folder must be known before the removal reads it.
    SeedSystemKeys();

    unVstMain::TForm1 form;
    form.show();
    return app.exec();
}
