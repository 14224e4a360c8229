// The one message component of each program (spSkinMessage1). In normal use it shows a
// skinned modal box; tests script it: queued answers, recorded texts, nothing shown.
#pragma once

#include <QObject>
#include <QQueue>
#include <QStringList>

#include "stdSystemMessage.h"

class QWidget;

class TspSkinMessage : public QObject {
    Q_OBJECT
public:
    explicit TspSkinMessage(QObject* parent = nullptr);

    // Information box with one OK button.
    void MessageDlg(const QString& text, QWidget* parent = nullptr);
    // Question with Yes and No; true only for Yes.
    bool AskYesNo(const QString& text, QWidget* parent = nullptr);

    // Scripting for tests: when on, nothing is shown; texts are recorded and questions
    // take the queued answers in order (No once the queue is empty).
    static void SetScripted(bool on);
    static bool Scripted();
    static void QueueAnswer(bool yes);
    static QStringList& Recorded();
    static void ClearScript();
};
