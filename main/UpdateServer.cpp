// Kept apart from WebDownload.cpp so the download routines link without the registry.
#include "Settings.h"
#include "WebDownload.h"
#include "stdRegistryCalls.h"

QString UpdateServerBase() {
    const QString base = RegReadString(RegRoot::CurrentUser, ProductKey, UpdateServerValueName);
    return base.trimmed().isEmpty() ? DefaultUpdateServer : base.trimmed();
}
