// The message-box facility: the game hands (title, text) pairs to the host,
// which may show a dialog or treat the pair as a command.
#pragma once

#include <functional>
#include <string>

namespace eng {

using MessageBoxHandler = std::function<void(const std::string& title, const std::string& text)>;

/// Installs the host's handler; an empty one restores the default, which
/// prints "message box: <title>: <text>" on standard error. Any thread.
void setMessageBoxHandler(MessageBoxHandler handler);

/// Hands the pair to the handler and returns as soon as it does; the game
/// never waits for an answer. The handler may itself show another message.
void showMessageBox(const std::string& title, const std::string& text);

} // namespace eng
