/*
 * Holds one process-wide message handler; with none installed, messages go to qWarning instead.
 */
#include "stdSystemMessage.h"

#include <QtGlobal>

namespace {
SystemMessageHandler& handler() {
    static SystemMessageHandler h;
    return h;
}
} // namespace

void ShowSystemMessage(const QString& text) {
    if (handler())
        handler()(text);
    else
        qWarning("%s", qPrintable(text));
}

// Replaces any earlier handler.
void SetSystemMessageHandler(SystemMessageHandler h) { handler() = std::move(h); }
