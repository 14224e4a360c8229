// "Let pending window messages run": the one place the long work yields to the event loop.
#pragma once

// Always runs pending events.
void PumpMessages();
// For per-entry and per-row loops: skips the call when the last one was under ~10 ms ago,
// so Stop still acts before the next entry at near zero cost.
void PumpMessagesThrottled();
// Whether PumpMessagesThrottled would run events now: work whose only purpose is what the
// screen shows can wait for that moment.
bool PumpDue();
