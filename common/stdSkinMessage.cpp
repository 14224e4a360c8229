/*
 * Routes user messages and yes/no questions either to modal Qt message boxes or, when tests switch
 * scripting on, into a recorded list with answers taken from a queue. The scripting state lives in
 * file-level variables, so every instance and the static calls share one flag, one queue and one
 * record. Constructing an instance also installs the system-message handler, which follows the
 * same switch.
 */
#include "stdSkinMessage.h"

#include <QApplication>
#include <QMessageBox>

namespace {
bool g_scripted = false;
QQueue<bool> g_answers;
QStringList g_recorded;
} // namespace

TspSkinMessage::TspSkinMessage(QObject* parent) : QObject(parent) {
    setObjectName("spSkinMessage1");
    // Plain system boxes for programming errors; recorded like the others when scripted.
    SetSystemMessageHandler([](const QString& text) {
        // The flag is read as each message arrives, not when the handler is installed, so turning
        // scripting on later still takes effect.
        if (g_scripted)
            g_recorded << text;
        else
            QMessageBox::warning(nullptr, QApplication::applicationDisplayName(), text);
    });
}

void TspSkinMessage::MessageDlg(const QString& text, QWidget* parent) {
    if (g_scripted) {
        g_recorded << text;
        return;
    }
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.setObjectName("skinMessageBox");
    box.exec();
}

bool TspSkinMessage::AskYesNo(const QString& text, QWidget* parent) {
    if (g_scripted) {
        g_recorded << text;
        return g_answers.isEmpty() ? false : g_answers.dequeue();
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName("skinMessageBox");
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TspSkinMessage::SetScripted(bool on) { g_scripted = on; }
bool TspSkinMessage::Scripted() { return g_scripted; }
void TspSkinMessage::QueueAnswer(bool yes) { g_answers.enqueue(yes); }
QStringList& TspSkinMessage::Recorded() { return g_recorded; }
// The scripted flag is left as it is.
void TspSkinMessage::ClearScript() {
    g_answers.clear();
    g_recorded.clear();
}

