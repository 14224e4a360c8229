#pragma once
#include <QMainWindow>
inline const QString ProgramTitle = QStringLiteral("Vistrel !");
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
};
