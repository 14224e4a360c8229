#include "stdSkin.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QScreen>
#include <QWidget>

void ApplySkin(QApplication& app) {
    Q_INIT_RESOURCE(skin);
    // A compact face: the windows are laid out for a small, dense font.
    QFont font = app.font();
    font.setPointSizeF(8);
    app.setFont(font);
    QFile f(":/skin/skin.qss");
    if (f.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(f.readAll()));
}

void CenterOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}
