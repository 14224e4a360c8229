#include "stdPumpMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
QElapsedTimer& lastPump() {
    static QElapsedTimer t;
    return t;
}
} // namespace

void PumpMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    lastPump().start();
}

void PumpMessagesThrottled() {
    if (lastPump().isValid() && lastPump().elapsed() < 10)
        return;
    PumpMessages();
}
