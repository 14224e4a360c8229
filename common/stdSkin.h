#pragma once

class QApplication;
class QWidget;

// Applies the skin style sheet compiled into the program.
void ApplySkin(QApplication& app);

// Places a window in the middle of its screen's free area.
void CenterOnScreen(QWidget* window);
