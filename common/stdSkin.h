#pragma once

class QApplication;

// Applies the skin style sheet compiled into the program.
void ApplySkin(QApplication& app);
