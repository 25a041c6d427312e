// The message-box facility: one replaceable handler, standard error by default.
#include "eng/messagebox.h"

#include <cstdio>
#include <mutex>

namespace eng {

namespace {

std::mutex handlerMutex;
MessageBoxHandler installedHandler;

MessageBoxHandler currentHandler()
{
    std::lock_guard<std::mutex> lock(handlerMutex);
    return installedHandler;
}

} // namespace

void setMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(handlerMutex);
    installedHandler = std::move(handler);
}

void showMessageBox(const std::string& title, const std::string& text)
{
    // A copy, so the handler runs unlocked and may replace itself.
    if (const MessageBoxHandler handler = currentHandler())
        handler(title, text);
    else
        std::fprintf(stderr, "message box: %s: %s\n", title.c_str(), text.c_str());
}

} // namespace eng
