// Plain (unskinned) system message box for programming errors. Core code calls it; a
// program with windows installs the handler that shows the box.
#pragma once

#include <QString>
#include <functional>

using SystemMessageHandler = std::function<void(const QString&)>;

void ShowSystemMessage(const QString& text);
void SetSystemMessageHandler(SystemMessageHandler handler);
