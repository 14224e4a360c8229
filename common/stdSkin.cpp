#include "stdSkin.h"

#include <QApplication>
#include <QFile>

void ApplySkin(QApplication& app) {
    Q_INIT_RESOURCE(skin);
    QFile f(":/skin/skin.qss");
    if (f.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(f.readAll()));
}
