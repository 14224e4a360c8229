/*
 * Runs pending Qt events and restarts a shared timer, so the throttled form skips any call made
 * within 10 ms of the last pump.
 */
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

bool PumpDue() { return !lastPump().isValid() || lastPump().elapsed() >= 10; }

void PumpMessagesThrottled() {
    if (PumpDue())
        PumpMessages();
}
