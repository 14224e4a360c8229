// Stand-in until the settings store defines the default install folder.
#include "Settings.h"

QString WorkingFolder() {
    return InstallDir;
}
